#pragma once
// The show's polling thread: every 100 ms it hands a step to the main thread.
#include "platform/forms/Classes.h"

class TMediaThread : public TThread {
 public:
  using TThread::TThread;
  // Arms the dwell timer while the item now showing counts as finished.
  void CheckMedia();

 protected:
  void Execute() override;
};
