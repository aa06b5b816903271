// A control far larger than its window, shown and painted: the peak resident
// memory of the process and the time from Show until the window system holds
// the paint, beside the floor of the same window with a control of its own
// size, measured in the same run. Each run is a fresh process, so its peak is
// its own.
//
//   paint_memory_bench [--runs N] [--side PIXELS]
// Without DISPLAY it runs on Qt's offscreen platform.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Forms.h"
#include "platform/forms/SyncObjs.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWindowW = 320, kWindowH = 240;

class Checkered : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  int paints = 0;

 protected:
  void Paint() override {
    ++paints;
    Canvas().Brush.Color = 0x806040;
    Canvas().FillRect(ClientRect());
    Canvas().Brush.Color = 0x2040C0;
    Canvas().Brush.Style = bsDiagCross;
    Canvas().FillRect(ClientRect());
  }
};

struct Run {
  double ms;     // Show until painted
  long peakKb;   // VmHWM
  bool painted;
};

long PeakRssKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// One window of kWindowW x kWindowH holding a control side x side, its middle in view.
Run PaintOnce(int side) {
  Application->EnsureRunning();
  auto form = std::unique_ptr<TForm>(TForm::Create<TForm>(nullptr));
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, kWindowW, kWindowH);
  auto* control = new Checkered(form.get());
  control->SetBounds(-(side - kWindowW) / 2, -(side - kWindowH) / 2, side, side);
  control->SetParent(form.get());
  const auto t0 = Clock::now();
  form->Show();
  const uint32_t start = GetTickCount();
  bool painted = false;
  while (!painted && GetTickCount() - start < 30000) {
    Application->ProcessMessages();
    painted = form->Showing() && control->paints > 0 && !control->HasPendingUpdate();
    if (!painted) Sleep(1);
  }
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  const Run run{ms, PeakRssKb(), painted};
  form.reset();
  Application->Shutdown();
  return run;
}

// PaintOnce in a child process; a child that dies (no memory) reports nothing.
bool InFreshProcess(int side, Run& run) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    const Run r = PaintOnce(side);
    const bool sent = write(fds[1], &r, sizeof r) == static_cast<ssize_t>(sizeof r);
    close(fds[1]);
    _exit(sent ? 0 : 1);
  }
  close(fds[1]);
  const bool got = read(fds[0], &run, sizeof run) == static_cast<ssize_t>(sizeof run);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

template <class T>
T Median(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Summary {
  double medianMs, worstMs;
  long medianKb, worstKb;
  int failed;
};

Summary Measure(int side, int runs) {
  std::vector<double> ms;
  std::vector<long> kb;
  int failed = 0;
  for (int i = 0; i < runs; ++i) {
    Run r{};
    if (!InFreshProcess(side, r) || !r.painted) {
      ++failed;
      continue;
    }
    ms.push_back(r.ms);
    kb.push_back(r.peakKb);
  }
  if (ms.empty()) return {0, 0, 0, 0, failed};
  return {Median(ms), *std::max_element(ms.begin(), ms.end()), Median(kb), *std::max_element(kb.begin(), kb.end()),
          failed};
}

void Print(const char* name, const Summary& s, const Summary& floor) {
  if (s.failed > 0 && s.medianKb == 0) {
    std::printf("%-28s every run failed (no paint, or the process died)\n", name);
    return;
  }
  std::printf("%-28s peak RSS median %7.1f MB, worst %7.1f MB (+%.1f MB over the floor) | show to painted median %7.1f ms, worst %7.1f ms | failed runs %d\n",
              name, s.medianKb / 1024.0, s.worstKb / 1024.0, (s.worstKb - floor.medianKb) / 1024.0, s.medianMs,
              s.worstMs, s.failed);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5, side = 100000;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--side") == 0) side = std::max(1, std::atoi(argv[++i]));
  }
  if (!getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::printf("platform %s, window %dx%d, %d runs each\n", getenv("DISPLAY") ? "xcb" : "offscreen", kWindowW,
              kWindowH, runs);
  const Summary floor = Measure(kWindowW, runs);
  const Summary huge = Measure(side, runs);
  Print("floor: control of the window", floor, floor);
  const std::string name = "control " + std::to_string(side) + " x " + std::to_string(side);
  Print(name.c_str(), huge, floor);
  return 0;
}
