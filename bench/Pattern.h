#pragma once
// A picture for the benchmarks: every pixel differs from its neighbours, so
// no copy or blend can take a shortcut over uniform rows.
#include <cstdint>

#include "platform/graphics/Graphics.h"

inline TBitmap Pattern(int w, int h, uint32_t salt) {
  TBitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    TPixel* row = b.ScanLine(y);
    for (int x = 0; x < w; ++x) row[x] = (static_cast<uint32_t>(x * 3 + y * 5) ^ salt) & 0x00FFFFFFu;
  }
  return b;
}
