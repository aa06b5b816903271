#pragma once
// Styles 86 to 117: criss-cross reveals, two-way uneven shreds, diagonal
// reveals and sweeps, the starburst and the triangular shred.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "effects/EffectDrawing.h"

namespace region_effects {

// Bands in both directions, with doubled extents so each set fills in one half.
template <TBarKind XK, TBarKind YK>
inline HRGN CrissCross(const TEffectMetrics& m) { return CreateBarRegion(2 * m.Wp, 2 * m.Hp, m.W, m.H, m.Z, XK, YK); }

// Bands from both sides in one direction, from one side in the other, plain extents.
template <TBarKind XK, TBarKind YK>
inline HRGN CrissCrossPlain(const TEffectMetrics& m) { return CreateBarRegion(m.Wp, m.Hp, m.W, m.H, m.Z, XK, YK); }

// Both sets from both sides at once, never snapped.
inline HRGN CrissCrossAllSides(const TEffectMetrics& m) {
  return CreateBarRegion(m.Wp, m.Hp, m.W, m.H, 0, bkBothSides, bkBothSides);
}

// Bands from the right and bottom meet bands from the left and top: the
// intersection starts as a lattice at the bottom-left and top-right corners.
inline HRGN CrissCrossBottomLeftTopRight(const TEffectMetrics& m) {
  HRGN result = CreateBarRegion(2 * m.Wp, 2 * m.Hp, m.W, m.H, m.Z, bkFromFar, bkFromFar);
  HRGN other = CreateBarRegion(2 * m.Wp, 2 * m.Hp, m.W, m.H, m.Z, bkFromNear, bkFromNear);
  CombineRgn(result.get(), result.get(), other.get(), RGN_AND);
  ReuseRegion(std::move(other));
  return result;
}

template <TShredKind XK, TShredKind YK>
inline HRGN UnevenShred(const TEffectMetrics& m) { return CreateShredRegion(m.Wp, m.Hp, m.W, m.H, XK, YK); }

struct Triangle {
  TPoint a, b, c;
};

// The first triangle is the region; each later one is joined to it. The union
// is built in a third region rather than in place, so that every region
// involved is one handed back by an earlier frame.
inline HRGN UnionOfTriangles(std::initializer_list<Triangle> triangles) {
  HRGN result;
  for (const Triangle& t : triangles) {
    HRGN part = CreateTriangleRegion(t.a.X, t.a.Y, t.b.X, t.b.Y, t.c.X, t.c.Y);
    if (!result) {
      result = std::move(part);
      continue;
    }
    HRGN joined = ReusedRegion();
    CombineRgn(joined.get(), result.get(), part.get(), RGN_OR);
    ReuseRegion(std::move(part));
    ReuseRegion(std::exchange(result, std::move(joined)));
  }
  return result;
}

inline HRGN RevealDiagonalFromTopLeft(const TEffectMetrics& m) {
  return UnionOfTriangles({{{0, 0}, {2 * m.Wp, 0}, {0, 2 * m.Hp}}});
}
inline HRGN RevealDiagonalFromTopRight(const TEffectMetrics& m) {
  return UnionOfTriangles({{{m.W, 0}, {m.W - 2 * m.Wp, 0}, {m.W, 2 * m.Hp}}});
}
inline HRGN RevealDiagonalFromBottomLeft(const TEffectMetrics& m) {
  return UnionOfTriangles({{{0, m.H}, {2 * m.Wp, m.H}, {0, m.H - 2 * m.Hp}}});
}
inline HRGN RevealDiagonalFromBottomRight(const TEffectMetrics& m) {
  return UnionOfTriangles({{{m.W, m.H}, {m.W - 2 * m.Wp, m.H}, {m.W, m.H - 2 * m.Hp}}});
}

inline HRGN DiagonalSweepAnticlockwise(const TEffectMetrics& m) {
  return UnionOfTriangles({{{0, m.H}, {0, 0}, {m.Wp, m.H}}, {{m.W, m.H}, {m.W, 0}, {m.W - m.Wp, 0}}});
}
inline HRGN DiagonalSweepClockwise(const TEffectMetrics& m) {
  return UnionOfTriangles({{{m.W, 0}, {0, 0}, {m.W, m.Hp}}, {{m.W, m.H}, {0, m.H}, {0, m.H - m.Hp}}});
}

inline HRGN StarburstClockwise(const TEffectMetrics& m) {
  const TPoint C{m.W / 2, m.H / 2};
  return UnionOfTriangles({{C, {0, m.H}, {0, m.H - m.Hp}},
                           {{0, 0}, {m.Wp, 0}, C},
                           {{m.W - m.Wp, m.H}, C, {m.W, m.H}},
                           {C, {m.W, 0}, {m.W, m.Hp}}});
}

// ---- the triangular shred ----------------------------------------------------------

// The pixel spans of the triangle (-a, -b), (a, -b), (-a, b) about the origin,
// one per row from -b to b - 1, by the polygon regions' own centre rule: a
// pixel is in when its centre lies between the left leg and the long side.
inline std::vector<TRegion::Span> TriangleTemplate(int a, int b) {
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

inline bool LeftFirst(const TRegion::Span& a, const TRegion::Span& b) { return a.Left < b.Left; }

// Joins the spans of a row, sorted by their left ends, that overlap or touch.
inline void JoinRow(std::vector<TRegion::Span>& row) {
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
    HRGN rgn = ReusedRegion();
    TRegionBuilder out(*rgn);
    for (int y = 0; y < m_.H; ++y) {
      SpansOfRow(y);
      if (!row_.empty()) out.StartBand(y, y + 1) = row_;
    }
    out.Finish();
    return rgn;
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

inline HRGN TriangularShred(const TEffectMetrics& m) { return TriangleGrid(m).Region(); }

}  // namespace region_effects

inline constexpr TEffectProc EffectCrissCrossRevealFromBottomRight = DrawnAs<FrameMetrics, region_effects::CrissCross<bkFromFar, bkFromFar>>;
inline constexpr TEffectProc EffectCrissCrossRevealFromTopRight = DrawnAs<FrameMetrics, region_effects::CrissCross<bkFromFar, bkFromNear>>;
inline constexpr TEffectProc EffectCrissCrossRevealFromBottomLeft = DrawnAs<FrameMetrics, region_effects::CrissCross<bkFromNear, bkFromFar>>;
inline constexpr TEffectProc EffectCrissCrossRevealFromTopLeft = DrawnAs<FrameMetrics, region_effects::CrissCross<bkFromNear, bkFromNear>>;
inline constexpr TEffectProc EffectCrissCrossRevealBounceFromTopLeft = DrawnAs<FrameMetrics, region_effects::CrissCross<bkNearThenFar, bkNearThenFar>>;
inline constexpr TEffectProc EffectCrissCrossRevealBounceFromBottomLeft = DrawnAs<FrameMetrics, region_effects::CrissCross<bkNearThenFar, bkFarThenNear>>;
inline constexpr TEffectProc EffectCrissCrossRevealBounceFromTopRight = DrawnAs<FrameMetrics, region_effects::CrissCross<bkFarThenNear, bkNearThenFar>>;
inline constexpr TEffectProc EffectCrissCrossRevealBounceFromBottomRight = DrawnAs<FrameMetrics, region_effects::CrissCross<bkFarThenNear, bkFarThenNear>>;
inline constexpr TEffectProc EffectCrissCrossRightTopBottom = DrawnAs<FrameMetrics, region_effects::CrissCrossPlain<bkFromFar, bkBothSides>>;
inline constexpr TEffectProc EffectCrissCrossLeftTopBottom = DrawnAs<FrameMetrics, region_effects::CrissCrossPlain<bkFromNear, bkBothSides>>;
inline constexpr TEffectProc EffectCrissCrossLeftRightBottom = DrawnAs<FrameMetrics, region_effects::CrissCrossPlain<bkBothSides, bkFromFar>>;
inline constexpr TEffectProc EffectCrissCrossLeftRightTop = DrawnAs<FrameMetrics, region_effects::CrissCrossPlain<bkBothSides, bkFromNear>>;
inline constexpr TEffectProc EffectCrissCrossAllSides = DrawnAs<FrameMetrics, region_effects::CrissCrossAllSides>;
inline constexpr TEffectProc EffectCrissCrossBottomLeftTopRight = DrawnAs<FrameMetrics, region_effects::CrissCrossBottomLeftTopRight>;
inline constexpr TEffectProc EffectUnevenShredFromBottomAndRight = DrawnAs<FrameMetrics, region_effects::UnevenShred<skFromFar, skFromFar>>;
inline constexpr TEffectProc EffectUnevenShredFromTopAndRight = DrawnAs<FrameMetrics, region_effects::UnevenShred<skFromFar, skFromNear>>;
inline constexpr TEffectProc EffectUnevenShredFromBottomAndLeft = DrawnAs<FrameMetrics, region_effects::UnevenShred<skFromNear, skFromFar>>;
inline constexpr TEffectProc EffectUnevenShredFromTopAndLeft = DrawnAs<FrameMetrics, region_effects::UnevenShred<skFromNear, skFromNear>>;
inline constexpr TEffectProc EffectUnevenShredFromHorizAndRight = DrawnAs<FrameMetrics, region_effects::UnevenShred<skFromFar, skOutFromMiddle>>;
inline constexpr TEffectProc EffectUnevenShredFromHorizAndLeft = DrawnAs<FrameMetrics, region_effects::UnevenShred<skFromNear, skOutFromMiddle>>;
inline constexpr TEffectProc EffectUnevenShredFromBottomAndVertMiddle = DrawnAs<FrameMetrics, region_effects::UnevenShred<skOutFromMiddle, skFromFar>>;
inline constexpr TEffectProc EffectUnevenShredFromTopAndVertMiddle = DrawnAs<FrameMetrics, region_effects::UnevenShred<skOutFromMiddle, skFromNear>>;
inline constexpr TEffectProc EffectUnevenShredFromCenter = DrawnAs<FrameMetrics, region_effects::UnevenShred<skOutFromMiddle, skOutFromMiddle>>;
inline constexpr TEffectProc EffectUnevenShredToCenter = DrawnAs<FrameMetrics, region_effects::UnevenShred<skInToMiddle, skInToMiddle>>;
inline constexpr TEffectProc EffectRevealDiagonalFromTopLeft = DrawnAs<FrameMetrics, region_effects::RevealDiagonalFromTopLeft>;
inline constexpr TEffectProc EffectRevealDiagonalFromTopRight = DrawnAs<FrameMetrics, region_effects::RevealDiagonalFromTopRight>;
inline constexpr TEffectProc EffectRevealDiagonalFromBottomLeft = DrawnAs<FrameMetrics, region_effects::RevealDiagonalFromBottomLeft>;
inline constexpr TEffectProc EffectRevealDiagonalFromBottomRight = DrawnAs<FrameMetrics, region_effects::RevealDiagonalFromBottomRight>;
inline constexpr TEffectProc EffectDiagonalSweepAnticlockwise = DrawnAs<FrameMetrics, region_effects::DiagonalSweepAnticlockwise>;
inline constexpr TEffectProc EffectDiagonalSweepClockwise = DrawnAs<FrameMetrics, region_effects::DiagonalSweepClockwise>;
inline constexpr TEffectProc EffectStarburstClockwise = DrawnAs<FrameMetrics, region_effects::StarburstClockwise>;
inline constexpr TEffectProc EffectTriangularShredToTopLeft = DrawnAs<FrameMetrics, region_effects::TriangularShred>;

inline constexpr auto RegionEffectsSecond = EffectFamily(86, {
    {"Criss Cross reveal from bottom right", EffectCrissCrossRevealFromBottomRight},
    {"Criss Cross reveal from top right", EffectCrissCrossRevealFromTopRight},
    {"Criss Cross reveal from bottom left", EffectCrissCrossRevealFromBottomLeft},
    {"Criss Cross reveal from top left", EffectCrissCrossRevealFromTopLeft},
    {"Criss Cross reveal bounce from top left", EffectCrissCrossRevealBounceFromTopLeft},
    {"Criss Cross reveal bounce from bottom left", EffectCrissCrossRevealBounceFromBottomLeft},
    {"Criss Cross reveal bounce from top right", EffectCrissCrossRevealBounceFromTopRight},
    {"Criss Cross reveal bounce from bottom right", EffectCrissCrossRevealBounceFromBottomRight},
    {"Criss Cross reveal from right top and bottom", EffectCrissCrossRightTopBottom},
    {"Criss Cross reveal from left top and bottom", EffectCrissCrossLeftTopBottom},
    {"Criss Cross reveal from left right and bottom", EffectCrissCrossLeftRightBottom},
    {"Criss Cross reveal from left right and top", EffectCrissCrossLeftRightTop},
    {"Criss Cross reveal from top left right and bottom", EffectCrissCrossAllSides},
    {"Criss Cross reveal from bottom left top right", EffectCrissCrossBottomLeftTopRight},
    {"Uneven shred from bottom and right", EffectUnevenShredFromBottomAndRight},
    {"Uneven shred from top and right", EffectUnevenShredFromTopAndRight},
    {"Uneven shred from bottom and left", EffectUnevenShredFromBottomAndLeft},
    {"Uneven shred from top and left", EffectUnevenShredFromTopAndLeft},
    {"Uneven shred from horiz and right", EffectUnevenShredFromHorizAndRight},
    {"Uneven shred from horiz and left", EffectUnevenShredFromHorizAndLeft},
    {"Uneven shred from bottom and vert middle", EffectUnevenShredFromBottomAndVertMiddle},
    {"Uneven shred from top and vert middle", EffectUnevenShredFromTopAndVertMiddle},
    {"Uneven shred from centre", EffectUnevenShredFromCenter},
    {"Uneven shred to centre", EffectUnevenShredToCenter},
    {"Reveal diagonal from top left", EffectRevealDiagonalFromTopLeft},
    {"Reveal diagonal from top right", EffectRevealDiagonalFromTopRight},
    {"Reveal diagonal from bottom left", EffectRevealDiagonalFromBottomLeft},
    {"Reveal diagonal from bottom right", EffectRevealDiagonalFromBottomRight},
    {"Diagonal sweep from top left bottom right anticlockwise", EffectDiagonalSweepAnticlockwise},
    {"Diagonal sweep from top left bottom right clockwise", EffectDiagonalSweepClockwise},
    {"Starburst clockwise from center", EffectStarburstClockwise},
    {"Triangular shred to top left", EffectTriangularShredToTopLeft},
});
