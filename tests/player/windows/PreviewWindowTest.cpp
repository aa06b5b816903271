/*
 * Drives the preview window through a ShowFixture data folder. Each test writes a config.dat with
 * Configure, creates and shows the form with Start, then pumps the main loop until the transition
 * box or MediaIndex reaches the state it expects. The window reads its mode, effects and media
 * list from that file when it is created, so Configure must come before Start. Tests that loop
 * over cases free the form between rounds so that each Start builds a new one from the new file.
 * The recorded message boxes in boxes tell which failures were reported, and PreviewInAWindow
 * embeds the preview in a host window given by handle.
 */
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/SysUtils.h"
#include "player/UnitPreviewWindow.h"
#include "tests/platform/media/Clips.h"
#include "tests/player/windows/ShowFixture.h"

namespace {

// Colours as 0x00RRGGBB pixels; PictureAt masks off the top byte so that bitmap pixels compare
// equal to these.
constexpr TPixel kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

// Every helper reads the global FrmPreviewWindow, so each one is usable only between Start and the
// moment that form is freed.
class PreviewWindow : public ShowFixture {
 protected:
  // config.dat with the [Preview] lines and a media list of these files.
  void Configure(const std::vector<std::string>& preview, const std::vector<std::string>& items,
                 const std::string& effects = "I_Effects=149;") {
    // The effects line goes under [Options] and by default enables only effect 149. Number is the
    // item count, so an empty list writes Number=0 and no Item lines.
    std::vector<std::string> lines = {"[Options]", effects, "[Media]", "Number=" + std::to_string(items.size())};
    // Items are numbered from zero: two files give Item0= and Item1=.
    for (size_t i = 0; i < items.size(); ++i) lines.push_back("Item" + std::to_string(i) + "=" + items[i]);
    lines.push_back("[Preview]");
    // The [Preview] lines come last, so an empty preview vector leaves the section empty and the
    // window falls back to its defaults, which the list-by-default case shows is list mode.
    lines.insert(lines.end(), preview.begin(), preview.end());
    WriteConfig(lines);
  }

  // As start-up makes it: created, then shown at its designed size.
  void Start() {
    // CreateForm sets the global FrmPreviewWindow that Box, Shows and the tests dereference.
    Application->CreateForm(FrmPreviewWindow);
    FrmPreviewWindow->Show();
  }

  TTransitionBox& Box() const { return *FrmPreviewWindow->Image_Show; }
  // Reads the box's loaded bitmap rather than the screen, so it sees the picture as stretched,
  // even while a transition is still running.
  TPixel PictureAt(int x, int y) const { return Box().Picture().Bitmap().ScanLine(y)[x] & 0xFFFFFF; }
  // The item is up and its transition has run.
  bool Shows(int index) const { return FrmPreviewWindow->MediaIndex == index && !Box().Busy() && !Box().Empty(); }

  // Three 40x30 one-colour pictures, smaller than the 155x114 preview, so the list tests can check
  // that they are stretched.
  std::vector<std::string> ThreePictures() const {
    return {WritePicture("red.bmp", 40, 30, kRed), WritePicture("green.bmp", 40, 30, kGreen),
            WritePicture("blue.bmp", 40, 30, kBlue)};
  }
};

TEST_F(PreviewWindow, IsDesignedAsTheSmallPreviewScreen) {
  Configure({}, {});
  Start();
  TFrmPreviewWindow& f = *FrmPreviewWindow;
  EXPECT_EQ(f.ClientWidth(), 155);
  EXPECT_EQ(f.ClientHeight(), 114);
  EXPECT_EQ(f.BorderStyle(), bsNone);
  EXPECT_EQ(f.Caption(), "FrmPreviewWindow");
  EXPECT_EQ(f.PnlTV->Color(), static_cast<TColor>(0xA56E3B));
  EXPECT_EQ(f.PnlTV->Width(), 155);
  EXPECT_EQ(Box().Cursor(), crHandPoint);
  EXPECT_EQ(Box().Delay(), 50);
  EXPECT_EQ(Box().Step(), 5);
  EXPECT_EQ(f.Timer1->Interval(), 100u);
  EXPECT_EQ(f.TimerCheck->Interval(), 300u);
}

// In each case a fresh form starts from its own config. Only list mode with at least one item runs
// the check timer, a missing preview picture hides the box, and a broken one still leaves it
// shown.
TEST_F(PreviewWindow, TheModeDecidesWhatShows) {
  const std::string picture = WritePicture("preview.bmp", 64, 48, kGreen);
  const std::string broken = WriteFile("broken.bmp", "not a picture");
  const std::string red = WritePicture("red.bmp", 40, 30, kRed);
  struct Case {
    const char* name;
    std::vector<std::string> preview;
    std::vector<std::string> items;
    bool listMode, boxShown, checking;
  } cases[] = {
      {"list with no items", {"RadioCheck=1"}, {}, true, false, false},
      {"list by default", {}, {red}, true, true, true},
      {"the preview picture", {"RadioCheck=0", "EdtPicFile=" + picture}, {red}, false, true, false},
      {"a missing preview picture", {"RadioCheck=2", "EdtPicFile=" + Folder() + "gone.bmp"}, {red}, false, false, false},
      {"a broken preview picture", {"RadioCheck=0", "EdtPicFile=" + broken}, {red}, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Configure(c.preview, c.items);
    Start();
    EXPECT_EQ(FrmPreviewWindow->PlayListMode, c.listMode);
    EXPECT_EQ(Box().Visible(), c.boxShown);
    EXPECT_EQ(FrmPreviewWindow->TimerCheck->Enabled(), c.checking);
    EXPECT_FALSE(FrmPreviewWindow->Timer1->Enabled());
    // The global is cleared before Free so that the next round's Start creates a new form instead
    // of touching a freed one.
    std::exchange(FrmPreviewWindow, nullptr)->Free();
  }
  // None of the cases, not even the missing or broken picture, may raise a message box.
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PreviewWindow, ThePreviewPictureComesInOnceAndStays) {
  // Its style is drawn over 0 to 149, whatever the list's effects (here only Style 150).
  Configure({"RadioCheck=0", "EdtPicFile=" + WritePicture("preview.bmp", 64, 48, kGreen)}, {}, "I_Effects=0;");
  Start();
  EXPECT_TRUE(Box().Busy());
  EXPECT_GE(Box().Style(), 0);
  EXPECT_LE(Box().Style(), 149);
  // Loaded unchanged: the box stretches it.
  EXPECT_EQ(Box().Picture().Width(), 64);
  // After the one transition ends, half a second more of pumping must start no other transition
  // and arm neither timer.
  ASSERT_TRUE(PumpUntil([&] { return !Box().Busy(); }));
  PumpFor(500);
  EXPECT_FALSE(Box().Busy());
  EXPECT_FALSE(FrmPreviewWindow->Timer1->Enabled());
  EXPECT_FALSE(FrmPreviewWindow->TimerCheck->Enabled());
}

TEST_F(PreviewWindow, PlaysTheListInOrderOverAndOverEachPictureStretchedToThePreview) {
  Configure({"RadioCheck=1"}, ThreePictures());
  Start();
  std::vector<TPixel> colours;
  // Five rounds go through the wrap from index 2 back to 0. Each round waits until the item is up
  // and its transition has finished.
  for (int index : {0, 1, 2, 0, 1}) {
    ASSERT_TRUE(PumpUntil([&] { return Shows(index); })) << index;
    EXPECT_EQ(Box().Style(), 1);  // effect number 149
    // 155x114 is the form's client size, so the 40x30 sources have been stretched to fill it.
    ASSERT_EQ(Box().Picture().Width(), 155);
    ASSERT_EQ(Box().Picture().Height(), 114);
    // (77, 57) is the middle of the 155x114 bitmap.
    colours.push_back(PictureAt(77, 57));
  }
  EXPECT_EQ(colours, (std::vector<TPixel>{kRed, kGreen, kBlue, kRed, kGreen}));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PreviewWindow, TheCheckArmsTheNextItemOnlyOnceTheTransitionHasRun) {
  Configure({"RadioCheck=1"}, ThreePictures());
  Start();
  TFrmPreviewWindow& f = *FrmPreviewWindow;
  ASSERT_TRUE(f.TimerCheck->Enabled());
  f.TimerCheck->SetEnabled(false);  // stepped by hand from here on
  ASSERT_TRUE(Box().Busy());
  // While the box is still busy, the check leaves Timer1 off and arms itself again.
  f.TimerCheckTimer(&f);
  EXPECT_FALSE(f.Timer1->Enabled());
  EXPECT_TRUE(f.TimerCheck->Enabled());
  f.TimerCheck->SetEnabled(false);
  ASSERT_TRUE(PumpUntil([&] { return !Box().Busy(); }));
  // Once the transition has run, the check arms Timer1, the timer that moves the show on.
  f.TimerCheckTimer(&f);
  EXPECT_TRUE(f.Timer1->Enabled());
  f.TimerCheck->SetEnabled(false);
  // One tick of Timer1 disarms it, moves MediaIndex to 1 and starts the green picture's
  // transition. The bitmap already holds green while that transition is busy.
  f.Timer1Timer(&f);
  EXPECT_FALSE(f.Timer1->Enabled());
  EXPECT_EQ(f.MediaIndex, 1);
  EXPECT_TRUE(Box().Busy());
  EXPECT_EQ(PictureAt(0, 0), kGreen);
  f.Timer1Timer(&f);  // the last item wraps round to the first
  // With three items the two extra ticks go 1 to 2 to 0.
  f.Timer1Timer(&f);
  EXPECT_EQ(f.MediaIndex, 0);
}

TEST_F(PreviewWindow, OnePictureComesInAgainAndAgain) {
  // A single item with ten effects enabled keeps being loaded again. Each rising edge of Busy
  // counts as one new transition.
  Configure({"RadioCheck=1"}, {WritePicture("red.bmp", 40, 30, kRed)}, "I_Effects=0;1;2;3;4;5;6;7;8;9;");
  Start();
  int transitions = 0;
  // wasBusy starts true because Start has already begun the first transition, so only the three
  // that follow are counted.
  bool wasBusy = true;
  ASSERT_TRUE(PumpUntil([&] {
    if (Box().Busy() && !wasBusy) ++transitions;
    wasBusy = Box().Busy();
    return transitions == 3;
  }, 20000));
  EXPECT_GE(Box().Style(), 141);
  // With one item the index never leaves 0.
  EXPECT_EQ(FrmPreviewWindow->MediaIndex, 0);
}

TEST_F(PreviewWindow, ItemsThatCannotShowArePassedOver) {
  const std::vector<std::string> pictures = ThreePictures();
  // Broken and missing pictures and a clip that cannot be opened.
  Configure({"RadioCheck=1"}, {pictures[0], WriteFile("broken.jpg", "junk"), Folder() + "gone.bmp",
                               WriteFile("clip.avi", "junk"), pictures[1]});
  Start();
  ASSERT_TRUE(PumpUntil([&] { return Shows(0); }));
  // Each item that fails takes its time to fail on a loaded machine.
  ASSERT_TRUE(PumpUntil([&] { return Shows(4); }, 60000));
  // Index 4 is the green picture, reached only by passing over items 1 to 3.
  EXPECT_EQ(PictureAt(0, 0), kGreen);
  // Coming round to 0 again shows that the skipping also works past the end of the list, and none
  // of the failures may report a box.
  ASSERT_TRUE(PumpUntil([&] { return Shows(0); }));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PreviewWindow, AClipPlaysOnThePanelToItsEndThenTheNextItemFollows) {
  clips::UseNullAudio();
  const std::string clip = Folder() + "clip.avi";
  ASSERT_TRUE(clips::MakeClip(clip, 8));
  Configure({"RadioCheck=1"}, {clip, WritePicture("red.bmp", 40, 30, kRed)});
  Start();
  TFrmPreviewWindow& f = *FrmPreviewWindow;
  EXPECT_EQ(f.CurrentKind, TMediaKind::Movie);
  // A nonzero DeviceID shows the clip was opened rather than passed over.
  EXPECT_NE(f.MediaPlayer1->DeviceID(), 0);
  EXPECT_EQ(f.MediaPlayer1->Display(), f.PnlTV);
  // The clip is drawn over the whole 155x114 panel while the transition box stays hidden.
  EXPECT_EQ(f.MediaPlayer1->DisplayRect(), Rect(0, 0, 155, 114));
  EXPECT_FALSE(Box().Visible());
  // The red picture at index 1 comes up only after the clip has played.
  ASSERT_TRUE(PumpUntil([&] { return Shows(1); }, 20000));
  // Round again, the clip is opened anew and plays from its start.
  ASSERT_TRUE(PumpUntil([&] { return f.MediaIndex == 0; }));
  // A Position below Length shows the clip restarted rather than staying at its end.
  EXPECT_LT(f.MediaPlayer1->Position(), f.MediaPlayer1->Length());
  ASSERT_TRUE(PumpUntil([&] { return Shows(1); }, 20000));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PreviewWindow, WithoutAnEnabledEffectPicturesComeInWhole) {
  // An empty effect list enables nothing, and the test expects a Step of 100, so each picture
  // arrives in a single step.
  Configure({"RadioCheck=1"}, ThreePictures(), "I_Effects=");
  Start();
  ASSERT_TRUE(PumpUntil([&] { return Shows(2); }));
  EXPECT_EQ(Box().Step(), 100);
  ASSERT_TRUE(PumpUntil([&] { return Shows(0); }));
}

TEST_F(PreviewWindow, ABadEffectListIsReportedAndStillLeavesTheModeAndThePicture) {
  const std::string picture = WritePicture("preview.bmp", 8, 8, kGreen);
  struct Case {
    const char* effects;
    size_t reports;
  } cases[] = {{"I_Effects=3;x;4;", 1}, {"I_Effects=3;;4;", 1}, {"I_Effects=3;4", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effects);
    // Cleared for each case so that the count covers only this Start.
    boxes.clear();
    Configure({"RadioCheck=0", "EdtPicFile=" + picture}, {}, c.effects);
    Start();
    EXPECT_EQ(boxes.size(), c.reports);
    EXPECT_FALSE(FrmPreviewWindow->PlayListMode);
    EXPECT_EQ(FrmPreviewWindow->PreviewPicture, picture);
    EXPECT_TRUE(FrmPreviewWindow->EffectOn[3]);
    EXPECT_FALSE(FrmPreviewWindow->EffectOn[4]);
    // Even after the report, the preview picture still starts its transition.
    EXPECT_TRUE(Box().Busy());
    std::exchange(FrmPreviewWindow, nullptr)->Free();
  }
}

TEST_F(PreviewWindow, AFlashControlThatCannotStartLeavesTheRestOfTheOptionsAndItsItemsPassOn) {
  // Headless, the Flash control cannot start. With the control file there
  // the second failure is reported; without it, where to get a Flash player.
  const std::vector<std::string> pictures = ThreePictures();
  // The round without Flash.ocx runs first, so the file is absent there and is present only in the
  // second round.
  for (const bool controlFile : {false, true}) {
    SCOPED_TRACE(controlFile);
    boxes.clear();
    if (controlFile) WriteFile("Flash.ocx", "");
    Configure({"RadioCheck=1"}, {pictures[0], Folder() + "movie.swf", pictures[1]}, "I_Effects=149;");
    Start();
    // Exactly one box appears either way; only its text depends on whether the control file
    // exists.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].find("Error: Excuse me: Please download") != std::string::npos, !controlFile) << boxes[0];
    // No Flash control is kept, yet list mode and effect 149 survive. Reaching Shows(2) proves
    // that the .swf at index 1 is passed over.
    EXPECT_EQ(FrmPreviewWindow->PreviewFlash, nullptr);
    EXPECT_TRUE(FrmPreviewWindow->PlayListMode);
    EXPECT_TRUE(FrmPreviewWindow->EffectOn[149]);
    ASSERT_TRUE(PumpUntil([&] { return Shows(2); }));
    std::exchange(FrmPreviewWindow, nullptr)->Free();
  }
}

TEST(FlashMovieFinished, ItsLastFrameCounts) {
  struct Case {
    int frame, total;
    bool finished;
  } cases[] = {{98, 100, false}, {99, 100, true}, {100, 100, true}, {0, 1, true}, {0, 0, true}, {0, 2, false}};
  for (const Case& c : cases) EXPECT_EQ(FlashMovieFinished(c.frame, c.total), c.finished) << c.frame << "/" << c.total;
}

TEST_F(PreviewWindow, AHugeCountReadsNoMoreThanTheListCap) {
  // Number is far above MaxListItems, while only Item0 exists.
  WriteConfig({"[Media]", "Number=2000000000", "Item0=" + WritePicture("red.bmp", 4, 4, kRed), "[Preview]",
               "RadioCheck=1"});
  Start();
  // Both the count and the loaded file list are capped rather than sized from Number.
  EXPECT_EQ(FrmPreviewWindow->MediaCount, MaxListItems);
  EXPECT_EQ(FrmPreviewWindow->MediaFiles.Count(), MaxListItems);
  // Reaching index 2 shows the show walks on past the entries for which the config has no Item
  // line.
  ASSERT_TRUE(PumpUntil([&] { return FrmPreviewWindow->MediaIndex == 2; }));
}

// ---- inside a window given by handle ------------------------------------------

class PreviewInAWindow : public PreviewWindow {
 protected:
  TForm* host = nullptr;
  // A borderless host at (10,10) with the given client size; its handle is what EmbedPreview
  // receives.
  void Host(int w, int h) {
    host = TForm::Create<TForm>(Application);
    host->SetBorderStyle(bsNone);
    host->SetBounds(10, 10, w, h);
    host->Show();
  }
};

TEST_F(PreviewInAWindow, FirstItemAtTheDesignedSizeThenTheHostsSizeAndItsNewSizeAfterAResize) {
  Configure({"RadioCheck=1"}, {WritePicture("big.bmp", 640, 480, kRed), WritePicture("green.bmp", 40, 30, kGreen)});
  Host(152, 112);
  // EmbedPreview makes the preview the application's main form and reparents it into the host.
  ASSERT_TRUE(EmbedPreview(host->Handle()));
  TFrmPreviewWindow& f = *FrmPreviewWindow;
  EXPECT_EQ(Application->MainForm(), &f);
  EXPECT_EQ(GetParent(f.Handle()), host->Handle());
  EXPECT_EQ(Box().Picture().Width(), 155);  // put up before the preview took the host's size
  EXPECT_EQ(Box().Picture().Height(), 114);
  // The form sits at the host's origin and takes on the host's full 152x112.
  EXPECT_EQ(f.Left(), 0);
  EXPECT_EQ(f.Top(), 0);
  EXPECT_EQ(f.Width(), 152);
  EXPECT_EQ(f.Height(), 112);
  EXPECT_EQ(PreviewParentRect.Width(), 152);
  // Waits for a moment when item 0 is up with a bitmap of the host's 152x112 size instead of the
  // designed 155x114.
  ASSERT_TRUE(PumpUntil([&] { return Shows(0) && Box().Picture().Width() == 152; }));
  EXPECT_EQ(Box().Picture().Height(), 112);
  EXPECT_EQ(Box().Width(), 152);

  // Resizing the host resizes the embedded form and its panel, and the next item comes up at the
  // new 200x150.
  host->SetBounds(10, 10, 200, 150);
  ASSERT_TRUE(PumpUntil([&] { return f.Width() == 200; }));
  EXPECT_EQ(f.Height(), 150);
  EXPECT_EQ(f.PnlTV->Width(), 200);
  ASSERT_TRUE(PumpUntil([&] { return Shows(1) && Box().Picture().Width() == 200; }));
  EXPECT_EQ(Box().Picture().Height(), 150);
  // A green bottom-right pixel shows the picture is stretched over the whole new size.
  EXPECT_EQ(PictureAt(199, 149), kGreen);
}

TEST_F(PreviewInAWindow, AHandleThatNamesNoWindowMakesNoPreview) {
  Configure({"RadioCheck=1"}, {WritePicture("red.bmp", 40, 30, kRed)});
  // Each of these handles names no window, so EmbedPreview fails before any form is created.
  for (HWND none : {HWND{0}, PreviewParentHandle("-1"), PreviewParentHandle("0x7FFFFF00")}) {
    EXPECT_FALSE(EmbedPreview(none)) << none;
    EXPECT_EQ(FrmPreviewWindow, nullptr);
  }
  // A handle that is a window but takes no child in (as one that went away meanwhile).
  EXPECT_FALSE(EmbedPreview(Application->Handle()));
  // For a real window that takes no child, the form is created but stays hidden with its check
  // timer off.
  ASSERT_NE(FrmPreviewWindow, nullptr);
  EXPECT_FALSE(FrmPreviewWindow->Visible());
  EXPECT_FALSE(FrmPreviewWindow->TimerCheck->Enabled());
}

TEST(PreviewParentHandle, ReadsDecimalAndHexIdsAndRefusesTheRest) {
  // Decimal and 0x hex both parse, and "-1" wraps round to 0xFFFFFFFF. Empty, non-numeric,
  // trailing junk, a bare 0x and a too-large value all throw EConvertError.
  EXPECT_EQ(PreviewParentHandle("4194317"), 4194317u);
  EXPECT_EQ(PreviewParentHandle("0x40000d"), 0x40000Du);
  EXPECT_EQ(PreviewParentHandle("-1"), 0xFFFFFFFFu);
  for (const char* bad : {"", "abc", "12x", "0x", "99999999999"})
    EXPECT_THROW(PreviewParentHandle(bad), EConvertError) << bad;
}

}  // namespace
