/*
 * TEvent keeps a signaled flag under a mutex: SetEvent raises it and wakes waiters, and WaitFor
 * blocks on the condition variable until the flag is set or the timeout passes; the tick counter
 * and Sleep wrap the steady clock.
 */
#include "platform/forms/SyncObjs.h"

#include <chrono>
#include <thread>

TEvent::TEvent(bool manualReset, bool initialState) : manualReset_(manualReset), signaled_(initialState) {}

void TEvent::SetEvent() {
  {
    std::lock_guard lock(mutex_);
    signaled_ = true;
  }
  if (manualReset_)
    changed_.notify_all();
  else
    changed_.notify_one();
}

void TEvent::ResetEvent() {
  std::lock_guard lock(mutex_);
  signaled_ = false;
}

TWaitResult TEvent::WaitFor(uint32_t timeoutMs) {
  std::unique_lock lock(mutex_);
  const auto ready = [this] { return signaled_; };
  if (timeoutMs == INFINITE) {
    changed_.wait(lock, ready);
  } else if (!changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready)) {
    return wrTimeout;
  }
  // An auto-reset event is taken by this waiter; clearing it under the lock lets just one waiter
  // return signaled.
  if (!manualReset_) signaled_ = false;
  return wrSignaled;
}

uint32_t GetTickCount() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void Sleep(uint32_t ms) {
  if (ms == 0)
    std::this_thread::yield();
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
