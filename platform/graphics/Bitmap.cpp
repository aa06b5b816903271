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
      width_(other.width_),
      height_(other.height_),
      pixelFormat_(other.pixelFormat_),
      handleType_(other.handleType_),
      pixels_(other.pixels_),
      canvas_(std::make_unique<TCanvas>(*this)) {}

TBitmap& TBitmap::operator=(const TBitmap& other) {
  if (this == &other) return *this;
  Transparent = other.Transparent;
  TransparentColor = other.TransparentColor;
  width_ = other.width_;
  height_ = other.height_;
  pixelFormat_ = other.pixelFormat_;
  handleType_ = other.handleType_;
  pixels_ = other.pixels_;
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
  pixels_ = std::move(other.pixels_);
  other.pixels_.clear();
}

TBitmap::~TBitmap() = default;

void TBitmap::SetWidth(int width) { SetSize(width, height_); }
void TBitmap::SetHeight(int height) { SetSize(width_, height); }

void TBitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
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
  const TPixel fill = graphics_detail::PixelOf(canvas_->Brush.Color);
  std::vector<TPixel> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
  const int keepW = std::min(width, width_), keepH = std::min(height, height_);
  if (keepW > 0)
    for (int y = 0; y < keepH; ++y)
      std::memcpy(pixels.data() + static_cast<size_t>(y) * width, pixels_.data() + static_cast<size_t>(y) * width_,
                  sizeof(TPixel) * static_cast<size_t>(keepW));
  pixels_ = std::move(pixels);
  width_ = width;
  height_ = height;
}

void TBitmap::Assign(const TGraphic& source) {
  if (&source == this) return;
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
  pixels_.clear();
  width_ = height_ = 0;
  Changed();
}

void TBitmap::Draw(TCanvas& canvas, const TRect& rect) const {
  // Drawing a bitmap leaves the destination in the nearest-pixel stretch mode.
  canvas.SetStretchMode(COLORONCOLOR);
  std::optional<TPixel> key;
  if (Transparent) key = graphics_detail::PixelOf(TransparentColor);
  graphics_detail::StretchBltKeyed(canvas, rect.Left, rect.Top, rect.Width(), rect.Height(), Canvas(), 0, 0, width_,
                                   height_, canvas.CopyMode, key);
  canvas.Bitmap().NotifyChanged();
}

std::unique_ptr<TGraphic> TBitmap::Clone() const { return std::make_unique<TBitmap>(*this); }
