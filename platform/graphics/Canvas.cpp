/*
 * Draws fills, frames, shapes, lines and single pixels onto a TBitmap through a canvas that has an
 * origin and an optional clip region. Callers pass canvas coordinates, and the origin is
 * subtracted to reach the bitmap's own pixels. SelectClipRgn and SetOrigin both call
 * MoveDeviceClip, which keeps a copy of the clip shifted by the origin. Area fills go through
 * ForEachPaintSpan, which cuts each rectangle to the bitmap and walks its visible spans. Shape
 * outlines are the region between the shape and the same shape shrunk by the pen width, painted in
 * the pen mode, and each public drawing method ends with NotifyChanged.
 */
#include <algorithm>
#include <cstdlib>

#include "platform/graphics/BlitDetail.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Spans.h"

using graphics_detail::ForEachVisibleSpan;
using graphics_detail::PixelOf;

namespace {

// Swaps corners so that Left <= Right and Top <= Bottom, e.g. (10, 5, 2, 8) gives {2, 5, 10, 8}.
TRect Normalised(int l, int t, int r, int b) { return {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)}; }

TRect BitmapRect(const TBitmap& bmp) { return {0, 0, bmp.Width(), bmp.Height()}; }

// Each hatch repeats every 8 pixels. For example bsFDiagonal covers (9, 1) because (9 - 1) & 7 ==
// 0, and any style not listed covers every pixel.
bool HatchCovers(TBrushStyle style, int x, int y) {
  const bool h = (y & 7) == 0, v = (x & 7) == 0;
  const bool f = ((x - y) & 7) == 0, b = ((x + y) & 7) == 0;
  switch (style) {
    case bsHorizontal:
      return h;
    case bsVertical:
      return v;
    case bsFDiagonal:
      return f;
    case bsBDiagonal:
      return b;
    case bsCross:
      return h || v;
    case bsDiagCross:
      return f || b;
    default:
      return true;
  }
}

// Dash patterns of one-pixel pens: lengths on, off, on, off ...
const std::vector<int>& DashPattern(TPenStyle style) {
  // The lengths count steps along the line, so a dash keeps its length whatever the line's slope.
  static const std::vector<int> kDash{18, 6}, kDot{3, 3}, kDashDot{9, 6, 3, 6}, kDashDotDot{9, 3, 3, 3, 3, 3},
      kSolid{};
  switch (style) {
    case psDash:
      return kDash;
    case psDot:
      return kDot;
    case psDashDot:
      return kDashDot;
    case psDashDotDot:
      return kDashDotDot;
    default:
      return kSolid;
  }
}

// Reduces step modulo the period and walks the lengths, where even entries are on. For kDashDot
// (period 24), step 40 gives pos 16; that passes 9 and 6, leaving 1 inside the 3 at index 2, so it
// is on. An empty pattern is solid.
bool DashOn(const std::vector<int>& pattern, int step) {
  if (pattern.empty()) return true;
  int period = 0;
  for (int n : pattern) period += n;
  int pos = step % period;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pos < pattern[i]) return i % 2 == 0;
    pos -= pattern[i];
  }
  return true;
}

// pmNot ignores the pen colour, and any mode not listed writes the pen colour as it is.
TPixel PenApply(TPenMode mode, TPixel pen, TPixel d) {
  switch (mode) {
    case pmNot:
      return ~d;
    case pmXor:
      return d ^ pen;
    case pmNotXor:
      return ~(d ^ pen);
    default:
      return pen;
  }
}

// The ring between a shape and the same shape shrunk by the pen width.
TRegion Outline(const TRegion& outer, const TRegion& inner) { return TRegion::Subtract(outer, inner); }

}  // namespace

TCanvas::TCanvas(TBitmap& bitmap) : bitmap_(&bitmap) {}

// A mode outside BLACKONWHITE..HALFTONE is ignored, but the current mode is still returned.
int TCanvas::SetStretchMode(int mode) {
  const int old = stretchMode_;
  if (mode >= BLACKONWHITE && mode <= HALFTONE) stretchMode_ = mode;
  return old;
}

// The clip's storage stays when the clip is cleared: effects select a new
// region every frame, and copying into kept bands allocates nothing.
void TCanvas::SelectClipRgn(const TRegion* rgn) {
  // A null region only clears the flag, so the stored region is kept for reuse.
  hasClip_ = rgn != nullptr;
  if (!rgn) return;
  // Selecting the canvas's own clip again skips the copy into itself, but the device copy is still
  // refreshed.
  if (rgn != clip_.get()) {
    if (clip_)
      *clip_ = *rgn;
    else
      clip_ = std::make_unique<TRegion>(*rgn);
  }
  MoveDeviceClip();
}

void TCanvas::SetOrigin(TPoint origin) {
  origin_ = origin;
  MoveDeviceClip();
}

// Gives the bitmap's area in canvas coordinates, narrowed to the clip's bounding box when there is
// a clip.
TRect TCanvas::Reach() const {
  TRect r = Bounds(origin_.X, origin_.Y, bitmap_->Width(), bitmap_->Height());
  if (const TRegion* clip = ClipRegion()) IntersectRect(r, r, clip->Bounds());
  return r;
}

void TCanvas::MoveDeviceClip() {
  // When there is no clip or the origin is zero, nothing is copied.
  if (!hasClip_ || (origin_.X == 0 && origin_.Y == 0)) return;
  if (deviceClip_)
    *deviceClip_ = *clip_;
  else
    deviceClip_ = std::make_unique<TRegion>(*clip_);
  // Shifting by the negative origin maps canvas point (origin.X, origin.Y) to bitmap pixel (0, 0).
  deviceClip_->Offset(-origin_.X, -origin_.Y);
}

// ---- filling ---------------------------------------------------------------

namespace {

// Fills the spans of rect (canvas coordinates) that the bitmap and the clip
// let through; fn gets them in the bitmap's own pixels.
template <typename F>
void ForEachPaintSpan(const TCanvas& canvas, const TRect& rect, F&& fn) {
  // Moves rect into bitmap pixels and clips it to the bitmap. An empty result returns without
  // calling fn.
  TRect v = rect;
  OffsetRect(v, -canvas.Origin().X, -canvas.Origin().Y);
  if (!IntersectRect(v, v, BitmapRect(canvas.Bitmap()))) return;
  ForEachVisibleSpan(canvas.DeviceClip(), v, false, fn);
}

// The hatch lies on canvas coordinates, so the parts of a picture line up.
void FillSpan(TPixel* row, int y, int x0, int x1, TPixel colour, TBrushStyle style, TPoint origin) {
  if (style == bsSolid) {
    std::fill(row + x0, row + x1, colour);
    return;
  }
  // Tests the hatch at canvas coordinates (x + origin), so the same pattern lines up across
  // canvases with different origins.
  for (int x = x0; x < x1; ++x)
    if (HatchCovers(style, x + origin.X, y + origin.Y)) row[x] = colour;
}

void FillRectWith(TCanvas& c, const TRect& r, const TBrush& brush) {
  // A clear brush paints nothing.
  if (brush.Style == bsClear) return;
  const TPixel colour = PixelOf(brush.Color);
  TBitmap& bmp = c.Bitmap();
  ForEachPaintSpan(c, r, [&](int y, int x0, int x1) {
    FillSpan(bmp.ScanLine(y), y, x0, x1, colour, brush.Style, c.Origin());
  });
}

void FillRegionWith(TCanvas& c, const TRegion& rgn, TPixel colour, TBrushStyle style) {
  TBitmap& bmp = c.Bitmap();
  // Each span of each band becomes its own rectangle and is clipped on its own.
  for (const TRegion::Band& band : rgn.Bands())
    for (const TRegion::Span& s : band.Spans)
      ForEachPaintSpan(c, TRect{s.Left, band.Top, s.Right, band.Bottom},
                       [&](int y, int x0, int x1) { FillSpan(bmp.ScanLine(y), y, x0, x1, colour, style, c.Origin()); });
}

void PenRegion(TCanvas& c, const TRegion& rgn) {
  if (c.Pen.Style == psClear) return;
  const TPixel pen = PixelOf(c.Pen.Color);
  TBitmap& bmp = c.Bitmap();
  for (const TRegion::Band& band : rgn.Bands())
    for (const TRegion::Span& s : band.Spans)
      ForEachPaintSpan(c, TRect{s.Left, band.Top, s.Right, band.Bottom}, [&](int y, int x0, int x1) {
        TPixel* row = bmp.ScanLine(y);
        // The pen mode is applied per pixel, so an area painted twice with pmXor returns to its
        // first colours.
        for (int x = x0; x < x1; ++x) row[x] = PenApply(c.Pen.Mode, pen, row[x]);
      });
}

// Whether pixel (x, y) of the bitmap itself may be drawn on.
bool Visible(const TCanvas& c, int x, int y) {
  const TBitmap& bmp = c.Bitmap();
  // The bitmap bounds are tested before the clip, and x and y are already bitmap pixels.
  if (x < 0 || y < 0 || x >= bmp.Width() || y >= bmp.Height()) return false;
  return !c.DeviceClip() || c.DeviceClip()->Contains(x, y);
}

void PlotPen(TCanvas& c, int x, int y) {
  const int w = std::max(c.Pen.Width, 1);
  const TPixel pen = PixelOf(c.Pen.Color);
  // Centres a w-by-w square on the point. For w = 3 it spans x-1..x+1; for w = 4, (w-1)/2 = 1, so
  // it spans x-1..x+2, with the extra pixel to the right and below.
  const int x0 = x - c.Origin().X - (w - 1) / 2, y0 = y - c.Origin().Y - (w - 1) / 2;
  for (int py = y0; py < y0 + w; ++py)
    for (int px = x0; px < x0 + w; ++px)
      if (Visible(c, px, py)) {
        TPixel& p = c.Bitmap().ScanLine(py)[px];
        p = PenApply(c.Pen.Mode, pen, p);
      }
}

// Bresenham from a to b, b itself left out.
void DrawLine(TCanvas& c, TPoint a, TPoint b) {
  if (c.Pen.Style == psClear) return;
  const int reach = std::max(c.Pen.Width, 1);
  const TPoint o = c.Origin();
  // Returns early only when both ends lie beyond the same edge of the bitmap by more than the pen
  // width.
  if (std::max(a.X, b.X) < o.X - reach || std::max(a.Y, b.Y) < o.Y - reach ||
      std::min(a.X, b.X) >= o.X + c.Bitmap().Width() + reach || std::min(a.Y, b.Y) >= o.Y + c.Bitmap().Height() + reach)
    return;
  // Pens wider than one pixel are always drawn solid, whatever their style.
  const std::vector<int>& dash = c.Pen.Width <= 1 ? DashPattern(c.Pen.Style) : DashPattern(psSolid);
  // Uses 64-bit arithmetic so that far-apart coordinates cannot overflow the error term. dy is
  // kept negative, as this form of Bresenham expects.
  const long long dx = std::llabs(static_cast<long long>(b.X) - a.X), dy = -std::llabs(static_cast<long long>(b.Y) - a.Y);
  const int sx = a.X < b.X ? 1 : -1, sy = a.Y < b.Y ? 1 : -1;
  long long err = dx + dy;
  int x = a.X, y = a.Y;
  // Points far outside the bitmap are skipped by stepping, bounded by the line's length.
  for (int step = 0; x != b.X || y != b.Y; ++step) {
    // Whether a point is drawn depends on the step count from a, not on the distance travelled.
    if (DashOn(dash, step)) PlotPen(c, x, y);
    const long long e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

// The outer box of a pen of width w centred on the outline of r (inside it for psInsideFrame).
TRect PenBox(const TRect& r, const TPen& pen) {
  const int w = std::max(pen.Width, 1);
  if (pen.Style == psInsideFrame || w == 1) return r;
  // For w = 3 the box grows by 1 on each side. For w = 4 it grows by 1 left and top and by 2 right
  // and bottom, matching PlotPen.
  return {r.Left - (w - 1) / 2, r.Top - (w - 1) / 2, r.Right + w / 2, r.Bottom + w / 2};
}

// A psClear pen counts as width 0, which selects the no-pen paths.
int PenWidth(const TPen& pen) { return pen.Style == psClear ? 0 : std::max(pen.Width, 1); }

}  // namespace

void TCanvas::FillRect(const TRect& r) {
  FillRectWith(*this, Normalised(r.Left, r.Top, r.Right, r.Bottom), Brush);
  bitmap_->NotifyChanged();
}

void TCanvas::FrameRect(const TRect& r) {
  if (r.IsEmpty()) return;
  // Builds a one-pixel ring: the rectangle minus the rectangle inset by 1 on each side.
  TRegion frame = TRegion::Subtract(TRegion(r), TRegion(Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1)));
  if (Brush.Style != bsClear) FillRegionWith(*this, frame, PixelOf(Brush.Color), Brush.Style);
  bitmap_->NotifyChanged();
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  const TRect r = Normalised(left, top, right, bottom);
  const int w = PenWidth(Pen);
  if (w == 0) {
    // Without a pen the inside reaches one pixel less to the right and bottom.
    FillRectWith(*this, Rect(r.Left, r.Top, r.Right - 1, r.Bottom - 1), Brush);
  } else {
    const TRect box = PenBox(r, Pen);
    // If the pen is wider than half the box, inside is empty and the ring becomes the whole box.
    const TRect inside{box.Left + w, box.Top + w, box.Right - w, box.Bottom - w};
    FillRectWith(*this, inside, Brush);
    PenRegion(*this, Outline(TRegion(box), TRegion(inside.IsEmpty() ? TRect{} : inside)));
  }
  bitmap_->NotifyChanged();
}

void TCanvas::RoundRect(int left, int top, int right, int bottom, int w, int h) {
  const TRect r = Normalised(left, top, right, bottom);
  const int pw = PenWidth(Pen);
  // Without a pen, the box shrinks by one pixel at right and bottom, as in Rectangle.
  const TRect box = pw ? PenBox(r, Pen) : Rect(r.Left, r.Top, r.Right - 1, r.Bottom - 1);
  HRGN outer = CreateRoundRectRgn(box.Left, box.Top, box.Right, box.Bottom, w, h);
  // The inner corner sizes shrink by twice the pen width so that the ring has an even thickness.
  HRGN inner = CreateRoundRectRgn(box.Left + pw, box.Top + pw, box.Right - pw, box.Bottom - pw, w - 2 * pw,
                                  h - 2 * pw);
  if (Brush.Style != bsClear) FillRegionWith(*this, *inner, PixelOf(Brush.Color), Brush.Style);
  if (pw) PenRegion(*this, Outline(*outer, *inner));
  bitmap_->NotifyChanged();
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
  const TRect r = Normalised(left, top, right, bottom);
  const int pw = PenWidth(Pen);
  const TRect box = pw ? PenBox(r, Pen) : Rect(r.Left, r.Top, r.Right - 1, r.Bottom - 1);
  HRGN outer = CreateEllipticRgn(box.Left, box.Top, box.Right, box.Bottom);
  HRGN inner = CreateEllipticRgn(box.Left + pw, box.Top + pw, box.Right - pw, box.Bottom - pw);
  if (Brush.Style != bsClear) FillRegionWith(*this, *inner, PixelOf(Brush.Color), Brush.Style);
  if (pw) PenRegion(*this, Outline(*outer, *inner));
  bitmap_->NotifyChanged();
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
  if (points.empty()) return;
  if (Brush.Style != bsClear) {
    HRGN inside = CreatePolygonRgn(points, ALTERNATE);
    FillRegionWith(*this, *inside, PixelOf(Brush.Color), Brush.Style);
  }
  // Closes the shape from the last point back to the first. Each end point is left out by
  // DrawLine, so each vertex is drawn by the edge that leaves it.
  for (size_t i = 0; i < points.size(); ++i) DrawLine(*this, points[i], points[(i + 1) % points.size()]);
  // A single point gives a zero-length edge, which DrawLine draws nothing for, so the point is
  // plotted here.
  if (points.size() == 1) PlotPen(*this, points[0].X, points[0].Y);
  bitmap_->NotifyChanged();
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
  if (points.empty()) return;
  // The last point is not drawn, because DrawLine leaves out its end; PenPos still moves there.
  for (size_t i = 0; i + 1 < points.size(); ++i) DrawLine(*this, points[i], points[i + 1]);
  PenPos = points.back();
  bitmap_->NotifyChanged();
}

void TCanvas::MoveTo(int x, int y) { PenPos = {x, y}; }

void TCanvas::LineTo(int x, int y) {
  // The end point is left out, so chained LineTo calls do not plot a joint twice, which matters
  // under pmXor.
  DrawLine(*this, PenPos, {x, y});
  PenPos = {x, y};
  bitmap_->NotifyChanged();
}

// ---- copies ----------------------------------------------------------------

void TCanvas::Draw(int x, int y, const TGraphic& graphic) {
  graphic.Draw(*this, Bounds(x, y, graphic.Width(), graphic.Height()));
}

void TCanvas::StretchDraw(const TRect& rect, const TGraphic& graphic) { graphic.Draw(*this, rect); }

void TCanvas::CopyRect(const TRect& dest, const TCanvas& source, const TRect& srcRect) {
  StretchBlt(*this, dest.Left, dest.Top, dest.Width(), dest.Height(), source, srcRect.Left, srcRect.Top,
             srcRect.Width(), srcRect.Height(), CopyMode);
}

TColor TCanvas::Pixels(int x, int y) const {
  x -= origin_.X;
  y -= origin_.Y;
  // Gives -1 outside the bitmap, ignores the clip, and drops the pixel's top byte.
  if (x < 0 || y < 0 || x >= bitmap_->Width() || y >= bitmap_->Height()) return -1;
  return PixelToColor(bitmap_->ScanLine(y)[x] & 0x00FFFFFFu);
}

void TCanvas::SetPixels(int x, int y, TColor color) {
  x -= origin_.X;
  y -= origin_.Y;
  // Unlike Pixels, writing honours the clip.
  if (!Visible(*this, x, y)) return;
  bitmap_->ScanLine(y)[x] = PixelOf(color);
  bitmap_->NotifyChanged();
}

void FillRgn(TCanvas& canvas, const TRegion& rgn) {
  if (canvas.Brush.Style == bsClear) return;
  FillRegionWith(canvas, rgn, PixelOf(canvas.Brush.Color), canvas.Brush.Style);
  canvas.Bitmap().NotifyChanged();
}
