// .ico: the largest entry, a bitmap with its AND mask or a PNG.
#include <QImage>
#include <cstring>

#include "platform/graphics/Dib.h"
#include "platform/graphics/Picture.h"

using graphics_detail::Invalid;

namespace {

// One directory entry: area in pixels, colour depth, and where its data lies in the file.
struct Entry {
  long long pixels;
  int bitCount;
  size_t offset, size;
};

// Little-endian reads, as the icon directory stores its numbers.
uint32_t U16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

Entry LargestEntry(const uint8_t* data, size_t size) {
  if (size < 6 || U16(data) != 0 || (U16(data + 2) != 1 && U16(data + 2) != 2)) Invalid("Icon image is not valid");
  const size_t count = U16(data + 4);
  // A 6-byte header is followed by count 16-byte entries, all of which must fit.
  if (count == 0 || 6 + count * 16 > size) Invalid("Icon image is not valid");
  Entry best{-1, 0, 0, 0};
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = data + 6 + i * 16;
    // A size byte of 0 stands for 256.
    const long long w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
    const Entry entry{w * h, static_cast<int>(U16(e + 6)), U32(e + 12), U32(e + 8)};
    // Entries whose data runs past the file are skipped; the test subtracts rather than adds, so a
    // huge offset cannot overflow.
    if (entry.offset >= size || entry.size > size - entry.offset) continue;
    // Largest area wins, then higher bit count: 32×32 at 8 bits loses to 32×32 at 32 bits; on a
    // full tie the earlier entry stays.
    if (entry.pixels > best.pixels || (entry.pixels == best.pixels && entry.bitCount > best.bitCount)) best = entry;
  }
  // Still -1 only when no entry fit the file.
  if (best.pixels < 0) Invalid("Icon image is not valid");
  return best;
}

bool IsPng(const uint8_t* p, size_t n) { return n >= 8 && std::memcmp(p, "\x89PNG\r\n\x1a\n", 8) == 0; }

// A colour that none of the shown pixels has, to stand for the see-through ones.
TPixel FreeKey(const TBitmap& bmp, const std::vector<bool>& clear) {
  const TPixel candidates[] = {0xFF00FF, 0x00FF00, 0x010203, 0xFE01FD, 0x123456};
  for (TPixel key : candidates) {
    bool used = false;
    for (int y = 0; y < bmp.Height() && !used; ++y)
      for (int x = 0; x < bmp.Width() && !used; ++x)
        used = !clear[static_cast<size_t>(y) * bmp.Width() + x] && (bmp.ScanLine(y)[x] & 0xFFFFFF) == key;
    if (!used) return key;
  }
  // When all five colours are shown, the first is used anyway.
  return candidates[0];
}

void ApplyClear(TBitmap& bmp, const std::vector<bool>& clear) {
  bool any = false;
  for (bool c : clear) any = any || c;
  // With no see-through pixel the bitmap stays non-transparent.
  if (!any) return;
  const TPixel key = FreeKey(bmp, clear);
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x)
      if (clear[static_cast<size_t>(y) * bmp.Width() + x]) bmp.ScanLine(y)[x] = key;
  bmp.Transparent = true;
  bmp.TransparentColor = PixelToColor(key);
}

void DecodePng(const uint8_t* p, size_t n, TBitmap& out) {
  QImage image;
  if (!image.loadFromData(p, static_cast<qsizetype>(n), "PNG") || image.isNull()) Invalid("Icon image is not valid");
  if (static_cast<long long>(image.width()) * image.height() > MaxFullDecodePixels) Invalid("Icon image is too large");
  // Converted so each pixel is one 32-bit word with alpha in the top byte.
  image = image.convertToFormat(QImage::Format_ARGB32);
  out.SetSize(image.width(), image.height());
  std::vector<bool> clear(static_cast<size_t>(image.width()) * image.height());
  for (int y = 0; y < image.height(); ++y) {
    const auto* s = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      out.ScanLine(y)[x] = s[x] & 0xFFFFFF;
      // Alpha below 128 counts as see-through.
      clear[static_cast<size_t>(y) * image.width() + x] = (s[x] >> 24) < 128;
    }
  }
  ApplyClear(out, clear);
}

void DecodeBitmapEntry(const uint8_t* data, size_t size, const Entry& e, TBitmap& out) {
  // The size is cut at the entry's end, so the decoder cannot read into other entries; the rows
  // follow the header, and the stored height is doubled to cover the mask.
  const graphics_detail::DibResult dib = graphics_detail::DecodeDib({data, e.offset + e.size, e.offset, 0, true}, out);
  const int w = out.Width(), h = out.Height();
  std::vector<bool> clear(static_cast<size_t>(w) * h);
  if (dib.alpha) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) clear[static_cast<size_t>(y) * w + x] = (out.ScanLine(y)[x] >> 24) < 128;
  } else {
    // The AND mask after the colour rows: 1 bit a pixel, set where the icon is see-through.
    const size_t stride = ((static_cast<size_t>(w) + 31) / 32) * 4;
    // The mask is used only when it fits whole; otherwise no pixel is see-through.
    if (dib.bitsEnd + stride * static_cast<size_t>(h) <= std::min(size, e.offset + e.size)) {
      for (int row = 0; row < h; ++row) {
        const uint8_t* m = data + dib.bitsEnd + stride * static_cast<size_t>(row);
        const int y = dib.bottomUp ? h - 1 - row : row;
        // Bit 7 of each byte is the leftmost pixel.
        for (int x = 0; x < w; ++x) clear[static_cast<size_t>(y) * w + x] = (m[x / 8] >> (7 - x % 8)) & 1;
      }
    }
  }
  // Drops the alpha byte so pixels compare as plain colours against the key.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.ScanLine(y)[x] &= 0x00FFFFFFu;
  ApplyClear(out, clear);
}

}  // namespace

void TIcon::LoadFromBytes(const std::string& bytes) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const Entry e = LargestEntry(data, bytes.size());
  TBitmap decoded;
  if (IsPng(data + e.offset, e.size))
    DecodePng(data + e.offset, e.size, decoded);
  else
    DecodeBitmapEntry(data, bytes.size(), e, decoded);
  bitmap_ = std::move(decoded);
  Changed();
}

std::unique_ptr<TGraphic> TIcon::Clone() const {
  auto copy = std::make_unique<TIcon>(*this);
  copy->OnChange = nullptr;
  return copy;
}
