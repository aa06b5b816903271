/*
 * Tests TThread, its Synchronize call onto the main thread, cross-thread window updates and posts,
 * and TEvent. Worker wraps a body callable in a TThread, and SyncProbe counts calls made through
 * Synchronize and notes whether each ran on the main thread. The Synchronize tests show the call
 * served while the main thread is blocked in WaitFor, in a message box or in ShowModal, and a
 * throw in the call coming back to the worker. Workers start suspended unless stated and need
 * Resume before they run.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <atomic>
#include <thread>

#include "platform/core/SysUtils.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "tests/platform/forms/Pump.h"

namespace {

// A thread whose body is given as a function.
class Worker : public TThread {
 public:
  explicit Worker(std::function<void(Worker&)> body, bool suspended = true)
      : TThread(suspended), body_(std::move(body)) {}
  using TThread::ReturnValue;
  bool ran = false;

 protected:
  void Execute() override {
    // Set before the body runs, so a thread whose Execute is skipped leaves it false.
    ran = true;
    body_(*this);
  }

 private:
  std::function<void(Worker&)> body_;
};

// Calls fn on the main thread from the worker; records where it ran.
struct SyncProbe {
  // Atomic because the main thread writes them inside the synchronized call while the test reads
  // them; allOnMain starts true and is only ever cleared.
  std::atomic<int> calls{0};
  std::atomic<bool> allOnMain{true};
  void Call(TThread& t) {
    t.Synchronize([this] {
      if (!IsMainThread()) allOnMain = false;
      ++calls;
    });
  }
};

TEST(Synchronize, IsServedWhileTheMainThreadWaitsForTheWorker) {
  SyncProbe probe;
  // Each of the three Synchronize calls waits for the main thread, which is blocked in WaitFor;
  // the test passes only if WaitFor serves them, and it then returns the 7 the body stores.
  Worker w([&](Worker& self) {
    for (int i = 0; i < 3; ++i) probe.Call(self);
    self.ReturnValue = 7;
  });
  w.Resume();
  EXPECT_EQ(w.WaitFor(), 7);
  EXPECT_EQ(probe.calls, 3);
  EXPECT_TRUE(probe.allOnMain);
}

TEST(Synchronize, IsServedInsideAMessageBox) {
  SyncProbe probe;
  TEvent go;
  Worker w([&](Worker& self) {
    // The worker waits up to 5 s for go, which the closer sets on its ticks inside the box's loop,
    // so the call is issued while the box is up. The closer ends the box once the call has run, or
    // after 5 s.
    if (go.WaitFor(5000) == wrSignaled) probe.Call(self);
  });
  w.Resume();
  TTimer closer(nullptr);
  closer.SetInterval(10);
  const uint32_t start = GetTickCount();
  closer.OnTimer = [&](TObject*) {
    go.SetEvent();
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box && (probe.calls > 0 || GetTickCount() - start > 5000)) box->done(QMessageBox::Ok);
  };
  EXPECT_EQ(MessageBox(0, "Wait", "Information", MB_OK | MB_ICONINFORMATION), IDOK);
  EXPECT_EQ(probe.calls, 1);
  w.WaitFor();
}

TEST(Synchronize, IsServedInsideShowModal) {
  std::unique_ptr<TForm> form(TForm::Create<TForm>(nullptr));
  SyncProbe probe;
  Worker w([&](Worker& self) { probe.Call(self); });
  TTimer starter(nullptr);
  starter.SetInterval(10);
  const uint32_t start = GetTickCount();
  starter.OnTimer = [&](TObject*) {
    // The worker is resumed from a tick inside the modal loop, and the dialog ends with mrOk once
    // the call has been served there.
    if (w.Suspended()) w.Resume();
    if (probe.calls > 0) form->SetModalResult(mrOk);
    if (GetTickCount() - start > 5000) form->SetModalResult(mrAbort);
  };
  EXPECT_EQ(form->ShowModal(), mrOk);
  w.WaitFor();
  EXPECT_TRUE(probe.allOnMain);
}

// Handled on the wake-up does not keep the call from running.
TEST(Synchronize, TheWakeUpPassesTheMessageHookAsNullToTheApplication) {
  int wakeUps = 0;
  // Every message is marked handled, yet the call must still run; its wake-up arrives as WM_NULL
  // on the application's handle.
  Application->OnMessage = [&](MSG& msg, bool& handled) {
    wakeUps += msg.message == WM_NULL && msg.hwnd == Application->Handle();
    handled = true;
  };
  SyncProbe probe;
  Worker w([&](Worker& self) { probe.Call(self); });
  w.Resume();
  EXPECT_TRUE(PumpUntil([&] { return probe.calls == 1; }));
  w.WaitFor();
  Application->OnMessage = nullptr;
  EXPECT_GE(wakeUps, 1);
}

TEST(Synchronize, RaisesAgainInTheWorkerWhatTheCallRaised) {
  std::string caught;
  Worker w([&](Worker& self) {
    try {
      // The exception raised on the main thread is raised again here in the worker, its message
      // unchanged, with no full stop added.
      self.Synchronize([] { throw Exception("bad step"); });
    } catch (const Exception& e) {
      caught = e.Message();
    }
  });
  w.Resume();
  w.WaitFor();
  EXPECT_EQ(caught, "bad step");
}

TEST(Thread, TerminatedBeforeItStartsSkipsItsBody) {
  Worker w([](Worker&) {});
  // Terminate before Resume: Execute never runs, so ran stays false.
  w.Terminate();
  w.Resume();
  w.WaitFor();
  EXPECT_FALSE(w.ran);
}

TEST(Thread, AFailureInTheBodyEndsItQuietly) {
  Worker w([](Worker&) { throw Exception("lost"); });
  w.Resume();
  w.WaitFor();
  EXPECT_TRUE(w.Finished());
}

TEST(Thread, CreatedRunningStartsOnItsOwnAndReportsItsEndOnTheMainThread) {
  std::atomic<bool> endOnMain{false};
  // Not suspended, so it starts without Resume; OnTerminate runs on the main thread during the
  // pumping below.
  Worker w([](Worker&) {}, /*suspended=*/false);
  w.OnTerminate = [&](TObject*) { endOnMain = IsMainThread(); };
  EXPECT_TRUE(PumpUntil([&] { return w.Finished(); }));
  w.WaitFor();
  EXPECT_TRUE(w.ran);
  EXPECT_TRUE(endOnMain);
}

TEST(Thread, FreeOnTerminateFreesItAfterItsEnd) {
  // Static because the local struct's destructor cannot reach automatic locals; reset here because
  // it keeps its value between runs.
  static std::atomic<bool> freed;
  freed = false;
  struct Self : Worker {
    using Worker::Worker;
    ~Self() override { freed = true; }
  };
  // With FreeOnTerminate the thread deletes itself after its end, so t must not be used after
  // Resume.
  auto* t = new Self([](Worker&) {});  // frees itself
  t->FreeOnTerminate = true;
  t->Resume();
  EXPECT_TRUE(PumpUntil([] { return freed.load(); }));
}

// The transition worker's handshake: mark, paint now, see the mark gone.
class Counter : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  std::atomic<int> paints{0};
  std::atomic<bool> paintedOnMain{true};

 protected:
  void Paint() override {
    if (!IsMainThread()) paintedOnMain = false;
    ++paints;
  }
};

TEST(CrossThreadUpdate, IsServedWhileTheMainThreadWaitsForTheWorker) {
  std::unique_ptr<TForm> form(TForm::Create<TForm>(nullptr));
  form->SetBounds(0, 0, 50, 50);
  auto* box = new Counter(form.get());
  box->SetBounds(0, 0, 40, 40);
  box->SetParent(form.get());
  form->Show();
  // Waits until the first paint is done and nothing is left to update, so later paints are counted
  // from a settled start.
  ASSERT_TRUE(PumpUntil([&] { return box->paints > 0 && !GetUpdateRect(box->Handle(), nullptr, false); }));
  const HWND h = box->Handle();
  const int before = box->paints;
  std::atomic<bool> marked{false}, clearedAfter{false};
  // Each frame marks a 10x10 area and, on the first frame, checks it is marked; UpdateWindow from
  // the worker has it painted at once on the main thread, which is blocked in WaitFor. After five
  // frames nothing is left to update, at least five paints were made, and all ran on the main
  // thread.
  Worker w([&](Worker&) {
    for (int frame = 0; frame < 5; ++frame) {
      const TRect r = Rect(0, 0, 10, 10);
      InvalidateRect(h, &r, false);
      if (frame == 0) marked = GetUpdateRect(h, nullptr, false);
      UpdateWindow(h);
    }
    clearedAfter = !GetUpdateRect(h, nullptr, false);
  });
  w.Resume();
  w.WaitFor();
  EXPECT_TRUE(marked);
  EXPECT_TRUE(clearedAfter);
  EXPECT_GE(box->paints - before, 5);
  EXPECT_TRUE(box->paintedOnMain);
}

TEST(CrossThreadUpdate, PostedMessagesFromAWorkerArriveInOrder) {
  std::unique_ptr<TForm> form(TForm::Create<TForm>(nullptr));
  const HWND h = form->Handle();
  std::vector<WPARAM> got;
  struct Sink : TCustomControl {
    std::vector<WPARAM>* got;
    Sink(TComponent* o, std::vector<WPARAM>* g) : TCustomControl(o), got(g) {}
    // WM_USER + 1 is taken here without the base handler, so got holds every wParam in arrival
    // order.
    void WndProc(TMessage& m) override {
      if (m.Msg == WM_USER + 1) got->push_back(m.WParam);
      else TCustomControl::WndProc(m);
    }
  };
  auto* sink = new Sink(form.get(), &got);
  sink->SetParent(form.get());
  const HWND target = sink->Handle();
  (void)h;
  Worker w([&](Worker&) {
    // 100 posts from one worker thread; after pumping, got[i] must equal i.
    for (WPARAM i = 0; i < 100; ++i) PostMessage(target, WM_USER + 1, i, 0);
  });
  w.Resume();
  w.WaitFor();
  EXPECT_TRUE(PumpUntil([&] { return got.size() == 100; }));
  for (WPARAM i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], i);
}

TEST(Event, ManualStaysSetAutoResetsAndWaitsTimeOut) {
  // As the waits below show, the arguments give manual reset and initial state: the manual event
  // times out unset, then stays set across waits until ResetEvent. The auto event begins set, the
  // first wait consumes it, and a set from another thread wakes a pending WaitFor.
  TEvent manual(true, false);
  EXPECT_EQ(manual.WaitFor(10), wrTimeout);
  manual.SetEvent();
  EXPECT_EQ(manual.WaitFor(0), wrSignaled);
  EXPECT_EQ(manual.WaitFor(0), wrSignaled);
  manual.ResetEvent();
  EXPECT_EQ(manual.WaitFor(0), wrTimeout);
  TEvent autoReset(false, true);
  EXPECT_EQ(autoReset.WaitFor(0), wrSignaled);
  EXPECT_EQ(autoReset.WaitFor(0), wrTimeout);
  std::thread setter([&] { autoReset.SetEvent(); });
  EXPECT_EQ(autoReset.WaitFor(5000), wrSignaled);
  setter.join();
}

}  // namespace
