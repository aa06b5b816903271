/*
 * Loads arbitrary bytes as an in-memory bitmap; EInvalidGraphic is an accepted refusal, while a
 * crash or any other exception fails.
 */
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/SysUtils.h"
#include "platform/graphics/Picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    TBitmap b;
    LoadBitmapFromBytes(b, bytes);
  } catch (const EInvalidGraphic&) {
  }
  return 0;
}
