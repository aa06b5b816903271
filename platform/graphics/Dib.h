#pragma once
// Device-independent bitmap bits, as .bmp files and icons hold them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/graphics/Graphics.h"

namespace graphics_detail {

struct DibSource {
  const uint8_t* data;
  size_t size;
  size_t header;     // offset of the info header
  size_t bits;       // offset of the pixel rows; 0: right after the header, masks and palette
  bool halfHeight;   // icons store the colour rows and the mask rows as one bitmap of twice the height
};

struct DibResult {
  size_t bitsEnd = 0;  // offset just past the colour rows
  int bitCount = 0;
  bool bottomUp = true;
  bool alpha = false;  // 32 bits with a fourth byte that is not all zero
};

// Decodes into out; raises EInvalidGraphic on anything that does not fit the bytes.
DibResult DecodeDib(const DibSource& src, TBitmap& out);

[[noreturn]] void Invalid(const std::string& what);

// The whole file; raises EFOpenError when it cannot be opened.
std::string ReadPictureFile(const std::string& fileName);

}  // namespace graphics_detail
