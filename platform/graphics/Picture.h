#pragma once
// Pictures: an owned graphic loaded by file extension. Registered formats:
// .bmp (own reader), .jpg/.jpeg (libjpeg), .gif (giflib, first frame), .ico.
#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/Graphics.h"

// The size at which a picture of the given full size will be drawn. A reader
// that can decode at a smaller scale (JPEG) decodes at the smallest one that
// still covers it, so that shrinking the result gives the same picture on
// screen; the others decode in full. Called once, with the full size.
using TDrawSize = std::function<TSize(int Width, int Height)>;

// Called while a picture decodes, at the start and then after every slice of
// about kDecodeSliceMs of its work, so that the caller may look at its input
// meanwhile; true stops the decoding with EAbort. Only the JPEG reader, whose
// pictures may be far larger than the others', takes it.
using TDecodeBreather = std::function<bool()>;
constexpr int kDecodeSliceMs = 20;

// Every decoded picture keeps its pixels as a bitmap.
class TDecodedGraphic : public TBitmapGraphic {
 public:
  int Width() const override { return bitmap_.Width(); }
  int Height() const override { return bitmap_.Height(); }
  void Draw(TCanvas& canvas, const TRect& rect) const override;
  const TBitmap& AsBitmap() const override { return bitmap_; }
  // Decodes the file's bytes; raises EInvalidGraphic on a damaged file.
  virtual void LoadFromBytes(const std::string& bytes) = 0;
  // As LoadFromBytes, at the scale that drawSize asks for where the reader
  // has one, handing over to breather between slices where it takes one.
  virtual void LoadFromBytesFor(const std::string& bytes, const TDrawSize& drawSize,
                                const TDecodeBreather& breather = nullptr);
  void LoadFromFile(const std::string& fileName, const TDrawSize& drawSize = nullptr,
                    const TDecodeBreather& breather = nullptr);

 protected:
  TBitmap bitmap_;
};

class TJPEGImage : public TDecodedGraphic {
 public:
  void LoadFromBytes(const std::string& bytes) override;
  void LoadFromBytesFor(const std::string& bytes, const TDrawSize& drawSize,
                        const TDecodeBreather& breather = nullptr) override;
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

// A .bmp reader (1, 4, 8, 16, 24 and 32 bits, bottom-up and top-down, 8 and 4
// bits also run-length compressed) into a bitmap.
void LoadBitmapFromBytes(TBitmap& bitmap, const std::string& bytes);
void LoadBitmapFromFile(TBitmap& bitmap, const std::string& fileName);
void SaveBitmapToFile(const TBitmap& bitmap, const std::string& fileName);  // 24-bit .bmp

// A JPEG of more pixels than this (8192 x 8192) is refused with the reader's
// error; it decodes at a scale where it is drawn smaller.
constexpr long long MaxPicturePixels = 1LL << 26;
// The same for the readers that decode every pixel (.bmp, .gif, .ico): 4096 x 4096.
constexpr long long MaxFullDecodePixels = 1LL << 24;

class TPicture : public TObject {
 public:
  TPicture() = default;
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;

  // By extension, case-insensitive; any other raises EInvalidGraphic
  // "Unknown picture file extension (.ext)". drawSize, breather: see
  // TDrawSize, TDecodeBreather.
  void LoadFromFile(const std::string& fileName, const TDrawSize& drawSize = nullptr,
                    const TDecodeBreather& breather = nullptr);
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
