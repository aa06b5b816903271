// The demo screen saver under a real X server of its own: it covers the
// screen with its first picture over the gradient, changes picture after the
// dwell, and ends with exit code 0 on a key and on a mouse move.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "tests/e2e/E2e.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Bounds, not goals: on a loaded machine the show's start and end take their time.
constexpr int kExitMs = 30000;

bool IsNavyGradient(TPixel p) { return (p >> 16 & 0xFF) < 16 && (p >> 8 & 0xFF) < 16 && (p & 0xFF) > 64; }

int PixelsThatDiffer(const TBitmap& a, const TBitmap& b) {
  int differ = 0;
  for (int y = 0; y < a.Height(); y += 8)
    for (int x = 0; x < a.Width(); x += 8) differ += (a.ScanLine(y)[x] & 0xFFFFFF) != (b.ScanLine(y)[x] & 0xFFFFFF);
  return differ;
}

class ShowEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    x_ = e2e::XServer::Start(1280, 800);
    if (!x_) GTEST_SKIP() << "no X server (Xvfb) could be started";
    home_ = e2e::MakeSaverHome("drowsel-e2e");
    ASSERT_FALSE(home_.empty());
    ASSERT_TRUE(e2e::MoveMouse(20, 20));
  }
  void TearDown() override {
    show_.reset();
    x_.reset();
    if (!home_.empty()) fs::remove_all(home_);
  }

  void StartDemo() {
    show_ = e2e::Process::Start(DROWSEL_DEMO_SAVER, {"/s"},
                                {{"XDG_DATA_HOME", (home_ / "data").string()},
                                 {"XDG_RUNTIME_DIR", (home_ / "run").string()}});
    ASSERT_TRUE(show_);
  }

  // The first screenshot in which a picture lies on the gradient (and that
  // passes the further check, if any).
  bool WaitForPicture(TBitmap& shot, std::chrono::milliseconds timeout,
                      const std::function<bool(const TBitmap&)>& further = nullptr) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      if (e2e::Screenshot(shot) && shot.Width() > 0 && IsNavyGradient(shot.ScanLine(2)[2]) &&
          !IsNavyGradient(shot.ScanLine(shot.Height() / 2)[shot.Width() / 2]) && (!further || further(shot)))
        return true;
      std::this_thread::sleep_for(150ms);
    }
    return false;
  }

  std::unique_ptr<e2e::XServer> x_;
  std::unique_ptr<e2e::Process> show_;
  fs::path home_;
};

TEST_F(ShowEndToEnd, PicturesComeInOverTheGradientAndAKeyEndsTheShow) {
  StartDemo();
  TBitmap first;
  ASSERT_TRUE(WaitForPicture(first, 60s)) << "no picture over the background\n" << show_->Output();
  // The first transition's end: the same screen twice, a few frames apart.
  TBitmap settled;
  ASSERT_TRUE(WaitForPicture(settled, 15s, [&](const TBitmap& shot) {
    const bool same = PixelsThatDiffer(first, shot) == 0;
    first = shot;
    return same;
  })) << "the first picture never settled\n" << show_->Output();
  EXPECT_EQ(first.Width(), 1280);
  EXPECT_EQ(first.Height(), 800);
  // After the dwell of 3 s another picture comes in; a screenshot taken while
  // a transition moves the old picture about may show neither, so wait for
  // one that lies on the gradient again.
  TBitmap later;
  EXPECT_TRUE(WaitForPicture(later, 20s, [&](const TBitmap& shot) { return PixelsThatDiffer(first, shot) > 500; }))
      << "no other picture after the dwell\n" << show_->Output();
  ASSERT_TRUE(e2e::SendKey("space"));
  EXPECT_EQ(show_->WaitExit(kExitMs), std::optional<int>(0)) << show_->Output();
}

// The demo's third item: a square crossing the stage over the gradient.
bool IsSquare(TPixel p) { return (p & 0xFFFFFF) == 0xFFB020; }

// The left edge of the square on the screen's middle row, or -1.
int SquareLeft(const TBitmap& shot) {
  const TPixel* row = shot.ScanLine(shot.Height() / 2);
  for (int x = 0; x < shot.Width(); ++x)
    if (IsSquare(row[x])) return x;
  return -1;
}

TEST_F(ShowEndToEnd, TheFlashItemMovesOverItsOwnBackgroundAndItsEndBringsTheNextPicture) {
  StartDemo();
  TBitmap shot;
  int first = -1;
  ASSERT_TRUE(WaitForPicture(shot, 40s, [&](const TBitmap& s) { return (first = SquareLeft(s)) >= 0; }))
      << "no movie on screen\n" << show_->Output();
  // Above the square the stage shows the movie's own background (black); left of the stage, the gradient.
  const TPixel* row = shot.ScanLine(shot.Height() / 2 - 100);
  EXPECT_EQ(row[first + 10] & 0xFFFFFF, 0x000000u) << "the movie's background does not show around the square";
  EXPECT_NE(row[5] & 0xFFFFFF, 0x000000u);
  EXPECT_TRUE(WaitForPicture(shot, 10s, [&](const TBitmap& s) { return SquareLeft(s) > first + 10; }))
      << "the square did not move\n" << show_->Output();
  // It stops on its last frame; after the dwell the next picture comes in.
  EXPECT_TRUE(WaitForPicture(shot, 20s, [&](const TBitmap& s) { return SquareLeft(s) < 0; }))
      << "the show stayed on the movie\n" << show_->Output();
  ASSERT_TRUE(e2e::SendKey("space"));
  EXPECT_EQ(show_->WaitExit(kExitMs), std::optional<int>(0)) << show_->Output();
}

TEST_F(ShowEndToEnd, TheFlashItemShowsItsSquareForTheMoviesWholeLength) {
  StartDemo();
  TBitmap shot;
  ASSERT_TRUE(WaitForPicture(shot, 40s, [&](const TBitmap& s) { return SquareLeft(s) >= 0; }))
      << "no movie on screen\n" << show_->Output();
  // The movie runs 5 s and then stands on its last frame through the dwell:
  // from its first sight the square stays on screen for at least 4 s.
  const auto end = std::chrono::steady_clock::now() + 4s;
  int shots = 0, without = 0;
  while (std::chrono::steady_clock::now() < end) {
    ASSERT_TRUE(e2e::Screenshot(shot));
    ++shots;
    without += SquareLeft(shot) < 0;
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_EQ(without, 0) << "of " << shots << " screenshots";
  ASSERT_TRUE(e2e::SendKey("space"));
  EXPECT_EQ(show_->WaitExit(5000), std::optional<int>(0)) << show_->Output();
  // The web engine's start says nothing on the terminal.
  for (const char* report : {"Init Parameters", "graphics backend", "Sandboxing"})
    EXPECT_EQ(show_->Output().find(report), std::string::npos) << show_->Output();
}

TEST_F(ShowEndToEnd, AKeyEndsTheShowWhileTheMoviePlays) {
  StartDemo();
  TBitmap shot;
  ASSERT_TRUE(WaitForPicture(shot, 40s, [&](const TBitmap& s) { return SquareLeft(s) >= 0; })) << show_->Output();
  ASSERT_TRUE(e2e::SendKey("space"));
  EXPECT_EQ(show_->WaitExit(kExitMs), std::optional<int>(0)) << show_->Output();
}

TEST_F(ShowEndToEnd, AMouseMoveEndsTheShow) {
  StartDemo();
  TBitmap shot;
  ASSERT_TRUE(WaitForPicture(shot, 60s)) << show_->Output();
  ASSERT_TRUE(e2e::MoveMouse(300, 200));
  EXPECT_EQ(show_->WaitExit(kExitMs), std::optional<int>(0)) << show_->Output();
}

}  // namespace
