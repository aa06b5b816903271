// The Flash control on a real engine: one engine start serves every test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/flash/ShockwaveFlash.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "tests/platform/core/TempDir.h"
#include "tests/platform/forms/Pump.h"
#include "tools/swf/SwfWriter.h"

namespace {

constexpr uint32_t kShape = 0x20C040;  // 0xRRGGBB
constexpr TColor kBehind = 0x804000;   // what the form shows behind the control (0xBBGGRR)
constexpr uint32_t kBehindPixel = 0x004080;

// Records what reaches the control's handling; a right press stops here.
class RecordingFlash : public TShockwaveFlash {
 public:
  using TShockwaveFlash::TShockwaveFlash;
  std::vector<UINT> handled;

 protected:
  void WndProc(TMessage& m) override {
    if (m.Msg == WM_LBUTTONDOWN || m.Msg == WM_RBUTTONDOWN) handled.push_back(m.Msg);
    if (m.Msg == WM_RBUTTONDOWN) return;
    TShockwaveFlash::WndProc(m);
  }
};

class FlashControl : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The engine draws on a real display only.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    form = TForm::Create<TForm>(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 480, 320);
    form->SetColor(kBehind);
    flash = new RecordingFlash(form);
    flash->SetParent(form);
    flash->SetBounds(0, 0, 480, 320);
    form->Show();
    ASSERT_TRUE(PumpUntil([] { return flash->EngineReady(); }, 30000)) << "the engine did not start";
  }
  static void TearDownTestSuite() {
    if (form) form->Free();
    form = nullptr;
    flash = nullptr;
  }

  std::string Write(const TSwfMovie& movie, const std::string& name) {
    const std::string path = dir.Path() + name;
    SaveSwf(movie, path);
    return path;
  }
  static TBitmap Shot() {
    TBitmap shot;
    EXPECT_TRUE(CaptureWindow(form->Handle(), shot));
    return shot;
  }
  // The shape's left edge on the middle row of a shot, or -1.
  static int ShapeLeft(TBitmap& shot) {
    const auto* row = static_cast<const uint32_t*>(shot.ScanLine(shot.Height() / 2));
    for (int x = 0; x < shot.Width(); ++x)
      if ((row[x] & 0xFFFFFF) == kShape) return x;
    return -1;
  }
  static TPixel PixelAt(TBitmap& shot, int x, int y) { return static_cast<const TPixel*>(shot.ScanLine(y))[x]; }

  TempDir dir;
  static inline TForm* form = nullptr;
  static inline RecordingFlash* flash = nullptr;
};

TSwfMovie Movie(int frames, bool compressed = false) {
  TSwfMovie m;
  m.Frames = frames;
  m.Rate = 30;
  m.Compressed = compressed;
  m.ShapeColor = kShape;
  return m;
}

TEST_F(FlashControl, TotalFramesIsKnownAsSoonAsTheMovieIsSetAndUnreadableFilesUnload) {
  flash->SetMovie(Write(Movie(45, true), "a.swf"));
  EXPECT_EQ(flash->TotalFrames(), 45);
  EXPECT_EQ(flash->CurrentFrame(), 0);
  std::ofstream(dir.Path() + "junk.swf") << "not a movie at all";
  for (const std::string& file : {dir.Path() + "junk.swf", dir.Path() + "missing.swf", std::string("c:\\sym.swf")}) {
    flash->SetMovie(file);
    EXPECT_EQ(flash->Movie(), file);
    EXPECT_EQ(flash->TotalFrames(), 0) << file;
    EXPECT_EQ(flash->CurrentFrame(), 0);
    EXPECT_THROW(flash->GotoFrame(3), EOleError);
  }
}

TEST_F(FlashControl, TheMovieAnimatesOverWhatLiesBehindAndItsFramesAreCounted) {
  for (const bool compressed : {false, true}) {
    flash->SetMovie(Write(Movie(300, compressed), "run.swf"));
    flash->Play();
    ASSERT_TRUE(PumpUntil([] { return flash->CurrentFrame() >= 5; })) << compressed;
    // What reaches the screen can lag the frame reports by a few frames, so
    // the shots are taken until they show what is asked, each wait bounded.
    TBitmap first, later;
    int a = -1, b = -1;
    ASSERT_TRUE(PumpUntil([&] {
      first = Shot();
      a = ShapeLeft(first);
      return a >= 0;
    })) << "no shape on screen";
    const int firstFrame = flash->CurrentFrame();
    ASSERT_TRUE(PumpUntil([&] { return flash->CurrentFrame() >= firstFrame + 10; }));
    EXPECT_TRUE(PumpUntil([&] {
      later = Shot();
      b = ShapeLeft(later);
      return b > a;
    })) << "the shape did not move: " << a << " then " << b;
    // Where the movie draws nothing, the form behind shows through.
    EXPECT_EQ(PixelAt(later, 470, 5) & 0xFFFFFF, kBehindPixel);
  }
}

TEST_F(FlashControl, AMovieThatStopsItselfStandsOnItsFrameUntilSentOn) {
  TSwfMovie m = Movie(60);
  m.StopAt = 12;
  flash->SetMovie(Write(m, "stop.swf"));
  flash->Play();
  ASSERT_TRUE(PumpUntil([] { return flash->CurrentFrame() == 12; }));
  PumpFor(300);
  EXPECT_EQ(flash->CurrentFrame(), 12);
  flash->GotoFrame(30);
  flash->Play();
  ASSERT_TRUE(PumpUntil([] { return flash->CurrentFrame() > 30; })) << flash->CurrentFrame();
  // A jump beyond the movie lands on its last frame.
  flash->GotoFrame(500);
  ASSERT_TRUE(PumpUntil([] { return flash->CurrentFrame() == 59; }));
}

TEST_F(FlashControl, ActionScript3MoviesFollowTheirClock) {
  TSwfMovie m = Movie(40);
  m.ActionScript3 = true;
  flash->SetMovie(Write(m, "as3.swf"));
  EXPECT_EQ(flash->TotalFrames(), 40);
  ASSERT_TRUE(PumpUntil([] { return flash->CurrentFrame() >= 3; }));
  ASSERT_TRUE(PumpUntil([] { return flash->CurrentFrame() == 39; }, 5000));
  flash->GotoFrame(10);
  PumpUntil([] { return flash->CurrentFrame() < 39; }, 1000);
  EXPECT_LT(flash->CurrentFrame(), 39);
}

TEST_F(FlashControl, ALeftPressReachesTheControlsHandlingAndARightPressCanBeSwallowed) {
  flash->SetMovie(Write(Movie(300), "press.swf"));
  ASSERT_TRUE(PumpUntil([] { return flash->CurrentFrame() >= 2; }));
  flash->handled.clear();
  for (UINT msg : {WM_LBUTTONDOWN, WM_RBUTTONDOWN}) flash->Perform(msg, 0, MAKELPARAM(10, 10));
  EXPECT_EQ(flash->handled, (std::vector<UINT>{WM_LBUTTONDOWN, WM_RBUTTONDOWN}));
}

TEST(FlashControlFiles, CreatingRaisesWithoutTheFlashPlayersFiles) {
  TempDir empty;
  TShockwaveFlash::SetFilesFolder(empty.Path());
  EXPECT_THROW({ TShockwaveFlash lost(nullptr); }, EOleError);
  TShockwaveFlash::SetFilesFolder("");
  EXPECT_FALSE(TShockwaveFlash::FilesFolder().empty());
}

}  // namespace
