// Regions built band by band and merged in place, against the same sets worked out row by row.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/graphics/Region.h"

namespace {

// A box with ellipse corners rx, ry, one row at a time by the pixel-centre rule
// (closed at the right), within the rows that shapes are rasterised in.
TRegion RoundedBoxByRows(int l, int t, int r, int b, double rx, double ry) {
  // Rows are limited to [-65536, 65536); the "beyond the rasterised rows" case (t -200000, b
  // 200000) gives 131072 rows, from -65536 to 65535.
  const int top = std::max(t, -(1 << 16)), bottom = std::min(b, 1 << 16);
  // One span list per row, left empty where the row has no pixels; the max with 0 keeps the size
  // from going negative when bottom is above top.
  std::vector<std::vector<TRegion::Span>> rows(static_cast<size_t>(std::max(bottom - top, 0)));
  for (int y = top; y < bottom; ++y) {
    const double yc = y + 0.5;
    double dy = 0;
    // dy is how far the row centre reaches into a corner ellipse, on a 0 to 1 scale, and stays 0
    // in the straight middle; for t 0, ry 6, row 0: (6 - 0.5) / 6 ≈ 0.917.
    if (yc < t + ry) dy = (t + ry - yc) / ry;
    if (yc > b - ry) dy = (yc - (b - ry)) / ry;
    // A row centre beyond the corner ellipse gets no span.
    if (dy > 1) continue;
    // inset is how far the curve sits in from the box side at this row centre.
    const double inset = dy > 0 ? rx - rx * std::sqrt(1 - dy * dy) : 0;
    // Pixel x is in when its centre x + 0.5 lies in [l + inset, r - inset]; for l 0, r 21, inset
    // 0: left ceil(-0.5) = 0, right floor(20.5) = 20.
    const double left = std::ceil(l + inset - 0.5), right = std::floor(r - inset - 0.5);
    // Spans are half-open, so the last pixel column becomes right + 1, giving {0, 21} in that
    // example.
    if (left <= right) rows[static_cast<size_t>(y - top)].push_back({int(left), int(right) + 1});
  }
  return TRegion::FromRows(top, rows);
}

TRegion FromRects(const std::vector<TRect>& rects) {
  TRegion r;
  // Builds the region only with the general Union, keeping it apart from the UnionWith path under
  // test.
  for (const TRect& rect : rects) r = TRegion::Union(r, TRegion(rect));
  return r;
}

}  // namespace

TEST(RegionPaths, RoundedShapesMatchTheirRows) {
  struct Case {
    std::string name;
    int l, t, r, b, w, h;  // w, h of 0: an ellipse
  };
  const Case cases[] = {
      {"small round rect", 0, 0, 21, 13, 8, 6},
      {"odd corners", 3, -4, 40, 31, 7, 9},
      {"corners clamped to the box", 0, 0, 20, 10, 100, 100},
      {"curve running far outside a frame", -5, -2160, 1925, 1040, 2160, 2160},
      {"curve from below", -5, 40, 1925, 3240, 2160, 2160},
      {"beyond the rasterised rows", 0, -200000, 50, 200000, 60, 300000},
      {"ellipse", -7, 2, 30, 19, 0, 0},
      {"thin ellipse", 0, 0, 3, 40, 0, 0},
  };
  for (const Case& c : cases) {
    HRGN got = c.w ? CreateRoundRectRgn(c.l, c.t, c.r, c.b, c.w, c.h) : CreateEllipticRgn(c.l, c.t, c.r, c.b);
    // Corner radii are half the corner size, clamped to half the box; "corners clamped to the box"
    // (100 on a 20 by 10 box) gives rx 10 and ry 5.
    const double rx = c.w ? std::min(c.w, c.r - c.l) / 2.0 : (c.r - c.l) / 2.0;
    const double ry = c.w ? std::min(c.h, c.b - c.t) / 2.0 : (c.b - c.t) / 2.0;
    EXPECT_EQ(*got, RoundedBoxByRows(c.l, c.t, c.r, c.b, rx, ry)) << c.name;
  }
}

TEST(RegionPaths, InPlaceUnionMatchesTheGeneralUnion) {
  // Spans two pixels wide every four pixels, [0,2) up to [196,198): 50 spans sharing rows 10 to
  // 19.
  std::vector<TRect> comb;  // many spans in one band of rows
  for (int x = 0; x < 200; x += 4) comb.push_back({x, 10, x + 2, 20});
  struct Case {
    std::string name;
    std::vector<TRect> a, b;
  };
  const Case cases[] = {
      {"one span into many", comb, {{101, 12, 103, 18}}},
      {"one span across the whole band", comb, {{50, 10, 51, 20}}},
      {"rows starting inside a band", comb, {{1, 15, 9, 25}}},
      {"rows ending inside a band", comb, {{3, 5, 5, 12}}},
      {"bridging two bands", {{0, 0, 10, 5}, {0, 8, 10, 12}}, {{20, 3, 30, 10}}},
      {"touching from below", {{0, 0, 10, 5}}, {{0, 5, 10, 9}}},
      {"touching from above", {{0, 5, 10, 9}}, {{0, 0, 10, 5}}},
      {"joining spans side by side", {{0, 0, 4, 4}, {8, 0, 12, 4}}, {{4, 0, 8, 4}}},
      {"covering everything", comb, {{-5, 0, 300, 40}}},
      {"far below", comb, {{0, 1000, 5, 1001}}},
      {"equal", comb, comb},
  };
  for (const Case& c : cases) {
    const TRegion a = FromRects(c.a), b = FromRects(c.b);
    TRegion merged = a;
    merged.UnionWith(b);
    // Checks the in-place result both against the general union and pixel by pixel; the window
    // covers every case except the "far below" row at y 1000.
    EXPECT_EQ(merged, TRegion::Union(a, b)) << c.name;
    for (int y = -1; y < 45; ++y)
      for (int x = -6; x < 302; ++x)
        ASSERT_EQ(merged.Contains(x, y), a.Contains(x, y) || b.Contains(x, y)) << c.name << " " << x << "," << y;
  }
}
