/*
 * Paints two-colour gradients as a list of coloured shapes and keeps one in a control's buffer.
 * GradientSteps has one generator per kind; each adds steps in painting order, coloured by index
 * through StepColour. FillSteps rasterises them from last to first into row spans, so each pixel
 * is written once, and PaintGradient copies the bitmap onto the canvas. TKoChargeImg repaints its
 * buffer only when size, colours or kind change, and Paint copies that buffer. Its mouse methods
 * drive its own click, double-click and mouse events.
 */
#include "control/koGradeColorImage.h"

#include <algorithm>
#include <vector>

#include "platform/core/Arith.h"
#include "platform/graphics/Region.h"

namespace {

// ---- the steps of a gradient -------------------------------------------------

// What one step fills: a rectangle, the ellipse inscribed in a box, or a polygon.
struct Shape {
  // Box and Oval use box, Oval as the box its ellipse fits in; Poly uses points only.
  enum Kind { Box, Oval, Poly } kind = Box;
  TRect box;
  std::vector<TPoint> points;
};

struct Step {
  TColor colour;
  Shape shape;
};

// Each channel moves from From to To over d steps; raw RGB, the top byte ignored.
TColor StepColour(TColor from, TColor to, int i, int d) {
  uint32_t out = 0;
  for (int shift : {0, 8, 16}) {
    const int f = static_cast<int>((static_cast<uint32_t>(from) >> shift) & 0xFF);
    const int t = static_cast<int>((static_cast<uint32_t>(to) >> shift) & 0xFF);
    // At i 0 the result is from, and at i d it is to. From 0x0000FF to 0xFFFFFF at i 128 of 255
    // makes green and blue 128, giving 0x8080FF.
    out |= (static_cast<uint32_t>(f + MulDiv(i, t - f, d)) & 0xFF) << shift;
  }
  return static_cast<TColor>(out);
}

int Trunc(double v) { return static_cast<int>(v); }

Shape Box(int left, int top, int right, int bottom) { return {Shape::Box, Rect(left, top, right, bottom), {}}; }
Shape Oval(const TRect& box) { return {Shape::Oval, box, {}}; }
Shape Poly(std::vector<TPoint> points) { return {Shape::Poly, {}, std::move(points)}; }
TPoint At(double x, double y) { return Point(Trunc(x), Trunc(y)); }

// A band handed over bottom-up (or right-to-left) covers the row (column) at its
// first edge: top t, bottom t - 1 is row t. So rows i and H - i of the centred
// kinds share a step, and the middle row is the end colour.
void Order(int& first, int& second) {
  // For example, first 10 and second 6 become the box [7, 11), which covers rows 7 to 10.
  if (second < first) {
    const int row = first;
    first = second + 1;
    second = row + 1;
  }
}

class StepList {
 public:
  StepList(TColor from, TColor to) : from_(from), to_(to) {}
  void Add(int i, int d, Shape shape) { steps_.push_back({StepColour(from_, to_, i, d), std::move(shape)}); }
  std::vector<Step> Take() { return std::move(steps_); }

 private:
  TColor from_, to_;
  std::vector<Step> steps_;
};

void Bands(StepList& s, bool columns, int W, int H) {
  const int n = columns ? W : H;
  for (int i = 0; i <= 255; ++i) {
    // Band i runs from i * n / 256 to (i + 1) * n / 256, so the last band ends at n. With n under
    // 256 some bands are empty, and their colours never show.
    const int a = MulDiv(i, n, 256), b = MulDiv(i + 1, n, 256);
    s.Add(i, 255, columns ? Box(a, 0, b, H) : Box(0, a, W, b));
  }
}

void Elliptic(StepList& s, int W, int H) {
  // The box starts a quarter of the size beyond each side and shrinks by dx a side per step, for
  // 156 steps. With W 400 the first oval spans x -98 to 502 and the last 201 to 202.
  double left = -W / 4.0, top = -H / 4.0, right = W + W / 4.0 + 4, bottom = H + H / 4.0 + 4;
  const double dx = (W / 2.0 + W / 4.0) / 155, dy = (H / 2.0 + H / 4.0) / 155;
  for (int i = 0; i <= 155; ++i) {
    left += dx, right -= dx, top += dy, bottom -= dy;
    s.Add(i, 155, Oval(Rect(Trunc(left), Trunc(top), Trunc(right), Trunc(bottom))));
  }
}

void Rectangles(StepList& s, int W, int H) {
  double left = 0, top = 0, right = W + 2, bottom = H + 2;
  // With W 510 each side moves 1 per step: step 0 spans x 1 to 511, and step 255 has left and
  // right both at 256, so it fills nothing.
  const double dx = (W / 2.0) / 255, dy = (H / 2.0) / 255;
  for (int i = 0; i <= 255; ++i) {
    left += dx, right -= dx, top += dy, bottom -= dy;
    s.Add(i, 255, Box(Trunc(left), Trunc(top), Trunc(right), Trunc(bottom)));
  }
}

void Centred(StepList& s, bool columns, int W, int H) {
  const int n = columns ? W : H, h = n / 2;
  for (int i = 0; i <= h; ++i) {
    // For h above 0, MulDiv(i, h, h) is i, so each step is the row pair i and n - i. With n 10
    // that gives rows 0 and 10 (outside, so clipped), then 1 and 9, up to row 5 twice in ToColor.
    const int a = MulDiv(i, h, h), b = MulDiv(i + 1, h, h);
    int mirrorA = n - a, mirrorB = n - b;
    Order(mirrorA, mirrorB);
    s.Add(i, h, columns ? Box(a, 0, b, H) : Box(0, a, W, b));
    s.Add(i, h, columns ? Box(mirrorA, 0, mirrorB, H) : Box(0, mirrorA, W, mirrorB));
  }
}

// The border point at distance d from the kind's corner, walking first along
// edge A (or B) and then along the next edge.
struct DiagonalWalk {
  int kind, W, H;
  // For rgsNWSE, A walks from (0, 0) right along the top and then down the right edge, and B walks
  // down the left edge and then along the bottom. The other kinds start from their own corner.
  TPoint A(double d) const {
    switch (kind) {
      case rgsNWSE:
        return d < W ? At(d, 0) : At(W - 1, d - W);
      case rgsNWSW:
        return d < H ? At(W - 1, d) : At(W - 1 - (d - H), H - 1);
      case rgsSENW:
        return H - 1 - d > 0 ? At(W - 1, H - 1 - d) : At(W - 1 - (d - (H - 1)), 0);
      default:
        return H - 1 - d > 0 ? At(0, H - 1 - d) : At(d - (H - 1), 0);
    }
  }
  TPoint B(double d) const {
    switch (kind) {
      case rgsNWSE:
        return d < H ? At(0, d) : At(d - H, H - 1);
      case rgsNWSW:
        return W - 1 - d > 0 ? At(W - 1 - d, 0) : At(0, d - (W - 1));
      case rgsSENW:
        return W - 1 - d > 0 ? At(W - 1 - d, H - 1) : At(0, H - 1 - (d - (W - 1)));
      default:
        return d < W ? At(d, H - 1) : At(W - 1, H - 1 - (d - W));
    }
  }
};

void Diagonal(StepList& s, int kind, int W, int H) {
  const DiagonalWalk walk{kind, W, H};
  // Makes 255 strips, each (W + H) / 255 long along both walks, each a four-point polygon between
  // distances d0 and d1. The last strip ends at W + H; the strips are coloured 0 to 254 of 255.
  const double step = (W + H) / 255.0;
  for (int i = 0; i <= 254; ++i) {
    const double d0 = i * step, d1 = (i + 1) * step;
    s.Add(i, 255, Poly({walk.A(d0), walk.A(d1), walk.B(d1), walk.B(d0)}));
  }
}

void Sweet(StepList& s, int W, int H) {
  // Each step adds four triangles from the centre, one per edge: down the left edge, up the right,
  // rightward along the top, leftward along the bottom, all in one colour.
  const TPoint c = Point(W / 2, H / 2);
  for (int i = 0; i <= 255; ++i) {
    const int xi = MulDiv(i, W, 255), xj = MulDiv(i + 1, W, 255);
    const int yi = MulDiv(i, H, 255), yj = MulDiv(i + 1, H, 255);
    // Triangles go as four points, the last repeating the third.
    s.Add(i, 255, Poly({c, Point(0, yi), Point(0, yj), Point(0, yj)}));
    s.Add(i, 255, Poly({c, Point(W, H - yi), Point(W, H - yj), Point(W, H - yj)}));
    s.Add(i, 255, Poly({c, Point(xi, 0), Point(xj, 0), Point(xj, 0)}));
    s.Add(i, 255, Poly({c, Point(W - xi, H), Point(W - xj, H), Point(W - xj, H)}));
  }
}

void Strange(StepList& s, int W, int H) {
  for (int i = 0; i <= 255; ++i) {
    const int xi = MulDiv(i, W, 255), yi = MulDiv(i, H, 255);
    // The point (xi, yi) moves from (0, 0) to (W, H), and (0, H - yi) moves up the left edge,
    // against the fixed corners (W, H) and (W, 0). At step 255 the quad is the triangle (0, 0),
    // (W, H), (W, 0).
    s.Add(i, 255, Poly({Point(xi, yi), Point(0, H - yi), Point(W, H), Point(W, 0)}));
  }
}

void Neo(StepList& s, int W, int H) {
  for (int i = 0; i <= 255; ++i) {
    const int xi = MulDiv(i, W / 2, 255), yi = MulDiv(i, H / 2, 255);
    // The moving corners go from (0, 0) and (W, H) toward the centre, so by step 255 the quad has
    // shrunk to nearly the diagonal from (0, H) to (W, 0).
    s.Add(i, 255, Poly({Point(xi, yi), Point(0, H), Point(W - xi, H - yi), Point(W, 0)}));
  }
}

std::vector<Step> GradientSteps(TGradientFillType kind, TColor from, TColor to, int W, int H) {
  StepList s(from, to);
  // A kind outside the thirteen adds no step, so the bitmap stays white.
  switch (kind) {
    case rgsHorizontal:
    case rgsVertical:
      // rgsHorizontal makes column bands, so its colour changes along x.
      Bands(s, kind == rgsHorizontal, W, H);
      break;
    case rgsElliptic:
      Elliptic(s, W, H);
      break;
    case rgsRectangle:
      Rectangles(s, W, H);
      break;
    case rgsVerticalCenter:
    case rgsHorizontalCenter:
      Centred(s, kind == rgsHorizontalCenter, W, H);
      break;
    case rgsNWSE:
    case rgsNWSW:
    case rgsSENW:
    case rgsSWNE:
      Diagonal(s, kind, W, H);
      break;
    case rgsSweet:
      Sweet(s, W, H);
      break;
    case rgsStrange:
      Strange(s, W, H);
      break;
    case rgsNeo:
      Neo(s, W, H);
      break;
  }
  return s.Take();
}

// ---- filling the steps ---------------------------------------------------------

// Calls fn(y, x0, x1) for every row piece of the shape inside the bitmap, with the
// canvas's own conventions: rectangles normalised, an ellipse without a pen one
// pixel short at the right and bottom, polygons by alternate fill.
template <typename F>
void ForEachSpan(const Shape& shape, int W, int H, F&& fn) {
  const TRect bounds = Rect(0, 0, W, H);
  if (shape.kind == Shape::Box) {
    const TRect& b = shape.box;
    TRect v;
    // Edges are normalised first, so Box(10, 5, 3, 8) fills x 3 to 10 on rows 5 to 7, and is then
    // clipped to the bitmap.
    if (!IntersectRect(v, Rect(std::min(b.Left, b.Right), std::min(b.Top, b.Bottom), std::max(b.Left, b.Right),
                               std::max(b.Top, b.Bottom)),
                       bounds))
      return;
    for (int y = v.Top; y < v.Bottom; ++y) fn(y, v.Left, v.Right);
    return;
  }
  if (shape.kind == Shape::Poly) {
    ForEachPolygonRow(shape.points.data(), static_cast<int>(shape.points.size()), ALTERNATE, 0, H,
                      [&](int y, const std::vector<TRegion::Span>& spans) {
                        for (const TRegion::Span& s : spans) {
                          const int x0 = std::max(s.Left, 0), x1 = std::min(s.Right, W);
                          if (x0 < x1) fn(y, x0, x1);
                        }
                      });
    return;
  }
  const TRect& b = shape.box;
  const HRGN rgn = CreateEllipticRgn(std::min(b.Left, b.Right), std::min(b.Top, b.Bottom),
                                     std::max(b.Left, b.Right) - 1, std::max(b.Top, b.Bottom) - 1);
  for (const TRegion::Band& band : rgn->Bands()) {
    const int top = std::max(band.Top, 0), bottom = std::min(band.Bottom, H);
    for (const TRegion::Span& s : band.Spans) {
      const int x0 = std::max(s.Left, 0), x1 = std::min(s.Right, W);
      if (x0 >= x1) continue;
      for (int y = top; y < bottom; ++y) fn(y, x0, x1);
    }
  }
}

// Later steps paint over earlier ones. Going from the last step to the first and
// filling only what no later step has covered gives the same pixels while
// writing each pixel once, whatever the shapes' overlap.
class LastFirstFill {
 public:
  // covered_ holds, per row, a sorted list of disjoint spans already written.
  explicit LastFirstFill(TBitmap& bitmap) : bitmap_(bitmap), covered_(static_cast<size_t>(bitmap.Height())) {}

  void Fill(int y, int x0, int x1, TPixel colour) {
    std::vector<TRegion::Span>& cov = covered_[static_cast<size_t>(y)];
    TPixel* row = bitmap_.ScanLine(y);
    // Finds the first span with Right >= x0, so a span that merely touches x0 also joins.
    auto first = std::lower_bound(cov.begin(), cov.end(), x0, [](const TRegion::Span& s, int x) { return s.Right < x; });
    int pos = x0;
    auto it = first;
    // Gaps between covered spans are filled, and covered pixels keep the later step's colour. With
    // {2, 5} and {8, 12} covered, Fill 4 to 10 writes 5 to 8 and leaves {2, 12}.
    for (; it != cov.end() && it->Left <= x1; ++it) {
      if (it->Left > pos) std::fill(row + pos, row + it->Left, colour);
      pos = std::max(pos, it->Right);
    }
    if (pos < x1) std::fill(row + pos, row + x1, colour);
    // The spans from first to it touch [x0, x1): they become one.
    if (first == it) {
      // When no span touches, the new one goes before first, which keeps the list sorted.
      cov.insert(first, {x0, x1});
      return;
    }
    first->Left = std::min(first->Left, x0);
    first->Right = std::max((it - 1)->Right, x1);
    cov.erase(first + 1, it);
  }

 private:
  TBitmap& bitmap_;
  std::vector<std::vector<TRegion::Span>> covered_;
};

void FillSteps(TBitmap& bitmap, const std::vector<Step>& steps) {
  LastFirstFill fill(bitmap);
  // The last step goes first, since later steps lie on top.
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
    const TPixel colour = ColorToPixel(step->colour);
    ForEachSpan(step->shape, bitmap.Width(), bitmap.Height(),
                [&](int y, int x0, int x1) { fill.Fill(y, x0, x1, colour); });
  }
}

}  // namespace

void PaintGradient(TCanvas& Canvas, TGradientFillType Kind, TColor FromColor, TColor ToColor, const TRect& Rect) {
  // Only Right and Bottom set the size; Left and Top are not used. A size of 0 or less paints
  // nothing.
  const int W = std::max(Rect.Right, 0), H = std::max(Rect.Bottom, 0);
  if (W == 0 || H == 0) return;
  TBitmap bitmap(W, H);
  FillSteps(bitmap, GradientSteps(Kind, FromColor, ToColor, W, H));
  // The whole bitmap is copied over, white wherever no step reached.
  BitBlt(Canvas, 0, 0, W, H, bitmap.Canvas(), 0, 0, SRCCOPY);
}

// ---- the control ---------------------------------------------------------------

TKoChargeImg::TKoChargeImg(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetWidth(24);  // no buffer yet: the bounds override paints nothing
  SetHeight(24);
  FPaintRect = Rect(0, 0, 24, 24);
  FFromColor = 0x0000FF;
  FToColor = 0xFFFFFF;
  FGradientFillType = rgsElliptic;
  FBuffer = std::make_unique<TBitmap>();
  FBuffer->SetSize(Width(), Height());
  FPressed = false;
  // The buffer exists from here on, so SetBounds and the setters repaint it.
  RepaintBuffer();
}

TKoChargeImg::~TKoChargeImg() = default;

void TKoChargeImg::RepaintBuffer() {
  PaintGradient(FBuffer->Canvas(), FGradientFillType, FFromColor, FToColor, FPaintRect);
}

void TKoChargeImg::Paint() {
  if (FBuffer) Canvas().CopyRect(FPaintRect, FBuffer->Canvas(), FPaintRect);
}

void TKoChargeImg::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TGraphicControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // An unchanged size, as in a plain move, keeps the buffer as it is.
  if (!FBuffer || (Width() == FPaintRect.Right && Height() == FPaintRect.Bottom)) return;
  FPaintRect = Rect(0, 0, Width(), Height());
  FBuffer->SetSize(Width(), Height());
  RepaintBuffer();
  Invalidate();
}

void TKoChargeImg::SetFromColor(TColor Value) {
  // The same value repaints nothing.
  if (Value == FFromColor) return;
  FFromColor = Value;
  if (!FBuffer) return;
  RepaintBuffer();
  Invalidate();
}

void TKoChargeImg::SetToColor(TColor Value) {
  if (Value == FToColor) return;
  FToColor = Value;
  if (!FBuffer) return;
  RepaintBuffer();
  Invalidate();
}

void TKoChargeImg::SetGradientFillType(TGradientFillType Value) {
  if (Value == FGradientFillType) return;
  FGradientFillType = Value;
  if (!FBuffer) return;
  RepaintBuffer();
  Invalidate();
}

void TKoChargeImg::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A disabled control ignores presses altogether, OnMouseDown included.
  if (!Enabled()) return;
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // Only the left button arms OnClick. The second press of a double-click fires OnDblClick and
  // arms it again, so that release fires a second OnClick.
  FPressed = true;
  if ((Shift & ssDouble) && OnDblClick) OnDblClick(this);
}

void TKoChargeImg::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TKoChargeImg::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Release does not check Enabled; OnMouseUp fires for every button, after any OnClick.
  if (FPressed) {
    FPressed = false;
    // Both far edges count as inside.
    if (X >= 0 && X <= Width() && Y >= 0 && Y <= Height() && OnClick) OnClick(this);
  }
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}
