/*
 * Drives the real show form through whole runs. Each test writes a configuration, creates and
 * shows FrmMain, then pumps the message loop with PumpUntil until the shown item, caption or error
 * count reaches the expected state. Pixels are read straight from Image_Show's composed bitmap,
 * and boxes is read as the list of message texts raised so far. Several tests wrap timer, close,
 * message or message-box handlers to watch what happens inside loops that the form runs on its
 * own.
 */
#include <QColor>
#include <QImage>

#include <algorithm>

#include "platform/core/Colors.h"
#include "player/MainUnit.h"
#include "player/ShowUnit.h"
#include "tests/platform/core/NonRegularFiles.h"
#include "tests/player/windows/ShowFixture.h"
#include "tools/jpeg/JpegWriter.h"

namespace {

// 0xRRGGBB, matching PictureAt, which masks off each pixel's top byte.
constexpr TPixel kBlue = 0x0000FF, kRed = 0xFF0000, kGreen = 0x00FF00;

class ShowWindow : public ShowFixture {
 protected:
  // Two 40 x 30 pictures over a blue background, one second apart, captions top left.
  std::vector<std::string> TwoPictures(const std::string& first) {
    const std::string second = WritePicture("green.bmp", 40, 30, kGreen);
    return {"[Options]", "G_LblCaptionFont=Color=clYellow#Size=14", "G_CheckBoxSplash=0", "G_ComCaption=0",
            "B_RadioIndex=1", "B_ColorSoild=clBlue", "I_EdtTime=1", "I_Effects=149;", "[Media]", "Number=2",
            "Item0=" + first, "ItemCaption0=one", "Item1=" + second, "ItemCaption1=two"};
  }

  // With a splash configured, Start returns only after the splash has closed, as the splash test
  // checks right after calling it.
  void Start(const std::vector<std::string>& config) {
    WriteConfig(config);
    Application->CreateForm(FrmMain);
    FrmMain->Show();
  }

  TPixel PictureAt(int x, int y) const {
    TBitmap& b = FrmMain->Image_Show->Picture().Bitmap();
    return b.ScanLine(y)[x] & 0xFFFFFF;
  }

  bool ShowsItem(int index) const {
    // Requires the index to be current, the picture to hold something and Image_Show to be no
    // longer busy, so pixel checks never see a half-made frame.
    return FrmMain->MediaIndex == index && !FrmMain->Image_Show->Empty() && !FrmMain->Image_Show->Busy();
  }
};

TEST_F(ShowWindow, ComposesEachPictureOverTheBackgroundAndMovesOnAfterTheDwell) {
  Start(TwoPictures(WritePicture("red.bmp", 40, 30, kRed)));
  ASSERT_TRUE(PumpUntil([&] { return ShowsItem(0); }));
  const int SW = Screen->Width(), SH = Screen->Height();
  ASSERT_EQ(FrmMain->Image_Show->Picture().Width(), SW);
  ASSERT_EQ(FrmMain->Image_Show->Picture().Height(), SH);
  EXPECT_EQ(PictureAt(SW / 2, SH / 2), kRed);
  // The 40 x 30 picture stays at its own size, centred: its left edge is at SW / 2 - 20, so one
  // pixel further left is background.
  EXPECT_EQ(PictureAt(SW / 2 - 21, SH / 2), kBlue);
  EXPECT_EQ(PictureAt(0, 0), kBlue);
  EXPECT_EQ(FrmMain->Image_Show->Style(), 1);
  EXPECT_EQ(FrmMain->LblCaption->Caption(), "one");
  EXPECT_EQ(FrmMain->LblCaption->Parent(), FrmMain->Image_Show);
  EXPECT_TRUE(FrmMain->LblCaption->Visible());
  EXPECT_EQ(FrmMain->LblCaption->Left(), 10);
  EXPECT_EQ(FrmMain->LblCaption->Top(), 10);

  // With the one-second dwell the show reaches item 1 and wraps back to item 0 without raising any
  // message.
  ASSERT_TRUE(PumpUntil([&] { return ShowsItem(1); }));
  EXPECT_EQ(PictureAt(SW / 2, SH / 2), kGreen);
  EXPECT_EQ(FrmMain->LblCaption->Caption(), "two");
  ASSERT_TRUE(PumpUntil([&] { return ShowsItem(0); }));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ShowWindow, UnreadableFirstPictureIsReportedAndTheShowGoesOn) {
  // Text under a .bmp name cannot be loaded: exactly one message is expected, then the green item.
  Start(TwoPictures(WriteFile("broken.bmp", "not a picture")));
  ASSERT_TRUE(PumpUntil([&] { return ShowsItem(1); }));
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(PictureAt(Screen->Width() / 2, Screen->Height() / 2), kGreen);
}

// Each box runs a loop of its own, in which the dwell goes on ticking: while
// one is up no further item comes, so no second box opens over it.
TEST_F(ShowWindow, FailuresNeverStackTheirBoxes) {
  const std::string broken = WriteFile("broken.jpg", "a text file, not a JPEG");
  std::vector<std::string> config = TwoPictures(broken);
  // TwoPictures ends with Item1 and ItemCaption1, so size - 2 is the Item1 line.
  config[config.size() - 2] = "Item1=" + WriteFile("also-broken.jpg", "not one either");
  int depth = 0, deepest = 0, ticksInBox = 0, opened = 0;
  // The hook acts as a modal box: it pumps until the dwell has ticked twice under it or a nested
  // box arrives, while depth counts the hooks running at once.
  SetMessageBoxHook([&](const TMessageBoxRequest&) {
    ++opened;
    deepest = std::max(deepest, ++depth);
    ticksInBox = 0;
    // Up while the dwell fires twice, or a second box comes.
    PumpUntil([&] { return ticksInBox >= 2 || depth > 1; }, 10000);
    --depth;
    return IDOK;
  });
  WriteConfig(config);
  Application->CreateForm(FrmMain);
  // Wrapped before Show, so every dwell tick counts; the hook resets the count when a box opens.
  TNotifyEvent dwell = FrmMain->Timer1->OnTimer;
  FrmMain->Timer1->OnTimer = [&](TObject* sender) {
    ++ticksInBox;
    dwell(sender);
  };
  FrmMain->Show();
  // Three boxes means both items failed and the show came round again. No box may open inside
  // another, and the last box must have seen the dwell tick at least twice.
  ASSERT_TRUE(PumpUntil([&] { return opened >= 3; }, 30000));
  EXPECT_EQ(deepest, 1);
  EXPECT_GE(ticksInBox, 2);
}

TEST_F(ShowWindow, WithoutEnabledEffectsPicturesChangeInOneFrame) {
  std::vector<std::string> config = TwoPictures(WritePicture("red.bmp", 40, 30, kRed));
  // With the I_Effects line gone, no flag is enabled, and the switch is expected to land at step
  // 100 at once.
  std::erase(config, "I_Effects=149;");
  Start(config);
  ASSERT_TRUE(PumpUntil([&] { return ShowsItem(1); }));
  EXPECT_EQ(FrmMain->Image_Show->Step(), 100);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ShowWindow, MaskBlendsThePictureIntoTheBackground) {
  // An 8 x 8 mid-grey JPEG at quality 100; I_ImgMask names it without its extension.
  QImage grey(8, 8, QImage::Format_RGB32);
  grey.fill(QColor(128, 128, 128));
  ASSERT_TRUE(grey.save(QString::fromStdString(Folder() + "soft.jpg"), "JPG", 100));
  std::vector<std::string> config = TwoPictures(WritePicture("red.bmp", 40, 30, kRed));
  config.insert(config.begin() + 1, {"I_CheckMask=1", "I_ImgMask=soft;"});
  Start(config);
  ASSERT_TRUE(PumpUntil([&] { return ShowsItem(0); }));
  const TPixel p = PictureAt(Screen->Width() / 2, Screen->Height() / 2);
  // Red over blue, half and half.
  EXPECT_NEAR(static_cast<int>(p >> 16 & 0xFF), 128, 3);
  EXPECT_EQ(p >> 8 & 0xFF, 0u);
  EXPECT_NEAR(static_cast<int>(p & 0xFF), 127, 3);
}

TEST_F(ShowWindow, MissingMaskLeavesThePictureAsItWasAndTheShowGoesOn) {
  std::vector<std::string> config = TwoPictures(WritePicture("red.bmp", 40, 30, kRed));
  config.insert(config.begin() + 1, {"I_CheckMask=1", "I_ImgMask=gone;"});
  Start(config);
  // Waits on the index alone, since with the mask gone Image_Show stays empty and ShowsItem would
  // never hold.
  ASSERT_TRUE(PumpUntil([&] { return FrmMain->MediaIndex == 1; }));
  EXPECT_TRUE(FrmMain->Image_Show->Empty());
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ShowWindow, SplashComesFirstSizedToItsPicture) {
  std::vector<std::string> config = TwoPictures(WritePicture("red.bmp", 40, 30, kRed));
  config.insert(config.begin() + 1, {"G_CheckBoxSplash=1", "G_EdtSplash=" + WritePicture("splash.bmp", 100, 80, kRed),
                                     "G_EdtLoad=Loading"});
  // Samples the splash as soon as it is up, and notes how many of its
  // one-second ticks had passed when it closed.
  TTimer look(nullptr);
  // Polls every 5 ms and disables itself on the first tick that finds the splash up, so it samples
  // the splash once.
  look.SetInterval(5);
  int width = 0, height = 0, top = 0, left = 0, expectedLeft = -1, ticksAtClose = -1;
  look.OnTimer = [&](TObject*) {
    if (!FrmShow || !FrmShow->Visible()) return;
    look.SetEnabled(false);
    width = FrmShow->ClientWidth();
    height = FrmShow->ClientHeight();
    top = FrmShow->LblCaption->Top();
    left = FrmShow->LblCaption->Left();
    // The caption is expected to be centred across the 100-pixel splash, 50 pixels down.
    expectedLeft = (100 - FrmShow->LblCaption->TextWidth("Loading")) / 2;
    // Kept in a local because FrmShow is null once the splash has gone; the previous OnClose still
    // runs after Ticks is noted.
    TFrmShow* splash = FrmShow;
    auto closing = splash->OnClose;
    splash->OnClose = [&ticksAtClose, splash, closing](TObject* sender, TCloseAction& action) {
      ticksAtClose = splash->Ticks;
      closing(sender, action);
    };
  };
  Start(config);
  EXPECT_EQ(ticksAtClose, 2);
  EXPECT_EQ(FrmShow, nullptr);
  EXPECT_EQ(width, 100);
  EXPECT_EQ(height, 80);
  EXPECT_EQ(top, 50);
  EXPECT_EQ(left, expectedLeft);
  EXPECT_TRUE(PumpUntil([&] { return ShowsItem(0); }));
}

// The show window is not yet up while the splash is: the cursor moves over
// none of our windows, and the next message the loop takes ends the show.
TEST_F(ShowWindow, CursorMovedWhileTheSplashIsUpEndsTheProgramAtTheNextMessage) {
  std::vector<std::string> config = TwoPictures(WritePicture("red.bmp", 40, 30, kRed));
  config.insert(config.begin() + 1, {"G_CheckBoxSplash=1", "G_EdtSplash=" + WritePicture("splash.bmp", 100, 80, kRed)});
  SetCursorPos(5, 5);
  TPoint moved{};
  bool boundReached = false;
  TTimer nudge(nullptr), bound(nullptr);
  nudge.SetInterval(300);
  nudge.OnTimer = [&](TObject*) {
    nudge.SetEnabled(false);
    // Fires once at 300 ms. The bound timer at 5 s closes the splash only if nothing else ended
    // it, and then fails the test.
    if (!FrmShow) return;
    // The splash stays up now until something ends it: the message posted here.
    FrmShow->Timer1->SetEnabled(false);
    SetCursorPos(40, 30);
    GetCursorPos(&moved);
    PostMessage(FrmShow->Handle(), WM_USER, 0, 0);
  };
  bound.SetInterval(5000);
  bound.OnTimer = [&](TObject*) {
    bound.SetEnabled(false);
    boundReached = true;
    if (FrmShow) FrmShow->Close();
  };
  Start(config);
  // Where the cursor cannot be moved, GetCursorPos reports another place and the test is skipped.
  if (moved.X != 40) GTEST_SKIP() << "this platform does not move the cursor";
  EXPECT_TRUE(Application->Terminated());
  EXPECT_FALSE(boundReached);
}

TEST_F(ShowWindow, UnreadableSplashIsReportedAndTheShowStillStarts) {
  std::vector<std::string> config = TwoPictures(WritePicture("red.bmp", 40, 30, kRed));
  config.insert(config.begin() + 1, {"G_CheckBoxSplash=1", "G_EdtSplash=" + WriteFile("splash.bmp", "junk")});
  Start(config);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(PumpUntil([&] { return ShowsItem(0); }));
}

TEST_F(ShowWindow, ConfiguredInputClosesTheShowAndOtherInputDoesNot) {
  std::vector<std::string> config = TwoPictures(WritePicture("red.bmp", 40, 30, kRed));
  config.insert(config.begin() + 1, {"G_CheckMove=0", "G_CheckClick=0", "G_CheckKey=1"});
  Start(config);
  MSG msg;
  bool handled = false;
  // With only the key setting on, a system key, a left press and a mouse move must all leave the
  // show up.
  for (UINT other : {WM_SYSKEYDOWN, WM_LBUTTONDOWN, WM_MOUSEMOVE}) {
    msg.message = other;
    FrmMain->AppMessage(msg, handled);
  }
  EXPECT_TRUE(FrmMain->Visible());
  msg.message = WM_KEYDOWN;
  FrmMain->AppMessage(msg, handled);
  // The key ends the show without marking the message handled.
  EXPECT_FALSE(handled);
  EXPECT_FALSE(FrmMain->Visible());
}

// A picture's decoding hands over to the message loop between its slices,
// from the first one on: an exit input that waits there ends the decoding,
// silently, and the show; the picture on the screen stays as it was.
TEST_F(ShowWindow, TheExitInputEndsTheShowWhileAPictureDecodes) {
  Start(TwoPictures(WritePicture("red.bmp", 40, 30, kRed)));
  ASSERT_TRUE(PumpUntil([&] { return ShowsItem(0); }));
  const std::string jpeg = Folder() + "large.jpg";
  // A 320 x 240 progressive JPEG.
  ASSERT_TRUE(WriteJpegFile(jpeg, {320, 240, true}));
  // Posted before decoding starts, so the key waits in the queue until the first slice yields to
  // the loop.
  PostMessage(FrmMain->Handle(), WM_KEYDOWN, 0, 0);
  try {
    FrmMain->ShowImage(jpeg, Folder(), "large");
    ADD_FAILURE() << "the picture decoded past the exit input";
  } catch (const EAbort& e) {
    Application->HandleException(e);
  }
  EXPECT_TRUE(Application->Terminated());
  EXPECT_FALSE(FrmMain->Visible());
  // Item 0's red picture is still on screen.
  EXPECT_EQ(PictureAt(Screen->Width() / 2, Screen->Height() / 2), kRed);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// The message loop runs between the slices of a decoding: a dwell that ends
// there starts no other item over the one being made.
TEST_F(ShowWindow, NoOtherItemStartsWhileAPictureDecodes) {
  Start(TwoPictures(WritePicture("red.bmp", 40, 30, kRed)));
  ASSERT_TRUE(PumpUntil([&] { return ShowsItem(0); }));
  // Work enough for several slices on any machine.
  const std::string jpeg = Folder() + "large.jpg";
  ASSERT_TRUE(WriteJpegFile(jpeg, {4096, 4096, true}));
  const TMessageEvent watch = Application->OnMessage;
  int dwellEnds = 0;
  // Counts Timer1's WM_TIMER messages during the decode and passes every message on to the
  // previous handler.
  Application->OnMessage = [&](MSG& Msg, bool& Handled) {
    if (Msg.message == WM_TIMER && Msg.hwnd == FrmMain->Timer1->Handle()) ++dwellEnds;
    watch(Msg, Handled);
  };
  // A 1 ms dwell ensures the dwell ends while the decode runs.
  FrmMain->Timer1->SetInterval(1);
  FrmMain->Timer1->SetEnabled(true);
  FrmMain->ShowImage(jpeg, Folder(), "large");
  Application->OnMessage = watch;
  EXPECT_GT(dwellEnds, 0);
  // Still item 0, with the caption of the picture just decoded: the dwell endings started no other
  // item.
  EXPECT_EQ(FrmMain->MediaIndex, 0);
  EXPECT_EQ(FrmMain->LblCaption->Caption(), "large");
}

TEST_F(ShowWindow, EndingTheShowJoinsItsThreadAndShowsTheCursorAgain) {
  // ShowCursor returns the new display count; raising and then lowering it reads the count without
  // changing it.
  const int before = ShowCursor(true);
  ShowCursor(false);
  Start(TwoPictures(WritePicture("red.bmp", 40, 30, kRed)));
  ASSERT_TRUE(PumpUntil([&] { return MediaThread != nullptr; }));
  Application->Shutdown();
  // Shutdown must clear both the media thread and the form.
  EXPECT_EQ(MediaThread, nullptr);
  EXPECT_EQ(FrmMain, nullptr);
  EXPECT_EQ(ShowCursor(true), before);
  ShowCursor(false);
}

// Headless, the Flash control cannot start: the show says so once and passes over Flash items.
TEST_F(ShowWindow, FlashAndMovieItemsClearThePictureAndThePollingPassesOverThem) {
  const std::string red = WritePicture("red.bmp", 40, 30, kRed);
  // A picture, a .SWF with an upper-case extension and a .wmv whose file is never written.
  Start({"[Options]", "G_LblCaptionFont=Color=clYellow#Size=14", "G_CheckBoxSplash=0", "B_RadioIndex=1",
         "B_ColorSoild=clBlue", "I_EdtTime=1", "I_Effects=149;", "[Media]", "Number=3", "Item0=" + red,
         "Item1=" + Folder() + "clip.SWF", "Item2=" + Folder() + "film.wmv"});
  ASSERT_TRUE(PumpUntil([&] { return ShowsItem(0); }));
  ASSERT_TRUE(PumpUntil([&] { return FrmMain->MediaIndex == 1; }));
  EXPECT_EQ(FrmMain->CurrentKind, TMediaKind::Flash);
  EXPECT_FALSE(FrmMain->Image_Show->Visible());
  EXPECT_TRUE(FrmMain->Image_Show->Empty());
  ASSERT_TRUE(PumpUntil([&] { return FrmMain->MediaIndex == 2; }));
  EXPECT_EQ(FrmMain->CurrentKind, TMediaKind::Movie);
  EXPECT_FALSE(FrmMain->Image_Show->Visible());
  ASSERT_TRUE(PumpUntil([&] { return ShowsItem(0); }));
  EXPECT_EQ(FrmMain->CurrentKind, TMediaKind::Image);
  EXPECT_TRUE(FrmMain->Image_Show->Visible());
  // The movie's file is missing and the Flash control cannot start: both are reported once, and the show goes on.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], "Error: Excuse me: Please download the latest version of Flash player at "
                      "Macromedia`s office web site https://ruffle.rs!");
  EXPECT_NE(boxes[1].find("Resource not found"), std::string::npos) << boxes[1];
  // Once the control has failed to start, HasFlash must stay false.
  EXPECT_FALSE(HasFlash);
}

TEST_F(ShowWindow, CaptionAtTheBottomCentreOfThePicture) {
  std::vector<std::string> config = TwoPictures(WritePicture("red.bmp", 40, 30, kRed));
  // Without G_ComCaption the caption goes to the bottom centre: left (W - text width) / 2, top H -
  // text height - 10.
  std::erase(config, "G_ComCaption=0");
  Start(config);
  ASSERT_TRUE(PumpUntil([&] { return ShowsItem(0); }));
  TRzLabel& l = *FrmMain->LblCaption;
  const int W = FrmMain->Image_Show->Width(), H = FrmMain->Image_Show->Height();
  EXPECT_EQ(W, Screen->Width());
  EXPECT_EQ(l.Left(), (W - l.TextWidth("one")) / 2);
  EXPECT_EQ(l.Top(), H - l.TextHeight("one") - 10);
}

TEST_F(ShowWindow, DwellOfZeroSecondsStaysOnTheFirstItem) {
  std::vector<std::string> config = TwoPictures(WritePicture("red.bmp", 40, 30, kRed));
  // A dwell of 0 must not advance: after 1.5 s of pumping the index is still 0.
  std::replace(config.begin(), config.end(), std::string("I_EdtTime=1"), std::string("I_EdtTime=0"));
  Start(config);
  ASSERT_TRUE(PumpUntil([&] { return ShowsItem(0); }));
  PumpFor(1500);
  EXPECT_EQ(FrmMain->MediaIndex, 0);
}

TEST_F(ShowWindow, BackdropIsTheShowsOwnBackground) {
  Start(TwoPictures(WritePicture("red.bmp", 40, 30, kRed)));
  ASSERT_TRUE(PumpUntil([&] { return ShowsItem(0); }));
  // Backdrop must be the full-screen blue background, checked at the centre and at the last pixel.
  TBitmap& b = *FrmMain->Backdrop;
  ASSERT_EQ(b.Width(), Screen->Width());
  ASSERT_EQ(b.Height(), Screen->Height());
  EXPECT_EQ(b.ScanLine(b.Height() / 2)[b.Width() / 2] & 0xFFFFFF, kBlue);
  EXPECT_EQ(b.ScanLine(b.Height() - 1)[b.Width() - 1] & 0xFFFFFF, kBlue);
}

// A FIFO without a writer as a picture, the splash, the background picture or
// a mask holds nothing: the picture is one that cannot be loaded, and the
// others count as missing.
TEST_F(ShowWindow, AFifoAsAPictureSplashBackgroundOrMaskHoldsNothing) {
  const std::string fifo = Folder() + "fifo.bmp";
  // Opening a FIFO with no writer for reading would wait, so the body runs under ReturnsPromptly
  // with the FIFO's path. One FIFO serves as picture 0, as the splash and as the B_RadioIndex=3
  // background picture.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::vector<std::string> config = TwoPictures(fifo);
  config.insert(config.begin() + 1, {"G_CheckBoxSplash=1", "G_EdtSplash=" + fifo, "B_RadioIndex=3", "B_EdtPic=" + fifo});
  ASSERT_TRUE(ReturnsPromptly(
      [&] {
        Start(config);
        EXPECT_TRUE(PumpUntil([&] { return ShowsItem(1); }));
      },
      fifo));
  // Only the picture is reported, as not a regular file; the splash never appears.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("Cannot open file \"" + fifo + "\". Not a regular file"), std::string::npos) << boxes[0];
  EXPECT_EQ(FrmShow, nullptr);
  // Ends the first run so that the second starts with a fresh form.
  Application->Shutdown();

  boxes.clear();
  const std::string mask = Folder() + "soft.jpg";
  // This time the mask file soft.jpg is the FIFO; it counts as missing and raises nothing.
  ASSERT_EQ(::mkfifo(mask.c_str(), 0600), 0);
  config = TwoPictures(WritePicture("red.bmp", 40, 30, kRed));
  config.insert(config.begin() + 1, {"I_CheckMask=1", "I_ImgMask=soft;"});
  ASSERT_TRUE(ReturnsPromptly(
      [&] {
        Start(config);
        EXPECT_TRUE(PumpUntil([&] { return FrmMain->MediaIndex == 1; }));
      },
      mask));
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
