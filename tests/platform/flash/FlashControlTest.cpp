// The Flash control on a real engine: one engine start serves every test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <QWidget>

#include "platform/flash/ShockwaveFlash.h"
#include "platform/flash/SwfFile.h"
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

// Whether the engine's audio service, which it starts for the first audio
// output, runs below this process.
bool EngineAudioRuns() {
  const std::string self = std::to_string(getpid());
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat"), cmdline(entry.path() / "cmdline");
    std::string line, command;
    if (!std::getline(stat, line) || !std::getline(cmdline, command, '\0')) continue;
    std::getline(cmdline, command);  // the rest of the arguments
    const size_t close = line.rfind(')');
    std::istringstream fields(close == std::string::npos ? std::string() : line.substr(close + 2));
    std::string state, parent;
    fields >> state >> parent;
    // The service is a child of the program's own; the renderers come from the engine's zygote.
    if (parent == self && command.find("AudioService") != std::string::npos) return true;
  }
  return false;
}

// First of the suite's movies to play, so that no earlier movie started the audio service.
TEST_F(FlashControl, AMovieWithoutASoundPlaysWithoutAnAudioOutputAndOneWithASoundGetsOne) {
  flash->SetMovie(Write(Movie(300), "silent.swf"));
  flash->Play();
  ASSERT_TRUE(PumpUntil([] { return flash->CurrentFrame() >= 10; }));
  TBitmap shot;
  EXPECT_TRUE(PumpUntil([&] {
    shot = Shot();
    return ShapeLeft(shot) >= 0;
  })) << "the silent movie shows nothing";
  EXPECT_FALSE(EngineAudioRuns());
  TSwfMovie tone = Movie(300);
  tone.Sound = true;
  flash->SetMovie(Write(tone, "tone.swf"));
  flash->Play();
  ASSERT_TRUE(PumpUntil([] { return flash->CurrentFrame() >= 10; }));
  EXPECT_TRUE(PumpUntil(EngineAudioRuns, 10000)) << "the movie's sound has no output";
}

TEST_F(FlashControl, ALargeCompressedMovieIsInflatedWhileTheProgramGoesOn) {
  TSwfMovie big = Movie(3000, true);
  big.Padding = 64u << 20;
  const std::string bigFile = Write(big, "big.swf"), smallFile = Write(Movie(45, true), "small.swf");
  // Set, it is known by its head while its body still inflates.
  flash->SetMovie(bigFile);
  EXPECT_EQ(flash->TotalFrames(), 3000);
  EXPECT_TRUE(flash->Preparing());
  flash->Play();
  // Replaced meanwhile, it is no longer wanted: the other movie plays.
  flash->SetMovie(smallFile);
  EXPECT_EQ(flash->TotalFrames(), 45);
  flash->Play();
  ASSERT_TRUE(PumpUntil([] { return flash->CurrentFrame() >= 5; }));
  EXPECT_FALSE(flash->Preparing());
  EXPECT_EQ(flash->TotalFrames(), 45);
  // Left to its end, it plays.
  flash->SetMovie(bigFile);
  flash->Play();
  ASSERT_TRUE(PumpUntil([] { return flash->CurrentFrame() >= 5; }, 60000));
  EXPECT_EQ(flash->TotalFrames(), 3000);
}

// A jump asked while a large movie is still loading, as the show's watchdog
// asks of a movie that has not moved, neither fetches nor reads it again.
TEST_F(FlashControl, AJumpWhileTheMovieLoadsLoadsItNoMoreAndItPlaysOn) {
  TSwfMovie big = Movie(3000, true);
  big.Padding = 64u << 20;
  flash->SetMovie(Write(big, "loading.swf"));
  flash->Play();
  const int sent = flash->LoadsSent();
  // Handed to the page, its first frame is at least a fetch of 64 MB away.
  ASSERT_TRUE(PumpUntil([&] { return flash->LoadsSent() > sent; }, 60000)) << "the movie was never handed over";
  ASSERT_TRUE(flash->Loading());
  flash->GotoFrame(10);
  flash->Play();
  ASSERT_TRUE(PumpUntil([] { return flash->CurrentFrame() >= 5; }, 60000)) << "the movie never started";
  EXPECT_FALSE(flash->Loading());
  EXPECT_EQ(flash->LoadsSent(), sent + 1);
  const int shown = flash->CurrentFrame();
  ASSERT_TRUE(PumpUntil([&] { return flash->CurrentFrame() >= shown + 10; })) << "the movie stood still";
  EXPECT_EQ(flash->LoadsSent(), sent + 1);
  // The page has it: the program keeps no copy, and reads the file again for the jump.
  EXPECT_FALSE(flash->HoldsMovie());
  // Once it shows, a jump goes where it is asked.
  flash->GotoFrame(2000);
  flash->Play();
  ASSERT_TRUE(PumpUntil([] { return flash->CurrentFrame() >= 2010; }, 60000)) << flash->CurrentFrame();
  EXPECT_EQ(flash->LoadsSent(), sent + 2);
}

TEST_F(FlashControl, TheMovieAnimatesOverItsOwnBackgroundAndItsFramesAreCounted) {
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
    // Where the shape is not, the movie's own background (black), not the form behind.
    EXPECT_EQ(PixelAt(later, 470, 5) & 0xFFFFFF, 0x000000u);
  }
}

TEST_F(FlashControl, UnderTheMovieLiesItsOwnBackgroundOrTheColourSetOpaque) {
  constexpr uint32_t kLime = 0x00FF00;
  const struct {
    int color;  // 0x00BBGGRR, or -1 for none
    uint32_t pixel;
  } cases[] = {{-1, kLime}, {0x0000FF, 0xFF0000}, {0, 0x000000}, {-1, kLime}};
  TSwfMovie m = Movie(300);
  m.Background = kLime;
  const std::string lime = Write(m, "lime.swf");
  for (const auto& c : cases) {
    flash->SetBackgroundColor(c.color);
    flash->SetMovie(lime);
    flash->Play();
    TBitmap shot;
    EXPECT_TRUE(PumpUntil([&] {
      shot = Shot();
      return ShapeLeft(shot) >= 0 && (PixelAt(shot, 470, 5) & 0xFFFFFF) == c.pixel;
    })) << "colour " << c.color << ": " << std::hex << (PixelAt(shot, 470, 5) & 0xFFFFFF);
    EXPECT_NE(PixelAt(shot, 470, 5) & 0xFFFFFF, kBehindPixel);
  }
  flash->SetBackgroundColor(-1);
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

// A movie whose frame rectangle has Nbits bits set in every field.
std::vector<uint8_t> WithFrameBits(std::vector<uint8_t> file, unsigned nbits) {
  const size_t old = SwfRectSize(file[8]);
  std::vector<uint8_t> rect((5 + 4 * nbits + 7) / 8, 0xFF);
  rect[0] = static_cast<uint8_t>(nbits << 3 | 0x07);
  const unsigned spare = static_cast<unsigned>(rect.size() * 8 - (5 + 4 * nbits));
  rect.back() = static_cast<uint8_t>(0xFF << spare);
  file.erase(file.begin() + 8, file.begin() + 8 + static_cast<std::ptrdiff_t>(old));
  file.insert(file.begin() + 8, rect.begin(), rect.end());
  return file;
}

TEST_F(FlashControl, AStageFarLargerThanItsWindowShowsItsMiddleAtTheMoviesScaleAndTheViewStaysSmall) {
  constexpr uint32_t kBand = 0xC03060;
  // A band across the middle of a movie five times the form's width.
  TSwfMovie banded = Movie(300);
  banded.Width = banded.Height = 2400;
  banded.ShapeWidth = 2400, banded.ShapeHeight = 100, banded.ShapeColor = kBand, banded.StepX = 0;
  TSwfMovie huge = Movie(300);
  huge.Width = huge.Height = 20000;
  const std::vector<uint8_t> plain = WriteSwf(huge);
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } movies[] = {{"2400.swf", WriteSwf(banded)},
                {"20000.swf", plain},
                {"nbits24.swf", WithFrameBits(plain, 24)},
                {"nbits31.swf", WithFrameBits(plain, 31)}};
  for (const auto& m : movies) {
    const std::string path = dir.Path() + m.name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(m.bytes.data()), static_cast<std::streamsize>(m.bytes.size()));
    const auto info = ReadSwfInfo(m.bytes);
    ASSERT_TRUE(info);
    // The stage at the movie's frame size as its header reads unsigned, centred on the form.
    const int w = static_cast<int>(std::min<uint32_t>(info->Frame.XMax / 20, 16000000));
    const int h = static_cast<int>(std::min<uint32_t>(info->Frame.YMax / 20, 16000000));
    flash->SetBounds((480 - w) / 2, (320 - h) / 2, w, h);
    const int reports = flash->FrameReports();
    flash->SetMovie(path);
    flash->Play();
    PumpUntil([&] { return flash->FrameReports() > reports + 5; }, 5000);
    // Nothing of the engine is larger than the form that shows it.
    for (const QWidget* part : flash->Widget()->findChildren<QWidget*>())
      EXPECT_TRUE(part->width() <= 480 && part->height() <= 320)
          << m.name << ": " << part->width() << " x " << part->height();
    if (m.name == std::string("2400.swf")) {
      // The band across the movie's middle, at the movie's own scale: 100 px high in the form's middle.
      TBitmap shot;
      int top = -1, bottom = -1;
      EXPECT_TRUE(PumpUntil([&] {
        shot = Shot();
        top = bottom = -1;
        for (int y = 0; y < shot.Height(); ++y)
          if ((PixelAt(shot, 240, y) & 0xFFFFFF) == kBand) {
            if (top < 0) top = y;
            bottom = y;
          }
        return top >= 0 && bottom - top >= 90;
      })) << "band from " << top << " to " << bottom;
      EXPECT_NEAR((top + bottom) / 2, 160, 4);
      EXPECT_LE(bottom - top, 110);
    }
  }
  flash->SetMovie("c:\\sym.swf");
  flash->SetBounds(0, 0, 480, 320);
}

// Moves of the window and of the stage, whatever share of the stage they
// leave on the screen, neither reload the movie nor change what is seen of it.
TEST_F(FlashControl, WhatShowsOfAMovedStageIsWhatTheWholeStageShowsThereAndTheMovieGoesOn) {
  constexpr uint32_t kColumn = 0xC03060;
  struct TMove {
    int formX, formY;    // the window on the screen
    int stageX, stageY;  // the stage in the window, from where it started
  };
  // The window's share on the screen: all, 60, 40, 10 %, none, a corner, all again;
  // then the stage moved in the window, part of it out of the window.
  const TMove moves[] = {{0, 0, 0, 0},      {0, -128, 0, 0}, {0, -192, 0, 0},    {0, -288, 0, 0},   {0, -320, 0, 0},
                         {-400, -250, 0, 0}, {0, 0, 0, 0},    {0, 0, -300, -100}, {0, -250, 0, 150}, {0, 0, 0, 0}};
  const struct {
    const char* name;
    TRect stage;        // in the window
    int width, height;  // the movie's
  } stages[] = {{"a stage that fills the window", Rect(0, 0, 480, 320), 200, 150},
                {"a stage in the window's middle", Rect(120, 80, 360, 240), 200, 150},
                {"a stage larger than the window", Rect(-160, -40, 640, 360), 400, 300},
                {"a stage at the movie's size, larger than the window", Rect(-160, -40, 640, 360), 800, 400}};
  for (const auto& st : stages) {
    TSwfMovie m = Movie(3000);
    m.Width = st.width, m.Height = st.height;
    m.ShapeWidth = st.width / 4, m.ShapeHeight = st.height * 2 / 3, m.ShapeColor = kColumn, m.StepX = 0;
    m.Background = 0x204080;
    const int stageW = st.stage.Right - st.stage.Left, stageH = st.stage.Bottom - st.stage.Top;
    form->SetBounds(0, 0, 480, 320);
    flash->SetBounds(st.stage.Left, st.stage.Top, stageW, stageH);
    flash->SetMovie(Write(m, std::string("still") + std::to_string(stageW) + ".swf"));
    flash->Play();
    ASSERT_TRUE(PumpUntil([] { return flash->CurrentFrame() >= 5; })) << st.name;
    // What the window shows with all of it on the screen; the movie stands still.
    TBitmap whole;
    ASSERT_TRUE(PumpUntil([&] {
      whole = Shot();
      for (int y = 0; y < whole.Height(); ++y)
        for (int x = 0; x < whole.Width(); ++x)
          if ((PixelAt(whole, x, y) & 0xFFFFFF) == kColumn) return true;
      return false;
    })) << st.name << ": no column on screen";
    PumpFor(300);
    whole = Shot();
    for (const TMove& mv : moves) {
      const int before = flash->CurrentFrame();
      bool wentBack = false;
      const auto frameGoesOn = [&] {
        const int now = flash->CurrentFrame();
        wentBack = wentBack || now < before;
        return now;
      };
      form->SetBounds(mv.formX, mv.formY, 480, 320);
      flash->SetBounds(st.stage.Left + mv.stageX, st.stage.Top + mv.stageY, stageW, stageH);
      // Each pixel of the window on the screen and on the stage, against the same place of the stage before.
      const auto differing = [&](TBitmap& shot) {
        int count = 0;
        for (int y = std::max(0, -mv.formY); y < 320; ++y)
          for (int x = std::max(0, -mv.formX); x < 480; ++x) {
            const int sx = x - mv.stageX, sy = y - mv.stageY;
            const bool onStage = x >= st.stage.Left + mv.stageX && x < st.stage.Left + mv.stageX + stageW &&
                                 y >= st.stage.Top + mv.stageY && y < st.stage.Top + mv.stageY + stageH;
            if (!onStage || sx < 0 || sy < 0 || sx >= 480 || sy >= 320) continue;
            if ((PixelAt(shot, x, y) & 0xFFFFFF) != (PixelAt(whole, sx, sy) & 0xFFFFFF)) ++count;
          }
        return count;
      };
      int wrong = -1;
      TBitmap shot;
      EXPECT_TRUE(PumpUntil([&] {
        frameGoesOn();
        shot = Shot();
        wrong = differing(shot);
        return wrong == 0;
      })) << st.name << ", window at " << mv.formX << "," << mv.formY << ", stage moved by " << mv.stageX << ","
          << mv.stageY << ": " << wrong << " pixels differ";
      EXPECT_TRUE(PumpUntil([&] { return frameGoesOn() >= before + 5; }))
          << st.name << ": the movie stands at frame " << flash->CurrentFrame() << " since " << before;
      EXPECT_FALSE(wentBack) << st.name << ", window at " << mv.formX << "," << mv.formY
                             << ": the movie started again from frame " << before;
    }
  }
  form->SetBounds(0, 0, 480, 320);
  flash->SetBounds(0, 0, 480, 320);
  flash->SetMovie("c:\\sym.swf");
}

TEST_F(FlashControl, TheViewFollowsWhatItsWindowShowsOfTheControl) {
  const auto largestPart = [] {
    QSize largest;
    for (const QWidget* part : flash->Widget()->findChildren<QWidget*>()) largest = largest.expandedTo(part->size());
    return largest;
  };
  flash->SetMovie(Write(Movie(300), "window.swf"));
  form->SetBounds(0, 0, 240, 160);
  EXPECT_TRUE(PumpUntil([&] { return largestPart() == QSize(240, 160); })) << largestPart().width();
  // The window grows; the control keeps its place and size.
  form->SetBounds(0, 0, 480, 320);
  EXPECT_TRUE(PumpUntil([&] { return largestPart() == QSize(480, 320); })) << largestPart().width();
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
