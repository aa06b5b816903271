/*
 * TBitmap keeps its pixels either in its own vector, with Own pointing bits_ at the data and
 * setting the stride to the width, or borrowed through bits_ and a caller's stride. Copy
 * construction and assignment always make an owned, tightly packed copy via CopyOfPixels, while
 * moves hand over the buffer and the pointer. Size changes go through Resize, which keeps the
 * top-left overlap. Setters that alter the picture call Changed afterwards.
 */
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/core/SysUtils.h"
#include "platform/graphics/BlitDetail.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/Graphics.h"

TBitmap::TBitmap() : canvas_(std::make_unique<TCanvas>(*this)) {}

TBitmap::TBitmap(int width, int height) : TBitmap() { Resize(width, height); }

TBitmap::TBitmap(const TBitmap& other)
    : TGraphic(),
      Transparent(other.Transparent),
      TransparentColor(other.TransparentColor),
      pixelFormat_(other.pixelFormat_),
      handleType_(other.handleType_),
      canvas_(std::make_unique<TCanvas>(*this)) {
  Own(other.CopyOfPixels(), other.width_, other.height_);
}

// pixels_ stays empty, so the caller must keep bits alive while the bitmap reads them; negative
// sizes become 0 and the stride is taken as given.
TBitmap TBitmap::Borrowing(TPixel* bits, int width, int height, int stride) {
  TBitmap b;
  b.width_ = std::max(width, 0);
  b.height_ = std::max(height, 0);
  b.bits_ = bits;
  b.stride_ = stride;
  return b;
}

void TBitmap::Own(std::vector<TPixel> pixels, int width, int height) {
  pixels_ = std::move(pixels);
  width_ = width;
  height_ = height;
  bits_ = pixels_.data();
  stride_ = width;
}

std::vector<TPixel> TBitmap::CopyOfPixels() const {
  // A packed source is copied as one range, otherwise row by row without the padding: width 3 and
  // stride 5 copy 3 of every 5 pixels.
  if (stride_ == width_) return std::vector<TPixel>(bits_, bits_ + static_cast<size_t>(width_) * height_);
  std::vector<TPixel> pixels(static_cast<size_t>(width_) * height_);
  for (int y = 0; y < height_; ++y)
    std::memcpy(pixels.data() + static_cast<size_t>(y) * width_, ScanLine(y), sizeof(TPixel) * width_);
  return pixels;
}

TBitmap& TBitmap::operator=(const TBitmap& other) {
  if (this == &other) return *this;
  Transparent = other.Transparent;
  TransparentColor = other.TransparentColor;
  pixelFormat_ = other.pixelFormat_;
  handleType_ = other.handleType_;
  Own(other.CopyOfPixels(), other.width_, other.height_);
  Changed();
  return *this;
}

TBitmap::TBitmap(TBitmap&& other) noexcept : TBitmap() { TakeFrom(other); }

TBitmap& TBitmap::operator=(TBitmap&& other) {
  if (this == &other) return *this;
  TakeFrom(other);
  Changed();
  return *this;
}

void TBitmap::TakeFrom(TBitmap& other) noexcept {
  Transparent = other.Transparent;
  TransparentColor = other.TransparentColor;
  width_ = std::exchange(other.width_, 0);
  height_ = std::exchange(other.height_, 0);
  pixelFormat_ = other.pixelFormat_;
  handleType_ = other.handleType_;
  pixels_ = std::move(other.pixels_);  // a moved vector keeps its buffer, so bits_ stays valid
  // clear leaves other empty and defined, whatever the move left behind.
  other.pixels_.clear();
  bits_ = std::exchange(other.bits_, nullptr);
  stride_ = std::exchange(other.stride_, 0);
}

TBitmap::~TBitmap() = default;

void TBitmap::SetWidth(int width) { SetSize(width, height_); }
void TBitmap::SetHeight(int height) { SetSize(width_, height); }

void TBitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // An unchanged size returns here, so nothing is reallocated and Changed is not called.
  if (width == width_ && height == height_) return;
  Resize(width, height);
  Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
  if (format == pixelFormat_) return;
  pixelFormat_ = format;
  Changed();
}

void TBitmap::Resize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // New area takes the canvas brush colour at the time of the resize.
  const TPixel fill = graphics_detail::PixelOf(canvas_->Brush.Color);
  std::vector<TPixel> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
  // Only the overlap survives: 4x3 resized to 6x2 copies 4 pixels of each of the first 2 rows,
  // placed at offset y*6.
  const int keepW = std::min(width, width_), keepH = std::min(height, height_);
  if (keepW > 0)
    for (int y = 0; y < keepH; ++y)
      std::memcpy(pixels.data() + static_cast<size_t>(y) * width, ScanLine(y), sizeof(TPixel) * static_cast<size_t>(keepW));
  Own(std::move(pixels), width, height);
}

void TBitmap::Assign(const TGraphic& source) {
  if (&source == this) return;
  // Another TBitmap is copied directly, a TBitmapGraphic through its bitmap form, and any other
  // graphic throws EInvalidGraphic.
  const TBitmap* bmp = dynamic_cast<const TBitmap*>(&source);
  if (!bmp) {
    const auto* graphic = dynamic_cast<const TBitmapGraphic*>(&source);
    if (!graphic) throw EInvalidGraphic("Cannot convert this graphic to a bitmap");
    bmp = &graphic->AsBitmap();
  }
  *this = *bmp;
}

void TBitmap::Assign(const TGraphic* source) {
  if (source) {
    Assign(*source);
    return;
  }
  // A null source empties the bitmap to 0x0 and notifies.
  Own({}, 0, 0);
  Changed();
}

void TBitmap::Draw(TCanvas& canvas, const TRect& rect) const {
  // Drawing a bitmap leaves the destination in the nearest-pixel stretch mode.
  canvas.SetStretchMode(COLORONCOLOR);
  std::optional<TPixel> key;
  // With Transparent set, source pixels matching TransparentColor in their low 24 bits are skipped
  // by the blit.
  if (Transparent) key = graphics_detail::PixelOf(TransparentColor);
  graphics_detail::StretchBltKeyed(canvas, rect.Left, rect.Top, rect.Width(), rect.Height(), Canvas(), 0, 0, width_,
                                   height_, canvas.CopyMode, key);
  canvas.Bitmap().NotifyChanged();
}

std::unique_ptr<TGraphic> TBitmap::Clone() const { return std::make_unique<TBitmap>(*this); }
