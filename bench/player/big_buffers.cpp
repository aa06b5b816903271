// Loaded into the saver with LD_PRELOAD by first-picture.sh: reports every
// allocation of at least BIG_BUFFER_BYTES (a screen's worth of pixels), with
// its time since first-picture launched the saver, so that the buffers made
// before the first picture can be counted. BIG_BUFFER_STACKS=1 adds a
// backtrace to each. Programs that the saver starts are left out.
#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

size_t threshold = 0;
long long startNs = 0;
bool stacks = false;
thread_local bool reporting = false;

long long NowNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

__attribute__((constructor)) void Setup() {
  const char* bytes = getenv("BIG_BUFFER_BYTES");
  const char* start = getenv("FIRST_PICTURE_START_NS");
  threshold = bytes ? strtoull(bytes, nullptr, 10) : 0;
  startNs = start ? strtoll(start, nullptr, 10) : NowNs();
  stacks = getenv("BIG_BUFFER_STACKS") != nullptr;
  unsetenv("LD_PRELOAD");
}

void Report(size_t size) {
  if (threshold == 0 || size < threshold || reporting) return;
  reporting = true;
  char line[96];
  const int n = snprintf(line, sizeof line, "big buffer %zu bytes at %lld ms\n", size, (NowNs() - startNs) / 1000000);
  if (n > 0) (void)!write(2, line, static_cast<size_t>(n));
  if (stacks) {
    void* frames[24];
    const int count = backtrace(frames, 24);
    backtrace_symbols_fd(frames + 2, count - 2, 2);
  }
  reporting = false;
}

template <class F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {
void* malloc(size_t size) {
  static const auto next = Next<void* (*)(size_t)>("malloc");
  Report(size);
  return next(size);
}
void* realloc(void* p, size_t size) {
  static const auto next = Next<void* (*)(void*, size_t)>("realloc");
  Report(size);
  return next(p, size);
}
int posix_memalign(void** p, size_t alignment, size_t size) {
  static const auto next = Next<int (*)(void**, size_t, size_t)>("posix_memalign");
  Report(size);
  return next(p, alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
  static const auto next = Next<void* (*)(size_t, size_t)>("aligned_alloc");
  Report(size);
  return next(alignment, size);
}
}
