#include "platform/media/ProgressWatch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int64_t kMs = 1000;

// What the pipeline does over time, in ms: words (messages, data through a
// pad) at given times, and the processor time its threads take per second.
struct TPipeline {
  std::vector<int64_t> wordsAtMs;
  int64_t workMsPerSecond = 0;
  int64_t workUntilMs = 0;
};

// A wait polled every 20 ms on a clock the test drives: when does it give up?
int64_t GivesUpAtMs(const TPipeline& p) {
  TProgressWatch watch(2000 * kMs, 30000 * kMs, 200 * kMs);
  watch.Start(0, 0);
  size_t next = 0;
  for (int64_t t = 0; t <= 60000; t += 20) {
    while (next < p.wordsAtMs.size() && p.wordsAtMs[next] <= t) watch.Progress(p.wordsAtMs[next++] * kMs);
    watch.Worked(t * kMs, std::min(t, p.workUntilMs) * p.workMsPerSecond);
    if (watch.Expired(t * kMs)) return t;
  }
  return -1;
}

std::vector<int64_t> Every(int64_t stepMs, int64_t untilMs) {
  std::vector<int64_t> at;
  for (int64_t t = stepMs; t <= untilMs; t += stepMs) at.push_back(t);
  return at;
}

TEST(ProgressWatch, GivesUpOnAStoppedPipelineNotOnASlowOne) {
  struct Case {
    const char* what;
    TPipeline pipeline;
    int64_t givesUpAtMs;
  };
  const Case cases[] = {
      {"no word at all", {}, 2020},
      {"a word now and then, then none", {{500, 1900, 3800}}, 5820},
      // A decoder over its first large frame on a busy machine: 5 s without a
      // word, at a quarter of a core.
      {"silent but working", {{100, 5100}, 250, 5100}, 7120},
      // A track playing beside a stopped pipeline, or the program's other
      // threads, take a little of the processor.
      {"stopped beside a sound", {{100}, 10, 60000}, 2120},
      {"stopped beside busy threads", {{100}, 90, 60000}, 2120},
      {"going for ever", {Every(500, 60000)}, 30020},
  };
  for (const Case& c : cases) EXPECT_EQ(GivesUpAtMs(c.pipeline), c.givesUpAtMs) << c.what;
}

}  // namespace
