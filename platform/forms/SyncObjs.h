#pragma once
// Events, critical sections, the millisecond tick counter and Sleep.
#include <condition_variable>
#include <cstdint>
#include <mutex>

constexpr uint32_t INFINITE = 0xFFFFFFFFu;

enum TWaitResult { wrSignaled, wrTimeout, wrAbandoned, wrError };

// Manual-reset (stays set until ResetEvent) or auto-reset (one waiter takes it).
class TEvent {
 public:
  explicit TEvent(bool manualReset = true, bool initialState = false);
  TEvent(const TEvent&) = delete;
  TEvent& operator=(const TEvent&) = delete;

  void SetEvent();
  void ResetEvent();
  TWaitResult WaitFor(uint32_t timeoutMs = INFINITE);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool manualReset_;
  bool signaled_;
};

// Recursive, as the platform's critical sections are.
class TCriticalSection {
 public:
  void Enter() { mutex_.lock(); }
  void Leave() { mutex_.unlock(); }
  void Acquire() { Enter(); }
  void Release() { Leave(); }
  bool TryEnter() { return mutex_.try_lock(); }

 private:
  std::recursive_mutex mutex_;
};

constexpr uint32_t WAIT_OBJECT_0 = 0;
constexpr uint32_t WAIT_TIMEOUT = 258;
inline void SetEvent(TEvent& e) { e.SetEvent(); }
inline void ResetEvent(TEvent& e) { e.ResetEvent(); }
inline uint32_t WaitForSingleObject(TEvent& e, uint32_t timeoutMs) {
  return e.WaitFor(timeoutMs) == wrSignaled ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

// Milliseconds since an arbitrary start, wrapping at 2^32; take differences modulo 2^32.
uint32_t GetTickCount();
// Sleep(0) yields.
void Sleep(uint32_t ms);
