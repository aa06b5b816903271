// Exact geometry of Styles 1 to 34: each frame must be the old picture with
// exactly the Style's copies made, in order.
#include <functional>

#include "tests/effects/EffectHarness.h"

namespace {

using namespace effecttest;

// Thickness of the unroll band for extent a on a side of n: half the distance to the nearer end
// inside the outer fifth, and n/10 elsewhere; on 800, a 240 gives 80, a 80 gives 40 and a 720
// gives 40.
int Band(int a, int n) {
  if (a < n / 5) return a / 2;
  if (n - a < n / 5) return (n - a) / 2;
  return n / 10;
}

// StretchCopyFlipped's transfer: source clipped to the picture, destination
// widened by one on each side and turned round.
Blit MirrorX(const TRect& d, TRect s, int W) {
  // Clipping to 0 and W keeps the source inside the new picture; a clipped source that would end
  // before it begins collapses to zero width, and ExpectedFrame skips it.
  s.Left = std::max(s.Left, 0);
  s.Right = std::min(s.Right, W);
  if (s.Right < s.Left) s.Right = s.Left;
  // The negative width makes ExpectedFrame draw the source turned round; a destination of 240 to
  // 320 gives dx 321 and width -82, which covers columns 239 to 320.
  return {d.Right + 1, d.Top, d.Left - 1 - (d.Right + 1), d.Height(), s.Left, s.Top, s.Width(), s.Height()};
}
// The same transfer along y, with the source clipped to rows 0 to H and the destination widened by
// one row above and one below.
Blit MirrorY(const TRect& d, TRect s, int H) {
  s.Top = std::max(s.Top, 0);
  s.Bottom = std::min(s.Bottom, H);
  if (s.Bottom < s.Top) s.Bottom = s.Top;
  return {d.Left, d.Bottom + 1, d.Width(), d.Top - 1 - (d.Bottom + 1), s.Left, s.Top, s.Width(), s.Height()};
}

using Geometry = std::function<std::vector<Blit>(const Metrics&)>;

// The table of the Styles' copies, written out along each axis.
Geometry GeometryOf(int style) {
  switch (style) {
    // Styles 1 to 4 squeeze the whole picture into the extent or slide a full-size copy in; at
    // 800x600 p 30 Style 3 places it at (560,0)-(1360,600).
    case 1: return [](const Metrics& m) { return std::vector{CopyOf({m.W - m.Wp, 0, m.W, m.H}, {0, 0, m.W, m.H})}; };
    case 2: return [](const Metrics& m) { return std::vector{CopyOf({0, 0, m.Wp, m.H}, {0, 0, m.W, m.H})}; };
    case 3: return [](const Metrics& m) { return std::vector{CopyOf({m.W - m.Wp, 0, 2 * m.W - m.Wp, m.H}, {0, 0, m.W, m.H})}; };
    case 4: return [](const Metrics& m) { return std::vector{CopyOf({m.Wp - m.W, 0, m.Wp, m.H}, {0, 0, m.W, m.H})}; };
    case 5: return [](const Metrics& m) { return std::vector{InPlace({0, 0, m.Wp, m.H})}; };
    case 6: return [](const Metrics& m) { return std::vector{InPlace({m.W - m.Wp, 0, m.W, m.H})}; };
    // Styles 7 to 9 stretch part of the new picture over a rectangle that always contains the
    // frame; Style 9 at 800x600 p 30 spreads columns 280 to 520 over -560 to 1360.
    case 7: return [](const Metrics& m) { return std::vector{CopyOf({0, 0, 2 * m.W - m.Wp, m.H}, {0, 0, m.Wp, m.H})}; };
    case 8: return [](const Metrics& m) { return std::vector{CopyOf({m.Wp - m.W, 0, m.W, m.H}, {m.W - m.Wp, 0, m.W, m.H})}; };
    case 9: return [](const Metrics& m) {
      return std::vector{CopyOf({m.Wp - m.W, 0, 2 * m.W - m.Wp, m.H}, {(m.W - m.Wp) / 2, 0, (m.W + m.Wp) / 2, m.H})};
    };
    case 10: return [](const Metrics& m) { return std::vector{CopyOf({(m.W - m.Wp) / 2, 0, (m.W + m.Wp) / 2, m.H}, {0, 0, m.W, m.H})}; };
    case 11: return [](const Metrics& m) { return std::vector{InPlace({(m.W - m.Wp) / 2, 0, (m.W + m.Wp) / 2, m.H})}; };
    // Each side strip is one pixel wider than half the extent; at 800 wide p 99 they cover 0 to
    // 397 and 403 to 800, and where they meet the right strip, drawn second, wins.
    case 12: return [](const Metrics& m) {
      return std::vector{InPlace({0, 0, m.Wp / 2 + 1, m.H}), InPlace({m.W - m.Wp / 2 - 1, 0, m.W, m.H})};
    };
    case 13: return [](const Metrics& m) {
      // The left half of the new picture, one column past the middle, is squeezed into the left
      // strip and the right half into the right strip, so column W/2 feeds both: 0 to 401 and 400
      // to 800 on 800 wide.
      return std::vector{CopyOf({0, 0, m.Wp / 2 + 1, m.H}, {0, 0, m.W / 2 + 1, m.H}),
                         CopyOf({m.W - m.Wp / 2 - 1, 0, m.W, m.H}, {m.W / 2, 0, m.W, m.H})};
    };
    case 14: return [](const Metrics& m) {
      // The band just right of the uncovered part shows the strip beyond it turned round, and the
      // uncovered part is drawn over it in place; at 800 wide p 30 the band is 240 to 320, taken
      // from 320 to 400.
      const int x2 = m.Wp + Band(m.Wp, m.W);
      return std::vector{MirrorX({m.Wp, 0, x2, m.H}, {x2, 0, 2 * x2 - m.Wp, m.H}, m.W), InPlace({0, 0, m.Wp, m.H})};
    };
    case 15: return [](const Metrics& m) {
      // Style 14 from the right: the band lies left of e and its source lies further left, so at
      // 800 wide p 90 the band 40 to 80 shows source columns 0 to 40 turned round.
      const int e = m.W - m.Wp, x1 = e - Band(m.Wp, m.W);
      return std::vector{MirrorX({x1, 0, e, m.H}, {2 * x1 - e, 0, x1, m.H}, m.W), InPlace({e, 0, m.W, m.H})};
    };
    case 16: return [](const Metrics& m) {
      // Past the uncovered part, the next W/Z columns of the new picture are stretched to the
      // right side: 240 to 258 at 800x600 Step 5 p 30. If W/Z is 0 the source is empty and only
      // the in-place copy counts, and at p 99 the min clips the source so the copy falls in place.
      return std::vector{InPlace({0, 0, m.Wp, m.H}), CopyOf({m.Wp, 0, m.W, m.H}, {m.Wp, 0, std::min(m.Wp + m.W / m.ZOrOne(), m.W), m.H})};
    };
    case 17: return [](const Metrics& m) {
      // The same build-up strip from the right, with the max stopping its source at column 0.
      return std::vector{InPlace({m.W - m.Wp, 0, m.W, m.H}),
                         CopyOf({0, 0, m.W - m.Wp, m.H}, {std::max(m.W - m.Wp - m.W / m.ZOrOne(), 0), 0, m.W - m.Wp, m.H})};
    };
    // Styles 18 to 34 repeat Styles 1 to 17 with x and y swapped.
    case 18: return [](const Metrics& m) { return std::vector{CopyOf({0, m.H - m.Hp, m.W, m.H}, {0, 0, m.W, m.H})}; };
    case 19: return [](const Metrics& m) { return std::vector{CopyOf({0, 0, m.W, m.Hp}, {0, 0, m.W, m.H})}; };
    case 20: return [](const Metrics& m) { return std::vector{CopyOf({0, m.H - m.Hp, m.W, 2 * m.H - m.Hp}, {0, 0, m.W, m.H})}; };
    case 21: return [](const Metrics& m) { return std::vector{CopyOf({0, m.Hp - m.H, m.W, m.Hp}, {0, 0, m.W, m.H})}; };
    case 22: return [](const Metrics& m) { return std::vector{InPlace({0, 0, m.W, m.Hp})}; };
    case 23: return [](const Metrics& m) { return std::vector{InPlace({0, m.H - m.Hp, m.W, m.H})}; };
    case 24: return [](const Metrics& m) { return std::vector{CopyOf({0, 0, m.W, 2 * m.H - m.Hp}, {0, 0, m.W, m.Hp})}; };
    case 25: return [](const Metrics& m) { return std::vector{CopyOf({0, m.Hp - m.H, m.W, m.H}, {0, m.H - m.Hp, m.W, m.H})}; };
    case 26: return [](const Metrics& m) {
      return std::vector{CopyOf({0, m.Hp - m.H, m.W, 2 * m.H - m.Hp}, {0, (m.H - m.Hp) / 2, m.W, (m.H + m.Hp) / 2})};
    };
    case 27: return [](const Metrics& m) { return std::vector{CopyOf({0, (m.H - m.Hp) / 2, m.W, (m.H + m.Hp) / 2}, {0, 0, m.W, m.H})}; };
    case 28: return [](const Metrics& m) { return std::vector{InPlace({0, (m.H - m.Hp) / 2, m.W, (m.H + m.Hp) / 2})}; };
    case 29: return [](const Metrics& m) {
      return std::vector{InPlace({0, 0, m.W, m.Hp / 2 + 1}), InPlace({0, m.H - m.Hp / 2 - 1, m.W, m.H})};
    };
    case 30: return [](const Metrics& m) {
      return std::vector{CopyOf({0, 0, m.W, m.Hp / 2 + 1}, {0, 0, m.W, m.H / 2 + 1}),
                         CopyOf({0, m.H - m.Hp / 2 - 1, m.W, m.H}, {0, m.H / 2, m.W, m.H})};
    };
    case 31: return [](const Metrics& m) {
      const int y2 = m.Hp + Band(m.Hp, m.H);
      return std::vector{MirrorY({0, m.Hp, m.W, y2}, {0, y2, m.W, 2 * y2 - m.Hp}, m.H), InPlace({0, 0, m.W, m.Hp})};
    };
    case 32: return [](const Metrics& m) {
      const int e = m.H - m.Hp, y1 = e - Band(m.Hp, m.H);
      return std::vector{MirrorY({0, y1, m.W, e}, {0, 2 * y1 - e, m.W, y1}, m.H), InPlace({0, e, m.W, m.H})};
    };
    case 33: return [](const Metrics& m) {
      // At 800x600 Step 5 p 30 the strip below row 180 shows rows 180 to 193, so H/Z is 13 there.
      return std::vector{InPlace({0, 0, m.W, m.Hp}), CopyOf({0, m.Hp, m.W, m.H}, {0, m.Hp, m.W, std::min(m.Hp + m.H / m.ZOrOne(), m.H)})};
    };
    case 34: return [](const Metrics& m) {
      return std::vector{InPlace({0, m.H - m.Hp, m.W, m.H}),
                         CopyOf({0, 0, m.W, m.H - m.Hp}, {0, std::max(m.H - m.Hp - m.H / m.ZOrOne(), 0), m.W, m.H - m.Hp})};
    };
  }
  return nullptr;
}

struct Frame {
  int W, H, step, p;
};

// Landscape, portrait, odd sides, a frame too small for Z, Steps that empty the build-up strip, and
// a frame whose extent reaches the side, where the side strips overlap and the later one wins.
constexpr Frame Frames[] = {
    {80, 60, 5, 1},  {80, 60, 5, 30}, {80, 60, 5, 50}, {80, 60, 5, 99}, {60, 80, 5, 30}, {61, 47, 5, 37},
    {47, 61, 5, 63}, {45, 33, 95, 30}, {8, 8, 5, 50},  {7, 3, 5, 70},  {3, 7, 5, 70},   {80, 60, 70, 40},
    {10, 6, 5, 99},
};

class EdgeGeometry : public ::testing::TestWithParam<int> {};

TEST_P(EdgeGeometry, FrameIsTheOldPictureWithTheStylesCopies) {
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

INSTANTIATE_TEST_SUITE_P(Styles1To34, EdgeGeometry, ::testing::Range(1, 35));

// The worked cases, as literal rectangles.
struct Literal {
  int style, W, H, step, p;
  std::vector<Blit> copies;
};

// Each case carries its own Step, so Z varies; the mirrored copies of Styles 14 and 15 are written
// as raw Blits with negative widths.
TEST(EdgeGeometry, WorkedCases) {
  const Literal cases[] = {
      {3, 800, 600, 5, 30, {CopyOf({560, 0, 1360, 600}, {0, 0, 800, 600})}},
      {9, 800, 600, 5, 30, {CopyOf({-560, 0, 1360, 600}, {280, 0, 520, 600})}},
      {13, 800, 600, 5, 30, {CopyOf({0, 0, 121, 600}, {0, 0, 401, 600}), CopyOf({679, 0, 800, 600}, {400, 0, 800, 600})}},
      {14, 800, 600, 5, 30, {{321, 0, -82, 600, 320, 0, 80, 600}, InPlace({0, 0, 240, 600})}},
      {16, 800, 600, 5, 30, {InPlace({0, 0, 240, 600}), CopyOf({240, 0, 800, 600}, {240, 0, 258, 600})}},
      {33, 800, 600, 5, 30, {InPlace({0, 0, 800, 180}), CopyOf({0, 180, 800, 600}, {0, 180, 800, 193})}},
      {14, 800, 60, 5, 10, {{121, 0, -42, 60, 120, 0, 40, 60}, InPlace({0, 0, 80, 60})}},
      {14, 800, 60, 5, 90, {{761, 0, -42, 60, 760, 0, 40, 60}, InPlace({0, 0, 720, 60})}},
      {15, 800, 60, 5, 90, {{81, 0, -42, 60, 0, 0, 40, 60}, InPlace({80, 0, 800, 60})}},
      {1, 600, 800, 5, 30, {CopyOf({420, 0, 600, 800}, {0, 0, 600, 800})}},
      {16, 800, 60, 5, 99, {InPlace({0, 0, 792, 60}), InPlace({792, 0, 800, 60})}},
      {16, 800, 600, 95, 30, {InPlace({0, 0, 240, 600})}},
      {12, 800, 60, 5, 99, {InPlace({0, 0, 397, 60}), InPlace({403, 0, 800, 60})}},
  };
  for (const Literal& c : cases) {
    SCOPED_TRACE(::testing::Message() << "Style " << c.style << " " << c.W << "x" << c.H << " p " << c.p);
    EXPECT_TRUE(FrameMatchesCopies(RunEffect(c.style, c.W, c.H, c.step, c.p), c.copies));
  }
}

TEST(EdgeGeometry, ExpandInStylesLeaveNoOldContent) {
  // These Styles draw onto rectangles that contain the whole frame, so every pixel must come from
  // the new picture.
  for (int style : {7, 8, 9, 24, 25, 26})
    for (int p : {1, 33, 50, 99}) {
      const EffectRun run = RunEffect(style, 90, 70, 5, p);
      for (int y = 0; y < run.Height(); ++y)
        for (int x = 0; x < run.Width(); ++x)
          ASSERT_EQ(run.At(x, y).picture, Picture::New) << "Style " << style << " p " << p << " at " << x << "," << y;
    }
}

TEST(EdgeGeometry, UnrollBandShowsTheStripBeyondItMirrored) {
  // 800 wide, p 30: band (240, 320) from (320, 400) turned round, plus one mirrored column beyond.
  const EffectRun run = RunEffect(14, 800, 4, 5, 30);
  for (int x = 0; x < 240; ++x) EXPECT_TRUE(run.NewAt(x, 0)) << x;
  // Starts above any decoded x so the first comparison always passes.
  int previous = 1 << 20;
  // Column 239 of the mirrored copy is overwritten by the in-place copy of 0 to 240, so the band
  // shows from 240 to 320 with source columns falling from 399 to 320.
  for (int x = 240; x <= 320; ++x) {
    const Origin o = run.At(x, 0);
    ASSERT_EQ(o.picture, Picture::New) << x;
    EXPECT_GE(o.x, 320) << x;
    EXPECT_LT(o.x, 400) << x;
    EXPECT_LE(o.x, previous) << "not mirrored at " << x;
    previous = o.x;
  }
  // Column 321 is the mirrored Blit's dx, which a negative width leaves out, so the old picture
  // stays there.
  EXPECT_TRUE(run.OldAt(321, 0));
}

}  // namespace
