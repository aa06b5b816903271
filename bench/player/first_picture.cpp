// Times a whole program start on an X display: from launching the program to
// the moment a watched screen pixel first turns the expected colour. Used on
// a saver whose first picture comes in without a transition, so the moment is
// that of the first painted picture. The program finds the launch moment
// (CLOCK_MONOTONIC) in FIRST_PICTURE_START_NS.
//
//   first-picture X Y RRGGBB program [args...]
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Free {
  void operator()(void* p) const { std::free(p); }
};

// The pixel's colour as 0xRRGGBB, or -1 if the server gave no image.
long PixelAt(xcb_connection_t* c, xcb_window_t root, int x, int y) {
  auto cookie = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<int16_t>(x), static_cast<int16_t>(y), 1, 1,
                              ~0u);
  std::unique_ptr<xcb_get_image_reply_t, Free> reply(xcb_get_image_reply(c, cookie, nullptr));
  if (!reply || xcb_get_image_data_length(reply.get()) < 3) return -1;
  const uint8_t* p = xcb_get_image_data(reply.get());
  return (long{p[2]} << 16) | (long{p[1]} << 8) | p[0];
}

// The minor page faults of a process so far (the tenth field of its stat,
// after the parenthesised name); -1 when it cannot be read.
long MinorFaults(pid_t pid) {
  std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
  if (!f) return -1;
  char line[1024];
  const bool read = std::fgets(line, sizeof line, f) != nullptr;
  std::fclose(f);
  const char* after = read ? std::strrchr(line, ')') : nullptr;
  long faults = -1;
  if (!after || std::sscanf(after + 1, " %*c %*d %*d %*d %*d %*d %*u %ld", &faults) != 1) return -1;
  return faults;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: first-picture X Y RRGGBB program [args...]\n");
    return 2;
  }
  const int x = std::atoi(argv[1]);
  const int y = std::atoi(argv[2]);
  const long want = std::strtol(argv[3], nullptr, 16);
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "first-picture: no X display\n");
    return 2;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;

  const auto start = Clock::now();
  const auto startNs = std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
  setenv("FIRST_PICTURE_START_NS", std::to_string(startNs).c_str(), 1);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[4], nullptr, nullptr, argv + 4, environ) != 0) {
    std::fprintf(stderr, "first-picture: cannot start %s\n", argv[4]);
    return 2;
  }
  long seenMs = -1;
  long seenFaults = -1;
  long last = -2;
  while (seenMs < 0) {
    const long ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    const long colour = PixelAt(c, root, x, y);
    if (colour != last && getenv("FIRST_PICTURE_TRACE")) std::fprintf(stderr, "%5ld ms  %06lX\n", ms, colour);
    last = colour;
    if (colour == want) {
      seenMs = ms;
      seenFaults = MinorFaults(pid);
    }
    if (ms > 10000) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  xcb_disconnect(c);
  if (seenMs < 0) {
    std::printf("first picture not seen within 10 s\n");
    return 1;
  }
  std::printf("first picture after %ld ms\n", seenMs);
  // Fresh memory is faulted in page by page: a screen-sized buffer costs a
  // thousand faults, however busy the machine is.
  std::printf("page faults by then: %ld\n", seenFaults);
  return 0;
}
