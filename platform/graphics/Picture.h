#pragma once
// Pictures: an owned graphic loaded by file extension. Registered formats:
// .bmp (own reader), .jpg/.jpeg (libjpeg), .gif (giflib, first frame), .ico.
#include <memory>
#include <string>

#include "platform/graphics/Graphics.h"

// Every decoded picture keeps its pixels as a bitmap.
class TDecodedGraphic : public TBitmapGraphic {
 public:
  int Width() const override { return bitmap_.Width(); }
  int Height() const override { return bitmap_.Height(); }
  void Draw(TCanvas& canvas, const TRect& rect) const override;
  const TBitmap& AsBitmap() const override { return bitmap_; }
  // Decodes the file's bytes; raises EInvalidGraphic on a damaged file.
  virtual void LoadFromBytes(const std::string& bytes) = 0;
  void LoadFromFile(const std::string& fileName);

 protected:
  TBitmap bitmap_;
};

class TJPEGImage : public TDecodedGraphic {
 public:
  void LoadFromBytes(const std::string& bytes) override;
  std::unique_ptr<TGraphic> Clone() const override;
};

// First frame; its transparent colour, when it has one, sets the bitmap's
// Transparent and TransparentColor.
class TGIFImage : public TDecodedGraphic {
 public:
  void LoadFromBytes(const std::string& bytes) override;
  std::unique_ptr<TGraphic> Clone() const override;
};

class TIcon : public TDecodedGraphic {
 public:
  void LoadFromBytes(const std::string& bytes) override;
  // Rows of 0xAARRGGBB pixels; pixels more than half see-through become transparent.
  void LoadFromArgb(int width, int height, const uint32_t* pixels);
  std::unique_ptr<TGraphic> Clone() const override;
};

// A .bmp reader (1, 4, 8, 24 and 32 bits, bottom-up and top-down) into a bitmap.
void LoadBitmapFromBytes(TBitmap& bitmap, const std::string& bytes);
void LoadBitmapFromFile(TBitmap& bitmap, const std::string& fileName);
void SaveBitmapToFile(const TBitmap& bitmap, const std::string& fileName);  // 24-bit .bmp

// No picture is decoded to more pixels than this.
constexpr long long MaxPicturePixels = 1LL << 28;

class TPicture : public TObject {
 public:
  TPicture() = default;
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;

  // By extension, case-insensitive; any other raises EInvalidGraphic
  // "Unknown picture file extension (.ext)".
  void LoadFromFile(const std::string& fileName);
  void Assign(const TPicture* source);  // null clears
  void Assign(const TGraphic* source);  // a copy
  void SetGraphic(std::unique_ptr<TGraphic> graphic);

  TGraphic* Graphic() const { return graphic_.get(); }
  // The picture as a bitmap; a picture holding another graphic is converted to one.
  TBitmap& Bitmap();
  int Width() const { return graphic_ ? graphic_->Width() : 0; }
  int Height() const { return graphic_ ? graphic_->Height() : 0; }
  bool Empty() const { return !graphic_ || graphic_->Empty(); }

  // On every change of the graphic, including drawing on the held bitmap.
  TNotifyEvent OnChange;

 private:
  void Hook();
  std::unique_ptr<TGraphic> graphic_;
};
