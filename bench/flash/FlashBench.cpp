// The Flash control on a real engine at 1920 x 1080 (run under an X server,
// see flash-bench.sh): the time from a movie's turn to its first frame on
// screen with the engine prepared, beside the floor of looking at the screen
// once; then the processor time and memory of the program and its engine
// processes while a 30 fps movie plays.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/flash/ShockwaveFlash.h"
#include "platform/forms/Forms.h"
#include "platform/forms/SyncObjs.h"
#include "tools/swf/SwfWriter.h"

namespace {

using Clock = std::chrono::steady_clock;
// ShapeOnScreen looks for exactly this 24-bit colour in a screenshot, so it must match the movie's
// ShapeColor set in main.
constexpr uint32_t kShape = 0x30A0F0;
constexpr int kRuns = 15;

// Processes messages and sleeps 1 ms per pass until done is true, returning false once ms
// milliseconds pass; a done that is never true makes it a timed message loop, as the playback
// measurement uses.
bool Pump(const std::function<bool()>& done, uint32_t ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (Clock::now() > end) return false;
    Application->ProcessMessages();
    Sleep(1);
  }
  return true;
}

// Samples every 4th pixel of every 16th row and ignores the top byte; any area of the colour at
// least 16 rows tall and 4 columns wide meets this grid.
bool ShapeOnScreen(TForm& form) {
  TBitmap shot;
  // A failed capture counts as not on screen, so the wait for the shape to go succeeds at once and
  // the wait for it to appear times out.
  if (!CaptureWindow(form.Handle(), shot)) return false;
  for (int y = 0; y < shot.Height(); y += 16)
    for (int x = 0; x < shot.Width(); x += 4)
      if ((shot.ScanLine(y)[x] & 0xFFFFFF) == kShape) return true;
  return false;
}

void Report(const char* what, std::vector<double> ms) {
  if (ms.empty()) {
    std::printf("%-44s never\n", what);
    return;
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%-44s median %7.1f ms  worst %7.1f ms  (%zu runs)\n", what, ms[ms.size() / 2], ms.back(), ms.size());
}

// Our process and every process below it.
std::vector<pid_t> Family() {
  std::vector<pid_t> family = {getpid()};
  for (size_t i = 0; i < family.size(); ++i)
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      const std::string name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::ifstream stat(entry.path() / "stat");
      std::string line;
      std::getline(stat, line);
      // The command name in parentheses may contain spaces or ')', so fields are read after the
      // last ')'; +2 skips ") ".
      const size_t close = line.rfind(')');
      if (close == std::string::npos) continue;
      std::istringstream rest(line.substr(close + 2));
      char state;
      pid_t ppid;
      rest >> state >> ppid;
      if (ppid == family[i]) family.push_back(std::stoi(name));
    }
  return family;
}

// Processor seconds (user and system) of a process.
double CpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(line.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15; ++i) {
    rest >> field;
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Proportional set size in MB (shared pages split among their users).
double PssMegabytes(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string key;
  long kb = 0;
  while (in >> key) {
    if (key == "Pss:") {
      in >> kb;
      break;
    }
  }
  return kb / 1024.0;
}

}  // namespace

int main() {
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "flash-bench: needs an X display (run flash-bench.sh)\n");
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  // Line-buffered so each result line appears as soon as it is printed, even through a pipe.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const std::string dir = std::filesystem::temp_directory_path() / "drowsel-flash-bench";
  std::filesystem::create_directories(dir);
  TSwfMovie movie;
  // 3000 frames at 30 fps play for 100 s, longer than the ten-second measurement.
  movie.Width = 640, movie.Height = 360, movie.Frames = 3000, movie.Rate = 30, movie.ShapeColor = kShape;
  movie.ShapeWidth = movie.ShapeHeight = 120, movie.StepX = 4, movie.Compressed = true;
  const std::string file = dir + "/bench.swf";
  SaveSwf(movie, file);

  TForm* form = TForm::Create<TForm>(nullptr);
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 1920, 1080);
  form->SetColor(clNavy);
  auto* flash = new TShockwaveFlash(form);
  flash->SetParent(form);
  flash->SetBounds(0, 0, 1920, 1080);
  form->Show();
  const auto started = Clock::now();
  if (!Pump([&] { return flash->EngineReady(); }, 30000)) {
    std::fprintf(stderr, "flash-bench: the engine did not start\n");
    return 1;
  }
  // Includes the wait in Pump, polled every millisecond or so.
  std::printf("engine start: %.0f ms\n", std::chrono::duration<double, std::milli>(Clock::now() - started).count());

  std::vector<double> reported, onScreen, floor;
  for (int run = 0; run < kRuns; ++run) {
    // Turns to another movie first and waits up to 3 s for the shape to leave the screen, so the
    // next sighting belongs to this turn.
    flash->SetMovie("c:\\sym.swf");
    Pump([&] { return !ShapeOnScreen(*form); }, 3000);
    const int reports = flash->FrameReports();
    const auto turn = Clock::now();
    flash->SetMovie(file);
    flash->Play();
    // A wait that times out adds nothing to its list; Report prints how many runs counted.
    if (Pump([&] { return flash->FrameReports() > reports; }, 5000))
      reported.push_back(std::chrono::duration<double, std::milli>(Clock::now() - turn).count());
    if (Pump([&] { return ShapeOnScreen(*form); }, 5000))
      onScreen.push_back(std::chrono::duration<double, std::milli>(Clock::now() - turn).count());
    // The cost of one look bounds how finely the on-screen times can be resolved.
    const auto look = Clock::now();
    ShapeOnScreen(*form);
    floor.push_back(std::chrono::duration<double, std::milli>(Clock::now() - look).count());
  }
  Report("turn to first frame report", reported);
  Report("turn to first frame seen in a screenshot", onScreen);
  Report("floor: one look at the screen", floor);

  // Ten seconds of a 30 fps movie at 1920 x 1080.
  flash->SetMovie(file);
  flash->Play();
  // One second of playback before sampling keeps the start out of the numbers; Family runs after
  // it, so engine processes started by then are counted.
  Pump([] { return false; }, 1000);
  const std::vector<pid_t> family = Family();
  double before = 0;
  for (pid_t p : family) before += CpuSeconds(p);
  const auto from = Clock::now();
  const int framesFrom = flash->CurrentFrame();
  Pump([] { return false; }, 10000);
  double after = 0, pss = 0;
  for (pid_t p : family) {
    after += CpuSeconds(p);
    pss += PssMegabytes(p);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - from).count();
  // Processor seconds over wall seconds, times 100: 15 s of processor time in 10 s reads as 150%.
  std::printf("playing 30 fps at 1920x1080: %.0f%% of one core, %.0f MB (PSS, %zu processes), %.1f frames/s shown\n",
              100.0 * (after - before) / seconds, pss, family.size(), (flash->CurrentFrame() - framesFrom) / seconds);
  form->Free();
  std::filesystem::remove_all(dir);
  return 0;
}
