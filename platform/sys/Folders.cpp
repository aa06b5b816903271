#include "platform/sys/Folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/core/FileUtils.h"
#include "platform/core/SysUtils.h"

namespace {

std::string AbsoluteEnv(const char* name) {
  const char* v = std::getenv(name);
  return (v && v[0] == '/') ? std::string(v) : std::string();
}

std::string HomeBased(const char* variable, const char* fallback) {
  std::string base = AbsoluteEnv(variable);
  if (base.empty()) {
    std::string home = AbsoluteEnv("HOME");
    base = (home.empty() ? std::string("/tmp") : home) + fallback;
  }
  return base;
}

std::string OwnerOnlyFolder(const std::string& base) {
  std::string folder = IncludeTrailingPathDelimiter(base) + "drowsel";
  ForceDirectories(folder);
  ::chmod(folder.c_str(), 0700);
  return folder + "/";
}

}  // namespace

std::string SystemFolder() { return OwnerOnlyFolder(HomeBased("XDG_DATA_HOME", "/.local/share")); }

std::string PrivateTempFolder() {
  std::string runtime = AbsoluteEnv("XDG_RUNTIME_DIR");
  return OwnerOnlyFolder(runtime.empty() ? HomeBased("XDG_CACHE_HOME", "/.cache") : runtime);
}

void CreateEmptyFileNoFollow(const std::string& FileName) {
  int fd = ::open(FileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) throw EFCreateError("Cannot create file \"" + FileName + "\". " + std::strerror(errno));
  ::close(fd);
}
