// Styles 86 to 117: criss-cross reveals, two-way uneven shreds, diagonal
// reveals and sweeps, the starburst and the triangular shred.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "effects/EffectDrawing.h"
#include "effects/EffectProcs.h"

namespace {

// Bands in both directions, with doubled extents so each set fills in one half.
void CrissCross(TBitmap& Frame, const TBitmap& NewPicture, const TRect& R, int Step, int Progress, int XK, int YK) {
  const TEffectMetrics m = MetricsOf(R, Step, Progress);
  DrawThroughRegion(Frame, NewPicture, CreateBarRegion(2 * m.Wp, 2 * m.Hp, m.W, m.H, m.Z, XK, YK));
}

// Bands from both sides in one direction, from one side in the other, plain extents.
void CrissCrossPlain(TBitmap& Frame, const TBitmap& NewPicture, const TRect& R, int Step, int Progress, int XK,
                     int YK) {
  const TEffectMetrics m = MetricsOf(R, Step, Progress);
  DrawThroughRegion(Frame, NewPicture, CreateBarRegion(m.Wp, m.Hp, m.W, m.H, m.Z, XK, YK));
}

void UnevenShred(TBitmap& Frame, const TBitmap& NewPicture, const TRect& R, int Step, int Progress, int XK, int YK) {
  const TEffectMetrics m = MetricsOf(R, Step, Progress);
  DrawThroughRegion(Frame, NewPicture, CreateShredRegion(m.Wp, m.Hp, m.W, m.H, XK, YK));
}

struct Triangle {
  TPoint a, b, c;
};

// The first triangle is the region; each later one is joined to it and freed.
HRGN UnionOfTriangles(std::initializer_list<Triangle> triangles) {
  HRGN result;
  for (const Triangle& t : triangles) {
    HRGN part = CreateTriangleRegion(t.a.X, t.a.Y, t.b.X, t.b.Y, t.c.X, t.c.Y);
    if (!result) {
      result = std::move(part);
      continue;
    }
    CombineRgn(result.get(), result.get(), part.get(), RGN_OR);
    DeleteObject(part);
  }
  return result;
}

void DrawTriangles(TBitmap& Frame, const TBitmap& NewPicture, std::initializer_list<Triangle> triangles) {
  DrawThroughRegion(Frame, NewPicture, UnionOfTriangles(triangles));
}

// ---- the triangular shred ----------------------------------------------------------

// The pixel spans of the triangle (-a, -b), (a, -b), (-a, b) about the origin,
// one per row from -b to b - 1, by the polygon regions' own centre rule: a
// pixel is in when its centre lies between the left leg and the long side.
std::vector<TRegion::Span> TriangleTemplate(int a, int b) {
  std::vector<TRegion::Span> spans;
  if (a <= 0 || b <= 0) return spans;  // no area: no pixel
  const double x0 = a, y0 = -b, x1 = -a, y1 = b;
  for (int y = -b; y < b; ++y) {
    const double yc = y + 0.5;
    const double longSide = x0 + (yc - y0) * (x1 - x0) / (y1 - y0);
    const double first = std::ceil(-a - 0.5), last = std::ceil(longSide - 0.5) - 1;
    spans.push_back({static_cast<int>(first), first > last ? static_cast<int>(first) : static_cast<int>(last) + 1});
  }
  return spans;
}

bool LeftFirst(const TRegion::Span& a, const TRegion::Span& b) { return a.Left < b.Left; }

// Joins the spans of a row, sorted by their left ends, that overlap or touch.
void JoinRow(std::vector<TRegion::Span>& row) {
  size_t out = 0;
  for (const TRegion::Span& s : row) {
    if (out > 0 && s.Left <= row[out - 1].Right)
      row[out - 1].Right = std::max(row[out - 1].Right, s.Right);
    else
      row[out++] = s;
  }
  row.resize(out);
}

// The union of the (N + 1)^2 grid triangles, built row by row in one sweep
// instead of one union per triangle; the same pixels as the triangle regions
// joined, clipped to the frame.
class TriangleGrid {
 public:
  explicit TriangleGrid(const TEffectMetrics& m)
      : m_(m), N_(std::max(m.Z > 1 ? m.Z / 2 : m.Z, 1)),  // a grid of 0 cells is undefined
        Wc_(m.W / N_), Hc_(m.H / N_), b_(m.Hp / N_), shape_(TriangleTemplate(m.Wp / N_, b_)) {}

  HRGN Region() {
    std::vector<TRegion::Band> bands;
    bands.reserve(static_cast<size_t>(m_.H));
    for (int y = 0; y < m_.H; ++y) {
      SpansOfRow(y);
      if (!row_.empty()) bands.push_back({y, y + 1, {row_.begin(), row_.end()}});
    }
    return std::make_unique<TRegion>(TRegion::FromBands(std::move(bands)));
  }

 private:
  // Row y of the triangles of grid row r is row y + b - r * Hc of the shape.
  void SpansOfRow(int y) {
    row_.clear();
    const int rows = static_cast<int>(shape_.size()), at = y + b_;
    if (at >= rows + N_ * Hc_) return;
    // With Hc 0 every grid row gives the same spans: one of them is enough.
    const int first = Hc_ == 0 ? 0 : std::max(0, CeilDiv(at - rows + 1, Hc_));
    const int last = Hc_ == 0 ? (at < rows ? 0 : -1) : std::min(N_, at / Hc_);
    for (int r = first; r <= last; ++r) AddGridRow(shape_[static_cast<size_t>(at - r * Hc_)]);
    JoinRow(row_);
  }

  // The spans of one row of one grid row's triangles, merged into the row's sorted spans.
  void AddGridRow(const TRegion::Span& piece) {
    run_.clear();
    for (int c = 0; c <= N_; ++c) {
      const int left = std::max(c * Wc_ + piece.Left, 0), right = std::min(c * Wc_ + piece.Right, m_.W);
      if (left < right) run_.push_back({left, right});
    }
    if (row_.empty()) {
      row_.swap(run_);
      return;
    }
    merged_.clear();
    std::merge(row_.begin(), row_.end(), run_.begin(), run_.end(), std::back_inserter(merged_), LeftFirst);
    row_.swap(merged_);
  }

  static int CeilDiv(int v, int d) { return v > 0 ? (v + d - 1) / d : v / d; }

  TEffectMetrics m_;
  int N_, Wc_, Hc_, b_;
  std::vector<TRegion::Span> shape_;
  std::vector<TRegion::Span> row_, run_, merged_;  // reused from row to row
};

}  // namespace

void EffectCrissCrossRevealFromBottomRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  CrissCross(Frame, NewPicture, R, Step, Progress, 1, 1);
}
void EffectCrissCrossRevealFromTopRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  CrissCross(Frame, NewPicture, R, Step, Progress, 1, 2);
}
void EffectCrissCrossRevealFromBottomLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  CrissCross(Frame, NewPicture, R, Step, Progress, 2, 1);
}
void EffectCrissCrossRevealFromTopLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  CrissCross(Frame, NewPicture, R, Step, Progress, 2, 2);
}
void EffectCrissCrossRevealBounceFromTopLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  CrissCross(Frame, NewPicture, R, Step, Progress, 4, 4);
}
void EffectCrissCrossRevealBounceFromBottomLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  CrissCross(Frame, NewPicture, R, Step, Progress, 4, 5);
}
void EffectCrissCrossRevealBounceFromTopRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  CrissCross(Frame, NewPicture, R, Step, Progress, 5, 4);
}
void EffectCrissCrossRevealBounceFromBottomRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  CrissCross(Frame, NewPicture, R, Step, Progress, 5, 5);
}
void EffectCrissCrossRightTopBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  CrissCrossPlain(Frame, NewPicture, R, Step, Progress, 1, 3);
}
void EffectCrissCrossLeftTopBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  CrissCrossPlain(Frame, NewPicture, R, Step, Progress, 2, 3);
}
void EffectCrissCrossLeftRightBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  CrissCrossPlain(Frame, NewPicture, R, Step, Progress, 3, 1);
}
void EffectCrissCrossLeftRightTop(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  CrissCrossPlain(Frame, NewPicture, R, Step, Progress, 3, 2);
}
void EffectCrissCrossAllSides(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  const TEffectMetrics m = MetricsOf(R, Step, Progress);
  DrawThroughRegion(Frame, NewPicture, CreateBarRegion(m.Wp, m.Hp, m.W, m.H, 0, 3, 3));
}

// Bands from the right and bottom meet bands from the left and top: the
// intersection starts as a lattice at the bottom-left and top-right corners.
void EffectCrissCrossBottomLeftTopRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  const TEffectMetrics m = MetricsOf(R, Step, Progress);
  HRGN result = CreateBarRegion(2 * m.Wp, 2 * m.Hp, m.W, m.H, m.Z, 1, 1);
  HRGN other = CreateBarRegion(2 * m.Wp, 2 * m.Hp, m.W, m.H, m.Z, 2, 2);
  CombineRgn(result.get(), result.get(), other.get(), RGN_AND);
  DeleteObject(other);
  DrawThroughRegion(Frame, NewPicture, std::move(result));
}

void EffectUnevenShredFromBottomAndRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  UnevenShred(Frame, NewPicture, R, Step, Progress, 1, 1);
}
void EffectUnevenShredFromTopAndRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  UnevenShred(Frame, NewPicture, R, Step, Progress, 1, 2);
}
void EffectUnevenShredFromBottomAndLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  UnevenShred(Frame, NewPicture, R, Step, Progress, 2, 1);
}
void EffectUnevenShredFromTopAndLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  UnevenShred(Frame, NewPicture, R, Step, Progress, 2, 2);
}
void EffectUnevenShredFromHorizAndRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  UnevenShred(Frame, NewPicture, R, Step, Progress, 1, 3);
}
void EffectUnevenShredFromHorizAndLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  UnevenShred(Frame, NewPicture, R, Step, Progress, 2, 3);
}
void EffectUnevenShredFromBottomAndVertMiddle(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  UnevenShred(Frame, NewPicture, R, Step, Progress, 3, 1);
}
void EffectUnevenShredFromTopAndVertMiddle(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  UnevenShred(Frame, NewPicture, R, Step, Progress, 3, 2);
}
void EffectUnevenShredFromCenter(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  UnevenShred(Frame, NewPicture, R, Step, Progress, 3, 3);
}
void EffectUnevenShredToCenter(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  UnevenShred(Frame, NewPicture, R, Step, Progress, 4, 4);
}

void EffectRevealDiagonalFromTopLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  const TEffectMetrics m = MetricsOf(R, Step, Progress);
  DrawTriangles(Frame, NewPicture, {{{0, 0}, {2 * m.Wp, 0}, {0, 2 * m.Hp}}});
}
void EffectRevealDiagonalFromTopRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  const TEffectMetrics m = MetricsOf(R, Step, Progress);
  DrawTriangles(Frame, NewPicture, {{{m.W, 0}, {m.W - 2 * m.Wp, 0}, {m.W, 2 * m.Hp}}});
}
void EffectRevealDiagonalFromBottomLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  const TEffectMetrics m = MetricsOf(R, Step, Progress);
  DrawTriangles(Frame, NewPicture, {{{0, m.H}, {2 * m.Wp, m.H}, {0, m.H - 2 * m.Hp}}});
}
void EffectRevealDiagonalFromBottomRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  const TEffectMetrics m = MetricsOf(R, Step, Progress);
  DrawTriangles(Frame, NewPicture, {{{m.W, m.H}, {m.W - 2 * m.Wp, m.H}, {m.W, m.H - 2 * m.Hp}}});
}

void EffectDiagonalSweepAnticlockwise(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  const TEffectMetrics m = MetricsOf(R, Step, Progress);
  DrawTriangles(Frame, NewPicture,
                {{{0, m.H}, {0, 0}, {m.Wp, m.H}}, {{m.W, m.H}, {m.W, 0}, {m.W - m.Wp, 0}}});
}
void EffectDiagonalSweepClockwise(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  const TEffectMetrics m = MetricsOf(R, Step, Progress);
  DrawTriangles(Frame, NewPicture,
                {{{m.W, 0}, {0, 0}, {m.W, m.Hp}}, {{m.W, m.H}, {0, m.H}, {0, m.H - m.Hp}}});
}

void EffectStarburstClockwise(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  const TEffectMetrics m = MetricsOf(R, Step, Progress);
  const TPoint C{m.W / 2, m.H / 2};
  DrawTriangles(Frame, NewPicture,
                {{C, {0, m.H}, {0, m.H - m.Hp}},
                 {{0, 0}, {m.Wp, 0}, C},
                 {{m.W - m.Wp, m.H}, C, {m.W, m.H}},
                 {C, {m.W, 0}, {m.W, m.Hp}}});
}

void EffectTriangularShredToTopLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  DrawThroughRegion(Frame, NewPicture, TriangleGrid(MetricsOf(R, Step, Progress)).Region());
}
