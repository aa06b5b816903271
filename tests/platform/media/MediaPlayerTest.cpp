#include <gtest/gtest.h>
#include <stdlib.h>

#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "platform/forms/ExtCtrls.h"
#include "platform/media/MPlayer.h"
#include "tests/platform/forms/Pump.h"
#include "tests/platform/media/Clips.h"

namespace {

constexpr TColor kGreen = 0x00FF00;

class MediaPlayer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    clips::UseNullAudio();
    char pattern[] = "/tmp/drowsel-media-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = std::string(pattern) + "/";
    ASSERT_TRUE(clips::MakeClip(Path("clip.avi"), 15));  // 1 s
    ASSERT_TRUE(clips::MakeClip(Path("silent.avi"), 8, 15, 160, 120, false));
    ASSERT_TRUE(clips::MakeTone(Path("tone.wav"), 500));
    // Every frame unlike the one before it, everywhere, and grey.
    ASSERT_TRUE(clips::MakeClip(Path("snow.avi"), 30, 15, 160, 120, false, "snow"));
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(folder_); }
  static std::string Path(const std::string& name) { return folder_ + name; }

  void SetUp() override {
    Application->EnsureRunning();
    form_->SetBorderStyle(bsNone);
    form_->SetBounds(0, 0, 200, 150);
    form_->SetColor(kGreen);
    stage_ = new TPanel(form_.get());
    stage_->SetParent(form_.get());
    stage_->SetBevelOuter(bvNone);
    stage_->SetColor(kGreen);
    stage_->SetBounds(0, 0, 200, 150);
    player_ = new TMediaPlayer(form_.get());
    form_->Show();
    PumpUntil([&] { return form_->Showing(); });
  }

  void TearDown() override { form_.reset(); }

  // The form as it shows now.
  TBitmap Shot() {
    PumpFor(30);
    TBitmap shot;
    EXPECT_TRUE(CaptureWindow(form_->Handle(), shot));
    return shot;
  }

  // What the window system has been given of the form: its backing store.
  TBitmap OnScreen() {
    PumpFor(30);
    QWidget* window = form_->Widget();
    const QImage image = window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    TBitmap shot(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) std::memcpy(shot.ScanLine(y), image.constScanLine(y), image.width() * 4u);
    return shot;
  }

  static int DifferentPixels(const TBitmap& a, const TBitmap& b, const TRect& r) {
    int count = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) count += ((a.ScanLine(y)[x] ^ b.ScanLine(y)[x]) & 0xFFFFFF) != 0;
    return count;
  }

  static int CountOf(TColor color, const TBitmap& a, const TRect& r) {
    int count = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) count += (a.ScanLine(y)[x] & 0xFFFFFF) == static_cast<TPixel>(color);
    return count;
  }

  static bool SamePixels(const TBitmap& a, const TBitmap& b, const TRect& r) {
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if ((a.ScanLine(y)[x] ^ b.ScanLine(y)[x]) & 0xFFFFFF) return false;
    return true;
  }

  bool PlaysToItsEnd(uint32_t timeoutMs = 10000) {
    return PumpUntil([&] { return player_->Position() == player_->Length(); }, timeoutMs);
  }

  std::unique_ptr<TForm> form_{TForm::Create<TForm>(nullptr)};
  TPanel* stage_ = nullptr;
  TMediaPlayer* player_ = nullptr;
  static std::string folder_;
};
std::string MediaPlayer::folder_;

TEST_F(MediaPlayer, WithoutADeviceOnlyPositionAndCloseAnswer) {
  EXPECT_EQ(player_->Position(), 0);
  EXPECT_EQ(player_->DeviceID(), 0);
  player_->Close();
  TMediaPlayer& player = *player_;
  const std::function<void()> commands[] = {[&] { player.Play(); }, [&] { player.Stop(); }, [&] { player.Pause(); }};
  for (const auto& command : commands) {
    try {
      command();
      ADD_FAILURE() << "no failure";
    } catch (const EMCIDeviceError& e) {
      EXPECT_EQ(e.Message(), "No MCI device open");
    }
  }
  EXPECT_THROW(player_->Length(), EMCIDeviceError);
}

TEST_F(MediaPlayer, PlaysAClipIntoItsDisplayToTheExactEnd) {
  player_->SetDisplay(stage_);
  player_->SetFileName(Path("clip.avi"));
  player_->SetWait(true);
  player_->Open();
  EXPECT_FALSE(player_->Wait());
  EXPECT_NE(player_->DeviceID(), 0);
  EXPECT_EQ(player_->DisplayRect(), Rect(0, 0, 160, 120));
  EXPECT_NEAR(player_->Length(), 1000, 80);
  EXPECT_EQ(player_->Position(), 0);
  // The first frame stands before playing: the ball, not the panel, at the top left.
  const TBitmap first = Shot();
  EXPECT_NE(first.ScanLine(5)[5] & 0xFFFFFF, static_cast<TPixel>(0x00FF00));
  EXPECT_EQ(first.ScanLine(140)[190] & 0xFFFFFF, static_cast<TPixel>(0x00FF00));

  player_->Play();
  // On the way it stays short of the end.
  ASSERT_TRUE(PumpUntil([&] {
    const int at = player_->Position();
    return at > 0 && at < player_->Length();
  }));
  PumpFor(200);
  EXPECT_FALSE(SamePixels(first, Shot(), Rect(0, 0, 160, 120))) << "the ball moves";
  ASSERT_TRUE(PlaysToItsEnd());
  // At the end it stays there, also when asked to play on.
  player_->Play();
  PumpFor(100);
  EXPECT_EQ(player_->Position(), player_->Length());
}

TEST_F(MediaPlayer, StopHoldsThePlaceAndPauseToggles) {
  player_->SetFileName(Path("clip.avi"));
  player_->Open();
  player_->Play();
  ASSERT_TRUE(PumpUntil([&] { return player_->Position() > 200; }));
  player_->Stop();
  const int held = player_->Position();
  PumpFor(250);
  EXPECT_EQ(player_->Position(), held);
  player_->Pause();  // halted: plays on
  ASSERT_TRUE(PumpUntil([&] { return player_->Position() > held + 100; }));
  player_->Pause();
  const int paused = player_->Position();
  PumpFor(250);
  EXPECT_EQ(player_->Position(), paused);
  player_->Play();
  EXPECT_TRUE(PlaysToItsEnd());
}

TEST_F(MediaPlayer, VideoIsStretchedToTheDisplayRectangle) {
  player_->SetDisplay(stage_);
  player_->SetFileName(Path("clip.avi"));
  player_->Open();
  player_->SetDisplayRect(Rect(20, 10, 180, 140));
  EXPECT_EQ(player_->DisplayRect(), Rect(20, 10, 180, 140));
  const TBitmap shot = Shot();
  auto green = [&](int x, int y) { return (shot.ScanLine(y)[x] & 0xFFFFFF) == 0x00FF00; };
  EXPECT_TRUE(green(10, 5));
  EXPECT_TRUE(green(190, 145));
  EXPECT_FALSE(green(25, 15));
  EXPECT_FALSE(green(175, 135));
  // Closed, the display shows itself again.
  player_->Close();
  EXPECT_TRUE((Shot().ScanLine(15)[25] & 0xFFFFFF) == 0x00FF00);
}

// A rectangle far larger than the screen: what can be seen shows its part of
// the stretched frame (here less than one source pixel, so one colour).
TEST_F(MediaPlayer, AHugeDisplayRectangleShowsOnlyItsVisiblePart) {
  player_->SetDisplay(stage_);
  player_->SetFileName(Path("clip.avi"));
  player_->Open();
  struct Case {
    TRect video, seen;
  };
  const Case cases[] = {{Rect(-50000, -50000, 50000, 50000), Rect(0, 0, 200, 150)},
                        {Rect(100, 75, 100100, 100075), Rect(100, 75, 200, 150)}};
  for (const Case& c : cases) {
    player_->SetDisplayRect(c.video);
    const TBitmap shot = Shot();
    const TPixel one = shot.ScanLine(c.seen.Top)[c.seen.Left] & 0xFFFFFF;
    EXPECT_NE(one, static_cast<TPixel>(kGreen)) << c.video.Left;
    for (int y = 0; y < 150; ++y)
      for (int x = 0; x < 200; ++x) {
        const TPixel want = PtInRect(c.seen, Point(x, y)) ? one : static_cast<TPixel>(kGreen);
        ASSERT_EQ(shot.ScanLine(y)[x] & 0xFFFFFF, want) << c.video.Left << ": " << x << "," << y;
      }
  }
}

// A clip that stands still (ended or halted) while its window comes back
// from partly off the screen, or from a smaller size, or its display from
// partly outside the window: the whole rectangle shows the last frame at
// once, with no new frame to bring it.
TEST_F(MediaPlayer, TheLastFrameCoversWhatComesBackIntoSight) {
  struct Case {
    const char* name;
    std::function<void()> away;
    bool ended;  // else halted
  };
  const Case cases[] = {
      {"window moved left", [this] { form_->SetBounds(-150, 0, 200, 150); }, true},
      {"window moved up and left", [this] { form_->SetBounds(-100, -100, 200, 150); }, false},
      {"window made smaller", [this] { form_->SetBounds(0, 0, 60, 40); }, true},
      {"display moved out of the window", [this] { stage_->SetBounds(-150, -100, 200, 150); }, false},
  };
  const TRect whole = Rect(0, 0, 200, 150);
  player_->SetDisplay(stage_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player_->SetFileName(Path("snow.avi"));
    player_->Open();
    player_->SetDisplayRect(whole);
    player_->Play();
    ASSERT_TRUE(PumpUntil([&] { return player_->FrameCounts().Painted >= 2; }));
    c.away();
    // A frame painted while away: what it painted was what could be seen then.
    const long before = player_->FrameCounts().Painted;
    ASSERT_TRUE(PumpUntil([&] { return player_->FrameCounts().Painted > before; }));
    if (c.ended) {
      ASSERT_TRUE(PlaysToItsEnd());
    } else {
      player_->Stop();
    }
    PumpFor(200);  // a halt may still bring the frame it stopped at
    const TMediaPlayer::TFrameCounts still = player_->FrameCounts();
    form_->SetBounds(0, 0, 200, 150);
    stage_->SetBounds(0, 0, 200, 150);
    // The surface as it paints itself now, whole: the last frame, none of the panel.
    const TBitmap frame = Shot();
    EXPECT_EQ(CountOf(kGreen, frame, whole), 0);
    // What reaches the screen comes to be that, soon: no new frame comes to bring it.
    TBitmap screen;
    PumpUntil([&] { return DifferentPixels(screen = OnScreen(), frame, whole) == 0; }, 5000);
    EXPECT_EQ(DifferentPixels(screen, frame, whole), 0);
    EXPECT_EQ(player_->FrameCounts().Decoded, still.Decoded) << "a new frame came";
    player_->Close();
  }
}

// The frame the clip stands on before it plays, or when halted, is the one
// it then plays on with: it is taken from the decoder and painted once.
TEST_F(MediaPlayer, EachFrameIsCountedOnceThoughItStoodBeforePlaying) {
  constexpr long kFrames = 15;  // clip.avi
  player_->SetDisplay(stage_);
  for (const int halts : {0, 2}) {
    SCOPED_TRACE(halts);
    player_->SetFileName(Path("clip.avi"));
    player_->Open();
    ASSERT_TRUE(PumpUntil([&] { return player_->FrameCounts().Painted == 1; }));
    player_->Play();
    for (int i = 1; i <= halts; ++i) {
      ASSERT_TRUE(PumpUntil([&] { return player_->Position() > 300 * i; }));
      player_->Stop();
      PumpFor(150);
      player_->Play();
    }
    ASSERT_TRUE(PlaysToItsEnd());
    PumpFor(100);
    const TMediaPlayer::TFrameCounts frames = player_->FrameCounts();
    // A frame too late for the sink, or left out by a decoder running late, is never taken.
    EXPECT_LE(frames.Decoded + frames.Late, kFrames);
    EXPECT_LE(frames.Painted, frames.Decoded);
    player_->Close();
  }
}

TEST_F(MediaPlayer, SoundAloneAdvancesAndEndsAndOpenReplacesTheOpenClip) {
  player_->SetDisplay(stage_);
  player_->SetFileName(Path("clip.avi"));
  player_->Open();
  const int first = player_->DeviceID();
  std::filesystem::copy_file(Path("tone.wav"), Path("tone-named.avi"), std::filesystem::copy_options::overwrite_existing);
  for (const char* name : {"tone.wav", "tone-named.avi"}) {
    player_->SetFileName(Path(name));
    player_->Open();
    EXPECT_NE(player_->DeviceID(), first);
    EXPECT_TRUE(player_->DisplayRect().IsEmpty()) << name;
    EXPECT_NEAR(player_->Length(), 500, 60) << name;
    player_->Play();
    EXPECT_TRUE(PlaysToItsEnd()) << name;
  }
}

// Whether GStreamer's plugin of the common decoders is loaded into this process.
bool DecodersLoaded() {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find("libgstlibav.so") != std::string::npos) return true;
  return false;
}

// Loading them takes a tenth of a second that a clip's opening spent on the
// main thread; a track of raw sound, which needs none, gets them loaded.
TEST_F(MediaPlayer, AfterItsFirstOpeningThePlayerLoadsTheDecodersBeforeAClipNeedsThem) {
  ASSERT_FALSE(DecodersLoaded());
  player_->SetFileName(Path("tone.wav"));
  player_->Open();
  EXPECT_TRUE(PumpUntil(DecodersLoaded, 20000));
}

int OpenDescriptors() {
  return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                        std::filesystem::directory_iterator()));
}

// A show opens a clip or a track every few seconds for hours: each one
// handed back on Close, or on the next Open, must leave nothing open.
TEST_F(MediaPlayer, OpeningAndClosingFiftyTimesLeavesNoDescriptorOpen) {
  player_->SetDisplay(stage_);
  auto round = [&] {
    player_->SetFileName(Path("clip.avi"));
    player_->Open();
    player_->Play();
    player_->SetFileName(Path("tone.wav"));
    player_->Open();
    player_->Play();
    PumpFor(5);
    player_->Close();
  };
  round();  // the first one loads the plugins and starts GStreamer's own threads
  const int before = OpenDescriptors();
  for (int i = 0; i < 50; ++i) round();
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(MediaPlayer, BadFilesFailToOpenWithTheDecodersTextOrPlayToAnEnd) {
  const std::string good = clips::ReadBytes(Path("clip.avi"));
  clips::WriteBytes(Path("empty.avi"), "");
  clips::WriteBytes(Path("noise.avi"), std::string(4096, '\x5a'));
  clips::WriteBytes(Path("corrupt.avi"), good.substr(0, 12) + std::string(good.size() - 12, '\x33'));
  clips::WriteBytes(Path("truncated.avi"), good.substr(0, good.size() / 2));
  clips::WriteUnknownCodec(Path("silent.avi"), Path("unknown.avi"));
  struct Case {
    const char* name;
    bool mayOpen;  // what can be read plays, then ends
  };
  const Case cases[] = {{"missing.avi", false}, {"empty.avi", false},    {"noise.avi", false},
                        {"corrupt.avi", false}, {"unknown.avi", false},  {"truncated.avi", true}};
  for (const Case& c : cases) {
    player_->SetFileName(Path(c.name));
    try {
      player_->Open();
      EXPECT_TRUE(c.mayOpen) << c.name << " opened";
      player_->Play();
      EXPECT_TRUE(PlaysToItsEnd()) << c.name;
    } catch (const EMCIDeviceError& e) {
      EXPECT_FALSE(e.Message().empty()) << c.name;
      EXPECT_NE(e.Message(), "No MCI device open") << c.name;
      EXPECT_EQ(player_->DeviceID(), 0) << c.name;
      EXPECT_THROW(player_->Length(), EMCIDeviceError) << c.name;
    }
  }
}

}  // namespace
