/*
 * Runs the program named by FORMS_DEMO under a private Xvfb for each test and checks it from
 * outside. The tests cover painting and the thread's synchronised repaint, dragging by a press,
 * embedding into a foreign window, and start-up failures that show an error box and exit with 1.
 * Each test finds the window through xdotool, reads pixels from screenshots, and checks the
 * program's output for the markers it prints.
 */
#include <gtest/gtest.h>

#include "tests/e2e/E2e.h"

namespace {

constexpr TColor kGreen = 0x00FF00, kWhite = 0xFFFFFF;

// Each test has an X server of its own, so that tests may run side by side.
struct FormsDemo : ::testing::Test {
  std::unique_ptr<e2e::XServer> x;
  void SetUp() override {
    x = e2e::XServer::Start();
    ASSERT_TRUE(x) << "Xvfb did not start";
    // HaveDisplay passes only because Start pointed DISPLAY at the new server.
    ASSERT_TRUE(e2e::HaveDisplay());
  }
  std::unique_ptr<e2e::Process> Start(const std::vector<std::string>& args) {
    // HOME points at the test's temporary folder.
    auto p = e2e::Process::Start(FORMS_DEMO, args, {{"HOME", ::testing::TempDir()}});
    EXPECT_NE(p, nullptr);
    return p;
  }
};

TEST_F(FormsDemo, PaintsSynchronisesAndEndsOnEscape) {
  auto demo = Start({});
  ASSERT_TRUE(demo);
  const auto window = e2e::WaitForWindowOfPid(demo->Pid(), 10000);
  ASSERT_TRUE(window) << demo->Output();
  const auto rect = e2e::WindowRect(*window);
  ASSERT_TRUE(rect);
  // (100, 75) is the middle of the 200×150 window, away from the white mark, so green there means
  // the synchronised repaint happened.
  EXPECT_TRUE(e2e::WaitForScreenPixel(rect->Left + 100, rect->Top + 75, kGreen, 10000)) << demo->Output();
  TBitmap shot;
  ASSERT_TRUE(e2e::Screenshot(shot, *window));
  EXPECT_EQ(shot.Canvas().Pixels(2, 2), kWhite);
  ASSERT_TRUE(e2e::SendKey("Escape", *window));
  EXPECT_EQ(demo->WaitExit(10000), 0) << demo->Output();
  const std::string out = demo->Output();
  EXPECT_NE(out.find("synced"), std::string::npos) << out;
  // 27 is Escape's key code, and "ticks yes" shows the timer fired before the key came.
  EXPECT_NE(out.find("key 27 ticks yes"), std::string::npos) << out;
  EXPECT_NE(out.find("exit"), std::string::npos) << out;
}

TEST_F(FormsDemo, APressDragsTheBorderlessWindow) {
  auto demo = Start({});
  ASSERT_TRUE(demo);
  const auto window = e2e::WaitForWindowOfPid(demo->Pid(), 10000);
  ASSERT_TRUE(window) << demo->Output();
  const auto before = e2e::WindowRect(*window);
  ASSERT_TRUE(before);
  // The press lands 50 px inside the window; ten moves of (10, 5) then carry the pointer 100 right
  // and 50 down.
  ASSERT_TRUE(e2e::MoveMouse(before->Left + 50, before->Top + 50));
  ASSERT_TRUE(e2e::MouseDown());
  for (int step = 1; step <= 10; ++step) {
    e2e::MoveMouse(before->Left + 50 + 10 * step, before->Top + 50 + 5 * step);
    e2e::RunTool({"sleep", "0.05"}, 1000);
  }
  // The pause lets the last motion reach the window before the button is released.
  e2e::RunTool({"sleep", "0.2"}, 1000);
  ASSERT_TRUE(e2e::MouseUp());
  std::optional<TRect> after;
  for (int i = 0; i < 50; ++i) {  // the move shows within a few turns of its loop
    after = e2e::WindowRect(*window);
    if (after && after->Left == before->Left + 100) break;
    e2e::RunTool({"sleep", "0.05"}, 1000);
  }
  ASSERT_TRUE(after);
  EXPECT_EQ(after->Left, before->Left + 100);
  EXPECT_EQ(after->Top, before->Top + 50);
  ASSERT_TRUE(e2e::SendKey("Escape", *window));
  EXPECT_EQ(demo->WaitExit(10000), 0) << demo->Output();
}

TEST_F(FormsDemo, EmbedsIntoAForeignWindowAndEndsWhenItGoes) {
  e2e::ForeignWindow host(40, 40, 160, 120);
  ASSERT_TRUE(host.Valid());
  auto demo = Start({"/p", std::to_string(host.Id())});
  ASSERT_TRUE(demo);
  // (80, 60) is the middle of the 160×120 host placed at (40, 40).
  EXPECT_TRUE(e2e::WaitForScreenPixel(40 + 80, 40 + 60, kGreen, 10000)) << demo->Output();
  EXPECT_FALSE(e2e::ChildWindows(host.Id()).empty());
  TBitmap shot;
  ASSERT_TRUE(e2e::Screenshot(shot));
  EXPECT_EQ(shot.Canvas().Pixels(40 + 2, 40 + 2), kWhite);          // our corner mark at the host's origin
  EXPECT_EQ(shot.Canvas().Pixels(40 + 159, 40 + 119), kGreen);      // filling the host to its edge
  // x = 165 is past the host's last column at 40 + 159, so the green must stop before it.
  EXPECT_NE(shot.Canvas().Pixels(40 + 165, 40 + 60), kGreen);       // and no further
  // Destroying the host must end the embedded demo with exit code 0.
  host.Destroy();
  EXPECT_EQ(demo->WaitExit(10000), 0) << demo->Output();
}

TEST_F(FormsDemo, AFailedStartUpShowsApplicationErrorAndEndsWithOne) {
  auto demo = Start({"/fail"});
  ASSERT_TRUE(demo);
  const auto box = e2e::WaitForWindowNamed("Application Error", 10000);
  ASSERT_TRUE(box) << demo->Output();
  // The program stays up while its error box is open; Return dismisses the box.
  EXPECT_TRUE(demo->Running());
  ASSERT_TRUE(e2e::SendKey("Return", *box));
  EXPECT_EQ(demo->WaitExit(10000), 1) << demo->Output();
}

TEST_F(FormsDemo, ABadWindowHandleIsAnApplicationError) {
  auto demo = Start({"/p", "x12"});
  ASSERT_TRUE(demo);
  const auto box = e2e::WaitForWindowNamed("Application Error", 10000);
  ASSERT_TRUE(box) << demo->Output();
  ASSERT_TRUE(e2e::SendKey("Return", *box));
  EXPECT_EQ(demo->WaitExit(10000), 1) << demo->Output();
}

}  // namespace
