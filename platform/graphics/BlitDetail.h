#pragma once
// The stretch blit with a colour key, for drawing transparent bitmaps.
#include <cstdint>
#include <optional>

#include "platform/graphics/Graphics.h"

namespace graphics_detail {

// As StretchBlt, leaving out source pixels whose colour is key; tells no change.
bool StretchBltKeyed(TCanvas& dest, int dx, int dy, int dw, int dh, const TCanvas& source, int sx, int sy, int sw,
                     int sh, uint32_t rop, std::optional<TPixel> key);

}  // namespace graphics_detail
