// GIF through giflib: the first frame on its logical screen, with its transparent colour.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/graphics/Dib.h"
#include "platform/graphics/Picture.h"

using graphics_detail::Invalid;

namespace {

// An LZW code takes at least 3 bits and stands for at most 4096 pixels.
constexpr long long kMaxPixelsPerByte = 4096 * 8 / 3 + 1;

// Holds the bytes giflib reads from and the read position, by reference, so the string must
// outlive the handle; in LoadFromBytes both are locals of the same scope.
struct MemoryInput {
  const std::string& bytes;
  size_t at = 0;
};

// giflib's read callback: copies at most count bytes from the current position and advances it, so
// near the end it returns fewer than asked, and a negative count copies nothing.
int ReadBytes(GifFileType* gif, GifByteType* buffer, int count) {
  auto* in = static_cast<MemoryInput*>(gif->UserData);
  const size_t n = std::min(static_cast<size_t>(std::max(count, 0)), in->bytes.size() - in->at);
  std::memcpy(buffer, in->bytes.data() + in->at, n);
  in->at += n;
  return static_cast<int>(n);
}

// Closes the handle when the GifPtr goes, so each Invalid or Fail thrown out of LoadFromBytes
// still frees it; the close error is dropped.
struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using GifPtr = std::unique_ptr<GifFileType, GifCloser>;

// Reports giflib's last error through Invalid; with no handle it uses the read-failure text, and a
// null message falls back to "damaged file".
[[noreturn]] void Fail(const GifFileType* gif) {
  const char* text = GifErrorString(gif ? gif->Error : D_GIF_ERR_READ_FAILED);
  Invalid(std::string("GIF error: ") + (text ? text : "damaged file"));
}

// Palette index to 0xRRGGBB; with no map or an index outside it the pixel is 0, so a stray index
// in the frame never reads past the palette.
TPixel ColourOf(const ColorMapObject* map, int index) {
  if (!map || index < 0 || index >= map->ColorCount) return 0;
  const GifColorType& c = map->Colors[index];
  return c.Blue | (c.Green << 8) | (static_cast<uint32_t>(c.Red) << 16);
}

// Skips extensions up to the first image, keeping the transparent index of its control block.
int ReadUpToFirstImage(GifFileType* gif) {
  // Each control block found overwrites this, so only the last one before the image counts.
  int transparent = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) Fail(gif);
    if (type == IMAGE_DESC_RECORD_TYPE) return transparent;
    if (type == TERMINATE_RECORD_TYPE) Invalid("GIF error: the file holds no image");
    if (type != EXTENSION_RECORD_TYPE) Fail(gif);
    int code = 0;
    GifByteType* ext = nullptr;
    if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) Fail(gif);
    // ext[0] is the block length; a control block shorter than 4 bytes is skipped.
    if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
      GraphicsControlBlock gcb;
      if (DGifExtensionToGCB(ext[0], ext + 1, &gcb) == GIF_OK) transparent = gcb.TransparentColor;
    }
    // The sub-blocks must be drained before the next record type can be read; ext becomes null
    // after the last one.
    while (ext) {
      if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) Fail(gif);
    }
  }
}

// Frame rows, in file order; interlaced frames come in four passes.
std::vector<int> RowOrder(int height, bool interlaced) {
  std::vector<int> rows;
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  // For height 10 the passes give rows 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9: each row
  // exactly once.
  const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = start[pass]; y < height; y += step[pass]) rows.push_back(y);
  return rows;
}

}  // namespace

void TGIFImage::LoadFromBytes(const std::string& bytes) {
  MemoryInput input{bytes};
  int error = 0;
  GifPtr gif(DGifOpen(&input, ReadBytes, &error));
  if (!gif) Invalid(std::string("GIF error: ") + (GifErrorString(error) ? GifErrorString(error) : "damaged file"));
  const int transparent = ReadUpToFirstImage(gif.get());
  if (DGifGetImageDesc(gif.get()) == GIF_ERROR) Fail(gif.get());
  const GifImageDesc desc = gif->Image;
  // A 100-byte file may claim at most 100 × 10923 = 1,092,300 pixels.
  const long long budget = static_cast<long long>(bytes.size()) * kMaxPixelsPerByte;
  const long long framePixels = static_cast<long long>(desc.Width) * desc.Height;
  if (desc.Width <= 0 || desc.Height <= 0 || framePixels > MaxFullDecodePixels || framePixels > budget)
    Invalid("GIF error: bad frame size");
  // The logical screen, grown to hold the frame when a writer got it wrong.
  const long long screenW = std::max<long long>(gif->SWidth, desc.Left + desc.Width);
  const long long screenH = std::max<long long>(gif->SHeight, desc.Top + desc.Height);
  // The screen is filled before anything else, so a tiny file must not claim a vast one.
  if (screenW * screenH > MaxFullDecodePixels || screenW * screenH > budget) Invalid("GIF error: bad screen size");

  // The frame's own palette comes before the global one; with neither, every pixel comes out 0.
  const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
  std::vector<GifPixelType> frame(static_cast<size_t>(framePixels));
  // Rows arrive in file order but land at their real y, so frame ends up top-down.
  for (int y : RowOrder(desc.Height, desc.Interlace))
    if (DGifGetLine(gif.get(), frame.data() + static_cast<size_t>(y) * desc.Width, desc.Width) == GIF_ERROR)
      Fail(gif.get());

  const bool hasKey = transparent != NO_TRANSPARENT_COLOR;
  const TPixel key = hasKey ? ColourOf(map, transparent) : 0;
  // With a transparent index the uncovered screen is filled with the key too, so it draws
  // see-through.
  const TPixel background = hasKey ? key : ColourOf(gif->SColorMap, gif->SBackGroundColor);
  TBitmap decoded;
  // Set before SetSize, since resizing fills the new pixels with the brush colour.
  decoded.Canvas().Brush.Color = PixelToColor(background);
  decoded.SetSize(static_cast<int>(screenW), static_cast<int>(screenH));
  for (int y = 0; y < desc.Height; ++y) {
    TPixel* row = decoded.ScanLine(desc.Top + y) + desc.Left;
    const GifPixelType* src = frame.data() + static_cast<size_t>(y) * desc.Width;
    for (int x = 0; x < desc.Width; ++x)
      row[x] = hasKey && src[x] == transparent ? key : ColourOf(map, src[x]);
  }
  // Only a tag: the pixels stay 32-bit.
  decoded.SetPixelFormat(pf8bit);
  decoded.Transparent = hasKey;
  decoded.TransparentColor = PixelToColor(key);
  // bitmap_ is replaced only after every check and read has passed, so a failed load leaves the
  // previous image in place.
  bitmap_ = std::move(decoded);
  Changed();
}

std::unique_ptr<TGraphic> TGIFImage::Clone() const {
  auto copy = std::make_unique<TGIFImage>(*this);
  // The copy starts with no listener, so its changes never reach the original's handler.
  copy->OnChange = nullptr;
  return copy;
}
