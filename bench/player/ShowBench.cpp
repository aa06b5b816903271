// The show's two time goals: from the start of the show window to its first
// painted picture, and the pace of a 1920 x 1080 transition's frames against
// its Delay of 40 ms. Run headless (QT_QPA_PLATFORM=offscreen) or on a display.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <numeric>
#include <string>
#include <vector>

#include "bench/Pattern.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/forms/SyncObjs.h"
#include "platform/graphics/Picture.h"
#include "player/MainUnit.h"
#include "player/SaveFileUnit.h"

namespace {

using Clock = std::chrono::steady_clock;

// Pumps the message loop until done() returns true, giving false once more than timeoutMs has
// passed. The loop never sleeps, so with a done() that is always false it simply keeps the loop
// turning for timeoutMs.
bool PumpUntil(const std::function<bool()>& done, uint32_t timeoutMs) {
  const uint32_t start = GetTickCount();
  while (!done()) {
    // The unsigned subtraction still gives the right elapsed time if the tick count wraps between
    // start and now.
    if (GetTickCount() - start > timeoutMs) return false;
    Application->ProcessMessages();
  }
  return true;
}

// The demo saver's files, fixed up into a data folder of their own as start-up does.
std::string DemoDataFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  const fs::path demo = DROWSEL_DEMO_DIR;
  // Without a config.dat in the demo folder, the empty result tells MakeDataFolder to build its
  // own pictures.
  if (!fs::exists(demo / "config.dat")) return "";
  // Only the top level is copied, and only .bmp and .dat files. The target folder comes fresh from
  // mkdtemp, so no copy meets an existing file.
  for (const auto& entry : fs::directory_iterator(demo))
    if (entry.path().extension() == ".bmp" || entry.path().extension() == ".dat")
      fs::copy_file(entry.path(), folder + entry.path().filename().string());
  DataFolder = folder;
  PackageFound = 1;
  // DataFolder and PackageFound are set before the copied config is fixed up.
  FixConfigPaths(folder + "config.dat");
  return folder;
}

// The demo's data folder when the demo is built; else one like it: three
// 1024 x 768 pictures with captions over a gradient, every effect enabled.
std::string MakeDataFolder() {
  char pattern[] = "/tmp/drowsel-bench-XXXXXX";
  if (!mkdtemp(pattern)) return "";
  const std::string folder = std::string(pattern) + "/";
  if (!DemoDataFolder(folder).empty()) return folder;
  std::string effects;
  // Enables every effect: with EffectNumbers of 3 the list reads "0;1;2;".
  for (int n = 0; n < EffectNumbers; ++n) effects += std::to_string(n) + ";";
  std::ofstream cfg(folder + "config.dat", std::ios::binary);
  // cfg stays open, so the Item lines written in the loop below land in the [Media] section, after
  // Number=3.
  cfg << "[Options]\r\nG_LblCaptionFont=Color=clWhite#Size=20#Name=DejaVu;Sans#Style=fsBold|\r\n"
      << "G_CheckBoxSplash=0\r\nB_RadioIndex=2\r\nB_ColorFrom=clNavy\r\nB_ColorTo=clBlack\r\nI_ComImagesize=2\r\n"
      << "I_Effects=" << effects << "\r\n[Media]\r\nNumber=3\r\n";
  for (int i = 0; i < 3; ++i) {
    const std::string name = folder + "p" + std::to_string(i) + ".bmp";
    // Each picture gets its own seed: 0x102030, 0x204060 and 0x306090.
    SaveBitmapToFile(Pattern(1024, 768, 0x102030u * (i + 1)), name);
    cfg << "Item" << i << "=" << name << "\r\nItemCaption" << i << "=picture " << i << "\r\n";
  }
  return folder;
}

void BM_StartToFirstPaintedPicture(benchmark::State& state) {
  const std::string folder = MakeDataFolder();
  DataFolder = folder;
  // Answers every message box with IDOK, so no dialog can hold up the timing.
  SetMessageBoxHook([](const TMessageBoxRequest&) { return IDOK; });
  for (auto _ : state) {
    // Brought up again on every iteration because the iteration ends with Shutdown.
    Application->EnsureRunning();
    const auto t0 = Clock::now();
    Application->CreateForm(FrmMain);
    FrmMain->Show();
    const bool painted = PumpUntil([] { return FrmMain->Image_Show->Progress() > 0; }, 10000);
    // The time is recorded even when no picture came, and the run is then marked as an error.
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    if (!painted) state.SkipWithError("no picture within 10 s");
    state.counters["screen_w"] = Screen->Width();
    state.counters["screen_h"] = Screen->Height();
    Application->Shutdown();
  }
  SetMessageBoxHook(nullptr);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StartToFirstPaintedPicture)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// One transition per iteration; the counters give the frame period that the
// worker kept against its Delay, and how many frames came more than 25% late.
void BM_TransitionFramePace1920x1080(benchmark::State& state) {
  // A frame counts as late past Delay * 1.25, which is 50 ms here.
  constexpr int W = 1920, H = 1080, Delay = 40;
  const int style = static_cast<int>(state.range(0));
  Application->EnsureRunning();
  std::vector<double> periods;
  for (auto _ : state) {
    auto form = std::unique_ptr<TForm>(TForm::Create<TForm>(nullptr));
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, W, H);
    auto* box = new TTransitionBox(form.get());
    box->SetParent(form.get());
    box->SetAlign(alClient);
    box->SetDelay(Delay);
    box->SetStep(5);
    box->SetStyle(style);
    const TBitmap back = Pattern(W, H, 0x304050), next = Pattern(W, H, 0xC0A080);
    box->BgPicture().Assign(&back);
    form->Show();
    // Lets the form show and settle for 50 ms before the transition starts.
    PumpUntil([] { return false; }, 50);
    std::mutex lock;
    std::vector<Clock::time_point> frames;
    // Each progress call appends its time under the lock. The same lock is held below when frames
    // is read.
    box->OnProgress = [&](TObject*) {
      std::lock_guard<std::mutex> g(lock);
      frames.push_back(Clock::now());
    };
    box->Picture().Assign(&next);
    const auto t0 = Clock::now();
    box->Execute();
    // Waits up to 20 s for the box to finish. The iteration time covers Execute and this wait,
    // whether or not the box finished.
    PumpUntil([&] { return !box->Busy(); }, 20000);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    std::lock_guard<std::mutex> g(lock);
    // n progress calls give n - 1 periods. frames is new on each iteration, so no period spans the
    // gap between two transitions.
    for (size_t i = 1; i < frames.size(); ++i)
      periods.push_back(std::chrono::duration<double, std::milli>(frames[i] - frames[i - 1]).count());
  }
  if (periods.empty()) return;
  // Gathered over both iterations of this style.
  state.counters["period_ms_mean"] = std::accumulate(periods.begin(), periods.end(), 0.0) / periods.size();
  state.counters["period_ms_max"] = *std::max_element(periods.begin(), periods.end());
  state.counters["late_frames"] =
      static_cast<double>(std::count_if(periods.begin(), periods.end(), [](double p) { return p > Delay * 1.25; }));
  state.counters["frames"] = static_cast<double>(periods.size());
}
BENCHMARK(BM_TransitionFramePace1920x1080)
    ->Arg(1)->Arg(51)->Arg(100)->Arg(120)->Arg(127)->Arg(150)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  // Falls back to the offscreen platform only when neither variable is set.
  if (!getenv("QT_QPA_PLATFORM") && !getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The transition benchmark leaves the application running, so it is shut down here.
  Application->Shutdown();
  return 0;
}
