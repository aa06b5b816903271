// What every Style of the table promises, whichever family draws it: the
// new picture is only read, no clip is left behind, the stretch mode stays,
// the same seed gives the same frame, each pixel comes from one of the two
// pictures, and every call returns, on tiny and thin frames too.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "tests/effects/EffectHarness.h"

namespace {

using namespace effecttest;

::testing::AssertionResult KeepsItsPromises(const EffectRun& run) {
  if (!FramesEqual(run.newPicture, MakeTagged(Picture::New, run.Width(), run.Height())))
    return ::testing::AssertionFailure() << "the new picture was changed";
  if (run.frame.Canvas().ClipRegion() != nullptr) return ::testing::AssertionFailure() << "a clip was left on the frame";
  if (run.frame.Canvas().StretchMode() != COLORONCOLOR)
    return ::testing::AssertionFailure() << "the stretch mode was changed";
  return PixelsFollow(run, PixelRuleOf(run.style));
}

class EveryStyle : public ::testing::TestWithParam<int> {};

TEST_P(EveryStyle, HasANamedRow) {
  const TEffect& row = Effects(GetParam());
  EXPECT_NE(row.Proc, nullptr);
  EXPECT_NE(std::string(row.Name), "");
}

TEST_P(EveryStyle, KeepsTheContract) {
  struct Case {
    int w, h, step, p;
  } cases[] = {{40, 30, 5, 1}, {40, 30, 5, 30}, {40, 30, 5, 50}, {40, 30, 5, 99}, {31, 47, 5, 45}, {64, 20, 1, 73}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " Step " << c.step << " p " << c.p);
    EXPECT_TRUE(KeepsItsPromises(RunEffect(GetParam(), c.w, c.h, c.step, c.p)));
  }
}

TEST_P(EveryStyle, SameSeedSameFrame) {
  for (uint32_t seed : {0u, 20261215u}) {
    const EffectRun first = RunEffect(GetParam(), 50, 40, 5, 35, seed);
    const EffectRun second = RunEffect(GetParam(), 50, 40, 5, 35, seed);
    EXPECT_TRUE(FramesEqual(second.frame, first.frame)) << "seed " << seed;
    EXPECT_EQ(second.seedAfter, first.seedAfter) << "seed " << seed;
  }
}

// The sweep of one Style runs on its own thread so that a Style that never
// returns fails here after a bounded time instead of hanging the run.
struct Sweep {
  std::mutex lock;
  std::condition_variable finished;
  bool done = false;
  std::string current;
  std::string failure;
};

void RunSweep(int style, Sweep& sweep) {
  struct Size {
    int w, h;
  };
  const Size sizes[] = {{1, 1},   {1, 2},   {2, 1},   {2, 3},  {3, 3},   {1, 9},    {9, 1},   {8, 8},
                        {9, 9},   {7, 5},   {5, 7},   {1, 100}, {100, 1}, {600, 20}, {20, 600}};
  for (const Size& size : sizes)
    for (int step : {1, 5, 68, 91, 100})
      for (int p : {1, 2, 49, 50, 51, 98, 99}) {
        std::ostringstream what;
        what << size.w << "x" << size.h << " Step " << step << " p " << p;
        {
          std::lock_guard guard(sweep.lock);
          sweep.current = what.str();
        }
        try {
          const EffectRun run = RunEffect(style, size.w, size.h, step, p);
          const ::testing::AssertionResult result = KeepsItsPromises(run);
          if (!result) {
            std::lock_guard guard(sweep.lock);
            sweep.failure = what.str() + ": " + result.message();
            return;
          }
        } catch (const std::exception& e) {
          std::lock_guard guard(sweep.lock);
          sweep.failure = what.str() + ": threw " + e.what();
          return;
        }
      }
}

TEST_P(EveryStyle, ReturnsAtEveryTinyAndThinSize) {
  const int style = GetParam();
  auto sweep = std::make_shared<Sweep>();
  std::thread([style, sweep] {
    RunSweep(style, *sweep);
    std::lock_guard guard(sweep->lock);
    sweep->done = true;
    sweep->finished.notify_all();
  }).detach();
  std::unique_lock wait(sweep->lock);
  if (!sweep->finished.wait_for(wait, std::chrono::seconds(60), [&] { return sweep->done; }))
    FAIL() << "Style " << style << " did not return within 60 s at " << sweep->current;
  EXPECT_EQ(sweep->failure, "") << "Style " << style;
}

INSTANTIATE_TEST_SUITE_P(Styles, EveryStyle, ::testing::Range(1, EffectCount + 1),
                         [](const ::testing::TestParamInfo<int>& info) { return "Style" + std::to_string(info.param); });

}  // namespace
