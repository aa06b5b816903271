#pragma once
// How long a wait on a pipeline may last: it gives up once the pipeline has
// gone too long without progress, or past an overall bound. Progress is a
// message, a state change or data through a pad; or work: a decoder may take
// seconds over one large frame on a busy machine, and then only the processor
// time that the process's other threads take shows that it is still going.
// Times in microseconds of a steady clock; Progress may come from any thread.
#include <atomic>
#include <cstdint>

class TProgressWatch {
 public:
  TProgressWatch(int64_t silenceLimit, int64_t overallLimit, int64_t workQuantum)
      : silenceLimit_(silenceLimit), overallLimit_(overallLimit), workQuantum_(workQuantum) {}

  void Start(int64_t now, int64_t workDone) {
    start_ = now;
    workMark_ = workDone;
    workMarkAt_ = now;
    last_.store(now);
  }
  // Each report takes over from the one before it, so that a read of the last
  // one (Settle) comes after all of them.
  void Progress(int64_t now) { last_.exchange(now, std::memory_order_acq_rel); }
  // Once nothing reports any more, e.g. before the watch goes.
  void Settle() const { last_.load(std::memory_order_acquire); }
  // The processor time the other threads have taken so far: a quantum of it
  // within one silence limit counts as progress; less (a sound playing
  // beside, the program's other threads) does not.
  void Worked(int64_t now, int64_t workDone) {
    if (workDone - workMark_ >= workQuantum_)
      Progress(now);
    else if (now - workMarkAt_ <= silenceLimit_)
      return;
    workMark_ = workDone;
    workMarkAt_ = now;
  }
  bool Expired(int64_t now) const {
    return now - start_ > overallLimit_ || now - last_.load(std::memory_order_acquire) > silenceLimit_;
  }

 private:
  const int64_t silenceLimit_, overallLimit_, workQuantum_;
  int64_t start_ = 0;
  int64_t workMark_ = 0, workMarkAt_ = 0;
  std::atomic<int64_t> last_{0};
};
