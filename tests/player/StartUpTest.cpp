// The built Drowsel program, run as the user would start it.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/core/FileUtils.h"
#include "tests/player/PlayerTestSupport.h"
#include "tools/package/PackageWriter.h"

namespace {

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class StartUpTest : public ::testing::Test {
 protected:
  // A copy of the program as the user's screen saver file, with a package of files.
  std::string MakeSaver(const std::string& name, const std::vector<PackageEntry>& entries) {
    std::vector<uint8_t> program = ReadBytes(DROWSEL_PROGRAM);
    if (!entries.empty()) {
      program = StripEmptyTrailer(std::move(program));
      auto package = BuildPackage("drowsel-test.tmp", entries);
      program.insert(program.end(), package.begin(), package.end());
    }
    const std::string path = dir.File(name);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(program.data()),
                                                 static_cast<std::streamsize>(program.size()));
    ::chmod(path.c_str(), 0755);
    return path;
  }

  // Runs the program; its exit code, or -1 when it had to be stopped after timeoutMs.
  int Run(const std::string& program, std::vector<std::string> args, int timeoutMs = 20000) {
    std::vector<std::string> env = {"HOME=" + dir.File("home"), "XDG_DATA_HOME=" + dir.File("data"),
                                    "XDG_RUNTIME_DIR=" + dir.File("run"), "QT_QPA_PLATFORM=offscreen",
                                    "PATH=/usr/bin:/bin"};
    args.insert(args.begin(), program);
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -2;
    int status = 0;
    for (int waited = 0; waited < timeoutMs; waited += 10) {
      if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }

  std::string DataFolderOf(const std::string& name) const { return dir.File("data/drowsel/" + name + "/"); }

  TempDir dir;
};

PackageEntry Entry(const std::string& name, const std::string& text) { return {name, {text.begin(), text.end()}}; }

TEST_F(StartUpTest, TheDeliveredProgramEndsSilentlyWithoutAPackage) {
  const auto bytes = ReadBytes(DROWSEL_PROGRAM);
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), std::vector<uint8_t>(4, 0));
  const std::string saver = MakeSaver("Sea World.scr", {});
  for (const char* mode : {"/s", "/c", "/p"}) EXPECT_EQ(Run(saver, {mode}), 0) << mode;
  EXPECT_EQ(Run(saver, {}), 0);
  EXPECT_TRUE(DirectoryExists(DataFolderOf("Sea World")));
  EXPECT_TRUE(std::filesystem::is_empty(DataFolderOf("Sea World")));
}

TEST_F(StartUpTest, APackageWithoutConfigEndsAfterUnpacking) {
  const std::string saver = MakeSaver("SEA.SCR", {Entry("a.jpg", "picture")});
  EXPECT_EQ(Run(saver, {"/s"}), 0);
  EXPECT_EQ(ReadText(DataFolderOf("SEA") + "a.jpg"), "picture");
  EXPECT_TRUE(FileExists(dir.File("run/drowsel/drowsel-test.tmp")));
}

TEST_F(StartUpTest, APackageWithConfigIsUnpackedAndFixedOnce) {
  const std::string saver =
      MakeSaver("Sea.scrap", {Entry("a.jpg", "picture"),
                              Entry("config.dat", "[Media]\r\nNumber=1\r\nItem0=C:\\Show\\a.jpg\r\n")});
  // Until the window of a run mode exists the program ends after the fix-up;
  // once it exists, it is stopped here.
  const int code = Run(saver, {"/c"}, 5000);
  EXPECT_TRUE(code == 0 || code == -1) << code;
  const std::string folder = DataFolderOf("Sea.s");
  EXPECT_EQ(ReadText(folder + "config.dat"),
            "[Media]\r\nNumber=1\r\nItem0=" + folder + "a.jpg\r\n[IsEdit]\r\nFlag=1\r\n");
}

// A config.dat that is a FIFO without a writer, or a folder, cannot be
// opened: the program ends silently as without one, and waits on nothing.
TEST_F(StartUpTest, AConfigThatIsNoRegularFileEndsSilently) {
  const std::string saver = MakeSaver("Fifo.scr", {Entry("config.dat", "[Media]\r\nNumber=0\r\n")});
  for (const bool fifo : {true, false}) {
    const std::string config = DataFolderOf("Fifo") + "config.dat";
    std::filesystem::create_directories(DataFolderOf("Fifo"));
    std::filesystem::remove_all(config);
    ASSERT_EQ(fifo ? ::mkfifo(config.c_str(), 0600) : ::mkdir(config.c_str(), 0700), 0);
    EXPECT_EQ(Run(saver, {"/c"}), 0) << fifo;
  }
}

}  // namespace
