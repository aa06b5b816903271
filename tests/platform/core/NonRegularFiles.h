#pragma once
// Names that are there but are no regular file, for the tests that every
// reader refuses them at once, and a guard that turns a hang on one of them
// into a failure.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/core/TempDir.h"

struct NonRegularFile {
  std::string kind;  // "FIFO", "/dev/zero", "folder"
  std::string path;
};

// In dir: a FIFO without a writer, a link to /dev/zero and a folder, each
// named kind + suffix ("fifo.jpg", "zero.jpg", "folder.jpg" for ".jpg").
inline std::vector<NonRegularFile> MakeNonRegularFiles(const TempDir& dir, const std::string& suffix = "") {
  const std::vector<NonRegularFile> files = {
      {"FIFO", dir.File("fifo" + suffix)}, {"/dev/zero", dir.File("zero" + suffix)}, {"folder", dir.File("folder" + suffix)}};
  EXPECT_EQ(::mkfifo(files[0].path.c_str(), 0600), 0);
  EXPECT_EQ(::symlink("/dev/zero", files[1].path.c_str()), 0);
  EXPECT_EQ(::mkdir(files[2].path.c_str(), 0700), 0);
  return files;
}

// Runs call and tells whether it came back within a generous wait. A call
// held on the FIFO is let go after that wait (its other end is opened, drained
// and closed: a reader sees the end, a writer room), and one that still does not return
// ends the test program: the test fails instead of hanging. The call runs on
// the calling thread, so it may be the main loop's.
inline bool ReturnsPromptly(const std::function<void()>& call, const std::string& fifo) {
  std::mutex mutex;
  std::condition_variable returned;
  bool done = false, released = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (returned.wait_for(lock, std::chrono::seconds(30), [&] { return done; })) return;
    released = true;
    for (int i = 0; i < 300 && !done; ++i) {
      const int end = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
      char drain[4096];
      while (end >= 0 && ::read(end, drain, sizeof drain) > 0) {
      }
      if (end >= 0) ::close(end);
      returned.wait_for(lock, std::chrono::milliseconds(100), [&] { return done; });
    }
    if (!done) {
      std::fprintf(stderr, "still held on %s\n", fifo.c_str());
      std::_Exit(1);
    }
  });
  try {
    call();
  } catch (...) {
    // The call's own outcome is the test's to check.
  }
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  returned.notify_all();
  watchdog.join();
  return !released;
}
