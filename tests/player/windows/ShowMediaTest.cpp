/*
 * Tests the media side of the show. Pure helpers place the movie stage and choose music indices.
 * The ShowMedia fixture builds one movie and three tones per suite in a private temp folder,
 * writes a config with a blue background and a one-second dwell, then creates and shows the global
 * FrmMain. Each test pumps the event loop until a condition holds. The fixture and the form share
 * globals: MusicStarted, MusicStopped, MuteMusic, the MediaThread and MusicThread pointers, and
 * the boxes of reported messages. Start resets the music flags before the form is created, and
 * loops call Application->Shutdown before starting again.
 */
#include <filesystem>
#include <functional>
#include <set>

#include "player/MainUnit.h"
#include "tests/platform/media/Clips.h"
#include "tests/player/windows/ShowFixture.h"

namespace {

// Bound of the waits on playback, generous for the sanitizer builds.
constexpr uint32_t kSlowMs = 40000;

// Bounds takes left, top, width and height. The band is taken from the stage's height: mode 3
// gives 537-34 = 503, centred at top 115. With place 1 the stage moves down by the band (115+34 =
// 149). Mode 6 keeps the movie's own size and centres it with the band counted, so (768-240-34)/2
// = 247.
TEST(MovieStage, SizeModesCaptionBandAndOwnSize) {
  struct Case {
    int size, band, place, movieW, movieH;
    TRect stage;
  };
  const Case cases[] = {
      {3, 34, 4, 0, 0, Bounds(154, 115, 716, 503)},   {3, 34, 1, 0, 0, Bounds(154, 149, 716, 503)},
      {0, 0, 4, 0, 0, Bounds(0, 0, 1024, 768)},       {9, 20, 0, 0, 0, Bounds(0, 20, 1024, 748)},
      {1, 0, 4, 0, 0, Bounds(51, 38, 921, 691)},      {5, 10, 5, 0, 0, Bounds(256, 192, 512, 374)},
      {6, 34, 4, 320, 240, Bounds(352, 247, 320, 240)}, {6, 0, 2, 160, 120, Bounds(432, 324, 160, 120)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MovieStage(c.size, 1024, 768, c.band, c.place, c.movieW, c.movieH), c.stage) << "size " << c.size;
}

// Mode 0 goes in order and wraps (0, 1, 2, 0, 1). Mode 2 keeps repeating its first index. Across
// 60 draws, mode 1 returns all three indices, including the current one. The unknown mode 7 starts
// at 0 and stays there.
TEST(MusicOrder, ByMode) {
  EXPECT_EQ(FirstMusicIndex(0, 3), 0);
  EXPECT_EQ(FirstMusicIndex(7, 3), 0);
  std::vector<int> inOrder{0};
  for (int i = 0; i < 4; ++i) inOrder.push_back(NextMusicIndex(0, inOrder.back(), 3));
  EXPECT_EQ(inOrder, (std::vector<int>{0, 1, 2, 0, 1}));
  std::set<int> drawn;
  for (int i = 0; i < 60; ++i) {
    const int first = FirstMusicIndex(2, 3);
    EXPECT_EQ(NextMusicIndex(2, first, 3), first);
    drawn.insert(NextMusicIndex(1, 0, 3));
  }
  EXPECT_EQ(drawn, (std::set<int>{0, 1, 2}));
  EXPECT_EQ(NextMusicIndex(7, 0, 3), 0);
}

class ShowMedia : public ShowFixture {
 protected:
  // Audio goes to a null sink. mkdtemp replaces the X's to make a fresh folder, and the clips are
  // made once for every test in the suite, then removed in TearDownTestSuite.
  static void SetUpTestSuite() {
    clips::UseNullAudio();
    char pattern[] = "/tmp/drowsel-showmedia-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    clips_ = std::string(pattern) + "/";
    ASSERT_TRUE(clips::MakeClip(clips_ + "movie.avi", 15));
    ASSERT_TRUE(clips::MakeTone(clips_ + "a.wav", 400, 440));
    ASSERT_TRUE(clips::MakeTone(clips_ + "b.wav", 400, 660));
    ASSERT_TRUE(clips::MakeTone(clips_ + "long.wav", 8000, 550));
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(clips_); }

  // Lines in more go into [Options] after the fixed ones. Each media item gets the caption "item
  // i", which the movie test expects for item 1.
  std::vector<std::string> Config(const std::vector<std::string>& media, const std::vector<std::string>& music,
                                  const std::vector<std::string>& more = {}) {
    std::vector<std::string> c{"[Options]", "G_LblCaptionFont=Color=clYellow#Size=14", "G_CheckBoxSplash=0",
                               "B_RadioIndex=1", "B_ColorSoild=clBlue", "I_EdtTime=1", "I_Effects=149;"};
    c.insert(c.end(), more.begin(), more.end());
    c.push_back("[Media]");
    c.push_back("Number=" + std::to_string(media.size()));
    for (size_t i = 0; i < media.size(); ++i) {
      c.push_back("Item" + std::to_string(i) + "=" + media[i]);
      c.push_back("ItemCaption" + std::to_string(i) + "=item " + std::to_string(i));
    }
    c.push_back("[Music]");
    c.push_back("Number=" + std::to_string(music.size()));
    for (size_t i = 0; i < music.size(); ++i) c.push_back("Item" + std::to_string(i) + "=" + music[i]);
    return c;
  }

  // The music flags are reset before the form is created, so nothing left over from an earlier
  // show satisfies a wait.
  void Start(const std::vector<std::string>& config) {
    MusicStarted = 0;
    MusicStopped = false;
    MuteMusic = false;
    WriteConfig(config);
    Application->CreateForm(FrmMain);
    FrmMain->Show();
  }

  std::string Picture() { return WritePicture("red.bmp", 40, 30, 0xFF0000); }
  static std::string clips_;
};
std::string ShowMedia::clips_;

// A picture, a movie that asks for silence, a picture; music throughout.
TEST_F(ShowMedia, MoviePlaysOnTheStageWhileTheMusicWaitsAndTheShowMovesOnAtItsEnd) {
  Start(Config({Picture(), clips_ + "movie.avi", Picture()}, {clips_ + "long.wav"},
               {"V_ComVideoSize=3", "V_CheckMuteAudio=1", "G_ComCaption=4"}));
  TMediaPlayer& music = *FrmMain->MediaPlayer_Music;
  ASSERT_TRUE(PumpUntil([&] { return music.DeviceID() != 0 && music.Position() > 100; }, kSlowMs));
  ASSERT_TRUE(PumpUntil([&] { return FrmMain->CurrentKind == TMediaKind::Movie; }, kSlowMs));
  const int SW = Screen->Width(), SH = Screen->Height();
  // The band is the caption text's height plus 10 pixels, the same value passed to MovieStage for
  // the expected stage.
  const int band = FrmMain->LblCaption->TextHeight("item 0") + 10;
  EXPECT_EQ(FrmMain->PnlTV->BoundsRect(), MovieStage(3, SW, SH, band, 4, 0, 0));
  EXPECT_TRUE(FrmMain->PnlTV->Visible());
  EXPECT_EQ(FrmMain->LblCaption->Parent(), FrmMain);
  EXPECT_EQ(FrmMain->LblCaption->Caption(), "item 1");
  // The caption stays a child of the form rather than the stage, and the movie fills the stage's
  // client area.
  EXPECT_EQ(FrmMain->MediaPlayer1->DisplayRect(), FrmMain->PnlTV->ClientRect());
  // The music stops where it was and stays there while the movie plays.
  ASSERT_TRUE(PumpUntil([&] { return MusicStopped; }));
  const int held = music.Position();
  ASSERT_TRUE(PumpUntil([&] { return FrmMain->MediaPlayer1->Position() > 300; }));
  EXPECT_EQ(music.Position(), held);
  // The movie's frames reach the stage.
  TBitmap shot;
  ASSERT_TRUE(CaptureWindow(FrmMain->Handle(), shot));
  const TRect stage = FrmMain->PnlTV->BoundsRect();
  // A pixel counts as dark when every channel is below 0x30. Every 7th pixel on the row 5 below
  // the stage top is sampled, and more than 10 dark samples set the clip apart from the blue
  // background.
  auto dark = [](TPixel p) { return (p >> 16 & 0xFF) < 0x30 && (p >> 8 & 0xFF) < 0x30 && (p & 0xFF) < 0x30; };
  int darkPixels = 0;
  for (int x = stage.Left; x < stage.Right; x += 7) darkPixels += dark(shot.ScanLine(stage.Top + 5)[x]);
  EXPECT_GT(darkPixels, 10) << "the clip's black background on the stage, not the blue one";
  // At its end the dwell passes and the picture follows; the music goes on from where it stopped.
  ASSERT_TRUE(PumpUntil([&] { return FrmMain->MediaIndex == 2; }, kSlowMs));
  EXPECT_FALSE(FrmMain->PnlTV->Visible());
  ASSERT_TRUE(PumpUntil([&] { return !MusicStopped && music.Position() > held + 100; }, kSlowMs));
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// A track that cannot be opened is tried once, then left out for good (the
// next track follows it in the same step, so it is never seen as the one playing).
TEST_F(ShowMedia, MusicPlaysItsTracksInOrder) {
  const std::string a = clips_ + "a.wav", b = clips_ + "b.wav", gone = Folder() + "gone.wav";
  // Each case pairs the tracks with the order of file names expected. heard records a name only
  // when it differs from the last one recorded. In the second case the missing track never shows
  // up, and playback alternates a and b.
  const std::vector<std::string> cases[][2] = {{{a, b}, {a, b, a, b}}, {{gone, a, b}, {a, b, a, b, a}}};
  for (const auto& [tracks, order] : cases) {
    Start(Config({Picture()}, tracks));
    std::vector<std::string> heard;
    ASSERT_TRUE(PumpUntil([&] {
      const std::string& now = FrmMain->MediaPlayer_Music->FileName();
      if (!now.empty() && (heard.empty() || heard.back() != now)) heard.push_back(now);
      return heard.size() >= order.size();
    }, kSlowMs));
    EXPECT_EQ(heard, order);
    Application->Shutdown();
  }
}

// Opening a track holds the main thread: without a splash the music starts
// once the first picture is in, and plays from then on.
TEST_F(ShowMedia, WithoutASplashTheMusicStartsAfterTheFirstPictureIsIn) {
  // The first time MusicThread exists, the picture is expected to be in Image_Show already.
  Start(Config({Picture()}, {clips_ + "a.wav"}));
  bool pictureIn = false;
  ASSERT_TRUE(PumpUntil([&] {
    if (!MusicThread) return false;
    pictureIn = !FrmMain->Image_Show->Empty();
    return true;
  }));
  EXPECT_TRUE(pictureIn);
  EXPECT_TRUE(PumpUntil([&] { return FrmMain->MediaPlayer_Music->DeviceID() != 0; }, kSlowMs));
}

TEST_F(ShowMedia, TracksThatCannotBeOpenedAreSkippedAndAListOfThemEndsTheMusic) {
  WriteFile("empty.wav", "");
  // The missing track and the empty one are skipped, and the third track opens at MusicIndex 2.
  Start(Config({Picture()}, {Folder() + "gone.wav", Folder() + "empty.wav", clips_ + "a.wav"}));
  ASSERT_TRUE(PumpUntil([&] { return FrmMain->MediaPlayer_Music->DeviceID() != 0; }, kSlowMs));
  EXPECT_EQ(FrmMain->MusicIndex, 2);
  Application->Shutdown();

  // When no track can be opened, no device is open 400 ms after music started, and the music
  // thread still exists and has not finished.
  Start(Config({Picture()}, {Folder() + "gone.wav", Folder() + "empty.wav"}));
  ASSERT_TRUE(PumpUntil([&] { return FrmMain->MediaIndex == 0 && MusicStarted > 0; }, kSlowMs));
  PumpFor(400);
  EXPECT_EQ(FrmMain->MediaPlayer_Music->DeviceID(), 0);
  ASSERT_NE(MusicThread, nullptr);
  EXPECT_FALSE(MusicThread->Finished());
}

TEST_F(ShowMedia, MoviesThatCannotBePlayedAreReportedAndPassOn) {
  WriteFile("empty.avi", "");
  const std::string good = clips::ReadBytes(clips_ + "movie.avi");
  WriteFile("truncated.avi", good.substr(0, good.size() / 3));
  std::filesystem::copy_file(clips_ + "a.wav", Folder() + "sound.avi");
  // Four unplayable or damaged movies come before the picture: a missing file, an empty file, the
  // first third of a clip, and a wave file under an .avi name. Mode 6 plays each one at its own
  // size.
  Start(Config({Folder() + "gone.avi", Folder() + "empty.avi", Folder() + "truncated.avi", Folder() + "sound.avi",
                Picture()},
               {}, {"V_ComVideoSize=6"}));
  ASSERT_TRUE(PumpUntil([&] { return FrmMain->MediaIndex == 4; }, kSlowMs));
  EXPECT_GE(boxes.size(), 2u);
  EXPECT_LE(boxes.size(), 3u);  // what can be read of the truncated clip plays
}

// Files written on Windows may differ in letter case from the names the
// settings give them: a picture is found as a clip and a track are.
TEST_F(ShowMedia, AnItemNamedInAnotherLetterCaseIsFoundForEveryKind) {
  // The files on disk use one letter case and the config names them in another. Each kind must
  // still load with no box reported.
  WritePicture("Red.BMP", 40, 30, 0xFF0000);
  std::filesystem::copy_file(clips_ + "movie.avi", Folder() + "Movie.AVI");
  std::filesystem::copy_file(clips_ + "a.wav", Folder() + "Tone.Wav");
  struct Case {
    const char* kind;
    std::vector<std::string> media, music;
    std::function<bool()> found;
  };
  const Case cases[] = {
      {"picture", {Folder() + "rED.bmp"}, {}, [] { return !FrmMain->Image_Show->Empty(); }},
      {"clip", {Folder() + "movie.avi"}, {}, [] { return FrmMain->MediaPlayer1->DeviceID() != 0; }},
      {"music", {Folder() + "rED.bmp"}, {Folder() + "TONE.WAV"},
       [] { return FrmMain->MediaPlayer_Music->DeviceID() != 0; }},
  };
  for (const Case& c : cases) {
    Start(Config(c.media, c.music));
    EXPECT_TRUE(PumpUntil(c.found, kSlowMs)) << c.kind;
    EXPECT_TRUE(boxes.empty()) << c.kind << ": " << (boxes.empty() ? "" : boxes.front());
    boxes.clear();
    Application->Shutdown();
  }
}

// Closing the form and shutting down joins both threads and clears the MediaThread, MusicThread
// and FrmMain globals.
TEST_F(ShowMedia, EndingTheShowWhileAMovieAndMusicPlayJoinsBothThreads) {
  Start(Config({clips_ + "movie.avi"}, {clips_ + "long.wav"}));
  ASSERT_TRUE(PumpUntil([&] { return MediaThread && MusicThread && FrmMain->MediaPlayer1->Position() > 100; }));
  FrmMain->Close();
  Application->Shutdown();
  EXPECT_EQ(MediaThread, nullptr);
  EXPECT_EQ(MusicThread, nullptr);
  EXPECT_EQ(FrmMain, nullptr);
}

}  // namespace
