#pragma once
// Walking the visible rows and spans of a rectangle under an optional clip region.
#include <algorithm>

#include "platform/graphics/Region.h"

namespace graphics_detail {

// Calls fn(y, x0, x1) for every row piece of v that the clip lets through
// (all of v when clip is null); rows bottom-up when reverse is set.
template <typename F>
void ForEachVisibleSpan(const TRegion* clip, const TRect& v, bool reverse, F&& fn) {
  if (v.IsEmpty()) return;
  if (!clip) {
    if (reverse)
      for (int y = v.Bottom - 1; y >= v.Top; --y) fn(y, v.Left, v.Right);
    else
      for (int y = v.Top; y < v.Bottom; ++y) fn(y, v.Left, v.Right);
    return;
  }
  const auto& bands = clip->Bands();
  auto first = std::upper_bound(bands.begin(), bands.end(), v.Top,
                                [](int y, const TRegion::Band& b) { return y < b.Bottom; });
  auto last = std::lower_bound(first, bands.end(), v.Bottom,
                               [](const TRegion::Band& b, int y) { return b.Top < y; });
  auto rowPieces = [&](const TRegion::Band& band, int y) {
    auto span = std::upper_bound(band.Spans.begin(), band.Spans.end(), v.Left,
                                 [](int x, const TRegion::Span& s) { return x < s.Right; });
    for (; span != band.Spans.end() && span->Left < v.Right; ++span)
      fn(y, std::max(span->Left, v.Left), std::min(span->Right, v.Right));
  };
  if (reverse) {
    for (auto band = last; band != first;) {
      --band;
      const int top = std::max(band->Top, v.Top), bottom = std::min(band->Bottom, v.Bottom);
      for (int y = bottom - 1; y >= top; --y) rowPieces(*band, y);
    }
  } else {
    for (auto band = first; band != last; ++band) {
      const int top = std::max(band->Top, v.Top), bottom = std::min(band->Bottom, v.Bottom);
      for (int y = top; y < bottom; ++y) rowPieces(*band, y);
    }
  }
}

}  // namespace graphics_detail
