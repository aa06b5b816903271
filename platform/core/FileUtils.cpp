/*
 * Wraps POSIX calls for file tests, directory creation and removal, and opening, plus string
 * handling of paths split at PathDelim. ForceDirectories recurses on ExtractFileDir before
 * creating each level. ResolveFileCase scans a directory for a SameText match. OpenRegularFile
 * leaves its refusal reason in errno for OpenFailureText.
 */
#include "platform/core/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/core/Strings.h"

namespace {

// True for an entry of any type, unlike FileExists and DirectoryExists.
bool AnythingAt(const std::string& Path) {
  struct stat st {};
  return !Path.empty() && ::stat(Path.c_str(), &st) == 0;
}

}  // namespace

bool FileExists(const std::string& FileName) {
  struct stat st {};
  return !FileName.empty() && ::stat(FileName.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& Directory) {
  struct stat st {};
  return !Directory.empty() && ::stat(Directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDir(const std::string& Directory) { return ::mkdir(Directory.c_str(), 0777) == 0; }

bool ForceDirectories(const std::string& Directory) {
  std::string dir = ExcludeTrailingPathDelimiter(Directory);
  // An empty path fails; a path that already is a directory succeeds without creating anything.
  if (dir.empty() || DirectoryExists(dir)) return !dir.empty();
  std::string parent = ExtractFileDir(dir);
  // Recursion stops where ExtractFileDir returns the path itself, as at the root, and at a
  // relative path's first component, whose parent is empty.
  if (parent != dir && !parent.empty() && !ForceDirectories(parent)) return false;
  // A failed mkdir still counts as success if the directory exists afterwards.
  return CreateDir(dir) || DirectoryExists(dir);
}

bool DeleteFile(const std::string& FileName) { return ::unlink(FileName.c_str()) == 0; }

bool RemoveDir(const std::string& Directory) { return ::rmdir(Directory.c_str()) == 0; }

bool RenameFile(const std::string& OldName, const std::string& NewName) {
  return std::rename(OldName.c_str(), NewName.c_str()) == 0;
}

int OpenRegularFile(const std::string& FileName, int Flags, unsigned Mode) {
  // A terminal named here must not become the program's own either.
  const int fd = ::open(FileName.c_str(), Flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, static_cast<mode_t>(Mode));
  if (fd < 0) return -1;
  struct stat st {};
  // O_NONBLOCK keeps the open from waiting on a FIFO or device; it is cleared only once the file
  // is known to be regular.
  int refusal = 0;
  if (::fstat(fd, &st) != 0)
    refusal = errno;
  else if (!S_ISREG(st.st_mode))
    refusal = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
  else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
    refusal = errno;
  if (refusal == 0) return fd;
  ::close(fd);
  // Set after close so the refusal reason survives whatever close does to errno.
  errno = refusal;
  return -1;
}

std::string OpenFailureText(int Error) {
  // ENXIO is the code OpenRegularFile gives for non-directory, non-regular files, hence its own
  // text.
  return Error == ENXIO ? std::string("Not a regular file") : std::string(std::strerror(Error));
}

long long FileSizeOf(const std::string& FileName) {
  struct stat st {};
  if (::stat(FileName.c_str(), &st) != 0) return -1;
  return static_cast<long long>(st.st_size);
}

std::string ExtractFileName(const std::string& FileName) {
  size_t p = FileName.rfind(PathDelim);
  return p == std::string::npos ? FileName : FileName.substr(p + 1);
}

std::string ExtractFilePath(const std::string& FileName) {
  size_t p = FileName.rfind(PathDelim);
  return p == std::string::npos ? std::string() : FileName.substr(0, p + 1);
}

std::string ExtractFileDir(const std::string& FileName) {
  size_t p = FileName.rfind(PathDelim);
  if (p == std::string::npos) return {};
  // A delimiter found only at the start means the root, which keeps its slash.
  return p == 0 ? std::string("/") : FileName.substr(0, p);
}

std::string ExtractFileExt(const std::string& FileName) {
  std::string name = ExtractFileName(FileName);
  size_t p = name.rfind('.');
  // The dot is searched for in the name only, and the returned extension includes it.
  return p == std::string::npos ? std::string() : name.substr(p);
}

std::string ChangeFileExt(const std::string& FileName, const std::string& Extension) {
  std::string ext = ExtractFileExt(FileName);
  return FileName.substr(0, FileName.size() - ext.size()) + Extension;
}

std::string IncludeTrailingPathDelimiter(const std::string& S) {
  return (!S.empty() && S.back() == PathDelim) ? S : S + PathDelim;
}

std::string ExcludeTrailingPathDelimiter(const std::string& S) {
  std::string r = S;
  while (r.size() > 1 && r.back() == PathDelim) r.pop_back();
  return r;
}

std::string ResolveFileCase(const std::string& FileName) {
  // Only a path that names nothing is searched for, and only its last component can change case.
  if (FileName.empty() || AnythingAt(FileName)) return FileName;
  std::string dir = ExtractFilePath(FileName);
  std::string name = ExtractFileName(FileName);
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return FileName;
  std::string found;
  int matches = 0;
  while (dirent* e = ::readdir(d)) {
    if (SameText(e->d_name, name)) {
      found = e->d_name;
      ++matches;
    }
  }
  ::closedir(d);
  // With no match, or with several (such as readme and README), the input comes back unchanged.
  return matches == 1 ? dir + found : FileName;
}
