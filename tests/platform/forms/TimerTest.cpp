#include <gtest/gtest.h>

#include "platform/forms/ExtCtrls.h"
#include "tests/platform/forms/Pump.h"

namespace {

struct CountingTimer {
  TTimer timer{nullptr};
  int fired = 0;
  explicit CountingTimer(unsigned interval, bool enabled = true) {
    timer.SetEnabled(false);
    timer.SetInterval(interval);
    timer.OnTimer = [this](TObject*) { ++fired; };
    timer.SetEnabled(enabled);
  }
};

TEST(Timer, FiresAgainAndAgainAtItsInterval) {
  CountingTimer t(20);
  EXPECT_TRUE(PumpUntil([&] { return t.fired >= 3; }));
}

TEST(Timer, IntervalZeroNeverFires) {
  CountingTimer t(0);
  PumpFor(150);
  EXPECT_EQ(t.fired, 0);
}

TEST(Timer, DisabledNeverFires) {
  CountingTimer t(10, false);
  PumpFor(100);
  EXPECT_EQ(t.fired, 0);
}

// Interval 400: each case acts at 250 ms, then looks at 500 ms. A count
// that kept running fires once by then; one that started again at 250 has not.
TEST(Timer, EnablingAgainKeepsTheTimeRunSoFar) {
  CountingTimer t(400);
  PumpFor(250);
  t.timer.SetEnabled(true);
  PumpFor(250);
  EXPECT_EQ(t.fired, 1);
}

TEST(Timer, DisablingDiscardsTheTimeRunSoFar) {
  CountingTimer t(400);
  PumpFor(250);
  t.timer.SetEnabled(false);
  t.timer.SetEnabled(true);
  PumpFor(250);
  EXPECT_EQ(t.fired, 0);
  EXPECT_TRUE(PumpUntil([&] { return t.fired == 1; }));
}

TEST(Timer, NewIntervalWhileEnabledStartsTheCountAgain) {
  CountingTimer t(400);
  PumpFor(250);
  t.timer.SetInterval(401);
  PumpFor(250);
  EXPECT_EQ(t.fired, 0);
}

TEST(Timer, SameIntervalAgainChangesNothing) {
  CountingTimer t(400);
  PumpFor(250);
  t.timer.SetInterval(400);
  PumpFor(250);
  EXPECT_EQ(t.fired, 1);
}

TEST(Timer, FiresInsideAModalLoop) {
  TForm* form = TForm::Create<TForm>(nullptr);
  std::unique_ptr<TForm> owner(form);
  int ticks = 0;
  TTimer timer(nullptr);
  timer.SetInterval(10);
  timer.OnTimer = [&](TObject*) {
    if (++ticks == 3) form->SetModalResult(mrOk);
  };
  TTimer guard(nullptr);  // ends the loop should the first timer never fire
  guard.SetInterval(5000);
  guard.OnTimer = [&](TObject*) { form->SetModalResult(mrAbort); };
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_GE(ticks, 3);
}

// A tick due behind the exit input, as a dwell that ends with the key: the
// loop that ends after it fires none of ours.
TEST(Timer, FiresNoMoreOnceTheProgramIsToEnd) {
  {
    CountingTimer t(1);
    ASSERT_TRUE(PumpUntil([&] { return t.fired >= 1; }));
    Application->Terminate();
    const int before = t.fired;
    PumpFor(100);
    EXPECT_EQ(t.fired, before);
  }
  Application->Shutdown();  // a fresh application for the tests after this one
}

}  // namespace
