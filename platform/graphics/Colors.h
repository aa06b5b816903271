#pragma once
// Colours as pixels, system colours resolved to the classic scheme.
#include "platform/core/Types.h"

namespace graphics_detail {

// The pixel of a colour; a system colour (0x80000000 | index) takes its classic value.
TPixel PixelOf(TColor color);

}  // namespace graphics_detail
