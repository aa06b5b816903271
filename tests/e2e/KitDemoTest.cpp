/*
 * Runs the kit demo under an X server that the fixture starts afresh for each test, finds its
 * window by process id, and then checks what reaches the screen and the demo's output. Two tests
 * look at the shaped window: what shows through its hole and around the glyph, where clicks go,
 * and that a press on the skin moves it. A third test runs the demo with "/text" on Qt's offscreen
 * platform, once without a config.ini and once with one.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/E2e.h"
#include "tests/platform/core/TempDir.h"

namespace {

constexpr TColor kBlue = 0xFF0000;
constexpr uint32_t kBeneath = 0x30A050;  // the window that lies below, as 0xRRGGBB

struct KitDemo : ::testing::Test {
  std::unique_ptr<e2e::XServer> x;
  void SetUp() override {
    x = e2e::XServer::Start();
    ASSERT_TRUE(x) << "Xvfb did not start";
  }
};

TEST_F(KitDemo, TheSkinsHoleShowsWhatLiesBeneathAndLetsItsClicksThrough) {
  e2e::ForeignWindow beneath(50, 50, 400, 300, kBeneath);
  ASSERT_TRUE(beneath.Valid());
  auto demo = e2e::Process::Start(KIT_DEMO, {}, {{"HOME", ::testing::TempDir()}});
  ASSERT_TRUE(demo);
  const auto window = e2e::WaitForWindowOfPid(demo->Pid(), 10000);
  ASSERT_TRUE(window) << demo->Output();
  // Screen point 110,110 is glyph pixel 10,10 of a window at 100,100, so seeing blue there means
  // the skin is shaped and painted.
  ASSERT_TRUE(e2e::WaitForScreenPixel(110, 110, kBlue, 10000)) << demo->Output();
  const auto rect = e2e::WindowRect(*window);
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect->Width(), 200);
  EXPECT_EQ(rect->Height(), 150);
  const TColor beneathColour = static_cast<TColor>((kBeneath >> 16) | (kBeneath & 0xFF00) | (kBeneath & 0xFF) << 16);
  TBitmap shot;
  ASSERT_TRUE(e2e::Screenshot(shot));
  // Screen 200,175 is glyph 100,75, inside the hole's rectangle of 60..140 by 50..100.
  EXPECT_EQ(shot.Canvas().Pixels(100 + 100, 100 + 75), beneathColour) << "through the hole";
  EXPECT_EQ(shot.Canvas().Pixels(100 + 30, 100 + 75), kBlue);
  // Screen x 250 is past the glyph's 200 pixels but still within the beneath window, which spans
  // 50..450.
  EXPECT_EQ(shot.Canvas().Pixels(100 + 250, 100 + 75), beneathColour) << "beside the glyph";

  ASSERT_TRUE(e2e::MoveMouse(100 + 100, 100 + 75));
  ASSERT_TRUE(e2e::Click());
  ASSERT_TRUE(e2e::MoveMouse(100 + 20, 100 + 20));
  ASSERT_TRUE(e2e::Click());
  for (int i = 0; i < 100 && demo->Output().find("press 20,20") == std::string::npos; ++i)
    e2e::RunTool({"sleep", "0.05"}, 1000);
  const std::string out = demo->Output();
  EXPECT_NE(out.find("press 20,20"), std::string::npos) << out;
  EXPECT_EQ(out.find("100,75"), std::string::npos) << "the hole's click reached the window: " << out;
  ASSERT_TRUE(e2e::SendKey("Escape", *window));
  EXPECT_EQ(demo->WaitExit(10000), 0) << demo->Output();
}

TEST_F(KitDemo, APressOnTheSkinDragsTheWindow) {
  auto demo = e2e::Process::Start(KIT_DEMO, {}, {{"HOME", ::testing::TempDir()}});
  ASSERT_TRUE(demo);
  const auto window = e2e::WaitForWindowOfPid(demo->Pid(), 10000);
  ASSERT_TRUE(window) << demo->Output();
  ASSERT_TRUE(e2e::WaitForScreenPixel(110, 110, kBlue, 10000)) << demo->Output();
  const auto before = e2e::WindowRect(*window);
  ASSERT_TRUE(before);
  ASSERT_TRUE(e2e::MoveMouse(before->Left + 20, before->Top + 20));
  ASSERT_TRUE(e2e::MouseDown(3));  // any button drags
  for (int step = 1; step <= 10; ++step) {
    e2e::MoveMouse(before->Left + 20 + 8 * step, before->Top + 20 + 4 * step);
    e2e::RunTool({"sleep", "0.05"}, 1000);
  }
  ASSERT_TRUE(e2e::MouseUp(3));
  std::optional<TRect> after;
  // Polls for up to 50 times 0.05 s, because the window can reach its new place after the button
  // is released.
  for (int i = 0; i < 50; ++i) {
    after = e2e::WindowRect(*window);
    if (after && after->Left == before->Left + 80 && after->Top == before->Top + 40) break;
    e2e::RunTool({"sleep", "0.05"}, 1000);
  }
  ASSERT_TRUE(after);
  EXPECT_EQ(after->Left, before->Left + 80);
  EXPECT_EQ(after->Top, before->Top + 40);
  EXPECT_TRUE(e2e::WaitForScreenPixel(after->Left + 10, after->Top + 10, kBlue, 10000));
  ASSERT_TRUE(e2e::SendKey("Escape", *window));
  EXPECT_EQ(demo->WaitExit(10000), 0) << demo->Output();
}

// The scrolling-text panel's default text comes from config.ini beside the program.
TEST(KitDemoText, TheDefaultTextComesFromConfigIniBesideTheProgram) {
  TempDir dir;
  const std::string program = dir.File("kit_demo");
  // A copy in an empty folder lets the test put config.ini beside the program.
  std::filesystem::copy_file(KIT_DEMO, program);
  const std::map<std::string, std::string> offscreen{{"QT_QPA_PLATFORM", "offscreen"}};
  const auto run = [&] {
    auto p = e2e::Process::Start(program, {"/text"}, offscreen);
    EXPECT_TRUE(p);
    EXPECT_EQ(p->WaitExit(10000), 0);
    return p->Output();
  };
  // Without config.ini the built-in text shows, and it keeps its trailing CR LF.
  EXPECT_NE(run().find("text [Please input to bless the language!\r\n]"), std::string::npos);
  WriteText(dir.File("config.ini"), "[control]\r\nkopanel=Hello from beside\r\n");
  // On failure, "<< run()" starts the program a third time, only to show its output.
  EXPECT_NE(run().find("text [Hello from beside\r\n]"), std::string::npos) << run();
}

}  // namespace
