#pragma once
// Bitmaps, canvases and their drawing tools: the raster core every drawing
// layer stands on. Pixels are always 32-bit B, G, R, X; the pixel format is
// a tag that callers set and read.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Types.h"
#include "platform/graphics/Region.h"

class TCanvas;

// ---- drawing tools -------------------------------------------------------

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode { pmCopy, pmNot, pmXor, pmNotXor };
enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

struct TPen {
  TColor Color = 0x000000;
  int Width = 1;
  TPenStyle Style = psSolid;
  TPenMode Mode = pmCopy;
};

struct TBrush {
  TColor Color = 0xFFFFFF;
  TBrushStyle Style = bsSolid;
};

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;  // a set of TFontStyle bits

struct TFont {
  std::string Name = "MS Sans Serif";
  int Size = 8;  // points; the pixel height is -MulDiv(Size, 96, 72)
  TColor Color = 0x000000;
  TFontStyles Style = 0;
  int Height() const;  // negative: the character height in pixels, as the platform gives it
  void SetHeight(int height);
  friend bool operator==(const TFont&, const TFont&) = default;
};

// ---- graphics --------------------------------------------------------------

class TGraphic : public TObject {
 public:
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  bool Empty() const { return Width() == 0 || Height() == 0; }
  // Draws the whole graphic into rect of the canvas (stretched to it).
  virtual void Draw(TCanvas& canvas, const TRect& rect) const = 0;
  virtual std::unique_ptr<TGraphic> Clone() const = 0;
  TNotifyEvent OnChange;

 protected:
  void Changed() {
    if (OnChange) OnChange(this);
  }
};

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TBitmapHandleType { bmDIB, bmDDB };

class TBitmap : public TGraphic {
 public:
  TBitmap();
  TBitmap(int width, int height);
  TBitmap(const TBitmap& other);
  TBitmap& operator=(const TBitmap& other);
  // Take the other's pixels without copying them; the other is left empty.
  // Each bitmap keeps its own canvas.
  TBitmap(TBitmap&& other) noexcept;
  TBitmap& operator=(TBitmap&& other);
  ~TBitmap() override;

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  // Resizing keeps the overlapping pixels and fills new ones with the canvas's brush colour.
  void SetWidth(int width);
  void SetHeight(int height);
  void SetSize(int width, int height);

  TPixelFormat PixelFormat() const { return pixelFormat_; }
  void SetPixelFormat(TPixelFormat format);  // a tag: the pixels stay as they are
  TBitmapHandleType HandleType() const { return handleType_; }
  void SetHandleType(TBitmapHandleType type) { handleType_ = type; }

  // Drawing with Transparent set leaves the pixels of TransparentColor out.
  bool Transparent = false;
  TColor TransparentColor = 0;

  // A bitmap over pixels it does not own, rows stride pixels apart: a window's
  // surface lent for one paint. A copy owns its pixels; resizing it makes it own new ones.
  static TBitmap Borrowing(TPixel* bits, int width, int height, int stride);

  // Row y, top-down, Width() pixels; rows lie Stride() pixels apart.
  TPixel* ScanLine(int y) { return bits_ + static_cast<ptrdiff_t>(y) * stride_; }
  const TPixel* ScanLine(int y) const { return bits_ + static_cast<ptrdiff_t>(y) * stride_; }
  TPixel* Bits() { return bits_; }
  const TPixel* Bits() const { return bits_; }
  int Stride() const { return stride_; }

  TCanvas& Canvas() { return *canvas_; }
  TCanvas& Canvas() const { return *canvas_; }

  // A deep copy of any graphic; raises EInvalidGraphic ("Cannot convert ... to a bitmap")
  // when the graphic cannot give its pixels.
  void Assign(const TGraphic& source);
  void Assign(const TGraphic* source);  // null empties the bitmap

  void Draw(TCanvas& canvas, const TRect& rect) const override;
  std::unique_ptr<TGraphic> Clone() const override;

  // Tells OnChange; the canvas calls it after each drawing operation.
  void NotifyChanged() { Changed(); }

 private:
  void Resize(int width, int height);
  void TakeFrom(TBitmap& other) noexcept;
  void Own(std::vector<TPixel> pixels, int width, int height);
  std::vector<TPixel> CopyOfPixels() const;
  int width_ = 0;
  int height_ = 0;
  TPixelFormat pixelFormat_ = pfDevice;
  TBitmapHandleType handleType_ = bmDIB;
  std::vector<TPixel> pixels_;  // empty while borrowing
  TPixel* bits_ = nullptr;      // pixel (0, 0): pixels_ or the lender's
  int stride_ = 0;
  std::unique_ptr<TCanvas> canvas_;
};

// A graphic whose pixels can be had as a bitmap (every decoder's result is one).
class TBitmapGraphic : public TGraphic {
 public:
  virtual const TBitmap& AsBitmap() const = 0;
};

// ---- canvas ----------------------------------------------------------------

// Raster operations of the block transfers.
constexpr uint32_t SRCCOPY = 0x00CC0020;
constexpr uint32_t SRCPAINT = 0x00EE0086;
constexpr uint32_t SRCAND = 0x008800C6;
constexpr uint32_t SRCINVERT = 0x00660046;
constexpr uint32_t SRCERASE = 0x00440328;
constexpr uint32_t NOTSRCCOPY = 0x00330008;
constexpr uint32_t DSTINVERT = 0x00550009;
constexpr uint32_t BLACKNESS = 0x00000042;
constexpr uint32_t WHITENESS = 0x00FF0062;
using TCopyMode = uint32_t;
constexpr TCopyMode cmSrcCopy = SRCCOPY;
constexpr TCopyMode cmSrcPaint = SRCPAINT;
constexpr TCopyMode cmSrcAnd = SRCAND;
constexpr TCopyMode cmSrcInvert = SRCINVERT;
constexpr TCopyMode cmNotSrcCopy = NOTSRCCOPY;
constexpr TCopyMode cmDstInvert = DSTINVERT;
constexpr TCopyMode cmBlackness = BLACKNESS;
constexpr TCopyMode cmWhiteness = WHITENESS;

// Stretch modes.
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;  // nearest pixel
constexpr int HALFTONE = 4;      // smooth, area-averaging

// Text formats of DrawText.
constexpr unsigned DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4, DT_BOTTOM = 0x8,
                   DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_NOCLIP = 0x100, DT_CALCRECT = 0x400,
                   DT_NOPREFIX = 0x800;

class TCanvas {
 public:
  explicit TCanvas(TBitmap& bitmap);
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TBitmap& Bitmap() const { return *bitmap_; }

  // A recursive lock that the threads drawing on one canvas share.
  void Lock() { lock_.lock(); }
  void Unlock() { lock_.unlock(); }
  bool TryLock() { return lock_.try_lock(); }

  TPen Pen;
  TBrush Brush;
  TFont Font;
  TCopyMode CopyMode = cmSrcCopy;
  TPoint PenPos;

  int StretchMode() const { return stretchMode_; }
  int SetStretchMode(int mode);  // returns the previous mode

  // The point that the bitmap's pixel (0, 0) stands for. Drawing, copies,
  // Pixels and the clip all take these coordinates, so a bitmap can hold
  // just one part of a larger picture and be drawn on as if it were whole.
  TPoint Origin() const { return origin_; }
  void SetOrigin(TPoint origin);

  // Selects a copy of rgn as the clip; null clears the clip.
  void SelectClipRgn(const TRegion* rgn);
  const TRegion* ClipRegion() const { return hasClip_ ? clip_.get() : nullptr; }
  // What drawing can reach, in canvas coordinates: the bitmap's place cut
  // to the clip's bounds; empty when nothing.
  TRect Reach() const;
  // The clip in the bitmap's own pixels: ClipRegion moved by -Origin.
  const TRegion* DeviceClip() const {
    if (!hasClip_) return nullptr;
    return origin_.X == 0 && origin_.Y == 0 ? clip_.get() : deviceClip_.get();
  }

  // Fills with the brush (a clear brush fills nothing).
  void FillRect(const TRect& r);
  // One-pixel frame in the brush colour.
  void FrameRect(const TRect& r);
  // Outline with the pen, inside with the brush.
  void Rectangle(int left, int top, int right, int bottom);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  void RoundRect(int left, int top, int right, int bottom, int w, int h);
  void Ellipse(int left, int top, int right, int bottom);
  void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
  void Polygon(const std::vector<TPoint>& points);
  void Polyline(const std::vector<TPoint>& points);
  void MoveTo(int x, int y);
  void LineTo(int x, int y);  // the end point is not drawn

  // Copies the graphic at its own size / stretched into rect, with CopyMode.
  void Draw(int x, int y, const TGraphic& graphic);
  void StretchDraw(const TRect& rect, const TGraphic& graphic);
  // Stretching copy of source's srcRect into dest, with CopyMode and the stretch mode.
  void CopyRect(const TRect& dest, const TCanvas& source, const TRect& srcRect);

  void TextOut(int x, int y, const std::string& text);
  // Text at (x, y) clipped to rect; the brush fills rect first unless it is clear.
  void TextRect(const TRect& rect, int x, int y, const std::string& text);
  int DrawText(const std::string& text, TRect& rect, unsigned format);
  int TextWidth(const std::string& text) const;
  int TextHeight(const std::string& text) const;
  TPoint TextExtent(const std::string& text) const;

  TColor Pixels(int x, int y) const;  // -1 outside the bitmap
  void SetPixels(int x, int y, TColor color);

 private:
  friend bool StretchBlt(TCanvas&, int, int, int, int, const TCanvas&, int, int, int, int, uint32_t);
  TBitmap* bitmap_;
  std::recursive_mutex lock_;
  void MoveDeviceClip();
  int stretchMode_ = BLACKONWHITE;
  TPoint origin_;
  std::unique_ptr<TRegion> clip_;  // kept for the next clip while hasClip_ is false
  std::unique_ptr<TRegion> deviceClip_;  // clip_ moved by -origin_, while the origin is not (0, 0)
  bool hasClip_ = false;
};

// Holds a canvas's lock for one scope.
class TCanvasLock {
 public:
  explicit TCanvasLock(TCanvas& canvas) : canvas_(canvas) { canvas_.Lock(); }
  ~TCanvasLock() { canvas_.Unlock(); }
  TCanvasLock(const TCanvasLock&) = delete;
  TCanvasLock& operator=(const TCanvasLock&) = delete;

 private:
  TCanvas& canvas_;
};

// The one stretch blit every copy goes through. Nearest-pixel sampling at
// centres (sL + floor((2i+1)*sw / (2*dw))), mirrored for negative extents
// ([x+w, x) then), clipped to the destination bitmap and its clip region; a
// zero extent or empty source draws nothing; source pixels outside the source
// bitmap leave their destination pixels as they were; a bitmap copied onto
// itself reads as if the source were taken first. HALFTONE averages areas.
bool StretchBlt(TCanvas& dest, int dx, int dy, int dw, int dh, const TCanvas& source, int sx, int sy, int sw,
                int sh, uint32_t rop);
bool BitBlt(TCanvas& dest, int dx, int dy, int w, int h, const TCanvas& source, int sx, int sy, uint32_t rop);
inline int SetStretchBltMode(TCanvas& canvas, int mode) { return canvas.SetStretchMode(mode); }
inline int SelectClipRgn(TCanvas& canvas, const TRegion* rgn) {
  canvas.SelectClipRgn(rgn);
  return rgn ? (rgn->IsEmpty() ? NULLREGION : COMPLEXREGION) : SIMPLEREGION;
}
// Fills the region with the canvas's brush.
void FillRgn(TCanvas& canvas, const TRegion& rgn);
