/*
 * Tests the window-message layer that controls sit on: posting, peeking, sending and dispatching
 * to per-control handles, window creation with WM_SIZE, and how throws inside event handlers are
 * reported. Recorder and SizeWatcher override WndProc to log what arrives. The Boxes fixture
 * installs a message box hook that records each request and answers IDOK, so error reports are
 * checked without a dialog. The last tests cover what a form's parts see while it is freed, and
 * ShowCursor's counter.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/SysUtils.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "tests/platform/forms/Pump.h"

namespace {

using Log = std::vector<std::pair<char, UINT>>;

// Records every message from WM_USER up, tagged with its one-letter name, and answers it with
// twice its wParam without calling the base handler; lower messages go to the base so the control
// still works.
class Recorder : public TCustomControl {
 public:
  Recorder(TComponent* owner, TWinControl* parent, char name, Log& log) : TCustomControl(owner), name_(name), log_(log) {
    SetParent(parent);
  }

 protected:
  void WndProc(TMessage& m) override {
    if (m.Msg >= WM_USER) {
      log_.emplace_back(name_, m.Msg);
      m.Result = static_cast<LRESULT>(m.WParam) * 2;
      return;
    }
    TCustomControl::WndProc(m);
  }

 private:
  char name_;
  Log& log_;
};

struct Fixture : ::testing::Test {
  std::unique_ptr<TForm> form{TForm::Create<TForm>(nullptr)};
  Log log;
  // Both recorders take the form as owner and parent, so the form frees them; log is declared
  // before them because they keep a reference to it.
  Recorder* a = new Recorder(form.get(), form.get(), 'a', log);  // owned by the form
  Recorder* b = new Recorder(form.get(), form.get(), 'b', log);
};

using PostedMessages = Fixture;

TEST_F(PostedMessages, ArriveInTheOrderPosted) {
  // Odd numbers go to a and even ones to b, so the expected log shows one queue kept in posting
  // order across both windows.
  for (UINT i = 1; i <= 5; ++i) EXPECT_TRUE(PostMessage(i % 2 ? a->Handle() : b->Handle(), WM_USER + i, 0, 0));
  EXPECT_TRUE(PumpUntil([&] { return log.size() == 5; }));
  EXPECT_EQ(log, (Log{{'a', WM_USER + 1}, {'b', WM_USER + 2}, {'a', WM_USER + 3}, {'b', WM_USER + 4}, {'a', WM_USER + 5}}));
}

TEST_F(PostedMessages, PeekTakesOnlyWhatMatchesWindowAndNumber) {
  PostMessage(a->Handle(), WM_USER + 1, 0, 0);
  PostMessage(b->Handle(), WM_USER + 1, 0, 0);
  PostMessage(a->Handle(), WM_USER + 2, 7, 0);
  MSG msg;
  // b has no WM_USER + 2 waiting, so this finds nothing. PM_NOREMOVE then sees a's message and
  // leaves it, PM_REMOVE takes it, and dispatching it by hand returns Recorder's result, 7 * 2 =
  // 14. The two WM_USER + 1 messages stay queued and arrive later, in posted order, after the one
  // dispatched here.
  EXPECT_FALSE(PeekMessage(msg, b->Handle(), WM_USER + 2, WM_USER + 2, PM_REMOVE));
  ASSERT_TRUE(PeekMessage(msg, a->Handle(), WM_USER + 2, WM_USER + 2, PM_NOREMOVE));
  ASSERT_TRUE(PeekMessage(msg, a->Handle(), WM_USER + 2, WM_USER + 2, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, a->Handle());
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_EQ(DispatchMessage(msg), 14);
  EXPECT_FALSE(PeekMessage(msg, a->Handle(), WM_USER + 2, WM_USER + 2, PM_REMOVE));
  EXPECT_TRUE(PumpUntil([&] { return log.size() == 3; }));
  EXPECT_EQ(log, (Log{{'a', WM_USER + 2}, {'a', WM_USER + 1}, {'b', WM_USER + 1}}));
}

TEST_F(PostedMessages, SendCallsTheHandlerAtOnce) {
  // SendMessage runs the handler before returning and hands back its result, 21 * 2 = 42; the log
  // is filled without pumping.
  EXPECT_EQ(SendMessage(a->Handle(), WM_USER + 1, 21, 0), 42);
  EXPECT_EQ(log, (Log{{'a', WM_USER + 1}}));
}

TEST_F(PostedMessages, AWindowThatIsGoneGetsNothing) {
  // The handle is kept for use after b is deleted: the message already queued for it is dropped,
  // and posting to it, or to an arbitrary handle value, fails.
  const HWND h = b->Handle();
  PostMessage(h, WM_USER + 1, 0, 0);
  delete b;
  PumpFor(30);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(PostMessage(h, WM_USER + 1, 0, 0));
  EXPECT_FALSE(PostMessage(0x7FFFFFF0, WM_USER + 1, 0, 0));
}

TEST(Handles, AControlWithoutParentHasNoWindow) {
  // Without a parent no handle exists until one is asked for; HandleNeeded then throws
  // EInvalidOperation, whose text names the control by the name set here.
  TCustomControl lone(nullptr);
  lone.SetName("Lone");
  EXPECT_FALSE(lone.HandleAllocated());
  try {
    lone.HandleNeeded();
    FAIL() << "no error";
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Control 'Lone' has no parent window");
  }
}

class SizeWatcher : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  std::vector<std::pair<int, int>> sizes;

 protected:
  void WndProc(TMessage& m) override {
    // The new size comes packed in lParam, width in the low word and height in the high word.
    if (m.Msg == WM_SIZE) sizes.emplace_back(LOWORD(m.LParam), HIWORD(m.LParam));
    TCustomControl::WndProc(m);
  }
};

TEST(Handles, SizeIsSentWhenTheWindowIsMadeAndOnEachChange) {
  std::unique_ptr<TForm> form(TForm::Create<TForm>(nullptr));
  auto* w = new SizeWatcher(form.get());
  // Bounds and parent set before the handle exists send nothing. Making the handle sends 30x20,
  // widening to 40 sends 40x20, and moving left sends no WM_SIZE.
  w->SetBounds(0, 0, 30, 20);
  w->SetParent(form.get());
  EXPECT_TRUE(w->sizes.empty());
  w->HandleNeeded();
  w->SetWidth(40);
  w->SetLeft(5);  // a move alone sends nothing
  EXPECT_EQ(w->sizes, (std::vector<std::pair<int, int>>{{30, 20}, {40, 20}}));
}

// ---- failures in handlers -------------------------------------------------

struct Boxes : ::testing::Test {
  // Every request the box hook receives, kept whole so tests can check text, caption and flags.
  std::vector<TMessageBoxRequest> shown;
  void SetUp() override {
    SetMessageBoxHook([this](const TMessageBoxRequest& r) {
      shown.push_back(r);
      return IDOK;
    });
  }
  void TearDown() override { SetMessageBoxHook(nullptr); }
};

TEST_F(Boxes, AFailingTimerHandlerIsReportedAndTheProgramGoesOn) {
  Application->SetTitle("Drowsel");
  TTimer timer(nullptr);
  timer.SetInterval(5);
  int calls = 0;
  // Only the first call throws. The timer must keep firing to three calls, and exactly one box
  // must be shown, captioned with the application title, with MB_OK | MB_ICONERROR and a full stop
  // added to the text.
  timer.OnTimer = [&](TObject*) {
    if (++calls == 1) throw Exception("Bad picture");
  };
  EXPECT_TRUE(PumpUntil([&] { return calls >= 3; }));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, "Bad picture.");
  EXPECT_EQ(shown[0].Caption, "Drowsel");
  EXPECT_EQ(shown[0].Flags, MB_OK | MB_ICONERROR);
}

class FailingForm : public TForm {
 public:
  explicit FailingForm(TComponent* owner) : TForm(owner) {
    // The throw from OnCreate is reported in one box, and TForm::Create still returns the form.
    OnCreate = [](TObject*) { throw EConvertError("'x' is not a valid integer value"); };
  }
};

TEST_F(Boxes, AFormWhoseCreationFailedIsStillMade) {
  std::unique_ptr<FailingForm> form(TForm::Create<FailingForm>(nullptr));
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, "'x' is not a valid integer value.");
}

TEST_F(Boxes, AFailingShowHandlerIsReportedAndTheFormStillShows) {
  std::unique_ptr<TForm> form(TForm::Create<TForm>(nullptr));
  form->OnShow = [](TObject*) { throw Exception("No mask"); };
  form->Show();
  EXPECT_TRUE(form->Visible());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, "No mask.");
}

TEST_F(Boxes, AFailedStartUpEndsWithApplicationErrorAndCodeOne) {
  // A start-up body that throws makes RunStartUp return 1 and show one box captioned "Application
  // Error"; one that returns normally gives 0 and adds no box.
  EXPECT_EQ(RunStartUp([] { throw EFOpenError("Cannot open file \"a\". No such file"); }), 1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Caption, "Application Error");
  EXPECT_EQ(shown[0].Text, "Cannot open file \"a\". No such file.");
  EXPECT_EQ(RunStartUp([] {}), 0);
  EXPECT_EQ(shown.size(), 1u);
}

TEST_F(Boxes, RunEndsWhenTheMainFormCloses) {
  const int code = RunStartUp([] {
    TForm* main = nullptr;
    // The first form made this way becomes MainForm. The closer timer it owns closes it after 20
    // ms, which ends Run with the form hidden.
    Application->CreateForm(main);
    EXPECT_EQ(Application->MainForm(), main);
    TTimer* closer = new TTimer(main);
    closer->SetInterval(20);
    closer->OnTimer = [main](TObject*) { main->Close(); };
    Application->Run();
    EXPECT_FALSE(main->Visible());
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(shown.empty());
}

}  // namespace

namespace {

// What a form's parts see while it is freed.
class Watched : public TCustomControl {
 public:
  Watched(TComponent* owner, std::vector<std::string>& log) : TCustomControl(owner), log_(log) {}

 protected:
  void WndProc(TMessage& m) override {
    if (m.Msg == WM_DESTROY) log_.push_back("box destroy");
    TCustomControl::WndProc(m);
  }

 private:
  std::vector<std::string>& log_;
};

class WatchedForm : public TForm {
 public:
  explicit WatchedForm(TComponent* owner) : TForm(owner) {}
  std::vector<std::string>* log = nullptr;
  std::string member = "still here";
  // log must be set before Build, since the Watched control takes *log. OnDestroy reads member, a
  // field of this derived class, so its entry shows the derived part still stands; the test
  // expects it before the child's WM_DESTROY.
  void Build() {
    box = new Watched(this, *log);
    box->SetParent(this);
    box->HandleNeeded();
    OnDestroy = [this](TObject*) { log->push_back("OnDestroy: " + member); };
  }
  Watched* box = nullptr;
};

TEST(Freeing, OnDestroyAndWmDestroyReachTheDerivedClassWhileItStands) {
  std::vector<std::string> log;
  auto* form = TForm::Create<WatchedForm>(nullptr);
  form->log = &log;
  form->Build();
  form->Free();
  EXPECT_EQ(log, (std::vector<std::string>{"OnDestroy: still here", "box destroy"}));
}

TEST(Cursor, ShowCursorCounts) {
  // ShowCursor returns the counter after its change, so one less than the first result is the
  // count before the test. If that count is 0, the calls return 1, 0, -1 and 0, and the changes
  // +1, -1, -1, +1 leave the counter where it began.
  const int start = ShowCursor(true) - 1;
  EXPECT_EQ(ShowCursor(false), start);
  EXPECT_EQ(ShowCursor(false), start - 1);
  EXPECT_EQ(ShowCursor(true), start);
}

}  // namespace
