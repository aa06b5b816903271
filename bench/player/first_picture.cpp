// Times a whole program start on an X display: from launching the program to
// the moment watched screen pixels first all turn their expected colours. Used
// on a saver whose first picture comes in without a transition, so the moment
// is that of the first painted picture; several places of the picture are
// watched, so that a picture painted in part does not count. The program
// finds the launch moment (CLOCK_MONOTONIC) in FIRST_PICTURE_START_NS.
//
//   first-picture X,Y=RRGGBB [X,Y=RRGGBB...] program [args...]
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
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Free {
  void operator()(void* p) const { std::free(p); }
};

struct Watched {
  int x, y;
  long want;  // 0xRRGGBB
};

// The pixels' colours as 0xRRGGBB (-1 where the server gave no image), asked all at once.
std::vector<long> PixelsAt(xcb_connection_t* c, xcb_window_t root, const std::vector<Watched>& points) {
  std::vector<xcb_get_image_cookie_t> cookies;
  for (const Watched& p : points)
    cookies.push_back(xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<int16_t>(p.x),
                                    static_cast<int16_t>(p.y), 1, 1, ~0u));
  std::vector<long> colours;
  for (const auto& cookie : cookies) {
    std::unique_ptr<xcb_get_image_reply_t, Free> reply(xcb_get_image_reply(c, cookie, nullptr));
    if (!reply || xcb_get_image_data_length(reply.get()) < 3) {
      colours.push_back(-1);
      continue;
    }
    const uint8_t* p = xcb_get_image_data(reply.get());
    colours.push_back((long{p[2]} << 16) | (long{p[1]} << 8) | p[0]);
  }
  return colours;
}

bool AllAsWanted(const std::vector<Watched>& points, const std::vector<long>& colours) {
  for (size_t i = 0; i < points.size(); ++i)
    if (colours[i] != points[i].want) return false;
  return true;
}

// The watched points from the arguments; the index of the program's name in next.
std::vector<Watched> ParsePoints(int argc, char** argv, int& next) {
  std::vector<Watched> points;
  next = 1;
  Watched p{};
  unsigned long want = 0;
  char rest = 0;
  while (next < argc && std::sscanf(argv[next], "%d,%d=%lx%c", &p.x, &p.y, &want, &rest) == 3) {
    p.want = static_cast<long>(want);
    points.push_back(p);
    ++next;
  }
  if (points.empty() && argc >= 4) {
    points.push_back({std::atoi(argv[1]), std::atoi(argv[2]), std::strtol(argv[3], nullptr, 16)});
    next = 4;
  }
  return points;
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
  int program = 0;
  const std::vector<Watched> points = ParsePoints(argc, argv, program);
  if (points.empty() || program >= argc) {
    std::fprintf(stderr, "usage: first-picture X,Y=RRGGBB [X,Y=RRGGBB...] program [args...]\n"
                         "       first-picture X Y RRGGBB program [args...]\n");
    return 2;
  }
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
  if (posix_spawn(&pid, argv[program], nullptr, nullptr, argv + program, environ) != 0) {
    std::fprintf(stderr, "first-picture: cannot start %s\n", argv[program]);
    return 2;
  }
  long seenMs = -1;
  long seenFaults = -1;
  std::vector<long> last;
  while (seenMs < 0) {
    const long ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    const std::vector<long> colours = PixelsAt(c, root, points);
    if (colours != last && getenv("FIRST_PICTURE_TRACE")) {
      std::fprintf(stderr, "%5ld ms ", ms);
      for (const long colour : colours) std::fprintf(stderr, " %06lX", colour);
      std::fprintf(stderr, "\n");
    }
    last = colours;
    if (AllAsWanted(points, colours)) {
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
