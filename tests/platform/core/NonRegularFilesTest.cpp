/*
 * Checks that opening, reading and writing named files refuses a FIFO, a device and a folder at
 * once, with the file's own error, instead of blocking or reading. Each test builds these files in
 * a fresh TempDir and runs every call through ReturnsPromptly with that folder's FIFO. It then
 * compares the outcome with a message built from the file's kind.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "platform/core/FileUtils.h"
#include "platform/core/IniFiles.h"
#include "platform/core/StringList.h"
#include "platform/core/Streams.h"
#include "platform/core/SysUtils.h"
#include "tests/platform/core/NonRegularFiles.h"

namespace {

// Only a folder gives the directory error; the FIFO and the device both give the generic text.
std::string Reason(const NonRegularFile& f) { return f.kind == "folder" ? "Is a directory" : "Not a regular file"; }

// What a call raised, or "" when it returned.
std::string Raised(const std::function<void()>& call) {
  try {
    call();
  } catch (const Exception& e) {
    // Only the platform's Exception type is caught, so any other exception escapes and fails the
    // test.
    return e.Message();
  }
  return {};
}

TEST(OpenRegularFile, RefusesAFifoADeviceAndAFolderAtOnce) {
  TempDir dir;
  for (const NonRegularFile& f : MakeNonRegularFiles(dir)) {
    // Read-only, read-write with create and truncate, and write-only must all fail with the same
    // reason.
    for (const int flags : {O_RDONLY, O_RDWR | O_CREAT | O_TRUNC, O_WRONLY}) {
      int fd = 0, error = 0;
      ASSERT_TRUE(ReturnsPromptly(
          [&] {
            fd = OpenRegularFile(f.path, flags);
            error = errno;
          },
          dir.File("fifo")))
          << f.kind << " " << flags;
      EXPECT_EQ(fd, -1) << f.kind << " " << flags;
      EXPECT_EQ(OpenFailureText(error), Reason(f)) << f.kind << " " << flags;
      // An unexpected success must not leak its descriptor into later iterations.
      if (fd > 0) ::close(fd);
    }
    // FileExists is false for each of these files, and ResolveFileCase returns the path as given.
    EXPECT_FALSE(FileExists(f.path)) << f.kind;
    EXPECT_EQ(ResolveFileCase(f.path), f.path) << f.kind;
  }
}

TEST(OpenRegularFile, ARegularFileOpensBlockingAndClosedOnExecAndALinkOnlyWhenAllowed) {
  TempDir dir;
  WriteText(dir.File("a.txt"), "text");
  const int fd = OpenRegularFile(dir.File("a.txt"), O_RDONLY);
  ASSERT_GE(fd, 0);
  // The descriptor must be blocking and close-on-exec, so a child process does not inherit it.
  EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
  ::close(fd);
  EXPECT_TRUE(FileExists(dir.File("a.txt")));
  ASSERT_EQ(::symlink(dir.File("a.txt").c_str(), dir.File("link.txt").c_str()), 0);
  const int linked = OpenRegularFile(dir.File("link.txt"), O_RDONLY);
  EXPECT_GE(linked, 0);
  if (linked >= 0) ::close(linked);
  // With O_NOFOLLOW the symbolic link is refused with ELOOP, the POSIX result for a final link
  // component.
  EXPECT_EQ(OpenRegularFile(dir.File("link.txt"), O_RDONLY | O_NOFOLLOW), -1);
  EXPECT_EQ(errno, ELOOP);
}

// Each reader and writer of named files, on each kind of file that is no
// regular one: the file's own open error, at once.
TEST(NonRegularFiles, EveryReaderAndWriterGivesTheFilesOpenError) {
  TempDir dir;
  struct Caller {
    const char* name;
    std::function<std::string(const std::string&)> run;
    std::string expected;  // %p the path, %r the reason
  };
  // Every row but the ini read expects a raised message; the ini read returns its default, so its
  // row checks that value itself.
  const Caller callers[] = {
      {"stream read", [](const std::string& p) { return Raised([&] { TFileStream(p, fmOpenRead); }); },
       "Cannot open file \"%p\". %r"},
      {"stream create", [](const std::string& p) { return Raised([&] { TFileStream(p, fmCreate); }); },
       "Cannot create file \"%p\". %r"},
      {"memory stream", [](const std::string& p) { return Raised([&] { TMemoryStream().LoadFromFile(p); }); },
       "Cannot open file \"%p\". %r"},
      {"string list", [](const std::string& p) { return Raised([&] { TStringList().LoadFromFile(p); }); },
       "Cannot open file \"%p\". %r"},
      {"string list save", [](const std::string& p) { return Raised([&] { TStringList().SaveToFile(p); }); },
       "Cannot create file \"%p\". %r"},
      {"ini read", [](const std::string& p) { return TIniFile(p).ReadString("Options", "Key", "default"); },
       "default"},
      {"ini write", [](const std::string& p) { return Raised([&] { TIniFile(p).WriteString("S", "K", "V"); }); },
       "Unable to write to %p"},
  };
  for (const NonRegularFile& f : MakeNonRegularFiles(dir)) {
    for (const Caller& c : callers) {
      std::string outcome;
      ASSERT_TRUE(ReturnsPromptly([&] { outcome = c.run(f.path); }, dir.File("fifo"))) << c.name << " " << f.kind;
      std::string expected = c.expected;
      // Each placeholder is replaced once, where it first occurs. For a folder, the stream read
      // template becomes Cannot open file "<path>". Is a directory. For the ini read, "default"
      // holds neither placeholder, so nothing changes.
      if (const size_t at = expected.find("%p"); at != std::string::npos) expected.replace(at, 2, f.path);
      if (const size_t at = expected.find("%r"); at != std::string::npos) expected.replace(at, 2, Reason(f));
      EXPECT_EQ(outcome, expected) << c.name << " " << f.kind;
    }
  }
}

}  // namespace
