// A 1000 x 1000 glyph made into a window's shape, the whole path of a skin
// change (reading the glyph, building the region, handing it to the
// window), against a plain copy of the glyph's pixels as the floor. Each
// case reports the median and the worst of its repetitions.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "control/KoSkinForm.h"
#include "platform/forms/Forms.h"

namespace {

constexpr int kSide = 1000;
constexpr TColor kKey = 0xFF00FF;

// A disc with a square hole: about two runs per row.
TBitmap Outline() {
  TBitmap b(kSide, kSide);
  b.Canvas().Brush.Color = kKey;
  b.Canvas().FillRect(Rect(0, 0, kSide, kSide));
  b.Canvas().Brush.Color = 0x3366CC;
  b.Canvas().Pen.Color = 0x3366CC;
  b.Canvas().Ellipse(0, 0, kSide, kSide);
  b.Canvas().Brush.Color = kKey;
  b.Canvas().FillRect(Rect(400, 400, 600, 600));
  return b;
}

// Every other pixel transparent, shifted on each row: the most runs a glyph can have.
TBitmap Checker() {
  TBitmap b(kSide, kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) b.ScanLine(y)[x] = ((x + y) & 1) ? ColorToPixel(kKey) : 0x102030;
  return b;
}

TForm& Window() {
  static TForm* form = [] {
    TForm* f = TForm::Create<TForm>(nullptr);  // lives for the whole run
    f->SetBorderStyle(bsNone);
    f->SetBounds(0, 0, kSide, kSide);
    f->Show();
    return f;
  }();
  return *form;
}

void BM_Floor_GlyphCopy(benchmark::State& state) {
  const TBitmap glyph = Outline();
  std::vector<TPixel> copy(static_cast<size_t>(kSide) * kSide);
  for (auto _ : state) {
    std::memcpy(copy.data(), glyph.Bits(), copy.size() * sizeof(TPixel));
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
}

void GlyphToWindow(benchmark::State& state, const TBitmap& glyph) {
  const HWND window = Window().Handle();
  for (auto _ : state) {
    BitmapToRegion(window, glyph, kKey);
    benchmark::ClobberMemory();
  }
}

void BM_Region_Outline(benchmark::State& state) { GlyphToWindow(state, Outline()); }
void BM_Region_Checker(benchmark::State& state) { GlyphToWindow(state, Checker()); }

// The region alone, without the window, to show where the time goes.
void BM_RegionOnly_Checker(benchmark::State& state) {
  const TBitmap glyph = Checker();
  for (auto _ : state) benchmark::DoNotOptimize(BitmapRegion(glyph, kKey));
}

double Worst(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

}  // namespace

#define KIT_CASE(fn) \
  BENCHMARK(fn)->Unit(benchmark::kMillisecond)->Repetitions(15)->ComputeStatistics("worst", Worst)->ReportAggregatesOnly(true)

KIT_CASE(BM_Floor_GlyphCopy);
KIT_CASE(BM_Region_Outline);
KIT_CASE(BM_Region_Checker);
KIT_CASE(BM_RegionOnly_Checker);

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  Application->EnsureRunning();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
