// Savers made to hurt the show, packed with the project's own package writer
// and run under a real X server: the show stays closable, its data folder
// stays inside drowsel/, and an absurd list count does not stall its start.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/graphics/Picture.h"
#include "tests/e2e/E2e.h"
#include "tools/package/PackageWriter.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Config(int dwell, const std::string& media) {
  return "[Options]\r\nG_LblCaptionFont=Color=clWhite#Size=14\r\nG_CheckBoxSplash=0\r\nB_RadioIndex=1\r\n"
         "B_ColorSoild=clNavy\r\nI_ComImagesize=0\r\nI_EdtTime=" +
         std::to_string(dwell) + "\r\nI_Effects=149;\r\n[Media]\r\n" + media;
}

// Polls the window's pixels until it is drawn (not black in its top-left
// corner): by then its cursor was given to the X server too.
bool WaitUntilPainted(e2e::WindowId window) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  TBitmap shot;
  while (std::chrono::steady_clock::now() < end) {
    if (e2e::Screenshot(shot, window) && shot.Width() > 4 && (shot.ScanLine(2)[2] & 0xFFFFFF) != 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

class HostileSaver : public ::testing::Test {
 protected:
  void SetUp() override {
    x_ = e2e::XServer::Start(1024, 768);
    if (!x_) GTEST_SKIP() << "no X server (Xvfb) could be started";
    home_ = e2e::MakeSaverHome("drowsel-hostile");
    ASSERT_FALSE(home_.empty());
    ASSERT_TRUE(e2e::MoveMouse(20, 20));
  }
  void TearDown() override {
    show_.reset();
    x_.reset();
    if (!home_.empty()) fs::remove_all(home_);
  }

  // The player with a package of these entries (config.dat last, so first unpacked).
  fs::path MakeSaver(const std::string& name, std::vector<PackageEntry> entries) {
    std::vector<uint8_t> saver = StripEmptyTrailer(ReadBytes(DROWSEL_PLAYER));
    const std::vector<uint8_t> package = BuildPackage(name + ".tmp", entries);
    saver.insert(saver.end(), package.begin(), package.end());
    const fs::path path = home_ / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(saver.data()),
                                                static_cast<std::streamsize>(saver.size()));
    fs::permissions(path, fs::perms::owner_all);
    return path;
  }

  void Start(const fs::path& saver) {
    show_ = e2e::Process::Start(saver.string(), {"/s"},
                                {{"XDG_DATA_HOME", (home_ / "data").string()},
                                 {"XDG_RUNTIME_DIR", (home_ / "run").string()}});
    ASSERT_TRUE(show_);
  }

  PackageEntry Picture(const std::string& name) {
    TBitmap b(64, 48);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) b.ScanLine(y)[x] = 0xE0C020;
    SaveBitmapToFile(b, (home_ / name).string());
    return {name, ReadBytes(home_ / name)};
  }

  std::unique_ptr<e2e::XServer> x_;
  std::unique_ptr<e2e::Process> show_;
  fs::path home_;
};

// Two text files named .jpg and a dwell of 1 s: the failure's box is up, and
// one key press, or one mouse move, still ends the show.
TEST_F(HostileSaver, BrokenPicturesLeaveTheShowClosableByOneInput) {
  const fs::path saver =
      MakeSaver("Broken Show", {{"a.jpg", Bytes("just text")},
                                {"b.jpg", Bytes("more text")},
                                {"config.dat", Bytes(Config(1, "Number=2\r\nItem0=C:\\s\\a.jpg\r\nItem1=C:\\s\\b.jpg\r\n"))}});
  for (const char* input : {"key", "mouse"}) {
    Start(saver);
    // The box carries the program's title.
    ASSERT_TRUE(e2e::WaitForWindowNamed("Broken Show", 20000)) << input << "\n" << show_->Output();
    if (std::string(input) == "key")
      ASSERT_TRUE(e2e::SendKey("a"));
    else
      ASSERT_TRUE(e2e::MoveMouse(400, 300));
    EXPECT_EQ(show_->WaitExit(30000), std::optional<int>(0)) << input << "\n" << show_->Output();
    ASSERT_TRUE(e2e::MoveMouse(20, 20));
  }
}

// A value that the option reader refuses puts up its box before the show
// window is shown: the one configured exit input, given while that box is up,
// ends the program, and the pointer shows over the box.
TEST_F(HostileSaver, ARefusedOptionsBoxEndsOnTheConfiguredExitInputAndShowsThePointer) {
  const char* const refused[] = {"I_Effects=abc;",           "I_Effects=;",        "I_Effects=99999999999;",
                                 "G_LblCaptionFont=Size=abc", "G_ColorCaption=xyz", "B_ColorSoild="};
  // The box comes up in the middle of the screen, under the pointer.
  const int cx = 512, cy = 384;
  struct Exit {
    const char* name;
    const char* flags;
    std::function<bool()> give;
  };
  const Exit exits[] = {
      {"move", "G_CheckMove=1\r\nG_CheckClick=0\r\nG_CheckKey=0\r\n", [] { return e2e::MoveMouse(cx + 7, cy + 5); }},
      {"click", "G_CheckMove=0\r\nG_CheckClick=1\r\nG_CheckKey=0\r\n", [] { return e2e::Click(1); }},
      {"key", "G_CheckMove=0\r\nG_CheckClick=0\r\nG_CheckKey=1\r\n", [] { return e2e::SendKey("a"); }}};
  int n = 0;
  for (const char* value : refused) {
    for (const Exit& exit : exits) {
      const std::string what = std::string(value) + ", " + exit.name + " exit";
      const std::string name = "Refused " + std::to_string(n++);
      const fs::path saver = MakeSaver(
          name, {Picture("p.bmp"),
                 {"config.dat", Bytes("[Options]\r\n" + std::string(exit.flags) + "B_RadioIndex=1\r\n" + value +
                                      "\r\n[Media]\r\nNumber=1\r\nItem0=p.bmp\r\n")}});
      ASSERT_TRUE(e2e::MoveMouse(cx, cy));
      Start(saver);
      // The box carries the program's title.
      const std::optional<e2e::WindowId> box = e2e::WaitForWindowNamed(name, 20000);
      ASSERT_TRUE(box) << what << "\n" << show_->Output();
      const std::optional<TRect> rect = e2e::WindowRect(*box);
      ASSERT_TRUE(rect && PtInRect(*rect, Point(cx, cy))) << what;
      ASSERT_TRUE(WaitUntilPainted(*box)) << what;
      EXPECT_EQ(e2e::PointerShows(), std::optional<bool>(true)) << what;
      ASSERT_TRUE(exit.give()) << what;
      EXPECT_EQ(show_->WaitExit(30000), std::optional<int>(0)) << what << "\n" << show_->Output();
    }
  }
}

// Whatever the file's name, its data folder is a folder of its own in drowsel/.
TEST_F(HostileSaver, ANameThatClimbsOutUnpacksIntoAFolderOfItsOwn) {
  for (const char* name : {"Evil:..", "Evil\\..", "Evil:."}) {
    const fs::path saver = MakeSaver(name, {Picture("p.bmp"), {"config.dat", Bytes(Config(5, "Number=1\r\nItem0=p.bmp\r\n"))}});
    Start(saver);
    ASSERT_TRUE(e2e::WaitForWindowOfPid(show_->Pid(), 20000)) << name << "\n" << show_->Output();
    EXPECT_TRUE(fs::exists(home_ / "data/drowsel/Drowsel/config.dat")) << name;
    EXPECT_FALSE(fs::exists(home_ / "data/config.dat")) << name;
    EXPECT_FALSE(fs::exists(home_ / "data/drowsel/config.dat")) << name;
    ASSERT_TRUE(e2e::SendKey("space"));
    EXPECT_EQ(show_->WaitExit(30000), std::optional<int>(0)) << name << "\n" << show_->Output();
    fs::remove_all(home_ / "data/drowsel");
    fs::remove_all(home_ / "run/drowsel");
  }
}

// An absurd count bounds the lists before anything is read or written for
// it: the window comes, on the first start and on a later one.
TEST_F(HostileSaver, AnAbsurdListCountDoesNotStallTheStart) {
  const fs::path saver =
      MakeSaver("Counted", {Picture("p.bmp"), {"config.dat", Bytes(Config(5, "Number=2147483647\r\nItem0=p.bmp\r\n"))}});
  for (const char* run : {"first", "later"}) {
    Start(saver);
    ASSERT_TRUE(e2e::WaitForWindowOfPid(show_->Pid(), 20000)) << run << "\n" << show_->Output();
    ASSERT_TRUE(e2e::SendKey("space"));
    EXPECT_EQ(show_->WaitExit(30000), std::optional<int>(0)) << run << "\n" << show_->Output();
  }
}

}  // namespace
