// Our programs as a user starts them from a terminal: without a display they
// say so in one line and end with code 1; with one, Qt's own chatter never
// reaches the terminal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "platform/graphics/Picture.h"
#include "tests/e2e/E2e.h"
#include "tools/package/PackageWriter.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

struct Program {
  const char* path;
  const char* name;
};
const Program kPrograms[] = {{DROWSEL_PROGRAM, "Drowsel"}, {BUG_PROGRAM, "bug"}};

// A display number that no server of this machine serves.
std::string UnservedDisplay() {
  int n = 999;
  while (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) ++n;
  return ":" + std::to_string(n);
}

class StartUpEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = e2e::MakeSaverHome("drowsel-start");
    ASSERT_FALSE(home_.empty());
  }
  void TearDown() override {
    if (!home_.empty()) fs::remove_all(home_);
  }
  std::map<std::string, std::string> Environment() const {
    return {{"XDG_DATA_HOME", (home_ / "data").string()}, {"XDG_RUNTIME_DIR", (home_ / "run").string()},
            {"HOME", home_.string()}, {"WAYLAND_DISPLAY", ""}};
  }
  fs::path home_;
};

TEST_F(StartUpEndToEnd, WithoutADisplayEachProgramSaysSoInOneLineAndEndsWithCodeOne) {
  const std::string unserved = UnservedDisplay();
  for (const Program& program : kPrograms) {
    for (const std::string& display : {std::string(), unserved}) {
      // Qt's X platform, chosen by default or by name.
      for (const char* platform : {"", "xcb"}) {
        SCOPED_TRACE(std::string(program.name) + " DISPLAY=" + display + " QT_QPA_PLATFORM=" + platform);
        auto env = Environment();
        env["DISPLAY"] = display;
        env["QT_QPA_PLATFORM"] = platform;
        auto p = e2e::Process::Start(program.path, {}, env);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->WaitExit(30000), std::optional<int>(1));
        const std::string shown = display.empty() ? "(DISPLAY is not set)" : display;
        EXPECT_EQ(p->Output(), std::string(program.name) + ": cannot open display " + shown + "\n");
      }
    }
  }
}

// QT_MESSAGE_PATTERN marks every line that goes out through Qt's own
// message output; the engines' own output (Chromium's, ALSA's) is not
// marked, and is quieted where the engines are started.
TEST_F(StartUpEndToEnd, AShowWithAFlashItemLetsNoneOfQtsMessagesOut) {
  auto x = e2e::XServer::Start(800, 600);
  if (!x) GTEST_SKIP() << "no X server (Xvfb) could be started";
  auto env = Environment();
  env["QT_MESSAGE_PATTERN"] = "QT-MESSAGE %{category}: %{message}";
  auto show = e2e::Process::Start(DROWSEL_DEMO_SAVER, {"/s"}, env);
  ASSERT_TRUE(show);
  ASSERT_TRUE(e2e::WaitForWindowOfPid(show->Pid(), 30000)) << show->Output();
  // The Flash engine starts with the show; its start is what Qt speaks of most.
  std::this_thread::sleep_for(5s);
  show->Kill();
  std::istringstream lines(show->Output());
  for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.find("QT-MESSAGE"), std::string::npos) << line;
}

// A runtime folder that names a file: the marker goes to the cache folder,
// and the show comes up with its picture.
TEST_F(StartUpEndToEnd, ARuntimeFolderThatIsAFileLeavesTheShowShowingItsPicture) {
  auto x = e2e::XServer::Start(800, 600);
  if (!x) GTEST_SKIP() << "no X server (Xvfb) could be started";
  TBitmap picture(64, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) picture.ScanLine(y)[x] = 0xE0C020;
  const TColor shown = picture.Canvas().Pixels(0, 0);
  SaveBitmapToFile(picture, (home_ / "p.bmp").string());
  auto bytes = [](const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string config =
      "[Options]\r\nG_LblCaptionFont=Color=clWhite#Size=14\r\nG_CheckBoxSplash=0\r\nG_CheckCaption=0\r\n"
      "I_ComImagesize=1\r\nI_EdtTime=60\r\nI_Effects=149;\r\n[Media]\r\nNumber=1\r\nItem0=C:\\Show\\p.bmp\r\n";
  std::vector<uint8_t> saver = StripEmptyTrailer(bytes(DROWSEL_PROGRAM));
  const std::vector<uint8_t> package =
      BuildPackage("runtime-file.tmp", {{"p.bmp", bytes(home_ / "p.bmp")}, {"config.dat", {config.begin(), config.end()}}});
  saver.insert(saver.end(), package.begin(), package.end());
  const fs::path file = home_ / "Runtime File.scr";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(saver.data()),
                                              static_cast<std::streamsize>(saver.size()));
  fs::permissions(file, fs::perms::owner_all);
  std::ofstream(home_ / "a-file") << "";

  auto env = Environment();
  env["XDG_RUNTIME_DIR"] = (home_ / "a-file").string();
  ASSERT_TRUE(e2e::MoveMouse(10, 10));
  auto show = e2e::Process::Start(file.string(), {"/s"}, env);
  ASSERT_TRUE(show);
  EXPECT_TRUE(e2e::WaitForScreenPixel(400, 300, shown, 30000)) << show->Output();
  EXPECT_TRUE(fs::exists(home_ / ".cache/drowsel/runtime-file.tmp"));
  ASSERT_TRUE(e2e::SendKey("space"));
  EXPECT_EQ(show->WaitExit(30000), std::optional<int>(0)) << show->Output();
}

}  // namespace
