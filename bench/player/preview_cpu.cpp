// Measures the processor time that a running preview takes: makes a host
// window of the preview's designed size, starts the program with "/p" and
// the host's id, and reads the process's user and system time once a second.
// Reports the mean over the run, the median and the worst one-second window
// (in per cent of one core), and how long the program takes to end once the
// host window is destroyed.
//
//   preview-cpu SECONDS program
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// User plus system time of the process (all its threads), in seconds.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  // The fields after the command name, which is in parentheses and may hold blanks.
  std::istringstream rest(line.substr(line.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::atol(field.c_str());
    if (i == 15) stime = std::atol(field.c_str());
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

xcb_window_t MakeHost(xcb_connection_t* c, int width, int height) {
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t id = xcb_generate_id(c);
  const uint32_t values[] = {0x404040, 1u};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, id, screen->root, 20, 20, static_cast<uint16_t>(width),
                    static_cast<uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
  xcb_map_window(c, id);
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  return id;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: preview-cpu SECONDS program\n");
    return 2;
  }
  const int seconds = std::max(1, std::atoi(argv[1]));
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "preview-cpu: no X display\n");
    return 2;
  }
  const xcb_window_t host = MakeHost(c, 155, 114);
  std::string id = std::to_string(host);
  std::string mode = "/p";
  char* args[] = {argv[2], mode.data(), id.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[2], nullptr, nullptr, args, environ) != 0) {
    std::fprintf(stderr, "preview-cpu: cannot start %s\n", argv[2]);
    return 2;
  }
  // Start-up (unpacking, Qt's connection) is not the running preview.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  std::vector<double> windows;
  double cpu = CpuSeconds(pid);
  auto at = Clock::now();
  const double first = cpu;
  const auto begin = at;
  for (int s = 0; s < seconds; ++s) {
    std::this_thread::sleep_until(at + std::chrono::seconds(1));
    const auto now = Clock::now();
    const double nowCpu = CpuSeconds(pid);
    windows.push_back(100.0 * (nowCpu - cpu) / std::chrono::duration<double>(now - at).count());
    cpu = nowCpu;
    at = now;
  }
  const double mean = 100.0 * (cpu - first) / std::chrono::duration<double>(at - begin).count();
  std::vector<double> sorted = windows;
  std::sort(sorted.begin(), sorted.end());

  xcb_destroy_window(c, host);
  xcb_flush(c);
  const auto destroyed = Clock::now();
  int status = 0;
  long endMs = -1;
  while (Clock::now() - destroyed < std::chrono::seconds(10)) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      endMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - destroyed).count();
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (endMs < 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  xcb_disconnect(c);
  std::printf("cpu over %d s: mean %.1f%%, median 1-s window %.1f%%, worst 1-s window %.1f%% of one core\n", seconds,
              mean, sorted[sorted.size() / 2], sorted.back());
  if (endMs < 0)
    std::printf("did not end within 10 s of its host window going\n");
  else
    std::printf("ended %ld ms after its host window went, exit code %d\n", endMs,
                WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return endMs < 0 ? 1 : 0;
}
