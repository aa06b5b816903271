#pragma once
// The stretch blit with a colour key, for drawing transparent bitmaps, and the
// row sampler of its nearest-pixel path.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/graphics/Graphics.h"

namespace graphics_detail {

// As StretchBlt, leaving out source pixels whose colour is key; tells no change.
bool StretchBltKeyed(TCanvas& dest, int dx, int dy, int dw, int dh, const TCanvas& source, int sx, int sy, int sw,
                     int sh, uint32_t rop, std::optional<TPixel> key);

// Samples rows through one column table: d[x] = s[src[x - lo]] for destination columns in [lo, hi).
// The table must be monotone (either direction); s is only read at columns [readLo, readHi).
// Where the table allows it, eight pixels at a time come from one window of source pixels.
class ColumnSampler {
 public:
  ColumnSampler(int lo, int hi, const int* src, int readLo, int readHi, bool allowVector = true);

  // d and s are rows indexed by column; [x0, x1) lies within [lo, hi). d must not overlap s,
  // except when Straight(), where the copy is a memmove.
  void Sample(TPixel* d, const TPixel* s, int x0, int x1) const;
  // Every source column is its destination column plus one shift.
  bool Straight() const { return straight_; }
  bool Vectorised() const { return window_ != 0; }

 private:
  void SampleScalar(TPixel* d, const TPixel* s, int x0, int x1) const;
  void PlanGroups(int readLo, int readHi);

  int lo_, hi_;
  const int* xs_;  // xs_[x] is the source of destination column x
  bool straight_ = false;
  int shift_ = 0;
  int window_ = 0;             // source pixels one group reads: 8, 16, or 0 for no vector path
  std::vector<int> base_;      // first source column read by each group of eight from lo
  std::vector<int32_t> lane_;  // eight offsets into that window per group
};

}  // namespace graphics_detail
