// Flash items in the show on a real engine and a real display: one show, one
// engine start, for every test of the suite.
#include <gtest/gtest.h>

#include <chrono>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "player/MainUnit.h"
#include "player/SaveFileUnit.h"
#include "tests/platform/forms/Pump.h"
#include "tools/swf/SwfWriter.h"

namespace {

namespace fs = std::filesystem;
// The colour of every test movie's shape, which Around looks for in screenshots.
constexpr uint32_t kShape = 0xFF8000;  // 0xRRGGBB pixels
// kNavy is the show's solid background set by B_ColorSoild=clNavy, and kYellow is the caption
// colour from the caption font line.
constexpr uint32_t kNavy = 0x000080, kRed = 0xFF0000, kGreen = 0x00FF00, kYellow = 0xFFFF00;
// Indices into the media list that SetUpTestSuite builds: 0 red, 1 end.swf, 2 green, 3 halt.swf, 4
// to 11 the eight BadItems, then 12 run.swf.
constexpr int kEnd = 1, kGreenItem = 2, kHalt = 3, kFirstBad = 4, kBadCount = 8, kRun = kFirstBad + kBadCount;

// A function-local static, so the suite's static setup and the free helpers share one folder. It
// stays empty until SetUpTestSuite sets it.
std::string& Folder() {
  static std::string folder;
  return folder;
}

// Writes the bytes as given; an empty vector makes a zero-length file.
std::string WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream(Folder() + name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return Folder() + name;
}

std::string WritePicture(const std::string& name, uint32_t pixel) {
  TBitmap b(40, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) b.ScanLine(y)[x] = pixel;
  SaveBitmapToFile(b, Folder() + name);
  return Folder() + name;
}

// Every movie runs at 30 frames a second with the kShape colour; the caller may change any field
// afterwards.
TSwfMovie Movie(int frames) {
  TSwfMovie m;
  m.Frames = frames;
  m.Rate = 30;
  m.ShapeColor = kShape;
  return m;
}

// A compressed movie that says it is 4 GB long and inflates to 32 MB of nothing.
std::vector<uint8_t> Bomb() {
  std::vector<uint8_t> body = WriteSwf(Movie(100));
  // Drops the 8-byte uncompressed header of a real movie, so body starts at the movie data.
  body.erase(body.begin(), body.begin() + 8);
  body.resize(8 + 4);  // the rectangle, the rate, the count
  // The padding is all zero bytes, so the stream compresses to very little but inflates to 32 MB.
  body.resize(32u << 20);
  uLongf size = compressBound(body.size());
  std::vector<uint8_t> out(size);
  // compress lowers size to the bytes actually written, so out is trimmed to that.
  compress(out.data(), &size, body.data(), body.size());
  out.resize(size);
  // A CWS header with version 10 and a length field of four 0xFF bytes, which is the 4 GB claim,
  // followed by the zlib stream.
  std::vector<uint8_t> file = {'C', 'W', 'S', 10, 0xFF, 0xFF, 0xFF, 0xFF};
  file.insert(file.end(), out.begin(), out.end());
  return file;
}

// Eight files in list order after halt.swf, matching kBadCount. missing.swf is named in the list
// but never written.
std::vector<std::string> BadItems() {
  const std::vector<uint8_t> good = WriteSwf(Movie(60));
  std::vector<uint8_t> random(4000);
  uint32_t seed = 12345;
  // A fixed-seed linear congruential generator, so the noise bytes are the same on every run.
  for (uint8_t& b : random) b = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
  // A real JPEG from the source tree, saved under a .swf name.
  std::ifstream jpeg(std::string(DROWSEL_SOURCE_DIR) + "/tests/fuzz/seeds/jpeg/gradient.jpg", std::ios::binary);
  TSwfMovie none = Movie(0), fast = Movie(30);
  // An extreme rate and version on a movie that stops at its end.
  fast.Rate = 255.99;
  fast.Version = 255;
  fast.StopAtEnd = true;
  return {WriteBytes("cut.swf", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 3)),
          WriteBytes("noise.swf", random),
          WriteBytes("photo.swf", {std::istreambuf_iterator<char>(jpeg), std::istreambuf_iterator<char>()}),
          WriteBytes("bomb.swf", Bomb()),
          WriteBytes("none.swf", WriteSwf(none)),
          WriteBytes("fast.swf", WriteSwf(fast)),
          WriteBytes("zero-size.swf", {}),
          Folder() + "missing.swf"};
}

// The tests share one FrmMain and one running show, and each waits for a later item than the test
// before it. They therefore depend on running in declaration order.
class FlashShow : public ::testing::Test {
 protected:
  // Runs once for the suite. It skips when DISPLAY is unset and forces Qt onto its xcb platform.
  static void SetUpTestSuite() {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    char pattern[] = "/tmp/drowsel-flash-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Folder() = std::string(pattern) + "/";
    DataFolder = Folder();
    // Boxes are recorded and answered with IDOK instead of being shown.
    SetMessageBoxHook([](const TMessageBoxRequest& r) {
      boxes.push_back(r.Caption + ": " + r.Text);
      return IDOK;
    });
    // end stops after its 40 frames, halt stops itself at frame 12, and run has 100000 frames so
    // that it outlasts the tests.
    TSwfMovie end = Movie(40), halt = Movie(60), run = Movie(100000);
    end.StopAtEnd = true;
    end.Compressed = true;
    halt.StopAt = 12;
    halt.StopAtEnd = true;
    std::vector<std::string> items = {WritePicture("red.bmp", kRed), WriteBytes("end.swf", WriteSwf(end)),
                                      WritePicture("green.bmp", kGreen), WriteBytes("halt.swf", WriteSwf(halt))};
    for (const std::string& bad : BadItems()) items.push_back(bad);
    items.push_back(WriteBytes("run.swf", WriteSwf(run)));
    std::ofstream config(Folder() + "config.dat", std::ios::binary);
    for (const char* line : {"[Options]", "G_CheckCaption=1", "G_ComCaption=4", "G_CheckLine=0",
                             "G_LblCaptionFont=Color=clYellow#Size=24#Name=DejaVu;Sans#Style=fsBold|",
                             "G_CheckMove=0", "G_CheckClick=0", "G_CheckKey=0", "G_CheckBoxSplash=0", "B_RadioIndex=1",
                             "B_ColorSoild=clNavy", "I_EdtTime=1", "I_Effects=149;", "F_RadioFlash=0",
                             "F_ComFlashSize=3", "F_CheckMute=1", "[Media]"})
      config << line << "\r\n";
    config << "Number=" << items.size() << "\r\n";
    // Each item also gets the caption "Item i", which the first test finds on screen as yellow
    // text.
    for (size_t i = 0; i < items.size(); ++i) config << "Item" << i << "=" << items[i] << "\r\nItemCaption" << i << "=Item " << i << "\r\n";
    config.close();
    Application->CreateForm(FrmMain);
    FrmMain->Show();
    // The Flash engine must have started by the time Show returns; otherwise the first recorded
    // box is reported as the reason.
    ASSERT_TRUE(HasFlash) << (boxes.empty() ? "" : boxes[0]);
  }
  static void TearDownTestSuite() {
    // The main form is closed and then given 200 ms of pumping before the application shuts down
    // and the folder is removed.
    if (FrmMain) FrmMain->Close();
    PumpFor(200);
    Application->Shutdown();
    SetMessageBoxHook(nullptr);
    fs::remove_all(Folder());
  }

  static TBitmap Shot() {
    TBitmap shot;
    EXPECT_TRUE(CaptureWindow(FrmMain->Handle(), shot));
    return shot;
  }
  static uint32_t At(TBitmap& shot, int x, int y) { return shot.ScanLine(y)[x] & 0xFFFFFF; }
  // The box around every pixel of one colour; empty when there is none.
  static TRect Around(TBitmap& shot, uint32_t pixel) {
    // Starts inverted, with Left at the width and Right at 0, so any match pulls it inwards. With
    // no match Left stays at or past Right and an empty TRect is returned. Only every second pixel
    // each way is sampled.
    TRect r = Rect(shot.Width(), shot.Height(), 0, 0);
    for (int y = 0; y < shot.Height(); y += 2)
      for (int x = 0; x < shot.Width(); x += 2)
        if (At(shot, x, y) == pixel) r = Rect(std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1));
    return r.Left < r.Right ? r : TRect{};
  }
  // Waits for a screenshot that shows the shape (where further wants it).
  static bool ShotWithShape(TBitmap& shot, const std::function<bool(const TRect&)>& further = nullptr) {
    // A loaded machine may take many seconds to start the engine.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < giveUp) {
      PumpFor(100);  // shots taken back to back would leave the engine no time to draw
      shot = Shot();
      const TRect r = Around(shot, kShape);
      if (!Empty(r) && (!further || further(r))) return true;
    }
    return false;
  }
  static bool Empty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }
  static bool Inside(const TRect& inner, const TRect& outer) {
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right && inner.Bottom <= outer.Bottom;
  }
  // Pumps until the show reaches the given item, failing after ms.
  static bool WaitForItem(int index, uint32_t ms) { return PumpUntil([&] { return FrmMain->MediaIndex == index; }, ms); }

  static inline std::vector<std::string> boxes;
};

TEST_F(FlashShow, TheMoviePlaysOnTheStageUnderItsCaptionEndsInItsLastFramesAndThePictureFollows) {
  ASSERT_TRUE(WaitForItem(kEnd, 10000));
  EXPECT_EQ(FrmMain->FlashTotalFrames, 40);
  EXPECT_TRUE(MuteMusic);
  const int SW = Screen->Width(), SH = Screen->Height();
  // The stage is 70% of the screen and centred: 1280x800 gives 896x560 at (192, 120).
  const TRect stage = Bounds((SW - SW * 70 / 100) / 2, (SH - SH * 70 / 100) / 2, SW * 70 / 100, SH * 70 / 100);
  EXPECT_EQ(FrmMain->PnlTV->BoundsRect(), stage);
  // The caption is reparented onto the Flash player so that it draws over the movie.
  EXPECT_EQ(FrmMain->LblCaption->Parent(), FlashPlayer);
  TBitmap early, later;
  ASSERT_TRUE(ShotWithShape(early)) << "no shape on screen";
  const TRect a = Around(early, kShape);
  // Waits for a later shot whose shape lies further to the right.
  ASSERT_TRUE(ShotWithShape(later, [&](const TRect& b) { return b.Left > a.Left; })) << "the shape did not move";
  const TRect b = Around(later, kShape);
  EXPECT_TRUE(Inside(a, stage));
  EXPECT_TRUE(Inside(b, stage));
  // The show's background around the stage; on the stage, the movie's own (black).
  EXPECT_EQ(At(later, 2, 2), kNavy);
  EXPECT_EQ(At(later, stage.Right - 3, stage.Top + 3), 0x000000u);
  // The caption over the movie, at the foot of the stage.
  const TRect caption = Around(later, kYellow);
  ASSERT_FALSE(Empty(caption)) << "no caption";
  EXPECT_TRUE(Inside(caption, stage));
  // The caption lies in the lower half of the stage.
  EXPECT_GT(caption.Top, stage.Top + stage.Height() / 2);
  // It stops on its last frame; after the dwell the next picture comes.
  ASSERT_TRUE(WaitForItem(kGreenItem, 6000)) << "frame " << FlashPlayer->CurrentFrame();
  // Once the movie has ended, the panel is hidden, the player is back on PlaceholderMovie, the
  // picture box is showing again and the Flash timer is off.
  EXPECT_FALSE(FrmMain->PnlTV->Visible());
  EXPECT_EQ(FlashPlayer->Movie(), PlaceholderMovie);
  EXPECT_TRUE(FrmMain->Image_Show->Visible());
  EXPECT_FALSE(FrmMain->TimerFlash->Enabled());
}

TEST_F(FlashShow, AMovieThatStopsItselfIsPushedOnByTheWatchdogToItsEnd) {
  ASSERT_TRUE(WaitForItem(kHalt, 10000));
  // halt.swf stops itself at frame 12.
  ASSERT_TRUE(PumpUntil([] { return FrmMain->FlashFrame == 12; }, 3000));
  // Pushed ten frames at a time until fewer than ten remain.
  ASSERT_TRUE(PumpUntil([] { return FrmMain->FlashFrame > 12; }, 4000)) << "never pushed on";
  // Reaching the first bad item means halt.swf was driven to its end.
  ASSERT_TRUE(WaitForItem(kFirstBad, 15000)) << "frame " << FlashPlayer->CurrentFrame();
}

TEST_F(FlashShow, DamagedMissingAndOddMoviesPassOnWithinTheirDwell) {
  for (int i = kFirstBad; i < kFirstBad + kBadCount; ++i) {
    // 6 s for the item to arrive and 4 s for it to leave, against a dwell of 1 s.
    ASSERT_TRUE(WaitForItem(i, 6000)) << "item " << i;
    // The dwell is 1 s.
    EXPECT_TRUE(WaitForItem(i + 1, 4000)) << FrmMain->MediaFiles[i] << " did not pass on";
  }
  // No damaged, missing or odd file may raise a message box.
  EXPECT_TRUE(boxes.empty()) << boxes[0];
}

TEST_F(FlashShow, EachSizeModeLaysOutTheStageAndTheMovieDrawsInsideIt) {
  ASSERT_TRUE(WaitForItem(kRun, 6000));
  FrmMain->Timer1->SetInterval(0);  // the show stays on this item
  const int SW = Screen->Width(), SH = Screen->Height();
  // Modes 0 to 6. Mode 6 expects a fixed 480x320 stage, and the others come from FlashStageSize,
  // each centred on the screen.
  for (int mode = 0; mode <= 6; ++mode) {
    FrmMain->Options.F_ComFlashSize = mode;
    // Showing the same item again applies the new size mode.
    FrmMain->ShowMedia(kRun);
    const TPoint size = mode == 6 ? Point(480, 320) : FlashStageSize(mode, SW, SH);
    const TRect stage = Bounds((SW - size.X) / 2, (SH - size.Y) / 2, size.X, size.Y);
    EXPECT_EQ(FrmMain->PnlTV->BoundsRect(), stage) << "mode " << mode;
    EXPECT_EQ(FlashPlayer->BoundsRect(), Bounds(0, 0, size.X, size.Y));
    // More than five new frame reports mean the engine has drawn at the new size before the
    // screenshot is taken.
    const int start = FlashPlayer->FrameReports();
    // The engine draws slowly on a loaded machine.
    ASSERT_TRUE(PumpUntil([&] { return FlashPlayer->FrameReports() > start + 5; }, 60000)) << "mode " << mode;
    TBitmap shot;
    ASSERT_TRUE(ShotWithShape(shot)) << "mode " << mode;
    const TRect shape = Around(shot, kShape);
    EXPECT_TRUE(Inside(shape, stage)) << "mode " << mode;
    // Except in mode 0, the pixel at (1,1) must be the navy background.
    if (mode != 0) {
      EXPECT_EQ(At(shot, 1, 1), kNavy);
    }
  }
}

}  // namespace
