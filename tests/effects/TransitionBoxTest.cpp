// The transition box on a headless window: properties, frame sequences of the
// threaded and the message-pumping animation, Stop, Manual, failures on the
// worker, the end message, sizing and the frame geometry.
#include "effects/TransitionBox.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <chrono>
#include <memory>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/forms/Forms.h"
#include "tests/effects/EffectHarness.h"
#include "tests/platform/forms/Pump.h"

namespace {

// Qt goes before the program's static objects do.
class QtEnvironment : public ::testing::Environment {
 public:
  // Runs once, after every test and its fixture TearDown have finished, so the shutdown comes
  // after the last box and form are freed.
  void TearDown() override { Application->Shutdown(); }
};
::testing::Environment* const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);  // gtest owns it

constexpr TColor kBackground = 0x0000FF;  // the box's colour: what the old snapshot shows first
// The picture each run brings in. Its colour differs from the background, so the frame's corner
// pixel shows which side a run ended on.
constexpr TColor kNewPicture = 0x00FF00;
// A third colour, different from both others, for a run that follows another, so its end is not
// mistaken for the earlier run's.
constexpr TColor kOtherPicture = 0xFF0000;

// Reaches the box's fields, which only descendants see.
class ProbeBox : public TTransitionBox {
 public:
  using TTransitionBox::TTransitionBox;
  using TCustomTransitionBox::FFrame;
  using TCustomTransitionBox::FNewPicture;
  using TCustomTransitionBox::FOldScreen;
  using TCustomTransitionBox::FPicRect;
};

// A form that stops the box when it is sent WM_STOPBOX, as a handler running
// during the pumping wait would.
constexpr UINT WM_STOPBOX = WM_USER + 7;
// Built by the fixture as the box's parent, so a posted WM_STOPBOX is handled by the message loop
// that the non-threaded run pumps while it waits.
class StopperForm : public TForm {
 public:
  using TForm::TForm;
  // Set in SetUp and cleared before a test frees the box, so a late WM_STOPBOX never reaches a
  // freed box. While it is null, WM_STOPBOX falls through to the form's normal handling.
  TCustomTransitionBox* Box = nullptr;

 protected:
  // Only WM_STOPBOX with a box set is handled here, and it is not passed on. Every other message
  // takes the form's usual path.
  void WndProc(TMessage& message) override {
    if (message.Msg == WM_STOPBOX && Box) {
      Box->Stop();
      return;
    }
    TForm::WndProc(message);
  }
};

// The fill comes after SetSize, so it covers the full final size and every pixel holds the given
// colour.
TBitmap SolidBitmap(int width, int height, TColor color) {
  TBitmap bitmap;
  bitmap.Canvas().Brush.Color = color;
  bitmap.SetSize(width, height);
  bitmap.Canvas().FillRect(Rect(0, 0, width, height));
  return bitmap;
}

// Lets queued messages such as paints and resizes run before the next check.
void PumpBriefly() { PumpFor(20); }

// What the box reports, from whichever thread it reports on.
struct Recorder {
  // Guards drawn, frames and corners, which the worker thread may append to while the test thread
  // reads them.
  std::mutex lock;
  std::vector<int> drawn;       // progress of each OnCustomDraw
  std::vector<int> frames;      // progress of each composed frame
  std::vector<TColor> corners;  // the frame's top-left pixel after each frame
  // Pushed to by OnStart, OnComplete and OnStop without the lock, and read directly by the tests.
  std::vector<std::string> events;

  // Every append to drawn goes through here, so the worker's pushes and the test's copies never
  // overlap.
  void Add(std::vector<int>& list, int value) {
    std::lock_guard guard(lock);
    list.push_back(value);
  }
  template <class T>
  T Copy(const T& list) {
    std::lock_guard guard(lock);
    return list;
  }
  // -1 stands for no frame yet and matches none of the colours the tests use.
  TColor LastCorner() {
    std::lock_guard guard(lock);
    return corners.empty() ? -1 : corners.back();
  }
  // Polled by PumpUntil in the stop tests to wait until the worker has drawn a given number of
  // frames.
  size_t DrawCount() {
    std::lock_guard guard(lock);
    return drawn.size();
  }
};

// Inclusive on both ends, and the sign of step picks the direction. For example, (4, 96, 4) gives
// 4, 8, …, 96, which is 24 values, and (95, 5, -5) gives 95, 90, …, 5, which is 19 values.
std::vector<int> Multiples(int from, int to, int step) {
  std::vector<int> values;
  for (int v = from; step > 0 ? v <= to : v >= to; v += step) values.push_back(v);
  return values;
}

class TransitionBoxTest : public ::testing::Test {
 protected:
  // Delay 0 lets runs go as fast as they can unless a test sets its own delay. Showing the form
  // and pumping once makes the window exist and finish its first paint before any test starts.
  void SetUp() override {
    Application->EnsureRunning();
    form = std::make_unique<StopperForm>(nullptr);
    form->SetBounds(0, 0, 300, 200);
    box = std::make_unique<ProbeBox>(nullptr);
    box->SetParent(form.get());
    box->SetColor(kBackground);
    box->SetDelay(0);
    form->Box = box.get();
    form->Show();
    PumpBriefly();
  }

  // The box is freed first, while the form it is parented to still exists.
  void TearDown() override {
    box.reset();
    form.reset();
  }

  // With AutoSize on, assigning the picture also resizes the box to the picture, 20 by 10 unless a
  // test says otherwise.
  void LoadPicture(TColor color, int width = 20, int height = 10) {
    const TBitmap bitmap = SolidBitmap(width, height, color);
    box->Picture().Assign(&bitmap);
  }

  // Records every event; the custom draw throws at throwAt and leaves an
  // empty clip on the frame first, as a failing region effect might.
  void Record(int throwAt = -1) {
    // The worker runs these: they hold the box by a plain pointer, never through the member.
    ProbeBox* b = box.get();
    // Records the progress at every custom-draw call. At throwAt it selects an empty clip into the
    // frame's canvas before throwing, so the next run must not inherit that clip.
    box->OnCustomDraw = [this, b, throwAt](TObject*, TBitmap&, TBitmap& screen) {
      rec.Add(rec.drawn, b->Progress());
      if (b->Progress() == throwAt) {
        const TRegion nothing;
        screen.Canvas().SelectClipRgn(&nothing);
        throw std::runtime_error("draw failed");
      }
    };
    // Both lists are filled under one lock hold, so frames[i] and corners[i] always describe the
    // same frame.
    box->OnAfterNewFrame = [this, b](TObject*, TBitmap&, TBitmap& screen) {
      std::lock_guard guard(rec.lock);
      rec.frames.push_back(b->Progress());
      rec.corners.push_back(screen.Canvas().Pixels(0, 0));
    };
    // Calling Record again replaces these handlers but keeps everything already in rec, so events
    // from earlier runs stay in the list.
    box->OnStart = [this](TObject*, TBitmap&, TBitmap&) { rec.events.push_back("start"); };
    box->OnComplete = [this](TObject*) { rec.events.push_back("complete"); };
    box->OnStop = [this](TObject*) { rec.events.push_back("stop"); };
  }

  // An ASSERT inside this helper only leaves the helper, so callers wrap it in
  // ASSERT_NO_FATAL_FAILURE to stop the test as well.
  void RunToEnd() {
    box->Execute();
    ASSERT_TRUE(PumpUntil([&] { return !box->Busy(); }));
  }

  std::unique_ptr<StopperForm> form;
  std::unique_ptr<ProbeBox> box;
  Recorder rec;
};

// ---- properties ----------------------------------------------------------------

TEST_F(TransitionBoxTest, NewBoxHasItsDefaults) {
  // A box with no owner and no parent, so it shows the constructor's values untouched by SetUp.
  const ProbeBox fresh(nullptr);
  EXPECT_EQ(fresh.Width(), 100);
  EXPECT_EQ(fresh.Height(), 100);
  EXPECT_FALSE(fresh.Busy());
  EXPECT_EQ(fresh.Style(), 51);
  EXPECT_EQ(fresh.StyleName(), "Appear and Contract to middle");
  EXPECT_EQ(fresh.Step(), 4);
  EXPECT_EQ(fresh.Delay(), 40);
  EXPECT_EQ(fresh.Progress(), 0);
  EXPECT_TRUE(fresh.AutoSize());
  EXPECT_TRUE(fresh.Threaded());
  EXPECT_TRUE(fresh.OverDraw());
  EXPECT_FALSE(fresh.Manual());
  EXPECT_EQ(fresh.BgMode(), bmTiled);
  EXPECT_EQ(fresh.Color(), clWindow);
  EXPECT_TRUE(fresh.Empty());
  EXPECT_EQ(fresh.About(), nullptr);
}

TEST_F(TransitionBoxTest, MouseEnterAndLeaveReachTheBoxEvents) {
  std::vector<std::string> seen;
  box->OnMouseEnter = [&](TObject*) { seen.push_back("enter"); };
  box->OnMouseLeave = [&](TObject*) { seen.push_back("leave"); };
  // Perform delivers the messages directly, without going through the message queue.
  box->Perform(CM_MOUSEENTER, 0, 0);
  box->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"enter", "leave"}));
}

TEST_F(TransitionBoxTest, StepIsKeptWithinOneToHundred) {
  // Values below 1 are raised to 1 and values above 100 are lowered to 100. Values in between are
  // kept as given.
  const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {5, 5}, {100, 100}, {101, 100}, {65535, 100}};
  for (const auto& [given, kept] : cases) {
    box->SetStep(given);
    EXPECT_EQ(box->Step(), kept) << given;
  }
}

// 150 is the highest style accepted. Any larger value leaves the current style as it was.
TEST_F(TransitionBoxTest, StyleAboveTheTableIsIgnored) {
  box->SetStyle(150);
  EXPECT_EQ(box->Style(), 150);
  box->SetStyle(151);
  EXPECT_EQ(box->Style(), 150);
  box->SetStyle(255);
  EXPECT_EQ(box->Style(), 150);
}

// Style 7 is set before each lookup, so a match shows up as a change. Several rows share a name:
// "Expand from bottom" matches 18 by name, yet style 33 also reports that name.
TEST_F(TransitionBoxTest, StyleNameFindsTheFirstRowWithoutRegardToCase) {
  const std::pair<const char*, int> cases[] = {
      {"custom", 0}, {"EXPAND FROM BOTTOM", 18}, {"Expand in from top", 25}, {"fade", 118}, {"Rotational star", 150}};
  for (const auto& [name, style] : cases) {
    box->SetStyle(7);
    box->SetStyleName(name);
    EXPECT_EQ(box->Style(), style) << name;
  }
  // An unknown name leaves the style unchanged, here at 150 from the last case above.
  box->SetStyleName("No such effect");
  EXPECT_EQ(box->Style(), 150);
  box->SetStyle(33);
  EXPECT_EQ(box->StyleName(), "Expand from bottom");
  box->SetStyle(0);
  EXPECT_EQ(box->StyleName(), "Custom");
}

// ---- frame sequences -------------------------------------------------------------

struct SequenceCase {
  const char* name;
  bool threaded;
  int step;
  bool reverse;
  int delay;
  std::vector<int> drawn;  // what the custom draw sees
  // The progress of the final composed frame: 100 for a forward run, 0 for a reversed one.
  int lastFrame;
  // The corner colour of that final frame. A reversed run ends on the old snapshot, which here is
  // only the background.
  TColor lastCorner;
};

void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

class TransitionBoxFrameSequenceTest : public TransitionBoxTest, public ::testing::WithParamInterface<SequenceCase> {};

// There is one more composed frame than custom draws, because the end frame at 100 (or 0) is
// composed without calling the effect. For example, step 4 draws 4 to 96, which is 24 calls, then
// composes 25 frames.
TEST_P(TransitionBoxFrameSequenceTest, DrawsEveryStepThenTheEndFrame) {
  const SequenceCase& c = GetParam();
  box->SetThreaded(c.threaded);
  box->SetStep(c.step);
  box->SetReverse(c.reverse);
  box->SetDelay(c.delay);
  box->SetStyle(0);
  LoadPicture(kNewPicture);
  Record();
  // Atomic because OnProgress may be called on the worker thread in threaded runs.
  std::atomic<int> progressEvents{0};
  box->OnProgress = [&](TObject*) { ++progressEvents; };

  ASSERT_NO_FATAL_FAILURE(RunToEnd());

  EXPECT_EQ(rec.Copy(rec.drawn), c.drawn);
  const std::vector<int> frames = rec.Copy(rec.frames);
  ASSERT_EQ(frames.size(), c.drawn.size() + 1);
  EXPECT_EQ(frames.back(), c.lastFrame);
  EXPECT_EQ(rec.LastCorner(), c.lastCorner);
  // One OnProgress per composed frame, the end frame included.
  EXPECT_EQ(progressEvents.load(), static_cast<int>(frames.size()));
  EXPECT_EQ(box->Progress(), c.lastFrame);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"start", "complete", "stop"}));
  // Once the run ends, FNewPicture is null again.
  EXPECT_EQ(box->FNewPicture, nullptr);  // the work bitmaps are freed at the end
}

// Step 3 draws 3 to 99, which is 33 calls, before the end at 100. Step 100 jumps straight to the
// end frame with no draws. The reversed cases run from 95 down to 5 and end at 0.
INSTANTIATE_TEST_SUITE_P(
    Steps, TransitionBoxFrameSequenceTest,
    ::testing::Values(
        SequenceCase{"Threaded4", true, 4, false, 0, Multiples(4, 96, 4), 100, kNewPicture},
        SequenceCase{"ThreadedPaced", true, 4, false, 3, Multiples(4, 96, 4), 100, kNewPicture},
        SequenceCase{"Threaded3", true, 3, false, 0, Multiples(3, 99, 3), 100, kNewPicture},
        SequenceCase{"ThreadedWhole", true, 100, false, 0, {}, 100, kNewPicture},
        SequenceCase{"ThreadedReverse", true, 5, true, 0, Multiples(95, 5, -5), 0, kBackground},
        SequenceCase{"Pumping4", false, 4, false, 0, Multiples(4, 96, 4), 100, kNewPicture},
        SequenceCase{"PumpingPaced", false, 5, false, 2, Multiples(5, 95, 5), 100, kNewPicture},
        SequenceCase{"PumpingReverse", false, 5, true, 0, Multiples(95, 5, -5), 0, kBackground}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a thread, Execute itself pumps until the run is over, so the box is idle and all 24
// draws at the default step of 4 are done when it returns.
TEST_F(TransitionBoxTest, PumpingFormEndsBeforeExecuteReturns) {
  box->SetThreaded(false);
  box->SetStyle(0);
  LoadPicture(kNewPicture);
  Record();
  box->Execute();
  EXPECT_FALSE(box->Busy());
  EXPECT_EQ(rec.DrawCount(), 24u);
}

// The new step is used from the next advance on: 40 plus 20 gives 60, then 80. The step after that
// reaches the end at 100, which is composed without a draw.
TEST_F(TransitionBoxTest, StepChangedDuringTheRunTakesEffectAtTheNextStep) {
  box->SetStyle(0);
  LoadPicture(kNewPicture);
  Record();
  auto draw = box->OnCustomDraw;
  box->OnCustomDraw = [b = box.get(), draw](TObject* sender, TBitmap& picture, TBitmap& screen) {
    draw(sender, picture, screen);
    if (b->Progress() == 40) b->SetStep(20);
  };
  ASSERT_NO_FATAL_FAILURE(RunToEnd());
  EXPECT_EQ(rec.Copy(rec.drawn), (std::vector<int>{4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 60, 80}));
}

// Style 1 has no custom draw, so only the composed frames are recorded: four frames at step 25.
TEST_F(TransitionBoxTest, RealStyleDrawsAndEndsWithTheNewPicture) {
  box->SetStyle(1);
  box->SetStep(25);
  LoadPicture(kNewPicture);
  Record();
  ASSERT_NO_FATAL_FAILURE(RunToEnd());
  EXPECT_EQ(rec.Copy(rec.frames), (std::vector<int>{25, 50, 75, 100}));
  EXPECT_EQ(rec.LastCorner(), kNewPicture);
}

// The next transition starts from what was last painted, or from the
// background alone without OverDraw.
TEST_F(TransitionBoxTest, SnapshotIsTheLastPaintedFrameUnlessOverDrawIsOff) {
  // The first run ends showing the new picture. The reversed second run ends on its old snapshot,
  // which holds that picture only when OverDraw is on.
  for (const bool overDraw : {true, false}) {
    SCOPED_TRACE(overDraw);
    box->SetStyle(0);
    box->SetStep(100);
    box->SetReverse(false);
    LoadPicture(kNewPicture);
    ASSERT_NO_FATAL_FAILURE(RunToEnd());
    box->SetOverDraw(overDraw);
    box->SetReverse(true);  // ends on the old snapshot
    LoadPicture(kOtherPicture);
    Record();
    // On the second pass the handlers from the first pass are still set, so the corners recorded
    // during the forward run are dropped here.
    rec.corners.clear();
    ASSERT_NO_FATAL_FAILURE(RunToEnd());
    EXPECT_EQ(rec.LastCorner(), overDraw ? kNewPicture : kBackground);
  }
}

// ---- stopping ------------------------------------------------------------------------

TEST_F(TransitionBoxTest, StopDuringThreadedRunFiresOnlyOnStop) {
  // A 10 delay keeps the worker running while Stop is called after three draws. Stop returns only
  // once the worker has ended and the work bitmaps are freed.
  box->SetStyle(0);
  box->SetDelay(10);
  LoadPicture(kNewPicture);
  Record();
  box->Execute();
  ASSERT_TRUE(PumpUntil([&] { return rec.DrawCount() >= 3; }));
  box->Stop();
  EXPECT_FALSE(box->Busy());
  EXPECT_EQ(box->FNewPicture, nullptr);
  const size_t drawnAtStop = rec.DrawCount();
  PumpBriefly();
  EXPECT_EQ(rec.DrawCount(), drawnAtStop);  // the worker has ended
  EXPECT_EQ(rec.events, (std::vector<std::string>{"start", "stop"}));
  // Stop on an idle box fires no event.
  box->Stop();  // idle: nothing
  EXPECT_EQ(rec.events.size(), 2u);
}

// Stopped at once, the worker may not have begun its loop; either way the run ends stopped.
TEST_F(TransitionBoxTest, StopRightAfterExecuteEndsTheRun) {
  box->SetStyle(0);
  LoadPicture(kNewPicture);
  Record();
  // Twenty quick runs give the Stop a chance to catch the worker at different points of its
  // start-up.
  for (int run = 0; run < 20; ++run) {
    box->Execute();
    box->Stop();
    ASSERT_FALSE(box->Busy()) << run;
  }
  std::vector<std::string> expected;
  for (int run = 0; run < 20; ++run) expected.insert(expected.end(), {"start", "stop"});
  EXPECT_EQ(rec.events, expected);
}

// The posted WM_STOPBOX is handled while the pumping run waits between frames, so Execute returns
// stopped, with no complete event and fewer than 24 draws.
TEST_F(TransitionBoxTest, StopFromAHandlerDuringThePumpingWait) {
  box->SetThreaded(false);
  box->SetStyle(0);
  box->SetDelay(5);
  LoadPicture(kNewPicture);
  Record();
  box->OnProgress = [&](TObject*) {
    if (box->Progress() == 20) PostMessage(form->Handle(), WM_STOPBOX, 0, 0);
  };
  box->Execute();
  EXPECT_FALSE(box->Busy());
  EXPECT_EQ(rec.events, (std::vector<std::string>{"start", "stop"}));
  EXPECT_LT(rec.DrawCount(), 24u);
}

// form->Box is cleared first, so a stray WM_STOPBOX cannot reach the box being freed. Freeing the
// box ends the worker, and no event fires during destruction.
TEST_F(TransitionBoxTest, FreeingTheBoxMidTransitionJoinsTheWorker) {
  box->SetStyle(0);
  box->SetDelay(5);
  LoadPicture(kNewPicture);
  Record();
  box->Execute();
  ASSERT_TRUE(PumpUntil([&] { return rec.DrawCount() >= 3; }));
  form->Box = nullptr;
  box.reset();
  const size_t drawnAtFree = rec.DrawCount();
  PumpBriefly();
  EXPECT_EQ(rec.DrawCount(), drawnAtFree);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"start"}));  // no event while destroying
}

// The box is owned by the form, so freeing the form frees the box and ends its worker. OnStop does
// not fire.
TEST_F(TransitionBoxTest, FreeingTheOwningFormMidTransitionJoinsTheWorker) {
  form->Box = nullptr;
  box.reset();
  ProbeBox* owned = new ProbeBox(form.get());  // the form frees it
  owned->SetParent(form.get());
  owned->SetStyle(0);
  owned->SetDelay(5);
  const TBitmap picture = SolidBitmap(20, 10, kNewPicture);
  owned->Picture().Assign(&picture);
  // Atomic because the worker increments it while the test thread reads it.
  std::atomic<int> drawn{0};
  bool stopped = false;
  owned->OnCustomDraw = [&](TObject*, TBitmap&, TBitmap&) { ++drawn; };
  owned->OnStop = [&](TObject*) { stopped = true; };
  owned->Execute();
  ASSERT_TRUE(PumpUntil([&] { return drawn >= 3; }));
  form.reset();
  const int drawnAtFree = drawn;
  PumpBriefly();
  EXPECT_EQ(drawn, drawnAtFree);
  EXPECT_FALSE(stopped);
}

// ---- manual -------------------------------------------------------------------------

TEST_F(TransitionBoxTest, ManualTransitionFollowsTheCallerThenAnimatesOn) {
  // In manual mode, Execute makes the box busy but draws nothing until the caller sets a progress.
  // Repeating the same progress composes no new frame.
  box->SetStyle(0);
  box->SetManual(true);
  LoadPicture(kNewPicture);
  Record();
  box->Execute();
  EXPECT_TRUE(box->Busy());
  EXPECT_EQ(box->Progress(), 0);
  EXPECT_EQ(rec.DrawCount(), 0u);

  box->SetProgress(30);
  box->SetProgress(30);
  EXPECT_EQ(rec.Copy(rec.drawn), std::vector<int>{30});
  EXPECT_EQ(rec.Copy(rec.frames), std::vector<int>{30});
  // At 100 a manual run stays busy. Only leaving manual mode or stopping ends it.
  box->SetProgress(250);  // above 100 counts as 100
  EXPECT_EQ(box->Progress(), 100);
  EXPECT_TRUE(box->Busy());
  box->SetProgress(-5);  // below 0 counts as 0: the old snapshot, no effect call
  EXPECT_EQ(box->Progress(), 0);
  EXPECT_EQ(rec.LastCorner(), kBackground);
  // Coming from 0, this draws at 30 a second time.
  box->SetProgress(30);

  // Leaving manual mode animates on from 30 at the step of 4 through 98. The end frame at 100 is
  // then composed without a draw.
  box->SetManual(false);
  ASSERT_TRUE(PumpUntil([&] { return !box->Busy(); }));
  std::vector<int> expected = {30, 30};
  for (int p = 34; p <= 98; p += 4) expected.push_back(p);
  EXPECT_EQ(rec.Copy(rec.drawn), expected);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"start", "complete", "stop"}));
}

// While style 1 is selected, the frame at 60 is composed without a custom draw. Switching back to
// style 0 draws again at 70.
TEST_F(TransitionBoxTest, StyleChangedDuringTheRunDrawsTheNextFrame) {
  box->SetStyle(0);
  box->SetManual(true);
  LoadPicture(kNewPicture);
  Record();
  box->Execute();
  box->SetProgress(30);
  box->SetStyle(1);
  box->SetProgress(60);
  box->SetStyle(0);
  box->SetProgress(70);
  EXPECT_EQ(rec.Copy(rec.drawn), (std::vector<int>{30, 70}));
  EXPECT_EQ(rec.Copy(rec.frames), (std::vector<int>{30, 60, 70}));
  box->Stop();
}

// Switching to manual mid-run stops the worker from advancing, but the box stays busy until Stop
// is called.
TEST_F(TransitionBoxTest, SwitchingToManualKeepsTheRunBusyUntilStopped) {
  box->SetStyle(0);
  box->SetDelay(5);
  LoadPicture(kNewPicture);
  Record();
  box->Execute();
  ASSERT_TRUE(PumpUntil([&] { return rec.DrawCount() >= 2; }));
  box->SetManual(true);
  const size_t drawn = rec.DrawCount();
  PumpBriefly();
  EXPECT_TRUE(box->Busy());
  EXPECT_EQ(rec.DrawCount(), drawn);
  box->Stop();
  EXPECT_FALSE(box->Busy());
  EXPECT_EQ(rec.events, (std::vector<std::string>{"start", "stop"}));
}

// FFrame exists even while idle. Style 118 converts the work bitmaps to 32 bit only while a run is
// in progress, and then both FFrame and FNewPicture are converted.
TEST_F(TransitionBoxTest, StyleOfPixelEffectsMakesRunningWorkBitmaps32Bit) {
  LoadPicture(kNewPicture);
  box->SetStyle(118);  // idle: nothing to convert
  EXPECT_NE(box->FFrame->PixelFormat(), pf32bit);
  box->SetStyle(51);
  box->SetManual(true);
  box->Execute();
  EXPECT_NE(box->FFrame->PixelFormat(), pf32bit);
  box->SetStyle(118);
  EXPECT_EQ(box->FFrame->PixelFormat(), pf32bit);
  EXPECT_EQ(box->FNewPicture->PixelFormat(), pf32bit);
  box->Stop();
}

// ---- failures -----------------------------------------------------------------------

TEST_F(TransitionBoxTest, FailedFrameOnTheWorkerStillEndsAndTheNextRunCompletes) {
  // The draw at 40 throws on the worker. The run still ends with complete and stop, and no draw
  // follows the failed one.
  box->SetStyle(0);
  LoadPicture(kNewPicture);
  Record(40);
  ASSERT_NO_FATAL_FAILURE(RunToEnd());
  EXPECT_EQ(rec.Copy(rec.drawn), Multiples(4, 40, 4));
  EXPECT_EQ(rec.events, (std::vector<std::string>{"start", "complete", "stop"}));

  // Neither a reset paint event nor the clip the failed frame left may hold up the next run.
  LoadPicture(kOtherPicture);
  Record();
  rec.corners.clear();
  ASSERT_NO_FATAL_FAILURE(RunToEnd());
  EXPECT_EQ(rec.LastCorner(), kOtherPicture);
  // Three events from the failed run and three from this one, because rec.events is never cleared.
  EXPECT_EQ(rec.events.size(), 6u);
}

// Without a thread, the exception leaves Execute itself. Only the start event fired, yet the box
// is idle and its work bitmaps are freed, so the next Execute runs normally.
TEST_F(TransitionBoxTest, FailedFrameInThePumpingFormReachesTheCaller) {
  box->SetThreaded(false);
  box->SetStyle(0);
  LoadPicture(kNewPicture);
  Record(40);
  EXPECT_THROW(box->Execute(), std::runtime_error);
  EXPECT_FALSE(box->Busy());
  EXPECT_EQ(box->FNewPicture, nullptr);
  EXPECT_EQ(rec.events, std::vector<std::string>{"start"});

  LoadPicture(kOtherPicture);
  Record();
  rec.corners.clear();
  box->Execute();
  EXPECT_EQ(rec.LastCorner(), kOtherPicture);
}

// Execute is ignored with no picture or an empty one, and also while a run is already busy. Each
// ignored call fires no event.
TEST_F(TransitionBoxTest, ExecuteWithoutAPictureOrWhileBusyIsIgnored) {
  Record();
  box->Execute();
  EXPECT_FALSE(box->Busy());
  const TBitmap empty;
  box->Picture().Assign(&empty);
  box->Execute();
  EXPECT_FALSE(box->Busy());
  EXPECT_TRUE(rec.events.empty());

  box->SetManual(true);
  LoadPicture(kNewPicture);
  box->Execute();
  box->Execute();
  EXPECT_EQ(rec.events, std::vector<std::string>{"start"});
  box->Stop();
}

// ---- the end message -------------------------------------------------------------------

// A hidden box has nothing to paint, so its worker runs to the end on its own;
// the transition ends only when the main thread takes the posted message.
TEST_F(TransitionBoxTest, WorkerPostsItsEndAsWmUserPlusOne) {
  // PeekMessage removes only WM_USER + 1 for the box's window, so nothing else dispatches it. The
  // box stays busy, with all 24 draws done, until the message is dispatched by hand.
  box->Hide();
  box->SetStyle(0);
  LoadPicture(kNewPicture);
  Record();
  box->Execute();
  const HWND window = box->Handle();
  MSG msg;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!PeekMessage(msg, window, WM_USER + 1, WM_USER + 1, PM_REMOVE)) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline);
    EXPECT_TRUE(box->Busy());
    Sleep(1);
  }
  EXPECT_EQ(msg.wParam, 0u);
  EXPECT_EQ(msg.lParam, 0);
  EXPECT_TRUE(box->Busy());
  EXPECT_EQ(rec.DrawCount(), 24u);
  DispatchMessage(msg);
  EXPECT_FALSE(box->Busy());
  EXPECT_EQ(rec.events, (std::vector<std::string>{"start", "complete", "stop"}));
}

// WM_USER + 1 is ignored both when idle and during a manual run that has not finished.
TEST_F(TransitionBoxTest, StrayEndMessageIsIgnored) {
  Record();
  SendMessage(box->Handle(), WM_USER + 1, 0, 0);
  EXPECT_TRUE(rec.events.empty());
  box->SetManual(true);
  LoadPicture(kNewPicture);
  box->Execute();
  SendMessage(box->Handle(), WM_USER + 1, 0, 0);
  EXPECT_TRUE(box->Busy());
  box->Stop();
}

// ---- sizing and geometry ------------------------------------------------------------------

TEST_F(TransitionBoxTest, AutoSizeFollowsThePictureAsAlignAllows) {
  struct Case {
    TAlign align;
    int width, height;
  };
  // Each case starts from a 50 by 50 box with no alignment. The alignment decides which sides
  // follow the 20 by 10 picture: alTop keeps the parent's width, alLeft keeps its height, and
  // alClient keeps both.
  const Case cases[] = {{alNone, 20, 10}, {alTop, 300, 10}, {alLeft, 20, 200}, {alClient, 300, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.align);
    box->SetAlign(alNone);
    box->SetBounds(0, 0, 50, 50);
    box->SetAlign(c.align);
    LoadPicture(kNewPicture, 20, 10);
    PumpBriefly();
    EXPECT_EQ(box->ClientWidth(), c.width);
    EXPECT_EQ(box->ClientHeight(), c.height);
  }
}

// Clearing the picture fires OnChange once and empties the box, but keeps the size the last
// picture gave it.
TEST_F(TransitionBoxTest, ClearingThePictureFiresOnChangeAndKeepsTheSize) {
  LoadPicture(kNewPicture, 20, 10);
  int changes = 0;
  box->OnChange = [&](TObject*) { ++changes; };
  box->SetPicture(nullptr);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(box->Empty());
  EXPECT_EQ(box->ClientWidth(), 20);
  EXPECT_EQ(box->ClientHeight(), 10);
}

TEST(TransitionBoxFitRectTest, LargestCentredRectangleOfTheSourceShape) {
  struct Case {
    TRect source, target, fitted;
  };
  // 400 by 300 in 200 by 200 scales by one half to 200 by 150, centred at top 25. 2 by 1 in 5 by 5
  // gives height 3 at top (5 − 3) div 2 = 1. A 0 by 0 source counts as 1 by 1, so it fills the
  // square.
  const Case cases[] = {
      {Rect(0, 0, 400, 300), Rect(0, 0, 200, 200), Rect(0, 25, 200, 175)},
      {Rect(0, 0, 300, 400), Rect(0, 0, 200, 200), Rect(25, 0, 175, 200)},
      {Rect(0, 0, 2, 1), Rect(0, 0, 5, 5), Rect(0, 1, 5, 4)},  // 2.5 rounds away from zero
      {Rect(0, 0, 10, 10), Rect(5, 5, 25, 25), Rect(5, 5, 25, 25)},
      {Rect(0, 0, 0, 0), Rect(0, 0, 5, 5), Rect(0, 0, 5, 5)},  // a zero side counts as 1
  };
  for (const Case& c : cases) {
    const TRect fitted = FitRect(c.source, c.target);
    EXPECT_EQ(fitted, c.fitted) << fitted.Left << "," << fitted.Top << "," << fitted.Right << "," << fitted.Bottom;
  }
}

// A 13 by 13 picture centred in 10 by 10 has offset (10 − 13) / 2 = −1.5, truncated to −1, so the
// frame runs from −1 to 12.
TEST_F(TransitionBoxTest, CentredFrameLargerThanTheClientTruncatesItsOffset) {
  box->SetAutoSize(false);
  box->SetBounds(0, 0, 10, 10);
  box->SetCenter(true);
  box->SetManual(true);
  LoadPicture(kNewPicture, 13, 13);
  box->Execute();
  EXPECT_EQ(box->FPicRect, Rect(-1, -1, 12, 12));
  box->Stop();
}

// The frame's rectangle, mapped to the client, is what the window is asked to paint.
TEST_F(TransitionBoxTest, FrameInvalidatesItsRectangleInClientCoordinates) {
  struct Case {
    bool stretch, fine;
    int pictureW, pictureH;
    TRect expected;
  };
  // With StretchFine, the invalidated area matches the fitted rectangles of the FitRect cases.
  // Without it, the picture is stretched over the whole 200 by 200 client.
  const Case cases[] = {
      {true, true, 400, 300, Rect(0, 25, 200, 175)},
      {true, true, 2, 1, Rect(0, 1, 5, 4)},
      {true, false, 400, 300, Rect(0, 0, 200, 200)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pictureW);
    const int side = c.pictureW == 2 ? 5 : 200;
    box->SetAutoSize(false);
    box->SetBounds(0, 0, side, side);
    box->SetStretch(c.stretch);
    box->SetStretchFine(c.fine);
    box->SetManual(true);
    box->SetStyle(0);
    LoadPicture(kNewPicture, c.pictureW, c.pictureH);
    PumpBriefly();
    TRect invalidated;
    // Read inside the frame handler, so the update area is the one this frame just asked for,
    // before any paint clears it.
    box->OnAfterNewFrame = [&](TObject*, TBitmap&, TBitmap&) { GetUpdateRect(box->Handle(), &invalidated, false); };
    box->Execute();
    box->SetProgress(50);
    EXPECT_EQ(invalidated, c.expected);
    box->Stop();
  }
}

// ---- painting ---------------------------------------------------------------------------

TEST_F(TransitionBoxTest, PaintDrawsTheBackgroundPictureAsItsModeSays) {
  struct Case {
    TBackgroundMode mode;
    TColor at00, at33, at66, at77, at99;
  };
  const TColor bg = kBackground, pic = kOtherPicture;
  // A 4 by 4 tile centred in 10 by 10 covers 3 to 6, so (3,3) and (6,6) show the tile while (0,0),
  // (7,7) and (9,9) show the box colour. Tiled and stretched modes cover every pixel.
  const Case cases[] = {
      {bmNone, bg, bg, bg, bg, bg},
      {bmCentered, bg, pic, pic, bg, bg},  // (10 - 4) div 2 = 3
      {bmTiled, pic, pic, pic, pic, pic},
      {bmStretched, pic, pic, pic, pic, pic},
  };
  box->SetAutoSize(false);
  box->SetBounds(0, 0, 10, 10);
  const TBitmap tile = SolidBitmap(4, 4, kOtherPicture);
  box->BgPicture().Assign(&tile);
  TBitmap shot;
  shot.SetSize(10, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    box->SetBgMode(c.mode);
    box->PaintTo(shot.Canvas(), 0, 0);
    EXPECT_EQ(shot.Canvas().Pixels(0, 0), c.at00);
    EXPECT_EQ(shot.Canvas().Pixels(3, 3), c.at33);
    EXPECT_EQ(shot.Canvas().Pixels(6, 6), c.at66);
    EXPECT_EQ(shot.Canvas().Pixels(7, 7), c.at77);
    EXPECT_EQ(shot.Canvas().Pixels(9, 9), c.at99);
  }
}

// The background tile sits centred at 3 to 6. The 2 by 2 picture's frame covers (1,1), outside the
// tile. After Clear, only the box colour remains there.
TEST_F(TransitionBoxTest, PaintComposesBackgroundAndFrame) {
  box->SetAutoSize(false);
  box->SetBounds(0, 0, 10, 10);
  box->SetBgMode(bmCentered);
  const TBitmap bg = SolidBitmap(4, 4, kOtherPicture);
  box->BgPicture().Assign(&bg);
  TBitmap shot;
  shot.SetSize(10, 10);

  box->SetStep(100);
  LoadPicture(kNewPicture, 2, 2);
  ASSERT_NO_FATAL_FAILURE(RunToEnd());
  box->PaintTo(shot.Canvas(), 0, 0);
  EXPECT_EQ(shot.Canvas().Pixels(1, 1), kNewPicture);
  EXPECT_EQ(shot.Canvas().Pixels(3, 3), kOtherPicture);

  box->Clear();
  box->PaintTo(shot.Canvas(), 0, 0);
  EXPECT_EQ(shot.Canvas().Pixels(1, 1), kBackground);
}

// ---- what reaches the window system ---------------------------------------------------

TBitmap Pattern(int width, int height, uint32_t salt) {
  // Each pixel is derived from x, y and salt, so different salts give different patterns. The mask
  // keeps only the low 24 bits, so the top byte never takes part in a comparison.
  TBitmap bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bitmap.ScanLine(y)[x] = (static_cast<uint32_t>(x * 7 + y * 13) * 2654435761u ^ salt) & 0x00FFFFFFu;
  return bitmap;
}

// The box's pixels as the window system holds them, read back from the screen.
TBitmap Grabbed(TWinControl& control) {
  // Maps the box's origin into its top-level window, grabs that area from the screen and masks
  // each pixel to 24 bits, so only colour is compared.
  QWidget* window = control.Widget()->window();
  const QPoint at = control.Widget()->mapTo(window, QPoint(0, 0));
  const QImage image = window->screen()
                           ->grabWindow(window->winId(), at.x(), at.y(), control.Width(), control.Height())
                           .toImage()
                           .convertToFormat(QImage::Format_RGB32);
  TBitmap bitmap(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) bitmap.ScanLine(y)[x] = image.pixel(x, y) & 0x00FFFFFFu;
  return bitmap;
}

// For each style, the first pattern is run to 100 and stopped, so it becomes the old screen of the
// second run. Each manual frame is then compared with what the harness composes from the same old
// screen and picture.
TEST_F(TransitionBoxTest, WindowSystemReceivesExactlyTheFrameTheEffectDrew) {
  constexpr int W = 64, H = 40;
  box->SetManual(true);
  box->SetStep(5);
  const TBitmap first = Pattern(W, H, 0x123456), second = Pattern(W, H, 0xA5C3E1);
  for (int style : {3, 62, 118, 130, 149}) {
    SCOPED_TRACE(style);
    box->SetStyle(style);
    box->Picture().Assign(&first);
    box->Execute();
    box->SetProgress(100);
    box->Stop();
    box->Picture().Assign(&second);
    box->Execute();
    for (int p : {25, 60, 95}) {
      SCOPED_TRACE(p);
      box->SetProgress(p);
      // The composition works on a copy of FNewPicture, leaving the box's own picture as it is.
      TBitmap expected(W, H), picture(*box->FNewPicture);
      effecttest::ComposeLikeDriver(style, expected, *box->FOldScreen, picture, 5, p);
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) expected.ScanLine(y)[x] &= 0x00FFFFFFu;
      EXPECT_TRUE(effecttest::FramesEqual(Grabbed(*box), expected));
    }
    box->Stop();
  }
}

// A transition starts from what the window shows where the picture comes in:
// the background around the last frame as well as the frame, also after only
// part of the window was painted again.
TEST_F(TransitionBoxTest, SnapshotIsWhatTheWindowShowsWhereThePictureComesIn) {
  // The first picture is centred in a patterned background. Only part of the window is then
  // repainted before the grab, and the larger second picture must start from the grabbed pixels
  // under its own rectangle.
  box->SetAutoSize(false);
  box->SetBounds(0, 0, 120, 80);
  box->SetCenter(true);
  box->SetManual(true);
  const TBitmap tile = Pattern(16, 16, 0x2468AC);
  box->BgPicture().Assign(&tile);
  const TBitmap first = Pattern(64, 40, 0x123456), second = Pattern(96, 60, 0xA5C3E1);
  box->Picture().Assign(&first);
  box->Execute();
  box->SetProgress(100);
  box->Stop();
  const TRect part = Rect(10, 10, 50, 30);
  InvalidateRect(box->Handle(), &part, false);
  UpdateWindow(box->Handle());
  const TBitmap shown = Grabbed(*box);

  box->Picture().Assign(&second);
  box->Execute();
  const TRect at = box->FPicRect;
  TBitmap expected(at.Width(), at.Height());
  BitBlt(expected.Canvas(), 0, 0, at.Width(), at.Height(), shown.Canvas(), at.Left, at.Top, SRCCOPY);
  EXPECT_TRUE(effecttest::FramesEqual(*box->FOldScreen, expected));
  box->Stop();
}

}  // namespace
