// Plays a clip stretched over a full-screen display and reports the CPU time
// the process takes per second of playback (of one core: 100 % is one core
// busy), and how many of the clip's frames reached the screen, with the
// floor of the same run: one plain copy and one stretch of a frame.
// Usage: movie_bench <clip> (on an X display of the wanted size).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/SyncObjs.h"
#include "platform/media/MPlayer.h"

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void Pump(int ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < end) {
    Application->ProcessMessages();
    Sleep(1);
  }
}

// Median and worst of one operation's time in ms, over runs.
template <class F>
std::pair<double, double> TimeIt(int runs, F&& f) {
  std::vector<double> ms;
  f();  // the first touch of the pixels
  for (int i = 0; i < runs; ++i) {
    const auto t = Clock::now();
    f();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
  }
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms.back()};
}

void PrintFloor(int sw, int sh, int fw, int fh) {
  TBitmap frame(fw, fh), screen(sw, sh), copy(sw, sh);
  const auto [copyMedian, copyWorst] =
      TimeIt(30, [&] { std::memcpy(copy.Bits(), screen.Bits(), static_cast<size_t>(sw) * sh * 4); });
  const auto [stretchMedian, stretchWorst] =
      TimeIt(30, [&] { StretchBlt(screen.Canvas(), 0, 0, sw, sh, frame.Canvas(), 0, 0, fw, fh, SRCCOPY); });
  std::printf("floor: copy of a %dx%d frame %.2f ms (worst %.2f), stretch %dx%d -> %dx%d %.2f ms (worst %.2f)\n", sw,
              sh, copyMedian, copyWorst, fw, fh, sw, sh, stretchMedian, stretchWorst);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: movie_bench <clip>\n");
    return 2;
  }
  Application->Initialize();
  std::unique_ptr<TForm> form(TForm::Create<TForm>(nullptr));
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, Screen->Width(), Screen->Height());
  auto* stage = new TPanel(form.get());
  stage->SetParent(form.get());
  stage->SetBevelOuter(bvNone);
  stage->SetAlign(alClient);
  auto* player = new TMediaPlayer(form.get());
  form->Show();
  Pump(300);

  player->SetDisplay(stage);
  player->SetFileName(argv[1]);
  player->SetWait(true);
  player->Open();
  const TRect natural = player->DisplayRect();
  player->SetDisplayRect(stage->ClientRect());
  const int lengthMs = player->Length();
  player->Play();

  std::vector<double> perSecond;
  double cpu = CpuSeconds();
  auto wall = Clock::now();
  while (player->Position() != player->Length()) {
    Pump(1000);
    const double nowCpu = CpuSeconds();
    const auto nowWall = Clock::now();
    perSecond.push_back(100.0 * (nowCpu - cpu) / std::chrono::duration<double>(nowWall - wall).count());
    cpu = nowCpu;
    wall = nowWall;
  }
  const TMediaPlayer::TFrameCounts frames = player->FrameCounts();
  if (perSecond.size() > 2) perSecond.erase(perSecond.begin());  // the first second holds the start
  std::vector<double> sorted = perSecond;
  std::sort(sorted.begin(), sorted.end());
  std::printf("clip %dx%d, %d ms, shown at %dx%d\n", natural.Width(), natural.Height(), lengthMs, stage->Width(),
              stage->Height());
  std::printf("CPU of one core: median %.1f %%, worst second %.1f %% (%zu seconds)\n", sorted[sorted.size() / 2],
              sorted.back(), sorted.size());
  std::printf("frames: %ld decoded in time, %ld dropped as late, %ld painted\n", frames.Decoded, frames.Late,
              frames.Painted);
  PrintFloor(stage->Width(), stage->Height(), natural.Width(), natural.Height());
  player->Close();
  form.reset();
  Application->Shutdown();
  return 0;
}
