#pragma once
// Runs the main loop for a while, or until a condition holds; always bounded.
#include <functional>

#include "platform/forms/Forms.h"
#include "platform/forms/SyncObjs.h"

inline bool PumpUntil(const std::function<bool()>& done, uint32_t timeoutMs = 10000) {
  const uint32_t start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeoutMs) return false;
    Application->ProcessMessages();
    Sleep(1);
  }
  return true;
}

inline void PumpFor(uint32_t ms) {
  PumpUntil([] { return false; }, ms);
}
