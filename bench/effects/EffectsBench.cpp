// Time per frame of every Style at three picture sizes, Step 5, against the
// floor of one plain copy of a frame. Each benchmark iteration draws the
// frames of one Step 5 transition (progress 5 to 95) and reports their median;
// the table adds the worst frame. Run one Style alone to see it in a fresh process.
// Choose Styles and sizes with --benchmark_filter, e.g. 'Style:1[0-9]/1920x1080'.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "effects/TransitionEffects.h"

namespace {

// Both the step handed to every effect and the spacing of progress values; with 5, each timed
// transition draws 19 frames, at progress 5, 10, ..., 95.
constexpr int BenchStep = 5;

struct Size {
  int w, h;
  // The same text names the benchmarks and keys Run::results, so PrintTable finds a size's rows by
  // it; {1920, 1080} gives "1920x1080".
  std::string Name() const { return std::to_string(w) + "x" + std::to_string(h); }
};
constexpr Size Sizes[] = {{800, 600}, {1920, 1080}, {3840, 2160}};

// Each pixel is (x * 7 + y) XOR salt, cut to its low 24 bits, so the two salts give an old picture
// and a new one of the same size.
TBitmap Gradient(int w, int h, uint32_t salt) {
  TBitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    TPixel* row = b.ScanLine(y);
    for (int x = 0; x < w; ++x) row[x] = (static_cast<uint32_t>(x * 7 + y) ^ salt) & 0x00FFFFFFu;
  }
  return b;
}

struct Pictures {
  // old is the snapshot copied into frame before each timed frame, picture is the image the effect
  // moves towards, and frame is the one drawn into; frame starts blank because every timed frame
  // first overwrites it from old.
  TBitmap old, picture, frame;
  Pictures(int w, int h) : old(Gradient(w, h, 0x203040)), picture(Gradient(w, h, 0xA0B0C0)), frame(w, h) {}
};

struct Times {
  // Seconds per frame; the floor stores its median in both fields.
  double median = 0, worst = 0;
};

// The pictures of each size, made once, and the seconds per frame by size
// name and Style (0 for the floor).
struct Run {
  // Keyed by width alone, which tells the three Sizes apart.
  std::map<int, Pictures> pictures;
  std::map<std::string, std::map<int, Times>> results;

  // Builds a size's pictures on first use, so Floor, Style and MeasureFloor of one size share
  // them, including the pixel formats the last Style set.
  Pictures& PicturesOf(const Size& s) {
    auto it = pictures.find(s.w);
    // try_emplace builds Pictures(w, h) in place; map nodes never move, so the returned reference
    // outlives later insertions.
    if (it == pictures.end()) it = pictures.try_emplace(s.w, s.w, s.h).first;
    return it->second;
  }
};

// Widened to size_t before multiplying, and used as the byte count of a whole-frame memcpy.
size_t FrameBytes(const TBitmap& b) { return sizeof(TPixel) * static_cast<size_t>(b.Width()) * b.Height(); }

// Sorts a copy and takes the upper middle for an even count; needs a non-empty vector, which
// callers give: 19 frame times, or ratios checked non-empty.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

template <class F>
double SecondsOf(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Each iteration times 19 separate copies of old into frame, one per frame of a Step 5 transition,
// and reports their median as the manual iteration time; the last iteration's median is stored as
// Style 0.
void Floor(benchmark::State& state, Run& run, Size size) {
  Pictures& p = run.PicturesOf(size);
  double median = 0;
  for (auto _ : state) {
    std::vector<double> times;
    for (int progress = BenchStep; progress < 100; progress += BenchStep)
      times.push_back(SecondsOf([&] {
        std::memcpy(p.frame.Bits(), p.old.Bits(), FrameBytes(p.frame));
        benchmark::ClobberMemory();
      }));
    median = Median(times);
    state.SetIterationTime(median);
  }
  run.results[size.Name()][0] = {median, median};
}

void Style(benchmark::State& state, Run& run, int style, Size size) {
  Pictures& p = run.PicturesOf(size);
  // Pictures are shared between Styles, so every Style sets the formats it needs again before
  // timing.
  const bool pixels32 = Effects(style).Needs32BitFrame;
  p.frame.SetPixelFormat(pixels32 ? pf32bit : pfDevice);
  p.picture.SetPixelFormat(pixels32 ? pf32bit : pfDevice);
  const TRect R = Rect(0, 0, size.w, size.h);
  const TEffectProc proc = Effects(style).Proc;
  Times result;
  for (auto _ : state) {
    std::vector<double> times;
    for (int progress = BenchStep; progress < 100; progress += BenchStep) {
      // The driver restores the old snapshot before every frame; that copy is the floor, not the effect.
      std::memcpy(p.frame.Bits(), p.old.Bits(), FrameBytes(p.frame));
      p.frame.Canvas().SetStretchMode(COLORONCOLOR);
      // The locks are taken and released outside SecondsOf, so only the effect call itself is
      // timed.
      p.picture.Canvas().Lock();
      p.frame.Canvas().Lock();
      times.push_back(SecondsOf([&] { proc(p.frame, p.picture, R, BenchStep, progress); }));
      p.frame.Canvas().Unlock();
      p.picture.Canvas().Unlock();
    }
    // Median and worst of the 19 frames; with Iterations(1) only one iteration runs.
    result = {Median(times), *std::max_element(times.begin(), times.end())};
    state.SetIterationTime(result.median);
  }
  run.results[size.Name()][style] = result;
}

// The region makers alone, at the extents of the middle of a transition.
void BarGrid(benchmark::State& state, Size size) {
  for (auto _ : state) benchmark::DoNotOptimize(CreateBarRegion(size.w, size.h, size.w, size.h, 44, 1, 1));
}
void ShredCross(benchmark::State& state, Size size) {
  // Seeded once before the loop, so every run of this case draws the same sequence of random
  // regions.
  RandSeed = 1;
  for (auto _ : state) benchmark::DoNotOptimize(CreateShredRegion(size.w / 2, size.h / 2, size.w, size.h, 3, 3));
}
void SpeckleFront(benchmark::State& state, Size size) {
  RandSeed = 1;
  for (auto _ : state) benchmark::DoNotOptimize(CreateSpeckleRegion(size.w / 2, size.h / 2, size.w, size.h, 0, 1));
}

// Each lambda keeps a reference to run, so the Run in main must outlive RunSpecifiedBenchmarks and
// PrintTable.
void RegisterAll(Run& run) {
  for (const Size& size : Sizes) {
    benchmark::RegisterBenchmark(("Region/bars/" + size.Name()).c_str(), BarGrid, size)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Region/shreds/" + size.Name()).c_str(), ShredCross, size)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Region/speckles/" + size.Name()).c_str(), SpeckleFront, size)->Unit(benchmark::kMillisecond);
  }
  for (const Size& size : Sizes) {
    // Manual time makes the reported time the median set with SetIterationTime instead of the
    // loop's wall time.
    benchmark::RegisterBenchmark(("Floor/memcpy/" + size.Name()).c_str(),
                                 [&run, size](benchmark::State& state) { Floor(state, run, size); })
        ->UseManualTime()
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    // Styles are numbered from 1, leaving 0 for the floor in results.
    for (int style = 1; style <= EffectCount; ++style)
      benchmark::RegisterBenchmark(("Style:" + std::to_string(style) + "/" + size.Name()).c_str(),
                                   [&run, style, size](benchmark::State& state) { Style(state, run, style, size); })
          ->UseManualTime()
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
  }
}

// The floor of a size whose floor benchmark the filter left out.
void MeasureFloor(Run& run, const Size& size) {
  // 19 copies, the frame count of one Step 5 transition, so this floor matches the one Floor
  // reports.
  Pictures& p = run.PicturesOf(size);
  std::vector<double> times;
  for (int i = 0; i < 19; ++i)
    times.push_back(SecondsOf([&] {
      std::memcpy(p.frame.Bits(), p.old.Bits(), FrameBytes(p.frame));
      benchmark::ClobberMemory();
    }));
  run.results[size.Name()][0] = {Median(times), Median(times)};
}

void PrintTable(Run& run) {
  for (const Size& size : Sizes) {
    auto it = run.results.find(size.Name());
    if (it == run.results.end()) continue;
    // MeasureFloor writes into the same inner map through run.results, so times.at(0) below then
    // exists.
    if (!it->second.contains(0)) MeasureFloor(run, size);
    const std::map<int, Times>& times = it->second;
    const double floorSeconds = times.at(0).median;
    std::printf("\n%s, Step %d, median per frame; floor (memcpy of one frame) %.3f ms\n", size.Name().c_str(), BenchStep,
                floorSeconds * 1e3);
    std::printf("%5s  %-58s %10s %8s %10s\n", "Style", "name", "ms/frame", "x floor", "worst ms");
    std::vector<double> ratios;
    for (const auto& [style, t] : times) {
      if (style == 0) continue;
      // A zero floor gives ratio 0 instead of a division by zero.
      const double ratio = floorSeconds > 0 ? t.median / floorSeconds : 0;
      ratios.push_back(ratio);
      std::printf("%5d  %-58s %10.3f %8.2f %10.3f%s\n", style, Effects(style).Name, t.median * 1e3, ratio,
                  t.worst * 1e3, t.worst > 0.004 ? "  over 4 ms" : "");
    }
    if (!ratios.empty() && floorSeconds > 0) std::printf("median Style: %.2f x floor\n", Median(ratios));
  }
}

}  // namespace

int main(int argc, char** argv) {
  Run run;
  RegisterAll(run);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Prints only sizes that the filter let some benchmark reach.
  PrintTable(run);
  return 0;
}
