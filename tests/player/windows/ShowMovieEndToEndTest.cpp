// A saver with a picture, a movie and a picture, and two music tracks, under
// a real X server of its own: the movie's frames change on the stage at the
// configured size with the caption band below it, the next picture follows
// its end, and a key ends the show while the movie plays.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/e2e/E2e.h"
#include "tests/platform/media/Clips.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr int kScreenW = 1024, kScreenH = 768;

bool IsBlue(TPixel p) { return (p & 0xFFFFFF) == 0x0000FF; }
bool IsRed(TPixel p) { return (p & 0xFFFFFF) == 0xFF0000; }
bool IsDark(TPixel p) { return (p >> 16 & 0xFF) < 0x40 && (p >> 8 & 0xFF) < 0x40 && (p & 0xFF) < 0x40; }

struct Mode {
  int size;
  int stageWidth;
};

class ShowMovieEndToEnd : public ::testing::TestWithParam<Mode> {
 protected:
  void SetUp() override {
    x_ = e2e::XServer::Start(kScreenW, kScreenH);
    if (!x_) GTEST_SKIP() << "no X server (Xvfb) could be started";
    home_ = e2e::MakeSaverHome("drowsel-movie-e2e");
    ASSERT_FALSE(home_.empty());
    fs::create_directories(home_ / "pack");
    ASSERT_TRUE(e2e::MoveMouse(20, 20));
    const fs::path pack = home_ / "pack";
    ASSERT_EQ(e2e::RunTool({"convert", "-size", "64x48", "xc:red", "BMP3:" + (pack / "red.bmp").string()}, 10000), 0);
    ASSERT_TRUE(clips::MakeClip((pack / "ball.avi").string(), 60, 15, 320, 240, false));
    ASSERT_TRUE(clips::MakeTone((pack / "a.wav").string(), 600, 440));
    ASSERT_TRUE(clips::MakeTone((pack / "b.wav").string(), 600, 660));
  }
  void TearDown() override {
    show_.reset();
    x_.reset();
    if (!home_.empty()) fs::remove_all(home_);
  }

  static constexpr const char* kThreeItems =
      "[Media]\r\nNumber=3\r\nItem0=C:\\show\\red.bmp\r\nItemCaption0=before\r\n"
      "Item1=C:\\show\\ball.avi\r\nItemCaption1=the ball\r\nItem2=C:\\show\\red.bmp\r\nItemCaption2=after\r\n";

  // media: the [Media] section; dwell: seconds an item stands once it is done.
  void StartSaver(int size, const std::string& media = kThreeItems, int dwell = 1) {
    const fs::path pack = home_ / "pack";
    std::ofstream(pack / "config.dat", std::ios::binary)
        << "[Options]\r\nG_CheckCaption=1\r\nG_ComCaption=4\r\n"
           "G_LblCaptionFont=Color=clYellow#Size=20#Name=DejaVu;Sans#Style=fsBold|\r\n"
           "G_CheckMove=0\r\nG_CheckClick=1\r\nG_CheckKey=1\r\nG_CheckBoxSplash=0\r\n"
           "B_RadioIndex=1\r\nB_ColorSoild=clBlue\r\nI_EdtTime=" << dwell << "\r\nI_Effects=149;\r\n"
        << "V_ComVideoSize=" << size << "\r\nV_CheckMuteAudio=1\r\n"
        << media
        << "[Music]\r\nNumber=2\r\nItem0=C:\\show\\a.wav\r\nItem1=C:\\show\\b.wav\r\n";
    const std::string saver = (home_ / "Movie Saver").string();
    ASSERT_EQ(e2e::RunTool({DROWSEL_PACK, DROWSEL_PROGRAM, saver, "movie-e2e-" + std::to_string(getpid()),
                            (pack / "red.bmp").string(), (pack / "ball.avi").string(), (pack / "a.wav").string(),
                            (pack / "b.wav").string(), (pack / "config.dat").string()},
                           60000),
              0);
    show_ = e2e::Process::Start(saver, {"/s"},
                                {{"XDG_DATA_HOME", (home_ / "data").string()},
                                 {"XDG_RUNTIME_DIR", (home_ / "run").string()},
                                 {"GST_PLUGIN_FEATURE_RANK", "pulsesink:NONE,alsasink:NONE,openalsink:NONE"}});
    ASSERT_TRUE(show_);
  }

  // The span of dark pixels on the screen's middle row: the clip's black.
  static std::pair<int, int> DarkSpan(const TBitmap& shot) {
    const TPixel* row = shot.ScanLine(shot.Height() / 2);
    int first = -1, last = -1;
    for (int x = 0; x < shot.Width(); ++x)
      if (IsDark(row[x])) {
        if (first < 0) first = x;
        last = x;
      }
    return {first, last};
  }

  bool WaitForShot(TBitmap& shot, std::chrono::milliseconds timeout, const std::function<bool(const TBitmap&)>& ok) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      if (e2e::Screenshot(shot) && shot.Width() == kScreenW && ok(shot)) return true;
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }

  std::unique_ptr<e2e::XServer> x_;
  std::unique_ptr<e2e::Process> show_;
  fs::path home_;
};

TEST_P(ShowMovieEndToEnd, FramesChangeOnTheStageAtItsSizeThenThePictureFollows) {
  const Mode mode = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartSaver(mode.size));
  const int expectedLeft = (kScreenW - mode.stageWidth) / 2;
  // The clip's black at the stage's width on the middle row, and the band below it.
  auto onStage = [&](const TBitmap& shot) {
    const auto [first, last] = DarkSpan(shot);
    return IsBlue(shot.ScanLine(kScreenH - 2)[2]) && std::abs(first - expectedLeft) <= 2 && std::abs(last - first + 1 - mode.stageWidth) <= 4;
  };
  TBitmap one, two;
  ASSERT_TRUE(WaitForShot(one, 20s, onStage)) << "no movie on the stage\n" << show_->Output();
  EXPECT_TRUE(WaitForShot(two, 3s, [&](const TBitmap& shot) {
    if (!onStage(shot)) return false;
    for (int y = 0; y < shot.Height(); y += 4)
      for (int x = 0; x < shot.Width(); x += 4)
        if (shot.ScanLine(y)[x] != one.ScanLine(y)[x]) return true;
    return false;
  })) << "the frames do not change";
  if (mode.size != 0) {
    EXPECT_TRUE(IsBlue(two.ScanLine(2)[2])) << "the background around the stage";
  }
  // The caption lies in the band below the stage: yellow text near the bottom.
  bool caption = false;
  for (int y = kScreenH - 60; y < kScreenH && !caption; ++y)
    for (int x = 0; x < kScreenW && !caption; ++x) {
      const TPixel p = two.ScanLine(y)[x];
      caption = (p >> 16 & 0xFF) > 0xC0 && (p >> 8 & 0xFF) > 0xC0 && (p & 0xFF) < 0x40;
    }
  EXPECT_TRUE(caption) << "no caption in the band";
  if (mode.size == 3) {
    // A key ends the show while the movie plays.
    ASSERT_TRUE(e2e::SendKey("space"));
    EXPECT_EQ(show_->WaitExit(30000), std::optional<int>(0)) << show_->Output();
    return;
  }
  TBitmap after;
  EXPECT_TRUE(WaitForShot(after, 15s, [](const TBitmap& shot) {
    return IsRed(shot.ScanLine(shot.Height() / 2)[shot.Width() / 2]);
  })) << "no picture after the movie\n" << show_->Output();
  ASSERT_TRUE(e2e::SendKey("space"));
  EXPECT_EQ(show_->WaitExit(30000), std::optional<int>(0)) << show_->Output();
}

// The show window is moved by (-500, 0) while its one clip plays, the clip
// ends while it is away, and the window comes back: the whole stage shows
// the last frame, not the background, with no new frame to bring it.
using ShowMovieMovedAway = ShowMovieEndToEnd;

TEST_P(ShowMovieMovedAway, TheEndedClipCoversTheWholeStageWhenItsWindowComesBack) {
  const Mode mode = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartSaver(mode.size, "[Media]\r\nNumber=1\r\nItem0=C:\\show\\ball.avi\r\n", 120));
  const int expectedLeft = (kScreenW - mode.stageWidth) / 2;
  TBitmap shot;
  ASSERT_TRUE(WaitForShot(shot, 20s, [&](const TBitmap& s) {
    const auto [first, last] = DarkSpan(s);
    return IsBlue(s.ScanLine(kScreenH - 2)[2]) && std::abs(first - expectedLeft) <= 2 &&
           std::abs(last - first + 1 - mode.stageWidth) <= 4;
  })) << "no movie on the stage\n" << show_->Output();
  // The stage: the clip's black across the middle row, and down a column near its left edge.
  const auto [left, right] = DarkSpan(shot);
  int top = -1, bottom = -1;
  for (int y = 0; y < shot.Height(); ++y)
    if (IsDark(shot.ScanLine(y)[left + 2])) {
      if (top < 0) top = y;
      bottom = y;
    }
  const TRect stage = Rect(left, top, right + 1, bottom + 1);
  const auto window = e2e::WaitForWindowOfPid(show_->Pid(), 15000);
  ASSERT_TRUE(window);
  const auto moveTo = [&](int x, int y) {
    ASSERT_EQ(e2e::RunTool({"xdotool", "windowmove", "--sync", std::to_string(*window), std::to_string(x),
                            std::to_string(y)}, 10000), 0);
  };
  ASSERT_NO_FATAL_FAILURE(moveTo(-500, 0));
  // Ended: what is left on the screen stands still.
  TBitmap last;
  ASSERT_TRUE(WaitForShot(shot, 30s, [&](const TBitmap& s) {
    const bool still = last.Width() == s.Width() && last.Height() == s.Height() &&
                       std::memcmp(last.Bits(), s.Bits(), static_cast<size_t>(s.Width()) * s.Height() * 4) == 0;
    last = s;
    return still;
  })) << "the clip does not end";
  ASSERT_NO_FATAL_FAILURE(moveTo(0, 0));
  // The show may take its time to hear of the move; no new frame comes to help it.
  int background = -1;
  WaitForShot(shot, 10s, [&](const TBitmap& s) {
    background = 0;
    for (int y = stage.Top; y < stage.Bottom; ++y)
      for (int x = stage.Left; x < stage.Right; ++x) background += IsBlue(s.ScanLine(y)[x]);
    return background == 0;
  });
  EXPECT_EQ(background, 0) << "the background shows on the stage " << stage.Left << "," << stage.Top << " "
                           << stage.Width() << "x" << stage.Height();
}

INSTANTIATE_TEST_SUITE_P(SizeModes, ShowMovieMovedAway, ::testing::Values(Mode{0, kScreenW}, Mode{3, kScreenW * 70 / 100}),
                         [](const auto& info) { return "Size" + std::to_string(info.param.size); });

INSTANTIATE_TEST_SUITE_P(SizeModes, ShowMovieEndToEnd,
                         ::testing::Values(Mode{0, kScreenW}, Mode{3, kScreenW * 70 / 100}, Mode{6, 320}),
                         [](const auto& info) { return "Size" + std::to_string(info.param.size); });

}  // namespace
