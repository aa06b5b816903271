// Raster hot paths at 1920 x 1080, against a plain memcpy of one frame as the floor.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/graphics/Graphics.h"

namespace {

constexpr int W = 1920, H = 1080;

// A linear congruential sequence from a fixed seed, one value per pixel with all 32 bits kept, so
// every run paints the same picture.
TBitmap Noise(int w, int h) {
  TBitmap b(w, h);
  uint32_t seed = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.ScanLine(y)[x] = seed = seed * 134775813u + 1;
  return b;
}

// A clip of many spans: vertical bars 5 pixels wide every 10, on every other row band.
TRegion ManySpans() {
  // Rows come in bands of 4 whose bars start at 0 or 5 by turns; each row holds 192 spans, e.g.
  // [0,5), [10,15) for rows 0 to 3 and [5,10), [15,20) for rows 4 to 7.
  std::vector<std::vector<TRegion::Span>> rows(H);
  for (int y = 0; y < H; ++y)
    for (int x = (y / 4) % 2 * 5; x < W; x += 10) rows[static_cast<size_t>(y)].push_back({x, x + 5});
  return TRegion::FromRows(0, rows);
}

void BM_Floor_Memcpy(benchmark::State& state) {
  std::vector<TPixel> a(static_cast<size_t>(W) * H, 1), b(static_cast<size_t>(W) * H);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * sizeof(TPixel));
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
}

// The same, for the 3840 x 2160 source of the shrinking case: that stretch reads it from memory.
void BM_Floor_MemcpySource4K(benchmark::State& state) {
  // Four times the pixels of one 1920 x 1080 frame, the count of a 3840 x 2160 source.
  std::vector<TPixel> a(static_cast<size_t>(W) * H * 4, 1), b(static_cast<size_t>(W) * H * 4);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * sizeof(TPixel));
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
}

void BM_Copy_OneToOne(benchmark::State& state) {
  const TBitmap src = Noise(W, H);
  TBitmap dst(W, H);
  for (auto _ : state) {
    BitBlt(dst.Canvas(), 0, 0, W, H, src.Canvas(), 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
  }
}

void BM_Stretch_Up(benchmark::State& state) {
  // 960 x 540 drawn at 1920 x 1080, each axis doubled.
  const TBitmap src = Noise(W / 2, H / 2);
  TBitmap dst(W, H);
  for (auto _ : state) {
    StretchBlt(dst.Canvas(), 0, 0, W, H, src.Canvas(), 0, 0, W / 2, H / 2, SRCCOPY);
    benchmark::ClobberMemory();
  }
}

void BM_Stretch_Down(benchmark::State& state) {
  const TBitmap src = Noise(W * 2, H * 2);
  TBitmap dst(W, H);
  for (auto _ : state) {
    StretchBlt(dst.Canvas(), 0, 0, W, H, src.Canvas(), 0, 0, W * 2, H * 2, SRCCOPY);
    benchmark::ClobberMemory();
  }
}

// Only one axis scaled, as the edge effects stretch: columns by a half, or rows by a half.
void BM_Stretch_ColumnsOnly(benchmark::State& state) {
  // 1280 columns drawn across 1920, rows one to one.
  const TBitmap src = Noise(W * 2 / 3, H);
  TBitmap dst(W, H);
  for (auto _ : state) {
    StretchBlt(dst.Canvas(), 0, 0, W, H, src.Canvas(), 0, 0, W * 2 / 3, H, SRCCOPY);
    benchmark::ClobberMemory();
  }
}

void BM_Stretch_RowsOnly(benchmark::State& state) {
  const TBitmap src = Noise(W, H * 2 / 3);
  TBitmap dst(W, H);
  for (auto _ : state) {
    StretchBlt(dst.Canvas(), 0, 0, W, H, src.Canvas(), 0, 0, W, H * 2 / 3, SRCCOPY);
    benchmark::ClobberMemory();
  }
}

// A frame squeezed onto itself by a third, across and down, as the push effects do.
void BM_Stretch_SelfSqueezeAcross(benchmark::State& state) {
  TBitmap frame = Noise(W, H);
  for (auto _ : state) {
    // Source and target overlap in one bitmap: the whole frame lands in the 1280 columns from x =
    // 640.
    StretchBlt(frame.Canvas(), W / 3, 0, W - W / 3, H, frame.Canvas(), 0, 0, W, H, SRCCOPY);
    benchmark::ClobberMemory();
  }
}

void BM_Stretch_SelfSqueezeDown(benchmark::State& state) {
  TBitmap frame = Noise(W, H);
  for (auto _ : state) {
    // The whole frame lands in the 720 rows from y = 360 of the same bitmap.
    StretchBlt(frame.Canvas(), 0, H / 3, W, H - H / 3, frame.Canvas(), 0, 0, W, H, SRCCOPY);
    benchmark::ClobberMemory();
  }
}

void BM_Copy_ClippedManySpans(benchmark::State& state) {
  const TBitmap src = Noise(W, H);
  TBitmap dst(W, H);
  const TRegion clip = ManySpans();
  // Selected once before the loop and kept by the canvas for every iteration.
  dst.Canvas().SelectClipRgn(&clip);
  for (auto _ : state) {
    BitBlt(dst.Canvas(), 0, 0, W, H, src.Canvas(), 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
  }
}

void BM_Region_Union3000Triangles(benchmark::State& state) {
  std::vector<HRGN> triangles;
  for (int i = 0; i < 3000; ++i) {
    // 60 triangles per row 32 pixels apart, 50 rows 21 apart; each triangle fits in 31 x 21
    // pixels, so none overlap.
    const int x = (i % 60) * 32, y = (i / 60) * 21;
    triangles.push_back(CreatePolygonRgn({{x, y}, {x + 30, y + 10}, {x + 8, y + 20}}, WINDING));
  }
  for (auto _ : state) {
    // Rebuilt each iteration; reading the band count keeps the union from being optimised away.
    TRegion all;
    for (const HRGN& t : triangles) all.UnionWith(*t);
    benchmark::DoNotOptimize(all.Bands().size());
  }
}

// A round rect reaching twice the frame height above it, as the curved reveals build.
void BM_Region_RoundRectFarOutside(benchmark::State& state) {
  for (auto _ : state) {
    // The rectangle runs from 2H above the frame to its bottom, with 2H x 2H corner ellipses.
    HRGN r = CreateRoundRectRgn(-5, -2 * H, W + 5, H, 2 * H, 2 * H);
    benchmark::DoNotOptimize(r->Bands().size());
  }
}

BENCHMARK(BM_Floor_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_MemcpySource4K)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Copy_OneToOne)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stretch_Up)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stretch_Down)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stretch_ColumnsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stretch_RowsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stretch_SelfSqueezeAcross)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stretch_SelfSqueezeDown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Copy_ClippedManySpans)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Region_Union3000Triangles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Region_RoundRectFarOutside)->Unit(benchmark::kMillisecond);

// Collects each case's real time per iteration and prints it against the floor.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Keeps only per-iteration runs, not aggregates; a later run of the same name overwrites the
  // earlier one, then the console prints as usual.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && run.iterations > 0)
        times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintTable() const {
    const auto floor = times_.find("BM_Floor_Memcpy");
    // Prints nothing when the filter left out the floor or it measured zero.
    if (floor == times_.end() || floor->second <= 0) return;
    std::printf("\n%-32s %12s %8s\n", "case", "ms", "x floor");
    for (const auto& [name, ms] : times_) std::printf("%-32s %12.3f %8.2f\n", name.c_str(), ms, ms / floor->second);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  // The reporter gathers times while printing the usual console output; the table follows once
  // every case has run.
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintTable();
  benchmark::Shutdown();
  return 0;
}
