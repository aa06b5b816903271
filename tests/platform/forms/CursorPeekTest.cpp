// The cursor check that runs on every message asks the X server without
// waiting for it: held by another client's server grab, as a loaded server
// holds it, the server answers no one, and the check must come back anyway.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/forms/Forms.h"
#include "platform/forms/Messages.h"
#include "tests/e2e/E2e.h"

namespace {

using namespace std::chrono_literals;

// Another client's grab of the whole server, released when this goes or
// after a generous bound, so that a check that waits is not stuck for ever.
class ServerGrab {
 public:
  ServerGrab() : connection_(xcb_connect(nullptr, nullptr)) {
    xcb_grab_server(connection_);
    Sync();
    releaser_ = std::thread([this] {
      std::unique_lock lock(mutex_);
      changed_.wait_for(lock, 30s, [this] { return ending_; });
      xcb_ungrab_server(connection_);
      xcb_flush(connection_);
      released_ = true;
    });
  }
  ~ServerGrab() {
    Release();
    xcb_disconnect(connection_);
  }
  void Release() {
    {
      std::lock_guard lock(mutex_);
      ending_ = true;
    }
    changed_.notify_all();
    if (releaser_.joinable()) releaser_.join();
  }
  bool Released() const { return released_; }

 private:
  // Grabbed for sure once the server has answered this client after the grab.
  void Sync() { free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }
  xcb_connection_t* connection_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool ending_ = false;
  std::atomic<bool> released_{false};
  std::thread releaser_;
};

class CursorPeek : public ::testing::Test {
 protected:
  void SetUp() override {
    x_ = e2e::XServer::Start(640, 480);
    if (!x_) GTEST_SKIP() << "no X server (Xvfb) could be started";
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    Application->Initialize();
  }
  void TearDown() override {
    if (x_) Application->Shutdown();
    x_.reset();
  }
  std::unique_ptr<e2e::XServer> x_;
};

TEST_F(CursorPeek, ComesBackWhileTheServerAnswersNoOneAndThenGivesTheCursorsPlace) {
  ASSERT_TRUE(SetCursorPos(123, 45));
  TPoint exact{};
  ASSERT_TRUE(GetCursorPos(&exact));
  ServerGrab grab;
  TPoint peeked{-1, -1};
  for (int i = 0; i < 3; ++i) PeekCursorPos(&peeked);
  EXPECT_FALSE(grab.Released()) << "the check waited for the server";
  grab.Release();
  // Once the server answers, the answer comes through a later check.
  bool answered = false;
  for (int i = 0; i < 3000 && !answered; ++i) {
    answered = PeekCursorPos(&peeked) && peeked.X == exact.X && peeked.Y == exact.Y;
    if (!answered) std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(answered) << peeked.X << "," << peeked.Y;
}

}  // namespace
