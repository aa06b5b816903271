/*
 * Tests the per-user folders. SystemFolder and PrivateTempFolder pick their place from the XDG
 * variables, HOME or the account's password entry, create it with mode 0700, and refuse a folder
 * or link owned by another user. The tests also cover the no-follow marker file, the program's own
 * path and name, and ShellOpen running xdg-open from PATH with the target as one argument.
 * ScopedEnv gives each case exactly the environment it describes.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/core/FileUtils.h"
#include "platform/core/SysUtils.h"
#include "platform/sys/Folders.h"
#include "platform/sys/ProgramFile.h"
#include "platform/sys/Shell.h"
#include "tests/platform/core/TempDir.h"

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // The old value is read before anything changes; a null value unsets the variable instead of
  // setting it.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    had_ = std::getenv(name) != nullptr;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  // The destructor puts back the old value if there was one, or else removes the variable. name_
  // is kept only as a pointer, so the name passed in must outlive the object.
  ~ScopedEnv() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

// Returns the permission bits only; if stat fails, the zeroed struct gives 0.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 0777;
}

TEST(Folders, SystemFolderUnderXdgDataHomeOrHome) {
  TempDir dir;
  {
    ScopedEnv data("XDG_DATA_HOME", dir.File("data/deep").c_str());
    // The result ends in a slash, and the missing parents data/deep are created.
    EXPECT_EQ(SystemFolder(), dir.File("data/deep/drowsel/"));
    EXPECT_TRUE(DirectoryExists(dir.File("data/deep/drowsel")));
    EXPECT_EQ(ModeOf(dir.File("data/deep/drowsel")), 0700u);
  }
  ScopedEnv data("XDG_DATA_HOME", nullptr);
  ScopedEnv home("HOME", dir.File("home").c_str());
  EXPECT_EQ(SystemFolder(), dir.File("home/.local/share/drowsel/"));
  EXPECT_TRUE(DirectoryExists(dir.File("home/.local/share/drowsel")));
}

TEST(Folders, WithoutHomeTheAccountsHomeNotASharedFolder) {
  const passwd* account = ::getpwuid(::geteuid());
  if (!account || !account->pw_dir || account->pw_dir[0] != '/') GTEST_SKIP() << "no home folder for this account";
  const std::string home = account->pw_dir;
  ScopedEnv data("XDG_DATA_HOME", nullptr);
  ScopedEnv unset("HOME", nullptr);
  // With HOME unset as well, the password entry's home is used, with a slash added unless it
  // already ends in one.
  EXPECT_EQ(SystemFolder(), home + (home.back() == '/' ? "" : "/") + ".local/share/drowsel/");
}

TEST(Folders, AFolderOfAnotherUserIsRefused) {
  TempDir dir;
  const std::string folder = dir.File("data/drowsel");
  ForceDirectories(folder);
  ScopedEnv data("XDG_DATA_HOME", dir.File("data").c_str());
  ASSERT_NO_THROW(SystemFolder());
  // Giving a file to another owner needs privilege; where chown fails, the rest of the test is
  // skipped.
  if (::chown(folder.c_str(), 65534, 65534) != 0) GTEST_SKIP() << "cannot give a folder to another user here";
  EXPECT_THROW(SystemFolder(), EInOutError);
  ::rmdir(folder.c_str());

  // A link made by another user in its place, even to a folder of this user's.
  const std::string own = dir.File("own");
  ForceDirectories(own);
  ::chmod(own.c_str(), 0700);
  // A link owned by this user to its own 0700 folder is accepted. lchown then changes the owner of
  // the link itself, not its target.
  ASSERT_EQ(::symlink(own.c_str(), folder.c_str()), 0);
  EXPECT_NO_THROW(SystemFolder());
  ASSERT_EQ(::lchown(folder.c_str(), 65534, 65534), 0);
  EXPECT_THROW(SystemFolder(), EInOutError);
}

TEST(Folders, PrivateTempFolderPrefersTheRuntimeFolder) {
  TempDir dir;
  ScopedEnv home("HOME", dir.File("home").c_str());
  ScopedEnv cache("XDG_CACHE_HOME", nullptr);
  {
    ScopedEnv runtime("XDG_RUNTIME_DIR", dir.File("run").c_str());
    // When XDG_RUNTIME_DIR is set its folder comes first, and the subfolder is made with mode
    // 0700.
    EXPECT_EQ(PrivateTempFolder(), dir.File("run/drowsel/"));
    EXPECT_EQ(ModeOf(dir.File("run/drowsel")), 0700u);
  }
  ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
  // Without a runtime folder, XDG_CACHE_HOME is used when set, and HOME/.cache otherwise.
  EXPECT_EQ(PrivateTempFolder(), dir.File("home/.cache/drowsel/"));
  ScopedEnv cache2("XDG_CACHE_HOME", dir.File("cache").c_str());
  EXPECT_EQ(PrivateTempFolder(), dir.File("cache/drowsel/"));
}

// A runtime folder that is a file, or one this user cannot write in, gives
// way to the cache folder; with neither usable, the reason is raised.
TEST(Folders, PrivateTempFolderFallsBackToTheCache) {
  TempDir dir;
  WriteText(dir.File("a-file"), "");
  ScopedEnv home("HOME", dir.File("home").c_str());
  ScopedEnv cache("XDG_CACHE_HOME", nullptr);
  {
    ScopedEnv runtime("XDG_RUNTIME_DIR", dir.File("a-file").c_str());
    EXPECT_EQ(PrivateTempFolder(), dir.File("home/.cache/drowsel/"));
    ScopedEnv cacheFile("XDG_CACHE_HOME", dir.File("a-file").c_str());
    // With both the runtime and the cache places naming a regular file, no folder can be made.
    EXPECT_THROW(PrivateTempFolder(), EInOutError);
  }
  ForceDirectories(dir.File("read-only"));
  ::chmod(dir.File("read-only").c_str(), 0500);
  ScopedEnv runtime("XDG_RUNTIME_DIR", dir.File("read-only").c_str());
  // Root writes through mode 0500, so there the case proves nothing.
  if (::access(dir.File("read-only").c_str(), W_OK) == 0) GTEST_SKIP() << "permissions do not stop writes here (root)";
  EXPECT_EQ(PrivateTempFolder(), dir.File("home/.cache/drowsel/"));
}

TEST(Folders, MarkerFilesAreEmptiedAndLinksRefused) {
  TempDir dir;
  const std::string marker = dir.File("m.tmp");
  WriteText(marker, "old");
  // An existing regular file is cut to zero bytes in place.
  CreateEmptyFileNoFollow(marker);
  EXPECT_EQ(FileSizeOf(marker), 0);

  const std::string victim = dir.File("victim");
  WriteText(victim, "keep me");
  const std::string planted = dir.File("planted.tmp");
  ASSERT_EQ(::symlink(victim.c_str(), planted.c_str()), 0);
  // A symlink at the place is refused with EFCreateError, and the file it names keeps its text.
  EXPECT_THROW(CreateEmptyFileNoFollow(planted), EFCreateError);
  EXPECT_EQ(ReadText(victim), "keep me");
}

TEST(ProgramFile, OwnPathAndDisplayName) {
  // The display name is the last path component with its spaces kept; a name with no slash comes
  // back whole.
  EXPECT_EQ(ProgramDisplayName("/usr/lib/Sea World.scr"), "Sea World.scr");
  EXPECT_EQ(ProgramDisplayName("Sea"), "Sea");
  EXPECT_TRUE(FileExists(ProgramFilePath()));
  EXPECT_EQ(ProgramDisplayName(ProgramFilePath()), "platform_sys_tests");
}

TEST(Shell, OpensTheTargetAsOneArgumentWithoutAShell) {
  TempDir dir;
  const std::string out = dir.File("args");
  const std::string script = dir.File("xdg-open");
  // The fake opener records its argument count and first argument. It writes a .part file and
  // renames it, so the poll below never reads a half-written file.
  WriteText(script, "#!/bin/sh\nprintf '%s|' \"$#\" \"$1\" > '" + out + ".part'\nmv '" + out + ".part' '" + out + "'\n");
  ::chmod(script.c_str(), 0755);
  ScopedEnv path("PATH", (dir.Path() + ":/usr/bin:/bin").c_str());
  // The target holds a space, a semicolon, a command substitution and an ampersand. Passed through
  // a shell, it would split into several arguments or create pwned.
  const std::string target = "http://example.test/a b?x=1;touch " + dir.File("pwned") + "&y=$(id)";
  ASSERT_TRUE(ShellOpen(target));
  // The loop polls up to 500 times at 10 ms, five seconds in all, because the opener may finish
  // after ShellOpen returns.
  for (int i = 0; i < 500 && !FileExists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(ReadText(out), "1|" + target + "|");
  EXPECT_FALSE(FileExists(dir.File("pwned")));
}

TEST(Shell, AMissingOpenerIsReportedNotFatal) {
  TempDir dir;
  ScopedEnv path("PATH", dir.Path().c_str());
  // With no xdg-open on PATH, ShellOpen returns false instead of ending the process.
  EXPECT_FALSE(ShellOpen("x"));
}

}  // namespace
