// Regions rebuilt in storage kept from earlier shapes, and frames drawn
// through regions handed back by earlier frames, equal those made afresh.
#include <functional>
#include <thread>
#include <vector>

#include "tests/effects/EffectHarness.h"

namespace {

using namespace effecttest;

// ---- building in place -----------------------------------------------------------

struct Shape {
  const char* name;
  std::function<void(TRegion*)> set;
};

const std::vector<TPoint> Star = {{0, 40}, {45, 30}, {60, -20}, {75, 30}, {120, 40}, {80, 60}, {95, 110}, {60, 80},
                                  {25, 110}, {40, 60}};

// Large, small and empty shapes with one span a row, many, and rows merged into bands.
const std::vector<Shape> Shapes = {
    {"big rounded box", [](TRegion* r) { SetRoundRectRgn(r, -50, -40, 900, 700, 400, 300); }},
    {"small rectangle", [](TRegion* r) { SetRectRgn(r, 3, 4, 9, 6); }},
    {"star, winding", [](TRegion* r) { SetPolygonRgn(r, Star.data(), static_cast<int>(Star.size()), WINDING); }},
    {"star, alternate", [](TRegion* r) { SetPolygonRgn(r, Star.data(), static_cast<int>(Star.size()), ALTERNATE); }},
    {"empty rectangle", [](TRegion* r) { SetRectRgn(r, 5, 5, 5, 50); }},
    {"degenerate polygon", [](TRegion* r) { SetPolygonRgn(r, Star.data(), 2, WINDING); }},
    {"thin round box", [](TRegion* r) { SetRoundRectRgn(r, 10, 0, 12, 300, 1, 1); }},
    {"reversed rectangle", [](TRegion* r) { SetRectRgn(r, 40, 30, -10, -20); }},
};

TRegion Fresh(const Shape& shape) {
  TRegion r;
  shape.set(&r);
  return r;
}

TEST(RegionReuse, ShapesBuiltOverEveryOtherShapeEqualFreshOnes) {
  for (const Shape& before : Shapes)
    for (const Shape& after : Shapes) {
      TRegion reused = Fresh(before);
      after.set(&reused);
      EXPECT_TRUE(reused == Fresh(after)) << after.name << " over " << before.name;
      before.set(&reused);  // and back, out of the span lists the second shape left
      EXPECT_TRUE(reused == Fresh(before)) << before.name << " again after " << after.name;
    }
}

TEST(RegionReuse, SetShapesEqualTheCreatedOnes) {
  TRegion r;
  SetRoundRectRgn(&r, -50, -40, 900, 700, 400, 300);
  EXPECT_TRUE(r == *CreateRoundRectRgn(-50, -40, 900, 700, 400, 300));
  SetPolygonRgn(&r, Star.data(), static_cast<int>(Star.size()), ALTERNATE);
  EXPECT_TRUE(r == *CreatePolygonRgn(Star, ALTERNATE));
  SetRectRgn(&r, 40, 30, -10, -20);
  EXPECT_TRUE(r == *CreateRectRgn(40, 30, -10, -20));
  SetRectRgn(nullptr, 0, 0, 1, 1);  // no region: nothing to do
}

TEST(RegionReuse, CombinesIntoAnOldRegionOrASourceEqualTheFreshResult) {
  const TRegion a = Fresh(Shapes[0]), b = Fresh(Shapes[2]), none;
  const std::vector<std::pair<const TRegion*, const TRegion*>> pairs = {{&a, &b}, {&b, &a}, {&a, &none}, {&none, &b}};
  for (const int mode : {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF})
    for (const auto& [x, y] : pairs) {
      TRegion expected;
      CombineRgn(&expected, x, y, mode);
      for (const Shape& old : Shapes) {
        TRegion dest = Fresh(old);
        CombineRgn(&dest, x, y, mode);
        EXPECT_TRUE(dest == expected) << "mode " << mode << " over " << old.name;
      }
      TRegion first = *x;  // the result in place of its first source, twice so the kept storage is used
      CombineRgn(&first, &first, y, mode);
      EXPECT_TRUE(first == expected) << "mode " << mode << " in place";
      first = *x;
      CombineRgn(&first, &first, y, mode);
      EXPECT_TRUE(first == expected) << "mode " << mode << " in place again";
    }
}

// ---- frames through handed-back regions ---------------------------------------------

// One region maker or combine each: rounded boxes, bars, shreds, a difference of
// shapes, an intersection, unions of triangles, the triangle grid, speckles,
// squares, blinds, the grid, a sector and a turned polygon.
const int RegionStyles[] = {58, 60, 65, 85, 99, 112, 116, 117, 123, 127, 136, 142, 143, 150};

std::vector<TPixel> Pixels(const EffectRun& run) {
  std::vector<TPixel> pixels;
  for (int y = 0; y < run.Height(); ++y) pixels.insert(pixels.end(), run.frame.ScanLine(y), run.frame.ScanLine(y) + run.Width());
  return pixels;
}

// The frame of style at 61 per cent, on a thread of its own when fresh, or after
// the other region Styles at a larger and a smaller size on the same thread.
std::vector<TPixel> FrameOf(int style, bool afterOthers) {
  std::vector<TPixel> pixels;
  std::thread worker([&] {
    if (afterOthers)
      for (int other : RegionStyles) {
        RunEffect(other, 150, 90, 5, 80);
        RunEffect(other, 30, 20, 5, 20);
      }
    pixels = Pixels(RunEffect(style, 97, 61, 5, 61));
  });
  worker.join();
  return pixels;
}

TEST(RegionReuse, FramesAfterOtherStylesEqualFramesDrawnFirst) {
  for (int style : RegionStyles) EXPECT_TRUE(FrameOf(style, true) == FrameOf(style, false)) << "Style " << style;
}

}  // namespace
