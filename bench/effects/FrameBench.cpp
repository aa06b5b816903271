// Whole transition frames through the transition box: every Style at
// 1920 x 1080, Step 5, each frame timed from the restore of the old picture
// to the pixels handed to the window system. In manual mode SetProgress on
// the main thread composes the frame, paints the window and flushes it before
// it returns, the same path a worker's frame takes. The floor is one plain
// copy of a frame, measured in the same run. Each Style runs in a process of
// its own, so none inherits the memory another left behind.
//
//   frame_bench [--styles FIRST-LAST] [--frames]
//   xvfb-run -a -s "-screen 0 1920x1080x24" frame_bench
// Without DISPLAY it runs on Qt's offscreen platform. --frames adds every
// frame's time to the table.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/Pattern.h"
#include "effects/TransitionBox.h"
#include "platform/forms/Forms.h"
#include "platform/forms/SyncObjs.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int W = 1920, H = 1080, BenchStep = 5;

double MsBetween(Clock::time_point t0, Clock::time_point t1) {
  return std::chrono::duration<double, std::milli>(t1 - t0).count();
}
double MsSince(Clock::time_point t0) { return MsBetween(t0, Clock::now()); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void PumpFor(uint32_t ms) {
  const uint32_t start = GetTickCount();
  while (GetTickCount() - start < ms) {
    Application->ProcessMessages();
    Sleep(1);
  }
}

// The floor: one frame's pixels copied into a frame already in memory.
std::vector<double> FrameCopies(int count) {
  const TBitmap from = Pattern(W, H, 0x203040);
  TBitmap to = Pattern(W, H, 0x405060);
  const size_t bytes = sizeof(TPixel) * static_cast<size_t>(W) * H;
  std::vector<double> times;
  for (int i = 0; i < count; ++i) {
    const auto t0 = Clock::now();
    std::memcpy(to.Bits(), from.Bits(), bytes);
    times.push_back(MsSince(t0));
  }
  return times;
}

// One frame's time, and its parts: the restore of the old picture, the
// effect, and the paint with the hand-over to the window system.
struct FrameTime {
  double whole, restore, effect, paint;
};

// One Style's frames, in a fresh process: the box shows one picture, then
// changes to another frame by frame.
std::vector<FrameTime> StyleFrames(int style) {
  Application->EnsureRunning();
  auto form = std::unique_ptr<TForm>(TForm::Create<TForm>(nullptr));
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, W, H);
  auto* box = new TTransitionBox(form.get());  // the form owns it
  box->SetParent(form.get());
  box->SetAlign(alClient);
  box->SetStep(BenchStep);
  box->SetStyle(style);
  box->SetManual(true);
  form->Show();
  PumpFor(100);

  const TBitmap first = Pattern(W, H, 0x304050), second = Pattern(W, H, 0xC0A080);
  box->Picture().Assign(&first);
  box->Execute();
  box->SetProgress(100);
  box->Stop();
  PumpFor(20);

  // The frame events fire after the restore and after the effect; they draw nothing.
  Clock::time_point restored, drawn;
  box->OnBeforeNewFrame = [&](TObject*, TBitmap&, TBitmap&) { restored = Clock::now(); };
  box->OnAfterNewFrame = [&](TObject*, TBitmap&, TBitmap&) { drawn = Clock::now(); };
  box->Picture().Assign(&second);
  box->Execute();
  std::vector<FrameTime> times;
  for (int p = BenchStep; p < 100; p += BenchStep) {
    const auto t0 = Clock::now();
    box->SetProgress(p);
    const auto t1 = Clock::now();
    times.push_back({MsBetween(t0, t1), MsBetween(t0, restored), MsBetween(restored, drawn), MsBetween(drawn, t1)});
  }
  box->Stop();
  form.reset();
  Application->Shutdown();
  return times;
}

// Runs StyleFrames in a child process and reads its times back through a pipe.
std::vector<FrameTime> InFreshProcess(int style) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  std::fflush(stdout);  // else the child prints the parent's buffered lines again
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    const std::vector<FrameTime> times = StyleFrames(style);
    const ssize_t wanted = static_cast<ssize_t>(times.size() * sizeof(FrameTime));
    const bool sent = write(fds[1], times.data(), static_cast<size_t>(wanted)) == wanted;
    close(fds[1]);
    _exit(sent ? 0 : 1);
  }
  close(fds[1]);
  std::vector<FrameTime> times;
  FrameTime t{};
  while (read(fds[0], &t, sizeof t) == static_cast<ssize_t>(sizeof t)) times.push_back(t);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1, last = EffectCount;
  bool everyFrame = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--styles") == 0 && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%d-%d", &first, &last) == 1) last = first;
    } else if (std::strcmp(argv[i], "--frames") == 0) {
      everyFrame = true;
    }
  }
  if (!getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);

  const std::vector<double> copies = FrameCopies(200);
  const double copy = Median(copies);
  std::printf("platform %s, %dx%d, Step %d\n", getenv("DISPLAY") ? "xcb" : "offscreen", W, H, BenchStep);
  std::printf("frame copy: median %.3f ms, worst %.3f ms\n\n", copy, *std::max_element(copies.begin(), copies.end()));
  std::printf("%5s %9s %9s %7s %7s | medians in copies: %7s %7s %7s\n", "style", "median", "worst", "xcopy", "worst/c",
              "restore", "effect", "paint");

  std::vector<double> medians, worsts;
  std::vector<FrameTime> parts;  // each Style's median parts
  int over4 = 0;
  for (int style = first; style <= last; ++style) {
    const std::vector<FrameTime> times = InFreshProcess(style);
    if (times.empty()) {
      std::printf("%5d failed\n", style);
      continue;
    }
    const auto medianOf = [&](double FrameTime::*part) {
      std::vector<double> v;
      for (const FrameTime& t : times) v.push_back(t.*part);
      return Median(v);
    };
    double worst = 0;
    for (const FrameTime& t : times) worst = std::max(worst, t.whole);
    const FrameTime median{medianOf(&FrameTime::whole), medianOf(&FrameTime::restore), medianOf(&FrameTime::effect),
                           medianOf(&FrameTime::paint)};
    medians.push_back(median.whole);
    worsts.push_back(worst);
    parts.push_back(median);
    if (worst > 4.0) ++over4;
    std::printf("%5d %6.3f ms %6.3f ms %7.2f %7.2f |                    %7.2f %7.2f %7.2f", style, median.whole, worst,
                median.whole / copy, worst / copy, median.restore / copy, median.effect / copy, median.paint / copy);
    if (everyFrame)
      for (const FrameTime& t : times) std::printf(" %.2f", t.whole);
    std::printf("\n");
    std::fflush(stdout);
  }
  if (medians.empty()) return 1;
  const double medianStyle = Median(medians), worstFrame = *std::max_element(worsts.begin(), worsts.end());
  std::printf("\nmedian Style: %.3f ms = %.2f x copy; worst frame: %.3f ms = %.2f x copy; Styles with a frame over 4 ms: %d\n",
              medianStyle, medianStyle / copy, worstFrame, worstFrame / copy, over4);
  const auto acrossStyles = [&](double FrameTime::*part) {
    std::vector<double> v;
    for (const FrameTime& t : parts) v.push_back(t.*part);
    return Median(v) / copy;
  };
  std::printf("median Style's parts in copies: restore %.2f, effect %.2f, paint to the window system %.2f\n",
              acrossStyles(&FrameTime::restore), acrossStyles(&FrameTime::effect), acrossStyles(&FrameTime::paint));
  return 0;
}
