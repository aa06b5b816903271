// "/c" for real under an X server of its own: the information window comes
// up laid out from its config.dat, drags by its title bar, opens its link
// through xdg-open, roams when asked, and a button closes it with exit code 0.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/core/Colors.h"
#include "platform/graphics/Picture.h"
#include "tests/e2e/E2e.h"
#include "tools/package/PackageWriter.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr TPixel kRed = 0xFF0000;  // as a pixel; clRed as a colour
constexpr char kUrl[] = "https://example.org/page?a=1&b=two words";

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

PackageEntry Entry(const std::string& name, const std::vector<uint8_t>& data) { return {name, data}; }
PackageEntry Entry(const std::string& name, const std::string& text) { return {name, {text.begin(), text.end()}}; }

class ControlEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    x_ = e2e::XServer::Start(1280, 800);
    if (!x_) GTEST_SKIP() << "no X server (Xvfb) could be started";
    home_ = e2e::MakeSaverHome("drowsel-c-e2e");
    ASSERT_FALSE(home_.empty());
    fs::create_directories(home_ / "bin");
    // A stand-in desktop opener first on PATH: it writes down its arguments.
    const fs::path opener = home_ / "bin" / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << (home_ / "opened").string()
                          << ".tmp\"\nmv \"" << (home_ / "opened").string() << ".tmp\" \""
                          << (home_ / "opened").string() << "\"\n";
    fs::permissions(opener, fs::perms::owner_all);
    ASSERT_TRUE(e2e::MoveMouse(5, 5));
  }
  void TearDown() override {
    window_.reset();
    x_.reset();
    if (!home_.empty()) fs::remove_all(home_);
  }

  // A screen saver of its own with a red picture and this config.dat.
  void Start(const std::string& name, const std::string& config) {
    TBitmap red(40, 30);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) red.ScanLine(y)[x] = kRed;
    SaveBitmapToFile(red, (home_ / "red.bmp").string());
    std::vector<uint8_t> program = StripEmptyTrailer(ReadBytes(DROWSEL_PROGRAM));
    const auto package = BuildPackage("drowsel-c-e2e.tmp", {Entry("red.bmp", ReadBytes(home_ / "red.bmp")),
                                                            Entry("config.dat", config)});
    program.insert(program.end(), package.begin(), package.end());
    const fs::path saver = home_ / name;
    std::ofstream(saver, std::ios::binary)
        .write(reinterpret_cast<const char*>(program.data()), static_cast<std::streamsize>(program.size()));
    fs::permissions(saver, fs::perms::owner_all);
    window_ = e2e::Process::Start(saver.string(), {"/C"},
                                  {{"XDG_DATA_HOME", (home_ / "data").string()},
                                   {"XDG_RUNTIME_DIR", (home_ / "run").string()},
                                   {"PATH", (home_ / "bin").string() + ":/usr/bin:/bin"}});
    ASSERT_TRUE(window_);
  }

  // Polls the window's place until it passes the test (bounded).
  std::optional<TRect> WaitForRect(e2e::WindowId id, const std::function<bool(const TRect&)>& done,
                                   std::chrono::milliseconds timeout = 5s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    std::optional<TRect> r;
    while (std::chrono::steady_clock::now() < end) {
      r = e2e::WindowRect(id);
      if (r && done(*r)) return r;
      std::this_thread::sleep_for(50ms);
    }
    return r;
  }

  // Polls /proc until the process stands stopped (bounded).
  static bool WaitForStopped(pid_t pid) {
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < end) {
      std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
      const std::string stat{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      const size_t close = stat.rfind(')');
      if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'T') return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  std::string Opened(std::chrono::milliseconds timeout) const {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      std::ifstream in(home_ / "opened");
      if (in) return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      std::this_thread::sleep_for(50ms);
    }
    return {};
  }

  std::unique_ptr<e2e::XServer> x_;
  std::unique_ptr<e2e::Process> window_;
  fs::path home_;
};

const std::string kFont = "Color=clBlack#Size=10#Name=DejaVu;Sans#Style=";

// A 360 x 240 window with a picture, a link, a shape, a button that closes
// it and a raised text.
std::string InfoConfig() {
  return "[PnlMain]\r\nNoteMain_EdtWidth=360\r\nNoteMain_EdtHeight=240\r\nNoteMain_ColorBox=clWhite\r\n"
         "NoteMain_EdtName=Hello\r\nNoteMain_ComStart=1\r\nNoteMain_ComRadcom=1\r\n"
         "[PictureText]\r\nNumber=5\r\nItemClass0=TPicture\r\nItemName0=Pic_1\r\nItemClass1=TUrlText\r\n"
         "ItemName1=Url_1\r\nItemClass2=TShape\r\nItemName2=Shape_1\r\nItemClass3=TButton\r\nItemName3=Button_1\r\n"
         "ItemClass4=TStaticText\r\nItemName4=Text_1\r\n"
         "[Pic_1]\r\nPic_EdtTop=10\r\nPic_EdtLeft=10\r\nPic_EdtPicture=C:\\art\\red.bmp\r\nPic_ComTrans=1\r\n"
         "[Url_1]\r\nURLLbl_EdtTop=60\r\nURLLbl_EdtLeft=10\r\nURLLbl_EdtCaption=Open the page\r\n"
         "URLLbl_EdtUrl=" + std::string(kUrl) + "\r\nURLLbl_Font=" + kFont + "\r\n"
         "[Shape_1]\r\nShape_EdtTop=10\r\nShape_EdtLeft=100\r\nShape_EdtWidth=40\r\nShape_EdtHeight=40\r\n"
         "Shape_EdtColor=clBlue\r\nShape_ComShapeStyle=0\r\n"
         "[Button_1]\r\nButton_EdtTop=150\r\nButton_EdtLeft=200\r\nButton_EdtWidth=100\r\nButton_EdtHeight=30\r\n"
         "Button_EdtCaption=Close\r\nButton_EdtFont=" + kFont + "\r\nButton_Color=clSilver\r\n"
         "[Text_1]\r\nStaticLbl_EdtTop=100\r\nStaticLbl_EdtLeft=10\r\nStaticLbl_EdtCaption=Raised\r\n"
         "StaticLbl_ComColor=clYellow\r\nStaticLbl_EdtFont=" + kFont + "\r\n";
}

TEST_F(ControlEndToEnd, ShowsItsItemsDragsByTheTitleOpensItsLinkAndAButtonClosesIt) {
  Start("Info Saver", InfoConfig());
  const auto window = e2e::WaitForWindowOfPid(window_->Pid(), 15000);
  ASSERT_TRUE(window) << window_->Output();
  const auto placed = WaitForRect(*window, [](const TRect& r) { return r.Left == 0 && r.Top == 0; });
  ASSERT_TRUE(placed);
  ASSERT_EQ(*placed, Bounds(0, 0, 360, 240)) << window_->Output();
  // The content starts below the 28-pixel title bar and right of the 4-pixel border.
  ASSERT_TRUE(e2e::WaitForScreenPixel(4 + 10 + 20, 28 + 10 + 15, clRed, 10000)) << window_->Output();
  TBitmap shot;
  ASSERT_TRUE(e2e::Screenshot(shot, *window));
  EXPECT_EQ(shot.Canvas().Pixels(4 + 120, 28 + 30), 0xFF0000);  // the blue shape (TColor order)
  EXPECT_EQ(shot.Canvas().Pixels(4 + 300, 28 + 120), 0xFFFFFF);  // the content's colour
  const TColor title = shot.Canvas().Pixels(200, 14);
  EXPECT_GT(title >> 16 & 0xFF, title & 0xFF);  // a blue title bar

  // A drag by the title bar.
  ASSERT_TRUE(e2e::MoveMouse(200, 14));
  ASSERT_TRUE(e2e::MouseDown());
  for (int step = 1; step <= 10; ++step) {
    e2e::MoveMouse(200 + 20 * step, 14 + 10 * step);
    std::this_thread::sleep_for(40ms);
  }
  std::this_thread::sleep_for(200ms);
  ASSERT_TRUE(e2e::MouseUp());
  const auto dragged = WaitForRect(*window, [](const TRect& r) { return r.Left == 200 && r.Top == 100; });
  ASSERT_TRUE(dragged);
  EXPECT_EQ(dragged->Left, 200);
  EXPECT_EQ(dragged->Top, 100);

  // The link label opens its address through the desktop's opener, as one argument.
  ASSERT_TRUE(e2e::MoveMouse(200 + 4 + 10 + 8, 100 + 28 + 60 + 6));
  ASSERT_TRUE(e2e::Click());
  EXPECT_EQ(Opened(10s), "1\n" + std::string(kUrl) + "\n");

  // A button whose click event is 0 closes the window, and the program ends with 0.
  ASSERT_TRUE(e2e::MoveMouse(200 + 4 + 250, 100 + 28 + 165));
  ASSERT_TRUE(e2e::Click());
  EXPECT_EQ(window_->WaitExit(10000), std::optional<int>(0)) << window_->Output();
}

// A click queued right after a drag's release, before the program has seen
// the release (the program held up meanwhile, as on a busy machine): the
// window stays where the release left it, and the click goes to the link
// that lay under it.
TEST_F(ControlEndToEnd, AClickQueuedRightAfterADragGoesToWhatLayUnderIt) {
  Start("Info Saver", InfoConfig());
  const auto window = e2e::WaitForWindowOfPid(window_->Pid(), 15000);
  ASSERT_TRUE(window) << window_->Output();
  ASSERT_TRUE(WaitForRect(*window, [](const TRect& r) { return r.Left == 0 && r.Top == 0; }));
  ASSERT_TRUE(e2e::WaitForScreenPixel(4 + 10 + 20, 28 + 10 + 15, clRed, 10000)) << window_->Output();

  // The drag under way: step the pointer until the window follows it, then
  // take where both came to rest.
  int x = 200, y = 14;
  ASSERT_TRUE(e2e::MoveMouse(x, y));
  ASSERT_TRUE(e2e::MouseDown());
  const auto moved = [](const TRect& r) { return r.Left != 0 || r.Top != 0; };
  std::optional<TRect> rest;
  for (int step = 0; step < 20 && !(rest && moved(*rest)); ++step) {
    x += 10;
    y += 5;
    ASSERT_TRUE(e2e::MoveMouse(x, y));
    rest = WaitForRect(*window, moved, 500ms);
  }
  ASSERT_TRUE(rest && moved(*rest)) << "the window never followed the pointer";
  for (;;) {
    const auto again = WaitForRect(*window, [&](const TRect& r) { return r != *rest; }, 300ms);
    if (!again || *again == *rest) break;
    rest = again;
  }

  ASSERT_EQ(kill(window_->Pid(), SIGSTOP), 0);
  ASSERT_TRUE(WaitForStopped(window_->Pid()));
  ASSERT_TRUE(e2e::MoveMouse(x + 150, y + 80));
  ASSERT_TRUE(e2e::MouseUp());
  // The link, on the window that has not moved yet.
  ASSERT_TRUE(e2e::MoveMouse(rest->Left + 4 + 10 + 8, rest->Top + 28 + 60 + 6));
  ASSERT_TRUE(e2e::Click());
  ASSERT_EQ(kill(window_->Pid(), SIGCONT), 0);

  EXPECT_EQ(Opened(10s), "1\n" + std::string(kUrl) + "\n");
  const int left = rest->Left + 150, top = rest->Top + 80;
  const auto released = WaitForRect(*window, [&](const TRect& r) { return r.Left == left && r.Top == top; });
  ASSERT_TRUE(released);
  EXPECT_EQ(released->Left, left);
  EXPECT_EQ(released->Top, top);

  ASSERT_TRUE(e2e::MoveMouse(left + 4 + 250, top + 28 + 165));
  ASSERT_TRUE(e2e::Click());
  EXPECT_EQ(window_->WaitExit(10000), std::optional<int>(0)) << window_->Output();
}

// A picture or a scrolling text whose file is a FIFO without a writer in the
// data folder: the loading stops at that item and the window still comes up.
TEST_F(ControlEndToEnd, AFifoForAPictureOrATextStillBringsTheWindowUp) {
  const struct {
    const char* saver;
    const char* file;
    std::string item;
  } cases[] = {
      {"Fifo Picture", "pic.jpg", "ItemClass0=TPicture\r\nItemName0=P_1\r\n[P_1]\r\nPic_EdtPicture=C:\\art\\pic.jpg\r\n"},
      {"Fifo Text", "text.txt",
       "ItemClass0=TAniText\r\nItemName0=A_1\r\n[A_1]\r\nAniLbl_EdtName=AniLbl_x1\r\nAniLbl_EdtFont=" + kFont +
           "\r\nAniLbl_ComColor=clRed\r\nAniLbl_EdtText=C:\\art\\text.txt\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.saver);
    const fs::path data = home_ / "data" / "drowsel" / c.saver;
    fs::create_directories(data);
    ASSERT_EQ(::mkfifo((data / c.file).c_str(), 0600), 0);
    Start(c.saver, "[PnlMain]\r\nNoteMain_ComRadcom=1\r\n[PictureText]\r\nNumber=1\r\n" + c.item);
    EXPECT_TRUE(e2e::WaitForWindowOfPid(window_->Pid(), 15000)) << window_->Output();
    EXPECT_TRUE(window_->Running());
    window_.reset();
  }
}

TEST_F(ControlEndToEnd, RoamsOverTheScreenAndTheCloseButtonEndsIt) {
  Start("Roaming Saver", "[PnlMain]\r\nNoteMain_ComStart=0\r\nNoteMain_ComAni=1\r\nNoteMain_ComRadcom=0\r\n");
  const auto window = e2e::WaitForWindowOfPid(window_->Pid(), 15000);
  ASSERT_TRUE(window) << window_->Output();
  // Centred, then straight up at about 40 pixels a second.
  const auto first = WaitForRect(*window, [](const TRect& r) { return r.Width() == 320; });
  ASSERT_TRUE(first);
  std::this_thread::sleep_for(1s);
  const auto later = WaitForRect(*window, [&](const TRect& r) { return r.Top < first->Top - 10; });
  ASSERT_TRUE(later);
  EXPECT_EQ(later->Left, first->Left);
  EXPECT_LT(later->Top, first->Top - 10);
  // The close button at 40, 7 of the title bar's right part, 63 wide. The
  // window roams on between the look at its place and the click, so a click
  // that lands beside the button is tried again, a bounded number of times.
  std::optional<int> code;
  for (int attempt = 0; attempt < 5 && !code; ++attempt) {
    const auto now = e2e::WindowRect(*window);
    ASSERT_TRUE(now);
    ASSERT_TRUE(e2e::MoveMouse(now->Left + 320 - 63 + 40 + 8, now->Top + 7 + 8));
    ASSERT_TRUE(e2e::Click());
    code = window_->WaitExit(2000);
  }
  EXPECT_EQ(code, std::optional<int>(0)) << window_->Output();
}

}  // namespace
