// Every gradient kind painted at 1920 x 1080, against a plain copy of one frame
// as the floor. Repeated runs report the median and the worst beside the mean.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "control/koGradeColorImage.h"

namespace {

constexpr int W = 1920, H = 1080;

double MaxOf(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

void BM_Floor_FrameCopy(benchmark::State& state) {
  TBitmap src(W, H), dst(W, H);
  for (auto _ : state) {
    BitBlt(dst.Canvas(), 0, 0, W, H, src.Canvas(), 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
  }
}

void BM_Gradient(benchmark::State& state) {
  const auto kind = static_cast<TGradientFillType>(state.range(0));
  TBitmap dst(W, H);
  for (auto _ : state) {
    PaintGradient(dst.Canvas(), kind, 0x800000, 0xFFFFFF, Rect(0, 0, W, H));
    benchmark::ClobberMemory();
  }
}

void Configure(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true)->ComputeStatistics("max", MaxOf);
}

}  // namespace

BENCHMARK(BM_Floor_FrameCopy)->Apply(Configure);
BENCHMARK(BM_Gradient)->DenseRange(0, 12)->Apply(Configure);

BENCHMARK_MAIN();
