// Exact geometry of Styles 35 to 57: each frame must be the old picture with
// exactly the Style's copies made, in order.
#include <functional>

#include "tests/effects/EffectHarness.h"

namespace {

using namespace effecttest;

using Geometry = std::function<std::vector<Blit>(const Metrics&)>;

// The Styles' copies as the table gives them, coordinates outside the picture included.
Geometry GeometryOf(int style) {
  // Each case returns the Style's copies in drawing order, since ExpectedFrame applies them one
  // after another and a later copy overwrites an earlier one where they overlap.
  switch (style) {
    // Styles 35 to 38 squeeze the whole new picture into a Wp by Hp corner; at 800x600 p 30 Style
    // 35 fills (560,420)-(800,600).
    case 35: return [](const Metrics& m) { return std::vector{CopyOf({m.W - m.Wp, m.H - m.Hp, m.W, m.H}, {0, 0, m.W, m.H})}; };
    case 36: return [](const Metrics& m) { return std::vector{CopyOf({m.W - m.Wp, 0, m.W, m.Hp}, {0, 0, m.W, m.H})}; };
    case 37: return [](const Metrics& m) { return std::vector{CopyOf({0, 0, m.Wp, m.Hp}, {0, 0, m.W, m.H})}; };
    case 38: return [](const Metrics& m) { return std::vector{CopyOf({0, m.H - m.Hp, m.Wp, m.H}, {0, 0, m.W, m.H})}; };
    // Styles 39 to 42 slide a full-size copy in from a corner, so most of the destination lies
    // outside the frame; at 800x600 p 30 Style 39 covers (560,420)-(1360,1020) and only its
    // top-left 240 by 180 shows.
    case 39: return [](const Metrics& m) {
      return std::vector{CopyOf({m.W - m.Wp, m.H - m.Hp, 2 * m.W - m.Wp, 2 * m.H - m.Hp}, {0, 0, m.W, m.H})};
    };
    case 40: return [](const Metrics& m) { return std::vector{CopyOf({m.W - m.Wp, m.Hp - m.H, 2 * m.W - m.Wp, m.Hp}, {0, 0, m.W, m.H})}; };
    case 41: return [](const Metrics& m) { return std::vector{CopyOf({m.Wp - m.W, m.Hp - m.H, m.Wp, m.Hp}, {0, 0, m.W, m.H})}; };
    case 42: return [](const Metrics& m) { return std::vector{CopyOf({m.Wp - m.W, m.H - m.Hp, m.Wp, 2 * m.H - m.Hp}, {0, 0, m.W, m.H})}; };
    // Styles 43 to 46 uncover the new picture in place, growing from one corner.
    case 43: return [](const Metrics& m) { return std::vector{InPlace({0, 0, m.Wp, m.Hp})}; };
    case 44: return [](const Metrics& m) { return std::vector{InPlace({0, m.H - m.Hp, m.Wp, m.H})}; };
    case 45: return [](const Metrics& m) { return std::vector{InPlace({m.W - m.Wp, m.H - m.Hp, m.W, m.H})}; };
    case 46: return [](const Metrics& m) { return std::vector{InPlace({m.W - m.Wp, 0, m.W, m.Hp})}; };
    // Styles 47 to 50 stretch a Wp by Hp corner of the new picture over a rectangle that contains
    // the whole frame; at 800x600 p 30 the 240 by 180 source spreads over 1360 by 1020.
    case 47: return [](const Metrics& m) { return std::vector{CopyOf({0, 0, 2 * m.W - m.Wp, 2 * m.H - m.Hp}, {0, 0, m.Wp, m.Hp})}; };
    case 48: return [](const Metrics& m) {
      return std::vector{CopyOf({0, m.Hp - m.H, 2 * m.W - m.Wp, m.H}, {0, m.H - m.Hp, m.Wp, m.H})};
    };
    case 49: return [](const Metrics& m) {
      return std::vector{CopyOf({m.Wp - m.W, m.Hp - m.H, m.W, m.H}, {m.W - m.Wp, m.H - m.Hp, m.W, m.H})};
    };
    case 50: return [](const Metrics& m) {
      return std::vector{CopyOf({m.Wp - m.W, 0, m.W, 2 * m.H - m.Hp}, {m.W - m.Wp, 0, m.W, m.Hp})};
    };
    // Both rectangles are centred: the middle Wp by Hp of the new picture is stretched over a
    // rectangle that overhangs each side by W minus Wp across and H minus Hp down.
    case 51: return [](const Metrics& m) {
      return std::vector{CopyOf({m.Wp - m.W, m.Hp - m.H, 2 * m.W - m.Wp, 2 * m.H - m.Hp},
                                {(m.W - m.Wp) / 2, (m.H - m.Hp) / 2, (m.W + m.Wp) / 2, (m.H + m.Hp) / 2})};
    };
    case 52: return [](const Metrics& m) {
      return std::vector{CopyOf({(m.W - m.Wp) / 2, (m.H - m.Hp) / 2, (m.W + m.Wp) / 2, (m.H + m.Hp) / 2}, {0, 0, m.W, m.H})};
    };
    case 53: return [](const Metrics& m) {
      return std::vector{InPlace({(m.W - m.Wp) / 2, (m.H - m.Hp) / 2, (m.W + m.Wp) / 2, (m.H + m.Hp) / 2})};
    };
    case 54: return [](const Metrics& m) {
      // Four full-length strips from the edges, drawn top, bottom, left, right; where they overlap
      // at the corners the later strip wins, and at 800x600 p 99 they leave an 8 by 6 hole in the
      // middle.
      return std::vector{InPlace({0, 0, m.W, m.Hp / 2}), InPlace({0, m.H - m.Hp / 2, m.W, m.H}),
                         InPlace({0, 0, m.Wp / 2, m.H}), InPlace({m.W - m.Wp / 2, 0, m.W, m.H})};
    };
    case 55: return [](const Metrics& m) {
      // The extra pixel on l and t and the one taken off r and b make each corner piece one pixel
      // larger than half the extent, so at 800x600 p 99 the left pieces end at x 397 and the right
      // ones start at 403.
      const int l = m.Wp / 2 + 1, t = m.Hp / 2 + 1, r = m.W - m.Wp / 2 - 1, b = m.H - m.Hp / 2 - 1;
      return std::vector{InPlace({0, 0, l, t}), InPlace({0, b, l, m.H}), InPlace({r, b, m.W, m.H}), InPlace({r, 0, m.W, t})};
    };
    case 56: return [](const Metrics& m) {
      const int l = m.Wp / 2 + 1, t = m.Hp / 2 + 1, r = m.W - m.Wp / 2, b = m.H - m.Hp / 2;
      // sx and sy split the new picture into quarters one pixel past its middle, and each quarter
      // is squeezed into the matching corner piece; r and b here lack Style 55's minus one.
      const int sx = m.W / 2 + 1, sy = m.H / 2 + 1;
      return std::vector{CopyOf({0, 0, l, t}, {0, 0, sx, sy}), CopyOf({0, b, l, m.H}, {0, sy, sx, m.H}),
                         CopyOf({r, b, m.W, m.H}, {sx, sy, m.W, m.H}), CopyOf({r, 0, m.W, t}, {sx, 0, m.W, sy})};
    };
    case 57: return [](const Metrics& m) {
      // gx and gy are the gaps between the centred extent and the sides; the quarters start that
      // far outside the frame, and the second and third reach one pixel back across the middle at
      // hw minus one and hh minus one.
      const int hw = m.W / 2, hh = m.H / 2, gx = (m.W - m.Wp) / 2, gy = (m.H - m.Hp) / 2;
      return std::vector{CopyOf({-gx, 0, m.Wp / 2 + 1, hh + 1}, {0, 0, hw + 1, hh + 1}),
                         CopyOf({hw - 1, -gy, m.W, m.Hp / 2 + 1}, {hw - 1, 0, m.W, hh + 1}),
                         CopyOf({m.W - m.Wp / 2, hh - 1, m.W + gx, m.H}, {hw + 1, hh - 1, m.W, m.H}),
                         CopyOf({0, m.H - m.Hp / 2, hw + 1, m.H + gy}, {0, hh + 1, hw + 1, m.H})};
    };
  }
  // Styles outside 35 to 57 get an empty function, which the parameterised test stops on with
  // ASSERT_TRUE.
  return nullptr;
}

// One picture size, with the Step and progress passed to both RunEffect and MetricsOf.
struct Frame {
  int W, H, step, p;
};

// Landscape, portrait, odd sides, frames too small for any extent, one pixel across, and a frame
// whose extents reach the sides, where the quarter pieces overlap and the later one wins.
constexpr Frame Frames[] = {
    {80, 60, 5, 1},  {80, 60, 5, 30}, {80, 60, 5, 50}, {80, 60, 5, 99}, {60, 80, 5, 30}, {61, 47, 5, 37},
    {47, 61, 5, 63}, {81, 61, 5, 30}, {8, 8, 5, 50},   {7, 3, 5, 70},   {3, 7, 5, 70},   {1, 9, 5, 60},
    {9, 1, 5, 60},   {1, 1, 5, 99},   {2, 2, 5, 50},   {10, 6, 5, 99},
};

class CornerGeometry : public ::testing::TestWithParam<int> {};

TEST_P(CornerGeometry, FrameIsTheOldPictureWithTheStylesCopies) {
  const int style = GetParam();
  const Geometry geometry = GeometryOf(style);
  ASSERT_TRUE(geometry);
  // Every Style is checked on every entry of Frames, with the rectangles worked out by
  // CalcEffectMetrics from the same size, Step and progress that the run uses.
  for (const Frame& f : Frames) {
    SCOPED_TRACE(::testing::Message() << f.W << "x" << f.H << " Step " << f.step << " p " << f.p);
    const EffectRun run = RunEffect(style, f.W, f.H, f.step, f.p);
    EXPECT_TRUE(FrameMatchesCopies(run, geometry(MetricsOf(f.W, f.H, f.step, f.p))));
  }
}

// None of the corner geometries uses Z, so frames made with Step 1 and 100 must equal the frame
// made with Step 5 on the same 61x47 picture at p 41.
TEST_P(CornerGeometry, StepChangesNothing) {
  const EffectRun step5 = RunEffect(GetParam(), 61, 47, 5, 41);
  for (int step : {1, 100}) EXPECT_TRUE(FramesEqual(RunEffect(GetParam(), 61, 47, step, 41).frame, step5.frame)) << step;
}

INSTANTIATE_TEST_SUITE_P(Styles35To57, CornerGeometry, ::testing::Range(35, 58));

// The worked cases, as literal rectangles.
struct Literal {
  int style, W, H, p;
  std::vector<Blit> copies;
};

// Each case runs with Step 5; Wp and Hp are 240 and 180 at 800x600 p 30 and 8 and 6 at p 1, which
// puts Style 51's centred source at (396,297)-(404,303).
TEST(CornerGeometry, WorkedCases) {
  const Literal cases[] = {
      {35, 800, 600, 30, {CopyOf({560, 420, 800, 600}, {0, 0, 800, 600})}},
      {39, 800, 600, 30, {CopyOf({560, 420, 1360, 1020}, {0, 0, 800, 600})}},
      {47, 800, 600, 30, {CopyOf({0, 0, 1360, 1020}, {0, 0, 240, 180})}},
      {51, 800, 600, 30, {CopyOf({-560, -420, 1360, 1020}, {280, 210, 520, 390})}},
      {51, 800, 600, 1, {CopyOf({-792, -594, 1592, 1194}, {396, 297, 404, 303})}},
      {54, 800, 600, 30,
       {InPlace({0, 0, 800, 90}), InPlace({0, 510, 800, 600}), InPlace({0, 0, 120, 600}), InPlace({680, 0, 800, 600})}},
      {55, 800, 600, 30,
       {InPlace({0, 0, 121, 91}), InPlace({0, 509, 121, 600}), InPlace({679, 509, 800, 600}), InPlace({679, 0, 800, 91})}},
      {56, 800, 600, 30,
       {CopyOf({0, 0, 121, 91}, {0, 0, 401, 301}), CopyOf({0, 510, 121, 600}, {0, 301, 401, 600}),
        CopyOf({680, 510, 800, 600}, {401, 301, 800, 600}), CopyOf({680, 0, 800, 91}, {401, 0, 800, 301})}},
      {57, 800, 600, 30,
       {CopyOf({-280, 0, 121, 301}, {0, 0, 401, 301}), CopyOf({399, -210, 800, 91}, {399, 0, 800, 301}),
        CopyOf({680, 299, 1080, 600}, {401, 299, 800, 600}), CopyOf({0, 510, 401, 810}, {0, 301, 401, 600})}},
      {57, 801, 601, 30,
       {CopyOf({-280, 0, 121, 301}, {0, 0, 401, 301}), CopyOf({399, -210, 801, 91}, {399, 0, 801, 301}),
        CopyOf({681, 299, 1081, 601}, {401, 299, 801, 601}), CopyOf({0, 511, 401, 811}, {0, 301, 401, 601})}},
      {37, 600, 800, 30, {CopyOf({0, 0, 180, 240}, {0, 0, 600, 800})}},
  };
  for (const Literal& c : cases) {
    SCOPED_TRACE(::testing::Message() << "Style " << c.style << " " << c.W << "x" << c.H << " p " << c.p);
    EXPECT_TRUE(FrameMatchesCopies(RunEffect(c.style, c.W, c.H, 5, c.p), c.copies));
  }
}

// Old content that shows between the pieces at p 99, until the finished picture covers it.
TEST(CornerGeometry, RemnantsAtTheLastFrame) {
  // At p 99 Style 54's strips are 297 rows and 396 columns thick, so only x 396 to 403 and y 297
  // to 302 keep old content.
  const EffectRun s54 = RunEffect(54, 800, 600, 5, 99);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const bool hole = x >= 396 && x < 404 && y >= 297 && y < 303;
      ASSERT_EQ(s54.OldAt(x, y), hole) << x << "," << y;
    }
  // Style 55's pieces end at 397 and 298 and start again at 403 and 302, so a cross of old pixels
  // runs through the middle rather than a single hole.
  const EffectRun s55 = RunEffect(55, 800, 600, 5, 99);
  EXPECT_TRUE(s55.NewAt(396, 297) && s55.OldAt(397, 297) && s55.OldAt(396, 298) && s55.NewAt(403, 302));
  EXPECT_TRUE(s55.OldAt(402, 302) && s55.OldAt(403, 301));
  // Style 56's right and bottom pieces start one pixel later, at 404 and 303, so its cross sits
  // one pixel further right and down than Style 55's.
  const EffectRun s56 = RunEffect(56, 800, 600, 5, 99);
  EXPECT_EQ(s56.At(396, 297).picture, Picture::New);
  EXPECT_TRUE(s56.OldAt(397, 297) && s56.OldAt(396, 298) && s56.OldAt(403, 303) && s56.OldAt(404, 302));
  EXPECT_EQ(s56.At(404, 303).picture, Picture::New);
}

TEST(CornerGeometry, AppearAndContractLeavesNoOldContent) {
  // Styles 47 to 51 draw onto rectangles that contain the whole frame, so at any progress every
  // pixel must come from the new picture.
  for (int style = 47; style <= 51; ++style)
    for (int p : {1, 33, 50, 99}) {
      const EffectRun run = RunEffect(style, 90, 70, 5, p);
      for (int y = 0; y < run.Height(); ++y)
        for (int x = 0; x < run.Width(); ++x)
          ASSERT_EQ(run.At(x, y).picture, Picture::New) << "Style " << style << " p " << p << " at " << x << "," << y;
    }
}

// One pixel across, the second and third quarters start at -1: nothing may come from there.
TEST(CornerGeometry, QuartersSlideStaysInsideAThinPicture) {
  for (const auto& [w, h] : {std::pair{1, 12}, std::pair{12, 1}, std::pair{1, 1}})
    for (int p : {1, 50, 99}) {
      // With a side of one pixel, the boundaries hw minus one and hh minus one become minus one,
      // and no copy may take a pixel from outside the new picture.
      const EffectRun run = RunEffect(57, w, h, 5, p);
      EXPECT_TRUE(PixelsFollow(run, PixelRule::Anywhere)) << w << "x" << h << " p " << p;
    }
  // 1 x 12 at p 50: the second quarter drops its top rows into place at its own size.
  const EffectRun run = RunEffect(57, 1, 12, 5, 50);
  // For 1x12 at p 50, hh is 6, gy is 3 and Hp/2+1 is 4, so the second quarter maps source rows 0
  // to 6 onto rows -3 to 3 at equal height; drawn after the first quarter, it leaves new row y+3
  // in rows 0 to 3.
  for (int y = 0; y < 4; ++y) EXPECT_EQ(run.At(0, y), (Origin{Picture::New, 0, y + 3})) << y;
}

}  // namespace
