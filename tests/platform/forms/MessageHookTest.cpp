/*
 * Checks Application->OnMessage, the application-wide hook, against the message path of a form's
 * controls. Each test's fixture shows a 100x100 form holding a Target control. Input is pushed to
 * Target synchronously with sendEvent, while posted messages and timer ticks are pumped through
 * Pump.h. The hook and Target append to one shared log, so the order of "hook" and "control"
 * entries shows which saw a message first. The hook also copies every MSG into seen and reports a
 * message as handled when it equals handledMessage; later tests install their own hooks to probe
 * modal loops, message boxes, the message filter and a hook that throws.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/SysUtils.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "tests/platform/forms/Pump.h"

namespace {

using Log = std::vector<std::string>;

// Formats a message number as lower-case hex with no prefix, the form used in every log entry;
// WM_USER + 1, for example, becomes "401". The 16-byte buffer holds any 32-bit value in at most
// eight digits plus the terminator.
std::string Hex(UINT message) {
  char text[16];
  snprintf(text, sizeof text, "%x", message);
  return text;
}

// Selects the messages Target logs: the key range from WM_KEYDOWN to WM_SYSKEYDOWN, the mouse
// range up to WM_MOUSEWHEEL, and user messages from WM_USER up to CM_BASE. WM_TIMER lies outside
// all three, so timer ticks reach the log only through the hook.
bool IsInputOrOwn(UINT m) {
  return (m >= WM_KEYDOWN && m <= WM_SYSKEYDOWN) || (m >= WM_MOUSEMOVE && m <= WM_MOUSEWHEEL) || (m >= WM_USER && m < CM_BASE);
}

// Writes the input and the posted messages that reach its handler.
class Target : public TCustomControl {
 public:
  // The parent goes both to the base constructor and to SetParent, so the form owns the control
  // and also hosts its window; the 50x50 bounds cover the point (5, 6) that Mouse uses.
  Target(TWinControl* parent, Log& log) : TCustomControl(parent), log_(log) {
    SetParent(parent);
    SetBounds(0, 0, 50, 50);
  }

 protected:
  // Logs before handing the message to the base class, so a "control" entry proves the message
  // reached this handler; when the hook stops the dispatch, nothing is added here.
  void WndProc(TMessage& m) override {
    if (IsInputOrOwn(m.Msg)) log_.push_back("control " + Hex(m.Msg));
    TCustomControl::WndProc(m);
  }

 private:
  Log& log_;
};

struct MessageHook : ::testing::Test {
  void SetUp() override {
    form->SetBounds(0, 0, 100, 100);
    form->Show();
    // Handled is set only when handledMessage holds a value equal to this message; while it is
    // empty the comparison is false and every message goes on to its window.
    Application->OnMessage = [this](MSG& msg, bool& handled) {
      seen.push_back(msg);
      log.push_back("hook " + Hex(msg.message));
      handled = handledMessage == msg.message;
    };
  }
  // Clears the hook so no later test calls into this fixture's captured this after the fixture is
  // gone.
  void TearDown() override { Application->OnMessage = nullptr; }

  // sendEvent delivers at once, so the hook and the control have both run when Send returns, and
  // tests read the log without pumping.
  void Send(QEvent&& event) { QCoreApplication::sendEvent(target->Widget(), &event); }

  std::unique_ptr<TForm> form{TForm::Create<TForm>(nullptr)};
  Log log;
  std::vector<MSG> seen;
  std::optional<UINT> handledMessage;  // the hook sets Handled for this one
  // Initialised last, since members are built in declaration order and Target's constructor needs
  // the form and the log already made.
  Target* target = new Target(form.get(), log);  // owned by the form
};

// Both positions are (5, 6), inside the target's bounds. The button counts as held only for a
// press, so a release reports no held buttons.
QMouseEvent Mouse(QEvent::Type type, Qt::MouseButton button, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  const QPointF at(5, 6);
  const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
  return QMouseEvent(type, at, at, button, held, mods);
}

// Every key is A; the text decides whether a character message follows. The cases pair a non-empty
// text with a plain press and an empty one with Alt.
QKeyEvent Key(QEvent::Type type, Qt::KeyboardModifiers mods, const QString& text) {
  return QKeyEvent(type, Qt::Key_A, mods, text);
}

struct InputCase {
  const char* name;
  std::function<void(MessageHook&)> deliver;
  Log expected;
};

TEST_F(MessageHook, InputReachesTheHookBeforeTheControlsHandler) {
  // Each expected log pairs a hook entry with a control entry for every message, hook first. A
  // plain key press with text yields two messages, the key-down and a character message, and both
  // pass through hook and control. The wheel case expects only the hook's entry.
  const std::vector<InputCase> cases = {
      {"left press", [](MessageHook& t) { t.Send(Mouse(QEvent::MouseButtonPress, Qt::LeftButton)); },
       {"hook 201", "control 201"}},
      {"right release", [](MessageHook& t) { t.Send(Mouse(QEvent::MouseButtonRelease, Qt::RightButton)); },
       {"hook 205", "control 205"}},
      {"middle press", [](MessageHook& t) { t.Send(Mouse(QEvent::MouseButtonPress, Qt::MiddleButton)); },
       {"hook 207", "control 207"}},
      {"move", [](MessageHook& t) { t.Send(Mouse(QEvent::MouseMove, Qt::NoButton)); }, {"hook 200", "control 200"}},
      {"key with its character",
       [](MessageHook& t) { t.Send(Key(QEvent::KeyPress, Qt::NoModifier, "a")); },
       {"hook 100", "control 100", "hook 102", "control 102"}},
      {"key with Alt", [](MessageHook& t) { t.Send(Key(QEvent::KeyPress, Qt::AltModifier, "")); },
       {"hook 104", "control 104"}},
      {"key up", [](MessageHook& t) { t.Send(Key(QEvent::KeyRelease, Qt::NoModifier, "a")); },
       {"hook 101", "control 101"}},
      {"wheel",
       [](MessageHook& t) {
         t.Send(QWheelEvent(QPointF(5, 6), QPointF(5, 6), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                            Qt::NoScrollPhase, false));
       },
       {"hook 20a"}},
  };
  // Log and seen are cleared before every case so each comparison covers that input alone, and
  // every recorded MSG must name the target's handle.
  for (const InputCase& c : cases) {
    log.clear();
    seen.clear();
    c.deliver(*this);
    EXPECT_EQ(log, c.expected) << c.name;
    for (const MSG& m : seen) EXPECT_EQ(m.hwnd, target->Handle()) << c.name;
  }
}

TEST_F(MessageHook, MouseInputCarriesItsPlaceAndButtons) {
  // Shift held with a left press: wParam must carry both MK flags, and lParam the point (5, 6)
  // that GET_X_LPARAM and GET_Y_LPARAM unpack; exactly one MSG may pass the hook.
  Send(Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::ShiftModifier));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].wParam, MK_LBUTTON | MK_SHIFT);
  EXPECT_EQ(GET_X_LPARAM(seen[0].lParam), 5);
  EXPECT_EQ(GET_Y_LPARAM(seen[0].lParam), 6);
}

TEST_F(MessageHook, PostedMessagesAndTimerTicksPassThroughIt) {
  ASSERT_TRUE(PostMessage(target->Handle(), WM_USER + 1, 7, 8));
  // Two entries are awaited because the hook and the control each add one; wParam 7 and lParam 8
  // must reach the hook unchanged.
  ASSERT_TRUE(PumpUntil([&] { return log.size() >= 2; }));
  EXPECT_EQ(log, (Log{"hook 401", "control 401"}));
  EXPECT_EQ(seen[0].hwnd, target->Handle());
  EXPECT_EQ(seen[0].wParam, 7u);
  EXPECT_EQ(seen[0].lParam, 8);

  log.clear();
  seen.clear();
  // The timer disables itself in its first tick, so the pump stops after exactly one tick. "hook
  // 113" ahead of "timer" shows the tick passes the hook before OnTimer runs, and its MSG names
  // the timer's own handle with wParam 1.
  TTimer timer(nullptr);
  timer.SetInterval(10);
  timer.OnTimer = [&](TObject*) {
    timer.SetEnabled(false);
    log.push_back("timer");
  };
  ASSERT_TRUE(PumpUntil([&] { return !timer.Enabled(); }));
  EXPECT_EQ(log, (Log{"hook 113", "timer"}));
  EXPECT_EQ(seen[0].hwnd, timer.Handle());
  EXPECT_EQ(seen[0].wParam, 1u);
}

TEST_F(MessageHook, HandledStopsTheDispatch) {
  struct HandledCase {
    const char* name;
    UINT message;
    std::function<void(MessageHook&)> deliver;
  };
  // Each case sets handledMessage to the message it then delivers, so the log must hold only the
  // hook's entry. In the posted case the pump waits for that entry and then runs 20 ms more,
  // giving the control time to log if the dispatch had gone on.
  const std::vector<HandledCase> cases = {
      {"press", WM_LBUTTONDOWN, [](MessageHook& t) { t.Send(Mouse(QEvent::MouseButtonPress, Qt::LeftButton)); }},
      {"key", WM_KEYDOWN, [](MessageHook& t) { t.Send(Key(QEvent::KeyPress, Qt::NoModifier, "a")); }},
      {"posted", WM_USER + 2,
       [](MessageHook& t) {
         PostMessage(t.target->Handle(), WM_USER + 2, 0, 0);
         PumpUntil([&] { return !t.log.empty(); });
         PumpFor(20);
       }},
  };
  for (const HandledCase& c : cases) {
    log.clear();
    handledMessage = c.message;
    c.deliver(*this);
    EXPECT_EQ(log, (Log{"hook " + Hex(c.message)})) << c.name;
  }

  int ticks = 0, fired = 0;
  TTimer timer(nullptr);
  timer.SetInterval(5);
  timer.OnTimer = [&](TObject*) { ++fired; };
  // The hook is replaced here: it counts this timer's ticks and marks every WM_TIMER handled, so
  // after three ticks OnTimer must still never have fired.
  Application->OnMessage = [&](MSG& msg, bool& handled) {
    ticks += msg.message == WM_TIMER && msg.hwnd == timer.Handle();
    handled = msg.message == WM_TIMER;
  };
  EXPECT_TRUE(PumpUntil([&] { return ticks >= 3; }));
  EXPECT_EQ(fired, 0);
}

TEST_F(MessageHook, RunsInsideShowModal) {
  std::unique_ptr<TForm> dialog(TForm::Create<TForm>(nullptr));
  TTimer starter(nullptr);
  starter.SetInterval(10);
  const uint32_t start = GetTickCount();
  // The starter's ticks pass the hook inside the dialog's modal loop. It posts WM_USER + 3 only
  // while the log is exactly its first tick, so that message is posted once. The hook ends the
  // loop with mrOk when it sees it; after 5 s the starter ends it with mrAbort, failing the test.
  starter.OnTimer = [&](TObject*) {
    if (log == Log{"hook 113"}) PostMessage(target->Handle(), WM_USER + 3, 0, 0);
    if (GetTickCount() - start > 5000) dialog->SetModalResult(mrAbort);
  };
  Application->OnMessage = [&](MSG& msg, bool&) {
    log.push_back("hook " + Hex(msg.message));
    if (msg.message == WM_USER + 3) dialog->SetModalResult(mrOk);
  };
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "hook 113");
  EXPECT_EQ(std::count(log.begin(), log.end(), "hook 403"), 1);
}

TEST_F(MessageHook, IsNotCalledInsideAMessageBox) {
  int hookedInBox = 0, ticksInBox = 0;
  TTimer closer(nullptr);
  closer.SetInterval(10);
  const uint32_t start = GetTickCount();
  // Counts ticks only while a QMessageBox is the active modal widget and closes the box after
  // three, or after 5 s. The hook counts its calls while a box is up and must count none, though
  // the ticks ran inside the box.
  closer.OnTimer = [&](TObject*) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box) ++ticksInBox;
    if (box && (ticksInBox >= 3 || GetTickCount() - start > 5000)) box->done(QMessageBox::Ok);
  };
  Application->OnMessage = [&](MSG&, bool&) {
    hookedInBox += qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
  };
  EXPECT_EQ(MessageBox(0, "Wait", "Information", MB_OK), IDOK);
  EXPECT_EQ(ticksInBox, 3);
  EXPECT_EQ(hookedInBox, 0);
}

// The box's owner sees its loop through the filter, and ends the program
// from there: the box goes with it.
TEST_F(MessageHook, TheFilterSeesAMessageBoxLoopAndTheBoxEndsWithTheProgram) {
  // Runs twice: with byKey the typist posts a key press to the open box; without it nothing is
  // typed and the box is left to idle. The typist disables itself on its first tick, which is why
  // the filter sees exactly one "filter 113".
  for (const bool byKey : {true, false}) {
    Log seen;
    int hookedInBox = 0, idle = 0;
    TTimer typist(nullptr);
    typist.SetInterval(20);
    typist.OnTimer = [&](TObject*) {
      typist.SetEnabled(false);
      QWidget* box = QApplication::activeModalWidget();
      if (box && byKey) QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    };
    Application->OnMessage = [&](MSG&, bool&) {
      hookedInBox += qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
    };
    const uint32_t start = GetTickCount();
    // Unlike OnMessage, the filter is called from inside the box's loop. It ends the program on
    // the key, on the third WM_ENTERIDLE when no key is sent, or after 5 s; the box must then
    // close by itself with IDOK, inside the 5 s bound.
    Application->OnMessageFilter = [&](MSG& msg, bool&) {
      if (msg.message == WM_KEYDOWN || msg.message == WM_TIMER) seen.push_back("filter " + Hex(msg.message));
      if (msg.message == WM_ENTERIDLE) ++idle;
      // By a key, or, without one, after a few idle turns (a cursor that moved).
      if (msg.message == WM_KEYDOWN || (!byKey && idle == 3) || GetTickCount() - start > 5000) Application->Terminate();
    };
    EXPECT_EQ(MessageBox(0, "Wait", "Information", MB_OK), IDOK);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_LT(GetTickCount() - start, 5000u) << "the box outlived the program";
    EXPECT_EQ(hookedInBox, 0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "filter 100"), byKey ? 1 : 0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "filter 113"), 1) << "the typist's tick";
    // The filter is removed and the application shut down and started again, so the next round and
    // the next test begin with a running application.
    Application->OnMessageFilter = nullptr;
    Application->Shutdown();
    Application->EnsureRunning();
  }
}

TEST_F(MessageHook, AFailingHookIsReportedAndItsMessageGoesNoFurther) {
  std::vector<std::string> boxes;
  // Returns IDOK without showing anything and keeps each box's text.
  SetMessageBoxHook([&](const TMessageBoxRequest& r) {
    boxes.push_back(r.Text);
    return IDOK;
  });
  // The throw is reported as a box whose text gains a final full stop, and the press never reaches
  // Target, so the log stays empty.
  Application->OnMessage = [](MSG&, bool&) { throw Exception("hook failed"); };
  Send(Mouse(QEvent::MouseButtonPress, Qt::LeftButton));
  // Removed before the checks, so a failing expectation leaves no box hook behind for later tests.
  SetMessageBoxHook(nullptr);
  EXPECT_EQ(boxes, (std::vector<std::string>{"hook failed."}));
  EXPECT_TRUE(log.empty());
}

}  // namespace
