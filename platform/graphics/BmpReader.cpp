// The .bmp reader: 1, 4, 8, 16, 24 and 32 bits, both row orders, BI_RGB and
// BI_BITFIELDS, and run-length compressed 8 and 4 bits (BI_RLE8, BI_RLE4).
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/core/FileUtils.h"
#include "platform/core/Streams.h"
#include "platform/core/SysUtils.h"
#include "platform/graphics/Dib.h"
#include "platform/graphics/Picture.h"

namespace graphics_detail {

void Invalid(const std::string& what) { throw EInvalidGraphic(what); }

}  // namespace graphics_detail

using graphics_detail::Invalid;

namespace {

constexpr uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3;

uint32_t U16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

// Reads little-endian fields, refusing any read past the end.
struct Reader {
  const uint8_t* data;
  size_t size;
  void Need(size_t at, size_t n) const {
    if (at > size || n > size - at) Invalid("Bitmap image is not valid");
  }
  uint32_t U16At(size_t at) const {
    Need(at, 2);
    return U16(data + at);
  }
  uint32_t U32At(size_t at) const {
    Need(at, 4);
    return U32(data + at);
  }
};

// One channel of a bit mask, scaled to 8 bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  explicit Channel(uint32_t m = 0) : mask(m), shift(m ? std::countr_zero(m) : 0), bits(std::popcount(m)) {}
  uint32_t Get(uint32_t v) const {
    if (!mask) return 0;
    const uint32_t raw = (v & mask) >> shift;
    if (bits >= 8) return raw >> (bits - 8);
    const uint32_t max = (1u << bits) - 1;
    return (raw * 255 + max / 2) / max;
  }
};

TPixelFormat FormatOf(int bitCount) {
  switch (bitCount) {
    case 1:
      return pf1bit;
    case 4:
      return pf4bit;
    case 8:
      return pf8bit;
    case 16:
      return pf16bit;
    case 24:
      return pf24bit;
    default:
      return pf32bit;
  }
}

// Every picture file is read here, so each is found as clips and music are:
// a missing name may stand in its folder in another letter case.
std::string ReadFile(const std::string& fileName) {
  TFileStream in(ResolveFileCase(fileName), fmOpenRead | fmShareDenyWrite);
  // In one read: a picture file may be large, and a picture that is refused costs no more than that.
  std::string bytes(static_cast<size_t>(std::max<int64_t>(in.Size(), 0)), '\0');
  if (!bytes.empty()) in.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  return bytes;
}

// Run-length compressed rows (BI_RLE8, BI_RLE4), the file's first row first,
// from bits to the end of the data; gives the offset just past the runs.
// Pixels that no run paints (skipped by a delta, or left when the end code
// comes early) are palette index 0, as in the zeroed bits of the bitmap that
// Windows decodes such a file into, and as most readers show them. A run
// that passes its row or the last row, or data that stop inside a run, are
// refused: nothing is written outside the picture.
size_t DecodeRle(const Reader& r, size_t bits, int bitCount, const std::array<TPixel, 256>& palette, bool bottomUp,
                 TBitmap& out) {
  const int width = out.Width(), height = out.Height();
  for (int y = 0; y < height; ++y) std::fill_n(out.ScanLine(y), width, palette[0]);
  const auto paint = [&](int x, int y, int count) -> TPixel* {
    if (y >= height) Invalid("Bitmap run passes the last row");
    if (count > width - x) Invalid("Bitmap run passes the end of its row");
    return out.ScanLine(bottomUp ? height - 1 - y : y) + x;
  };
  const auto runData = [&](size_t at, size_t n) {
    if (at > r.size || n > r.size - at) Invalid("Bitmap runs end inside a run");
    return r.data + at;
  };
  size_t at = bits;
  int x = 0, y = 0;
  // Data that end between two runs (or one byte after) end the picture, as its end code would.
  while (at + 2 <= r.size) {
    const uint8_t* code = r.data + at;
    at += 2;
    const int count = code[0];
    if (count > 0) {  // count pixels of one index, or of two indexes in turn (4 bits)
      TPixel* d = paint(x, y, count);
      for (int k = 0; k < count; ++k)
        d[k] = palette[bitCount == 8 ? code[1] : (k % 2 == 0 ? code[1] >> 4 : code[1] & 0x0F)];
      x += count;
    } else if (code[1] == 0) {  // end of the row
      x = 0;
      ++y;
    } else if (code[1] == 1) {  // end of the picture
      break;
    } else if (code[1] == 2) {  // move right and up
      const uint8_t* move = runData(at, 2);
      at += 2;
      x += move[0];
      y += move[1];
      if (x > width) Invalid("Bitmap run passes the end of its row");
      if (y > height) Invalid("Bitmap run passes the last row");
    } else {  // that many indexes as they are, padded to a whole 16-bit word
      const int n = code[1];
      const size_t bytes = bitCount == 8 ? static_cast<size_t>(n) : (static_cast<size_t>(n) + 1) / 2;
      const uint8_t* p = runData(at, bytes);
      at += (bytes + 1) / 2 * 2;
      TPixel* d = paint(x, y, n);
      for (int k = 0; k < n; ++k) d[k] = palette[bitCount == 8 ? p[k] : (k % 2 == 0 ? p[k / 2] >> 4 : p[k / 2] & 0x0F)];
      x += n;
    }
  }
  return std::min(at, r.size);
}

}  // namespace

namespace graphics_detail {

DibResult DecodeDib(const DibSource& src, TBitmap& out) {
  const Reader r{src.data, src.size};
  const size_t h0 = src.header;
  const uint32_t headerSize = r.U32At(h0);
  long long width, height;
  int bitCount;
  uint32_t compression = BI_RGB, colorsUsed = 0;
  size_t paletteEntry = 4;
  if (headerSize == 12) {
    width = r.U16At(h0 + 4);
    height = static_cast<int16_t>(r.U16At(h0 + 6));
    bitCount = static_cast<int>(r.U16At(h0 + 10));
    paletteEntry = 3;
  } else if (headerSize >= 40 && headerSize <= 1024) {
    r.Need(h0, headerSize);
    width = static_cast<int32_t>(r.U32At(h0 + 4));
    height = static_cast<int32_t>(r.U32At(h0 + 8));
    bitCount = static_cast<int>(r.U16At(h0 + 14));
    compression = r.U32At(h0 + 16);
    colorsUsed = r.U32At(h0 + 32);
  } else {
    Invalid("Bitmap image is not valid");
  }
  DibResult result;
  result.bitCount = bitCount;
  result.bottomUp = height > 0;
  if (height < 0) height = -height;
  if (src.halfHeight) height /= 2;
  if (width <= 0 || height <= 0) Invalid("Bitmap image is not valid");
  if (width * height > MaxFullDecodePixels) Invalid("Bitmap image is too large");
  const bool bitfields = compression == BI_BITFIELDS && (bitCount == 16 || bitCount == 32);
  const bool rle = !src.halfHeight && ((compression == BI_RLE8 && bitCount == 8) ||
                                       (compression == BI_RLE4 && bitCount == 4));
  if (compression != BI_RGB && !bitfields && !rle) Invalid("Bitmap compression is not supported");
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
    Invalid("Bitmap image is not valid");

  size_t at = h0 + headerSize;
  Channel red(0x7C00), green(0x03E0), blue(0x001F);
  if (bitCount == 32) red = Channel(0xFF0000), green = Channel(0xFF00), blue = Channel(0xFF);
  if (bitfields) {
    // The masks follow a 40-byte header and sit inside the larger ones.
    const size_t masks = h0 + 40;
    red = Channel(r.U32At(masks));
    green = Channel(r.U32At(masks + 4));
    blue = Channel(r.U32At(masks + 8));
    if (headerSize == 40) at += 12;
  }
  std::array<TPixel, 256> palette{};
  if (bitCount <= 8) {
    const uint32_t most = 1u << bitCount;
    const uint32_t count = colorsUsed == 0 || colorsUsed > most ? most : colorsUsed;
    r.Need(at, count * paletteEntry);
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* p = src.data + at + i * paletteEntry;
      palette[i] = p[0] | (p[1] << 8) | (p[2] << 16);
    }
    at += count * paletteEntry;
  }
  const size_t bits = src.bits ? src.bits : at;
  if (rle) {
    out.SetSize(static_cast<int>(width), static_cast<int>(height));
    result.bitsEnd = DecodeRle(r, bits, bitCount, palette, result.bottomUp, out);
    out.SetPixelFormat(FormatOf(bitCount));
    return result;
  }
  const size_t stride = ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
  r.Need(bits, stride * static_cast<size_t>(height));
  result.bitsEnd = bits + stride * static_cast<size_t>(height);

  out.SetSize(static_cast<int>(width), static_cast<int>(height));
  uint32_t fourth = 0;
  for (int row = 0; row < height; ++row) {
    const uint8_t* p = src.data + bits + stride * static_cast<size_t>(row);
    TPixel* d = out.ScanLine(result.bottomUp ? static_cast<int>(height) - 1 - row : row);
    switch (bitCount) {
      case 1:
      case 4:
      case 8: {
        const int perByte = 8 / bitCount;
        const uint32_t mask = (1u << bitCount) - 1;
        for (int x = 0; x < width; ++x) {
          const int shift = 8 - bitCount * (x % perByte + 1);
          d[x] = palette[(p[x / perByte] >> shift) & mask];
        }
        break;
      }
      case 16:
        for (int x = 0; x < width; ++x) {
          const uint32_t v = U16(p + 2 * x);
          d[x] = blue.Get(v) | (green.Get(v) << 8) | (red.Get(v) << 16);
        }
        break;
      case 24:
        for (int x = 0; x < width; ++x) d[x] = p[3 * x] | (p[3 * x + 1] << 8) | (p[3 * x + 2] << 16);
        break;
      case 32:
        for (int x = 0; x < width; ++x) {
          const uint32_t v = U32(p + 4 * x);
          if (bitfields)
            d[x] = blue.Get(v) | (green.Get(v) << 8) | (red.Get(v) << 16);
          else
            d[x] = v;
          fourth |= v >> 24;
        }
        break;
    }
  }
  result.alpha = bitCount == 32 && !bitfields && fourth != 0;
  out.SetPixelFormat(FormatOf(bitCount));
  return result;
}

}  // namespace graphics_detail

void LoadBitmapFromBytes(TBitmap& bitmap, const std::string& bytes) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  if (bytes.size() < 14 + 12 || data[0] != 'B' || data[1] != 'M') Invalid("Bitmap image is not valid");
  const size_t bits = U32(data + 10);
  if (bits < 14 + 12 || bits >= bytes.size()) Invalid("Bitmap image is not valid");
  TBitmap decoded;
  graphics_detail::DecodeDib({data, bytes.size(), 14, bits, false}, decoded);
  bitmap = std::move(decoded);  // its pixels change hands, uncopied
}

void LoadBitmapFromFile(TBitmap& bitmap, const std::string& fileName) {
  LoadBitmapFromBytes(bitmap, ReadFile(fileName));
}

void SaveBitmapToFile(const TBitmap& bitmap, const std::string& fileName) {
  const int w = bitmap.Width(), h = bitmap.Height();
  const size_t stride = ((static_cast<size_t>(w) * 24 + 31) / 32) * 4;
  const size_t imageSize = stride * static_cast<size_t>(h);
  std::vector<uint8_t> file(54 + imageSize, 0);
  auto put16 = [&](size_t at, uint32_t v) {
    file[at] = v & 0xFF;
    file[at + 1] = (v >> 8) & 0xFF;
  };
  auto put32 = [&](size_t at, uint32_t v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, static_cast<uint32_t>(file.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(w));
  put32(22, static_cast<uint32_t>(h));
  put16(26, 1);
  put16(28, 24);
  put32(34, static_cast<uint32_t>(imageSize));
  for (int y = 0; y < h; ++y) {
    const TPixel* s = bitmap.ScanLine(h - 1 - y);
    uint8_t* d = file.data() + 54 + stride * static_cast<size_t>(y);
    for (int x = 0; x < w; ++x) {
      d[3 * x] = s[x] & 0xFF;
      d[3 * x + 1] = (s[x] >> 8) & 0xFF;
      d[3 * x + 2] = (s[x] >> 16) & 0xFF;
    }
  }
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  if (!out) throw EFCreateError("Cannot create file \"" + fileName + "\". Permission denied");
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  if (!out) throw EWriteError("Stream write error");
}

namespace graphics_detail {
std::string ReadPictureFile(const std::string& fileName) { return ReadFile(fileName); }
}  // namespace graphics_detail
