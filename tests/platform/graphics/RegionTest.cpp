/*
 * Checks rectangle, polygon, ellipse and rounded-rectangle regions, the CombineRgn set operations,
 * in-place union, offsetting and bounding boxes against expected sets of pixels. Most checks test
 * pixel membership with Contains, or compare with regions built from plain boxes. Canonical checks
 * the band layout that every built region is expected to keep, so the same set always gives equal
 * bands. The last test checks that coordinates near the int limits still give bounded, sensible
 * regions.
 */
#include <gtest/gtest.h>

#include "platform/graphics/Region.h"

namespace {

TRegion Box(int l, int t, int r, int b) { return TRegion(Rect(l, t, r, b)); }

// Compares only the span edges of two bands, not their rows.
bool SameSpans(const TRegion::Band& a, const TRegion::Band& b) {
  if (a.Spans.size() != b.Spans.size()) return false;
  for (size_t i = 0; i < a.Spans.size(); ++i)
    if (a.Spans[i].Left != b.Spans[i].Left || a.Spans[i].Right != b.Spans[i].Right) return false;
  return true;
}

// Sorted, disjoint bands; spans disjoint and not touching; no equal neighbours left unmerged.
bool Canonical(const TRegion& r) {
  const auto& bands = r.Bands();
  for (size_t i = 0; i < bands.size(); ++i) {
    // A band must cover at least one row and hold at least one span.
    if (bands[i].Top >= bands[i].Bottom || bands[i].Spans.empty()) return false;
    for (size_t k = 1; k < bands[i].Spans.size(); ++k)
      if (bands[i].Spans[k - 1].Right >= bands[i].Spans[k].Left) return false;
    // Overlapping bands are rejected, and so are bands that touch with the same spans, which
    // belong in one band.
    if (i > 0 && (bands[i - 1].Bottom > bands[i].Top ||
                  (bands[i - 1].Bottom == bands[i].Top && SameSpans(bands[i - 1], bands[i]))))
      return false;
  }
  return true;
}

}  // namespace

TEST(Region, RectangleNormalisesCornersAndZeroSizeIsEmptyNotNull) {
  // The corners are given swapped; Bounds comes back ordered, and Contains treats the right column
  // 10 and the bottom row 8 as outside.
  HRGN r = CreateRectRgn(10, 8, 2, 4);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Bounds(), Rect(2, 4, 10, 8));
  EXPECT_TRUE(r->Contains(2, 4));
  EXPECT_FALSE(r->Contains(10, 4));
  EXPECT_FALSE(r->Contains(2, 8));
  // A zero-width rectangle still gives a region object, which is empty and has a default TRect as
  // its bounds.
  HRGN empty = CreateRectRgn(3, 3, 3, 9);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->IsEmpty());
  EXPECT_EQ(empty->Bounds(), TRect{});
}

TEST(Region, PolygonCoversPixelCentresOnly) {
  // A rectangle polygon covers what the rectangle region covers.
  HRGN rect = CreatePolygonRgn({{1, 2}, {7, 2}, {7, 5}, {1, 5}}, WINDING);
  EXPECT_EQ(*rect, Box(1, 2, 7, 5));
  // A right triangle: pixel (x, y) is in when its centre lies under the diagonal.
  HRGN tri = CreatePolygonRgn({{0, 0}, {8, 0}, {0, 8}}, ALTERNATE);
  // The test is strict, so pixels whose centre lies on the diagonal are out; (3, 4) has centre sum
  // 3.5 + 4.5 = 8 and is excluded.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(tri->Contains(x, y), x + 0.5 + y + 0.5 < 8) << x << "," << y;
}

TEST(Region, PolygonFillModesDifferOnSelfOverlap) {
  // Two laps around the same square: winding 2 inside, so WINDING fills and ALTERNATE does not.
  std::vector<TPoint> twice{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {4, 0}, {4, 4}, {0, 4}};
  EXPECT_EQ(*CreatePolygonRgn(twice, WINDING), Box(0, 0, 4, 4));
  EXPECT_TRUE(CreatePolygonRgn(twice, ALTERNATE)->IsEmpty());
  // A pentagram: the centre has winding 2.
  std::vector<TPoint> star{{50, 0}, {79, 90}, {2, 35}, {97, 35}, {21, 90}};
  // (50, 45) lies in the inner pentagon, which the five edges wind around twice.
  EXPECT_TRUE(CreatePolygonRgn(star, WINDING)->Contains(50, 45));
  EXPECT_FALSE(CreatePolygonRgn(star, ALTERNATE)->Contains(50, 45));
}

TEST(Region, DegeneratePolygonsAreEmptyRegions) {
  // An empty list, a point, a segment, three collinear points and a line that turns back on
  // itself, none of which encloses any area.
  const std::vector<std::vector<TPoint>> cases{{}, {{1, 1}}, {{0, 0}, {5, 5}}, {{0, 0}, {5, 5}, {10, 10}},
                                               {{0, 3}, {9, 3}, {4, 3}}};
  for (const auto& pts : cases) {
    HRGN r = CreatePolygonRgn(pts, WINDING);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->IsEmpty());
  }
}

TEST(Region, CombineModesGiveSetResults) {
  const TRegion a = Box(0, 0, 6, 6), b = Box(3, 3, 9, 9);
  const TRect window{-1, -1, 10, 10};
  struct Case {
    int mode;
    // Maps membership in a and in b to the expected membership in dest.
    bool (*expect)(bool, bool);
  };
  const Case cases[] = {
      {RGN_OR, [](bool p, bool q) { return p || q; }},
      {RGN_AND, [](bool p, bool q) { return p && q; }},
      {RGN_XOR, [](bool p, bool q) { return p != q; }},
      {RGN_DIFF, [](bool p, bool q) { return p && !q; }},
      {RGN_COPY, [](bool p, bool) { return p; }},
  };
  for (const Case& c : cases) {
    TRegion dest;
    EXPECT_NE(CombineRgn(&dest, &a, &b, c.mode), RGN_ERROR);
    // The window reaches one pixel past both boxes on every side, so pixels outside both are
    // checked too.
    for (int y = window.Top; y < window.Bottom; ++y)
      for (int x = window.Left; x < window.Right; ++x)
        EXPECT_EQ(dest.Contains(x, y), c.expect(a.Contains(x, y), b.Contains(x, y)))
            << "mode " << c.mode << " at " << x << "," << y;
  }
}

TEST(Region, CombineInPlaceAndNullSource) {
  TRegion a = Box(0, 0, 4, 4);
  const TRegion b = Box(2, 0, 8, 4);
  // The overlapping boxes merge into one rectangle, so a simple region is reported while a is both
  // source and destination.
  EXPECT_EQ(CombineRgn(&a, &a, &b, RGN_OR), SIMPLEREGION);
  EXPECT_EQ(a, Box(0, 0, 8, 4));
  // A missing second source gives an error and leaves the destination as it was.
  EXPECT_EQ(CombineRgn(&a, &a, nullptr, RGN_OR), RGN_ERROR);
  EXPECT_EQ(a, Box(0, 0, 8, 4));
  TRegion c = Box(0, 0, 2, 2);
  // [0,2) and [2,8) only touch at x 2, so the intersection has no pixels.
  EXPECT_EQ(CombineRgn(&c, &c, &b, RGN_AND), NULLREGION);
  EXPECT_TRUE(c.IsEmpty());
}

TEST(Region, UnionWithKeepsBandsCanonical) {
  // Built piece by piece in any order, the same set gives the same bands.
  TRegion forward, backward;
  // Each box is 5 wide and 4 tall and steps 3 right and 1 down, so each overlaps the next in both
  // directions.
  for (int i = 0; i < 10; ++i) forward.UnionWith(Box(i * 3, i, i * 3 + 5, i + 4));
  for (int i = 9; i >= 0; --i) backward.UnionWith(Box(i * 3, i, i * 3 + 5, i + 4));
  EXPECT_EQ(forward, backward);
  TRegion all;
  for (int i = 0; i < 10; ++i) all = TRegion::Union(all, Box(i * 3, i, i * 3 + 5, i + 4));
  EXPECT_EQ(forward, all);
  EXPECT_TRUE(Canonical(forward));
  TRegion self = forward;
  // Union with itself, with the same object as both operands.
  self.UnionWith(self);
  EXPECT_EQ(self, forward);
  // Touching rectangles side by side become one span.
  TRegion strip = Box(0, 0, 3, 2);
  // The boxes meet at x 3 with no gap, so they merge into one span.
  strip.UnionWith(Box(3, 0, 6, 2));
  EXPECT_EQ(strip, Box(0, 0, 6, 2));
}

TEST(Region, RectsOffsetAndBox) {
  TRegion r = Box(0, 0, 2, 2);
  r.UnionWith(Box(4, 0, 6, 3));
  OffsetRgn(&r, 10, 20);
  // Rows 20 and 21 hold both boxes as one band of two spans; row 22 holds only the taller right
  // box.
  const std::vector<TRect> expected{{10, 20, 12, 22}, {14, 20, 16, 22}, {14, 22, 16, 23}};
  EXPECT_EQ(r.Rects(), expected);
  TRect box;
  // Three rectangles, so the region is reported as complex.
  EXPECT_EQ(GetRgnBox(&r, &box), COMPLEXREGION);
  EXPECT_EQ(box, Rect(10, 20, 16, 23));
  EXPECT_TRUE(PtInRegion(&r, 15, 22));
  EXPECT_FALSE(PtInRegion(nullptr, 15, 22));
}

TEST(Region, EllipseAndRoundRectFollowTheCentreRule) {
  HRGN e = CreateEllipticRgn(0, 0, 20, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) {
      // The pixel centre is scaled so the ellipse, centred at (10, 5) with radii 10 and 5, becomes
      // the unit circle.
      const double u = (x + 0.5 - 10) / 10, v = (y + 0.5 - 5) / 5;
      EXPECT_EQ(e->Contains(x, y), u * u + v * v <= 1) << x << "," << y;
    }
  // Corner ellipses wider than the box are clamped to it: the whole thing is then an ellipse.
  EXPECT_EQ(*CreateRoundRectRgn(0, 0, 20, 10, 100, 100), *CreateEllipticRgn(0, 0, 20, 10));
  // Corners of size 1 give radius 0.5, which cuts no pixel centre, so the full box remains.
  EXPECT_EQ(*CreateRoundRectRgn(0, 0, 20, 10, 1, 1), Box(0, 0, 20, 10));
  HRGN rr = CreateRoundRectRgn(0, 0, 20, 20, 8, 8);
  // With radius 4 the corner ellipse is centred at (4, 4); the centre (0.5, 0.5) lies at (3.5/4)²
  // + (3.5/4)² ≈ 1.53 > 1, outside it.
  EXPECT_FALSE(rr->Contains(0, 0));
  EXPECT_TRUE(rr->Contains(10, 0));
  EXPECT_TRUE(rr->Contains(4, 4));
  EXPECT_TRUE(CreateEllipticRgn(5, 5, 5, 9)->IsEmpty());
}

TEST(Region, ManyTrianglesUnionMatchesPointTest) {
  TRegion all;
  std::vector<HRGN> parts;
  for (int i = 0; i < 40; ++i) {
    // Multiplying by 37 and 53 scatters 40 overlapping triangles over about 100 by 80 pixels.
    const int x = (i * 37) % 100, y = (i * 53) % 80;
    parts.push_back(CreatePolygonRgn({{x, y}, {x + 12, y + 3}, {x + 4, y + 11}}, WINDING));
    all.UnionWith(*parts.back());
  }
  // The window reaches past the largest corner, x 99 + 12 and y 79 + 11.
  for (int y = -2; y < 95; ++y)
    for (int x = -2; x < 115; ++x) {
      bool any = false;
      for (const HRGN& p : parts) any = any || p->Contains(x, y);
      ASSERT_EQ(all.Contains(x, y), any) << x << "," << y;
    }
  EXPECT_TRUE(Canonical(all));
}

TEST(Region, FarAwayShapesStayBounded) {
  HRGN tall = CreatePolygonRgn({{0, -2000000000}, {10, -2000000000}, {10, 2000000000}, {0, 2000000000}}, WINDING);
  EXPECT_TRUE(tall->Contains(5, 0));
  EXPECT_TRUE(tall->Contains(5, -4000));
  // Every row of this ellipse lies beyond the rows shapes are rasterised in, so the region is
  // empty.
  HRGN far = CreateEllipticRgn(0, 1900000000, 10, 2000000000);
  EXPECT_TRUE(far->IsEmpty());
  EXPECT_FALSE(CreateRectRgn(0, -2000000000, 5, 2000000000)->IsEmpty());
}
