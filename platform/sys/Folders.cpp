#include "platform/sys/Folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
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

// $HOME, else the account's own home folder; never a folder that other users share.
std::string HomeFolder() {
  std::string home = AbsoluteEnv("HOME");
  if (!home.empty()) return home;
  struct passwd entry {};
  struct passwd* found = nullptr;
  char buffer[4096];
  if (::getpwuid_r(::geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    return found->pw_dir;
  throw EInOutError("No home folder for the folders of drowsel");
}

std::string HomeBased(const char* variable, const char* fallback) {
  std::string base = AbsoluteEnv(variable);
  return base.empty() ? HomeFolder() + fallback : base;
}

// A folder that is there is used only when it is this user's own and nobody
// else's: one (or a link in its place) that another user made is refused. One
// that cannot be made is left to fail where files are written into it.
std::string OwnerOnlyFolder(const std::string& base) {
  std::string folder = IncludeTrailingPathDelimiter(base) + "drowsel";
  ForceDirectories(folder);
  ::chmod(folder.c_str(), 0700);
  struct stat link {}, st {};
  const uid_t user = ::geteuid();
  if (::lstat(folder.c_str(), &link) != 0) return folder + "/";
  if (link.st_uid != user || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != user ||
      (st.st_mode & 077) != 0)
    throw EInOutError("The folder \"" + folder + "\" is not a private folder of this user");
  return folder + "/";
}

// As OwnerOnlyFolder, and only when a file can be made in it.
std::string WritableOwnerOnlyFolder(const std::string& base) {
  const std::string folder = OwnerOnlyFolder(base);
  if (!DirectoryExists(folder)) throw EInOutError("The folder \"" + folder + "\" cannot be made");
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    throw EInOutError("The folder \"" + folder + "\" cannot be written: " + std::strerror(errno));
  return folder;
}

}  // namespace

std::string SystemFolder() { return OwnerOnlyFolder(HomeBased("XDG_DATA_HOME", "/.local/share")); }

std::string PrivateTempFolder() {
  const std::string runtime = AbsoluteEnv("XDG_RUNTIME_DIR");
  if (!runtime.empty()) {
    try {
      return WritableOwnerOnlyFolder(runtime);
    } catch (const EInOutError&) {
      // A runtime folder that is a file, read-only or not ours: the cache serves.
    }
  }
  return WritableOwnerOnlyFolder(HomeBased("XDG_CACHE_HOME", "/.cache"));
}

void CreateEmptyFileNoFollow(const std::string& FileName) {
  int fd = ::open(FileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) throw EFCreateError("Cannot create file \"" + FileName + "\". " + std::strerror(errno));
  ::close(fd);
}

TFolderLock::TFolderLock(const std::string& Folder) {
  fd_ = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    ::close(fd_);
    fd_ = -1;
    return;
  }
}

TFolderLock::~TFolderLock() {
  if (fd_ >= 0) ::close(fd_);
}
