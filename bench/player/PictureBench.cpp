// What a picture near the size limits costs the show: the whole
// TFrmMain::ShowImage call, the peak memory it takes, and how long the
// input waits meanwhile (the longest and the median gap between two turns of
// the message loop, seen by a 1 ms timer: an exit key waits at most that
// long), for pictures far larger than the screen. The floors, in the same
// run: one screen-sized copy of the backdrop, and the same timer's gaps in a
// loop with nothing else to do. Run headless (QT_QPA_PLATFORM=offscreen) or
// on a display.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/Picture.h"
#include "player/MainUnit.h"
#include "player/SaveFileUnit.h"
#include "tools/jpeg/JpegWriter.h"

namespace {

using Clock = std::chrono::steady_clock;

void Put16(std::ofstream& out, uint32_t v) { out.put(static_cast<char>(v & 0xFF)).put(static_cast<char>(v >> 8 & 0xFF)); }
void Put32(std::ofstream& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// A 1-bit .bmp of w x h, stripes.
bool WriteMonoBmp(const std::string& path, int w, int h) {
  std::ofstream out(path, std::ios::binary);
  const uint32_t stride = ((static_cast<uint32_t>(w) + 31) / 32) * 4;
  const uint32_t bits = 14 + 40 + 8;
  out.put('B').put('M');
  Put32(out, bits + stride * static_cast<uint32_t>(h));
  Put32(out, 0);
  Put32(out, bits);
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(w));
  Put32(out, static_cast<uint32_t>(h));
  Put16(out, 1);
  Put16(out, 1);
  for (int i = 0; i < 6; ++i) Put32(out, 0);
  Put32(out, 0x00000000);
  Put32(out, 0x00FFFFFF);
  std::vector<char> row(stride);
  for (int y = 0; y < h; ++y) {
    for (uint32_t i = 0; i < stride; ++i) row[i] = static_cast<char>((y / 16) & 1 ? 0xF0 : 0x0F);
    out.write(row.data(), static_cast<std::streamsize>(row.size()));
  }
  return static_cast<bool>(out);
}

struct Case {
  const char* name;
  int w, h;
  enum { kJpeg, kProgressiveJpeg, kProgressiveCmykJpeg, kMonoBmp } kind;
};
const Case kCases[] = {
    {"progressive_cmyk_jpeg_8192x8192", 8192, 8192, Case::kProgressiveCmykJpeg},
    {"jpeg_16384x16384", 16384, 16384, Case::kJpeg},
    {"progressive_jpeg_16384x16384", 16384, 16384, Case::kProgressiveJpeg},
    {"jpeg_8000x6000", 8000, 6000, Case::kJpeg},
    {"mono_bmp_16384x16384", 16384, 16384, Case::kMonoBmp},
    {"mono_bmp_4096x4096", 4096, 4096, Case::kMonoBmp},
};

std::string Folder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/drowsel-pictures-XXXXXX";
    return mkdtemp(pattern) ? std::string(pattern) + "/" : std::string();
  }();
  return folder;
}

std::string PictureFor(const Case& c) {
  const std::string path =
      Folder() + c.name + (c.kind == Case::kMonoBmp ? ".bmp" : ".jpg");
  if (std::filesystem::exists(path)) return path;
  const bool ok = c.kind == Case::kMonoBmp ? WriteMonoBmp(path, c.w, c.h)
                                            : WriteJpegFile(path, {c.w, c.h, c.kind != Case::kJpeg,
                                                                   c.kind == Case::kProgressiveCmykJpeg});
  return ok ? path : "";
}

// Peak resident memory since the last reset, in MB.
double PeakMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return -1;
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A show window over the screen, ready for ShowImage: its backdrop captured.
TFrmMain& ShowWindow() {
  if (!FrmMain) {
    DataFolder = Folder();
    std::ofstream(Folder() + "config.dat", std::ios::binary)
        << "[Options]\r\nG_LblCaptionFont=Size=12\r\nG_CheckBoxSplash=0\r\nI_ComImagesize=2\r\nI_Effects=1;\r\n";
    SetMessageBoxHook([](const TMessageBoxRequest&) { return IDOK; });
    Application->CreateForm(FrmMain);
    FrmMain->Show();
    // The show captures its backdrop once its window is up.
    while (!FrmMain->Backdrop) Application->ProcessMessages();
  }
  return *FrmMain;
}

// The gaps between the ticks of a 1 ms timer while it lives: the times the
// message loop, and with it the input, waited.
class LoopGaps {
 public:
  LoopGaps() : timer_(nullptr), last_(Clock::now()) {
    timer_.SetInterval(1);
    timer_.OnTimer = [this](TObject*) { Tick(); };
    timer_.SetEnabled(true);
  }
  void Tick() {
    const auto now = Clock::now();
    gaps_.push_back(std::chrono::duration<double, std::milli>(now - last_).count());
    last_ = now;
  }
  // The wait up to now counts as a gap too.
  std::vector<double>& Gaps() {
    Tick();
    return gaps_;
  }

 private:
  TTimer timer_;
  Clock::time_point last_;
  std::vector<double> gaps_;
};

void ReportGaps(benchmark::State& state, std::vector<double> gaps) {
  if (gaps.empty()) return;
  std::sort(gaps.begin(), gaps.end());
  state.counters["held_median_ms"] = gaps[gaps.size() / 2];
  state.counters["held_worst_ms"] = gaps.back();
}

void BM_ShowImage(benchmark::State& state) {
  const Case& c = kCases[state.range(0)];
  state.SetLabel(c.name);
  const std::string path = PictureFor(c);
  if (path.empty()) return state.SkipWithError("the picture could not be written");
  TFrmMain& show = ShowWindow();
  double worst = 0, peak = 0;
  std::string failure;
  std::vector<double> held;
  for (auto _ : state) {
    ResetPeak();
    const auto t0 = Clock::now();
    LoopGaps gaps;
    try {
      show.ShowImage(path, Folder(), "");
    } catch (const std::exception& e) {
      failure = e.what();
    }
    const auto& seen = gaps.Gaps();
    held.insert(held.end(), seen.begin(), seen.end());
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(s);
    worst = std::max(worst, s);
    peak = std::max(peak, PeakMb());
  }
  state.counters["worst_ms"] = worst * 1000;
  state.counters["peak_MB"] = peak;
  ReportGaps(state, held);
  state.counters["refused"] = failure.empty() ? 0 : 1;
  if (!failure.empty()) state.SetLabel(std::string(c.name) + " refused: " + failure);
}
BENCHMARK(BM_ShowImage)->DenseRange(0, std::size(kCases) - 1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: one screen-sized copy, as the composition makes of the backdrop.
void BM_ScreenCopyFloor(benchmark::State& state) {
  TFrmMain& show = ShowWindow();
  for (auto _ : state) {
    TBitmap copy;
    copy.Assign(show.Backdrop);
    benchmark::DoNotOptimize(copy.ScanLine(0));
  }
  state.counters["screen_w"] = Screen->Width();
  state.counters["screen_h"] = Screen->Height();
}
BENCHMARK(BM_ScreenCopyFloor)->Unit(benchmark::kMillisecond);

// The floor of the gaps: the same timer in a loop with nothing else to do.
void BM_IdleLoopFloor(benchmark::State& state) {
  ShowWindow();
  std::vector<double> held;
  for (auto _ : state) {
    LoopGaps gaps;
    const auto end = Clock::now() + std::chrono::milliseconds(300);
    while (Clock::now() < end) Application->ProcessMessages();
    const auto& seen = gaps.Gaps();
    held.insert(held.end(), seen.begin(), seen.end());
  }
  ReportGaps(state, held);
}
BENCHMARK(BM_IdleLoopFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (!getenv("QT_QPA_PLATFORM") && !getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  Application->EnsureRunning();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Application->Shutdown();
  SetMessageBoxHook(nullptr);
  std::filesystem::remove_all(Folder());
  return 0;
}
