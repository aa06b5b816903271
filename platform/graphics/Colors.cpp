/*
 * Turns a colour into a pixel. A non-negative colour keeps its low 24 bits. A negative one is a
 * system colour and takes the table entry picked by its low byte.
 */
#include "platform/graphics/Colors.h"

#include <array>

namespace graphics_detail {

TPixel PixelOf(TColor color) {
  if (color >= 0) return ColorToPixel(color & 0x00FFFFFF);
  // As 0xRRGGBB pixels, by system colour index.
  static constexpr std::array<TPixel, 25> kSystem = {
      0xD4D0C8, 0x3A6EA5, 0x0A246A, 0x808080, 0xD4D0C8, 0xFFFFFF, 0x000000, 0x000000, 0x000000,
      0xFFFFFF, 0xD4D0C8, 0xD4D0C8, 0x808080, 0x0A246A, 0xFFFFFF, 0xD4D0C8, 0x808080, 0x808080,
      0x000000, 0xD4D0C8, 0xFFFFFF, 0x404040, 0xD4D0C8, 0x000000, 0xFFFFE1};
  const unsigned index = static_cast<unsigned>(color) & 0xFF;
  // Low bytes from 25 to 255 give pixel 0.
  return index < kSystem.size() ? kSystem[index] : 0;
}

}  // namespace graphics_detail
