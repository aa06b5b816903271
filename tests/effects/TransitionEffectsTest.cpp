// The effect table and the helpers the effects share.
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <numbers>
#include <utility>

#include "tests/effects/EffectHarness.h"

namespace {

using namespace effecttest;

// ---- table -------------------------------------------------------------------

const char* const Names[EffectCount] = {
    "Expand from right", "Expand from left", "Slide in from right", "Slide in from left", "Reveal from left",
    "Reveal from right", "Expand in from right", "Expand in from left", "Expand in to middle",
    "Expand out from middle", "Reveal out from middle", "Reveal in from sides", "Expand in from sides",
    "Unroll from left", "Unroll from right", "Build up from right", "Build up from left", "Expand from bottom",
    "Expand from top", "Slide in from bottom", "Slide in from top", "Reveal from top", "Reveal from bottom",
    "Expand in from bottom", "Expand in from top", "Expand in to middle (horiz)", "Expand out from middle (horiz)",
    "Reveal from middle (horiz)", "Slide in from top / bottom", "Expand in from top / bottom", "Unroll from top",
    "Unroll from bottom", "Expand from bottom", "Expand in from top",
    // 35
    "Expand from bottom right", "Expand from top right", "Expand from top left", "Expand from bottom left",
    "Slide in from bottom right", "Slide in from top right", "Slide in from top left", "Slide in from bottom left",
    "Reveal from top left", "Reveal from bottom left", "Reveal from bottom right", "Reveal from top right",
    "Appear and Contract to top left", "Appear and Contract to bottom left", "Appear and Contract to bottom right",
    "Appear and Contract to top right", "Appear and Contract to middle", "Expand out from centre",
    "Reveal out from centre", "Reveal in to centre", "Quarters Reveal in to middle", "Quarters Expand to middle",
    "Quarters Slide in to middle",
    // 58
    "Curved Reveal from left", "Curved Reveal from right", "Bars in from right", "Bars in from left",
    "Bars left then right", "Bars right then left", "Bars from both sides", "Uneven shred from right",
    "Uneven shred from left", "Uneven shred out from middle (horiz)", "Uneven shred in to middle (horiz)",
    "Curved Reveal from top", "Curved Reveal from bottom", "Bars from bottom", "Bars from top",
    "Bars top then bottom", "Bars bottom then top", "Bars from top and bottom", "Unven shred from bottom",
    "Uneven shred from top", "Uneven shred from horizon", "Uneven shred in to horizon",
    "Curved reveal from top left", "Curved reveal from top right", "Curved reveal from bottom left",
    "Curved reveal from bottom right", "Circular reveal from centre", "Circular reveal to centre",
    // 86
    "Criss Cross reveal from bottom right", "Criss Cross reveal from top right",
    "Criss Cross reveal from bottom left", "Criss Cross reveal from top left",
    "Criss Cross reveal bounce from top left", "Criss Cross reveal bounce from bottom left",
    "Criss Cross reveal bounce from top right", "Criss Cross reveal bounce from bottom right",
    "Criss Cross reveal from right top and bottom", "Criss Cross reveal from left top and bottom",
    "Criss Cross reveal from left right and bottom", "Criss Cross reveal from left right and top",
    "Criss Cross reveal from top left right and bottom", "Criss Cross reveal from bottom left top right",
    "Uneven shred from bottom and right", "Uneven shred from top and right", "Uneven shred from bottom and left",
    "Uneven shred from top and left", "Uneven shred from horiz and right", "Uneven shred from horiz and left",
    "Uneven shred from bottom and vert middle", "Uneven shred from top and vert middle",
    "Uneven shred from centre", "Uneven shred to centre", "Reveal diagonal from top left",
    "Reveal diagonal from top right", "Reveal diagonal from bottom left", "Reveal diagonal from bottom right",
    "Diagonal sweep from top left bottom right anticlockwise",
    "Diagonal sweep from top left bottom right clockwise", "Starburst clockwise from center",
    "Triangular shred to top left",
    // 118
    "Fade", "Pivot from top left", "Pivot from bottom left", "Pivot from top right", "Pivot from bottom right",
    "Speckle appear from right", "Speckle appear from left", "Speckle appear from bottom",
    "Speckle appear from top", "Random squares appear",
    // 128
    "Push right", "Push left", "Push and squeeze right", "Push and squeeze left", "Push down", "Push up",
    "Push and sqeeze down", "Push and sqeeze up",
    // 136
    "Blind vertically", "Blind horizontally", "Uneven blind from left", "Uneven blind from right",
    "Uneven blind from top", "Uneven blind from bottom", "Rectangular shred", "Sweep clockwise",
    "Sweep anticlockwise", "Rectangles apear from left and disapear to right",
    "Rectangles apear from right and disapear to left", "Rectangles apear from up and disapear to bottom",
    "Rectangles apear from bottom and disapear to up", "Rotational rectangle", "Rotational star"};

TEST(EffectTable, NamesAreExactByStyle) {
  for (int style = 1; style <= EffectCount; ++style) {
    EXPECT_STREQ(Effects(style).Name, Names[style - 1]) << "Style " << style;
    EXPECT_NE(Effects(style).Proc, nullptr) << "Style " << style;
  }
}

// Styles 33 and 34 repeat the names of 18 and 25, so a lookup by name that scans upward from style
// 1 always lands on the earlier row. Only the 33/18 pair is also checked to run a different
// procedure.
TEST(EffectTable, TwoPairsOfRowsShareANameAndTheFirstRowComesFirst) {
  // Returns the first style whose name matches, or 0 when no row has that name.
  auto firstWithName = [](const std::string& name) {
    for (int style = 1; style <= EffectCount; ++style)
      if (name == Effects(style).Name) return style;
    return 0;
  };
  EXPECT_STREQ(Effects(33).Name, Effects(18).Name);
  EXPECT_STREQ(Effects(34).Name, Effects(25).Name);
  EXPECT_EQ(firstWithName(Effects(33).Name), 18);
  EXPECT_EQ(firstWithName(Effects(34).Name), 25);
  EXPECT_NE(Effects(33).Proc, Effects(18).Proc);
}

// Style 151 is the first number past the last named row. Every style outside the table reads back
// an empty name, and running it leaves the frame equal to the old picture.
TEST(EffectTable, StylesOutsideTheTableLeaveTheFrameAsItIs) {
  for (int style : {0, -1, 151, INT_MAX, INT_MIN}) {
    EXPECT_STREQ(Effects(style).Name, "") << style;
    const EffectRun run = RunEffect(style, 6, 4, 5, 50);
    EXPECT_TRUE(FramesEqual(run.frame, run.old)) << style;
  }
}

// ---- arithmetic ----------------------------------------------------------------

TEST(Random, FollowsTheGeneratorFromSeedZero) {
  // Each call replaces the seed with seed * 134775813 + 1, wrapping in 32 bits. From 0 that gives
  // 1, then 134775814, and so on.
  RandSeed = 0;
  const uint32_t seeds[] = {1u, 134775814u, 3698175007u, 870078620u, 1172187917u};
  for (uint32_t seed : seeds) {
    Random(1);
    EXPECT_EQ(RandSeed.load(), seed);
  }
  RandSeed = 0;
  // The result is the upper 32 bits of new seed times n. Seed 1 times 100 gives 0. Seed 134775814
  // times 100 is about 1.35e10, which divided by 2^32 is about 3.1, so 3.
  for (int expected : {0, 3, 86, 20, 27, 67}) EXPECT_EQ(Random(100), expected);
  RandSeed = 0;
  for (int expected : {0, 4, 129, 30, 40, 100}) EXPECT_EQ(Random(150), expected);
}

// A range of zero or less still costs one generator step. Callers that count draws therefore see
// the same seed sequence whatever n is.
TEST(Random, ZeroOrNegativeRangeGivesZeroAndStillAdvances) {
  for (int n : {0, -1, -1000}) {
    RandSeed = 41;
    EXPECT_EQ(Random(n), 0) << n;
    EXPECT_EQ(RandSeed.load(), 41u * 134775813u + 1u) << n;
  }
}

// Rewinding the shared seed replays the identical sequence, which is what lets the region tests
// below predict every random choice.
TEST(Random, SameSeedSameSequence) {
  RandSeed = 123456789;
  std::vector<int> first;
  for (int i = 0; i < 20; ++i) first.push_back(Random(1000));
  RandSeed = 123456789;
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Random(1000), first[i]);
}

// Going by the table, W and H are the rectangle's size, and Wp and Hp are p percent of each side
// (800 at 50 gives 400). The 1 by 1 rows show 49 percent of 1 giving 0 and 50 percent giving 1. Z
// depends on Step and is the same for both orientations: 44 at Step 5 and 844 at Step 95 for 800
// by 600.
TEST(CalcEffectMetrics, LongerSideLeads) {
  struct Case {
    int w, h, step, p, W, H, Wp, Hp, Z;
  } cases[] = {
      {800, 600, 5, 50, 800, 600, 400, 300, 44}, {600, 800, 5, 50, 600, 800, 300, 400, 44},
      {800, 600, 5, 30, 800, 600, 240, 180, 44}, {600, 800, 5, 30, 600, 800, 180, 240, 44},
      {8, 8, 5, 50, 8, 8, 4, 4, 0},              {49, 10, 5, 1, 49, 10, 0, 0, 3},
      {800, 600, 95, 30, 800, 600, 240, 180, 844}, {1, 1, 5, 49, 1, 1, 0, 0, 0},
      {1, 1, 5, 50, 1, 1, 1, 1, 0},
  };
  for (const Case& c : cases) {
    int W, H, Wp, Hp, Z;
    CalcEffectMetrics(Rect(0, 0, c.w, c.h), c.step, c.p, W, H, Wp, Hp, Z);
    // Comparing the five outputs as one vector reports every mismatch of a case in a single
    // message.
    EXPECT_EQ(std::vector({W, H, Wp, Hp, Z}), std::vector({c.W, c.H, c.Wp, c.Hp, c.Z}))
        << c.w << "x" << c.h << " Step " << c.step << " p " << c.p;
  }
}

// ---- drawing -------------------------------------------------------------------

TEST(StretchCopyFlipped, MirrorsOverTheDestinationWidenedByOneEachSide) {
  // Tagged pictures encode each pixel's picture, column and row, so Decode can tell exactly which
  // source pixel landed where.
  TBitmap frame = MakeTagged(Picture::Old, 10, 1), picture = MakeTagged(Picture::New, 10, 1);
  // COLORONCOLOR makes the stretch drop or repeat whole pixels instead of blending them, keeping
  // every tag decodable.
  frame.Canvas().SetStretchMode(COLORONCOLOR);
  // The destination columns 2 to 4 are widened to 1 to 5, and the horizontal flag mirrors them.
  // Source columns 5 to 7 are therefore laid out right to left across those five columns.
  StretchCopyFlipped(frame.Canvas(), Rect(2, 0, 5, 1), picture, Rect(5, 0, 8, 1), true, false);
  const TBitmap expected = ExpectedFrame(MakeTagged(Picture::Old, 10, 1), picture, {{6, 0, -5, 1, 5, 0, 3, 1}});
  EXPECT_TRUE(FramesEqual(frame, expected));
  // Columns 0 and 6 lie just outside the widened span and must keep the old picture. Column 9 is
  // far from it.
  for (int x : {0, 6, 9}) EXPECT_EQ(Decode(frame.ScanLine(0)[x]), (Origin{Picture::Old, x, 0}));
  EXPECT_EQ(Decode(frame.ScanLine(0)[1]), (Origin{Picture::New, 7, 0}));  // the source's far end lands first
  EXPECT_EQ(Decode(frame.ScanLine(0)[5]), (Origin{Picture::New, 5, 0}));
}

// The source asks for rows 6 to 11 of an 8-row picture. The destination is not shrunk to match the
// clipped source.
TEST(StretchCopyFlipped, ClipsOnlyTheSource) {
  TBitmap frame = MakeTagged(Picture::Old, 1, 8), picture = MakeTagged(Picture::New, 1, 8);
  frame.Canvas().SetStretchMode(COLORONCOLOR);
  // Rows 6 and 7 are all that lies inside the picture; they are stretched over rows 0 to 5.
  StretchCopyFlipped(frame.Canvas(), Rect(0, 1, 1, 5), picture, Rect(0, 6, 1, 12), false, true);
  EXPECT_TRUE(FramesEqual(frame, ExpectedFrame(MakeTagged(Picture::Old, 1, 8), picture, {{0, 6, 1, -6, 0, 6, 1, 2}})));
  // Row 6 is just below the widened, flipped destination of rows 0 to 5, so it must stay
  // untouched.
  EXPECT_EQ(Decode(frame.ScanLine(6)[0]).picture, Picture::Old);
}

// The first call has a zero-width source; the second lies wholly right of the 6-column picture.
// Neither may change a pixel.
TEST(StretchCopyFlipped, EmptySourceDrawsNothing) {
  TBitmap frame = MakeTagged(Picture::Old, 6, 3), picture = MakeTagged(Picture::New, 6, 3);
  StretchCopyFlipped(frame.Canvas(), Rect(2, 0, 2, 3), picture, Rect(4, 0, 4, 3), true, false);
  StretchCopyFlipped(frame.Canvas(), Rect(0, 0, 3, 3), picture, Rect(7, 0, 9, 3), true, false);
  EXPECT_TRUE(FramesEqual(frame, MakeTagged(Picture::Old, 6, 3)));
}

// Builds a w by h bitmap with every pixel set to the same value.
TBitmap Filled(int w, int h, TPixel pixel) {
  TBitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.ScanLine(y)[x] = pixel;
  return b;
}

// Each colour byte becomes ((100 - percent) * target + percent * source) / 100, truncated, while
// the target's top byte is kept. For example, 0 and 255 at 99 give 25245 / 100 = 252. The top
// bytes A5 and 11 differ so that copying the source's byte would show.
TEST(BlendBitmaps, WeighsEachChannelByPercentAndKeepsTheFourthByte) {
  struct Case {
    uint32_t target, source;
    int percent;
    uint32_t expected;
  } cases[] = {
      {200, 101, 50, 150}, {200, 101, 99, 101}, {0, 255, 50, 127}, {0, 255, 99, 252},
      {17, 230, 0, 17},    {17, 230, 100, 230},
  };
  for (const Case& c : cases) {
    // The same byte in all three colour channels makes the expected value one number per case.
    TBitmap target = Filled(3, 2, 0xA5000000u | c.target << 16 | c.target << 8 | c.target);
    const TBitmap source = Filled(3, 2, 0x11000000u | c.source << 16 | c.source << 8 | c.source);
    BlendBitmaps(target, source, c.percent);
    const uint32_t want = 0xA5000000u | c.expected << 16 | c.expected << 8 | c.expected;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(target.ScanLine(y)[x], want) << c.target << "/" << c.source << " at " << c.percent;
  }
}

TEST(BlendBitmaps, ChannelsBlendApart) {
  TBitmap target = Filled(1, 1, 0x00102030u);
  BlendBitmaps(target, Filled(1, 1, 0x00F0E0D0u), 25);
  // b: (75*0x30 + 25*0xD0)/100 = 88; g: (75*0x20 + 25*0xE0)/100 = 80; r: (75*0x10 + 25*0xF0)/100 = 72
  EXPECT_EQ(target.ScanLine(0)[0], 0x00485058u);
}

// Only the target's 2 by 2 pixels are blended. Each becomes 100 * 50 / 100 = 50, that is 0x32, and
// nothing past the target's size is written.
TEST(BlendBitmaps, ASmallerTargetIsNotOverrun) {
  TBitmap target = Filled(2, 2, 0);
  BlendBitmaps(target, Filled(5, 7, 0x00646464u), 50);
  EXPECT_EQ(target.ScanLine(1)[1], 0x00323232u);
}

// The loops visit every target byte against every source byte, for all 101 percentages.
TEST(BlendBitmaps, EveryBytePairAtEveryPercent) {
  // Row t, column s: every target and source byte meet once, with odd widths for the tail.
  TBitmap source(257, 256), original(257, 256);
  for (uint32_t t = 0; t < 256; ++t)
    for (uint32_t s = 0; s < 257; ++s) {
      const uint32_t sb = s & 0xFF;
      source.ScanLine(static_cast<int>(t))[s] = 0x5A000000u | sb << 16 | (255 - sb) << 8 | sb;
      // The top byte t ^ 0x3C varies by row, so a blend that touched or dropped the fourth byte
      // would be caught on some row.
      original.ScanLine(static_cast<int>(t))[s] = (t ^ 0x3C) << 24 | (255 - t) << 16 | t << 8 | t;
    }
  for (int percent = 0; percent <= 100; ++percent) {
    // A fresh copy each round keeps one percentage's result from feeding the next.
    TBitmap target(original);
    BlendBitmaps(target, source, percent);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 257; ++x) {
        const TPixel o = original.ScanLine(y)[x], n = source.ScanLine(y)[x];
        TPixel want = o & 0xFF000000u;
        for (int shift : {0, 8, 16})
          want |= (((100 - percent) * ((o >> shift) & 0xFF) + percent * ((n >> shift) & 0xFF)) / 100) << shift;
        // ASSERT stops at the first bad pixel rather than flooding the log from a 257 by 256
        // frame.
        ASSERT_EQ(target.ScanLine(y)[x], want) << "percent " << percent << " at " << x << "," << y;
      }
  }
}

// (x, k) with k counted from the bottom row.
TPixel AtFromBottom(const TBitmap& b, int x, int k) { return b.ScanLine(b.Height() - 1 - k)[x]; }

// At angle 0 the formula below reduces to source column x + 1 and row k + 1, so the content moves
// one pixel left and down. Pixels whose source would fall outside keep the old picture.
TEST(RotateBitmap, AngleZeroShiftsByOnePixelLeftAndDown) {
  const TBitmap source = MakeTagged(Picture::New, 5, 4);
  TBitmap target = MakeTagged(Picture::Old, 5, 4);
  RotateBitmap(target, source, 2, 1, 0.0L);
  for (int k = 0; k < 4; ++k)
    for (int x = 0; x < 5; ++x) {
      const TPixel expected = (x + 1 < 5 && k + 1 < 4) ? AtFromBottom(source, x + 1, k + 1)
                                                      : TaggedPixel(Picture::Old, x, 3 - k);
      EXPECT_EQ(AtFromBottom(target, x, k), expected) << x << "," << k;
    }
}

TEST(RotateBitmap, QuarterTurnAboutAPivot) {
  const TBitmap source = MakeTagged(Picture::New, 4, 3);
  TBitmap target = MakeTagged(Picture::Old, 4, 3);
  RotateBitmap(target, source, 1, 1, std::numbers::pi_v<long double> / 2);
  // C is 0 and S is -65536: target (x, k) takes source (1 + k, 1 - x).
  for (int k = 0; k < 3; ++k)
    for (int x = 0; x < 4; ++x) {
      const int sx = 1 + k, sk = 1 - x;
      // The source row 1 - x stays in range only for columns 0 and 1, and the source column 1 + k
      // only for k up to 2. All other pixels keep the old tag.
      const TPixel expected = (sx < 4 && sk >= 0) ? AtFromBottom(source, sx, sk) : TaggedPixel(Picture::Old, x, 2 - k);
      EXPECT_EQ(AtFromBottom(target, x, k), expected) << x << "," << k;
    }
}

// The rotation written out pixel by pixel, as a reference for the stepped one.
TBitmap RotatedByFormula(const TBitmap& source, TBitmap target, int px, int py, long double angle) {
  const int W = source.Width(), H = source.Height();
  const int64_t C = static_cast<int64_t>(std::cos(-angle) * 65536.0L);
  const int64_t S = static_cast<int64_t>(std::sin(-angle) * 65536.0L);
  for (int k = 0; k < H; ++k)
    for (int x = 0; x < W; ++x) {
      // The + 1 on both offsets is what produces the one-pixel shift seen at angle 0.
      const int64_t u = x - px + 1, v = k - py + 1;
      // The shift by 16 on signed 64-bit values rounds negative products down, which the stepped
      // rotation has to match pixel for pixel.
      const int64_t sx = px + ((u * C - v * S) >> 16), sk = py + ((u * S + v * C) >> 16);
      if (sx >= 0 && sx < W && sk >= 0 && sk < H)
        target.ScanLine(H - 1 - k)[x] = source.ScanLine(H - 1 - static_cast<int>(sk))[sx];
    }
  return target;
}

// The pivots sit just outside each corner, at the centre and at the origin. The angles cover both
// signs, a half turn and a tiny turn, so every rounding path is compared against the formula.
TEST(RotateBitmap, MatchesTheFormulaAtEveryPixel) {
  const TBitmap source = MakeTagged(Picture::New, 37, 23);
  const long double pi = std::numbers::pi_v<long double>;
  struct Pivot {
    int x, y;
  } pivots[] = {{-1, -1}, {-1, 23}, {37, -1}, {37, 23}, {18, 11}, {0, 0}};
  for (const Pivot& pivot : pivots)
    for (long double angle : {0.0L, 0.3L, -0.3L, pi / 2, -pi / 2, 1.0L, -2.5L, pi, 0.01L}) {
      TBitmap target = MakeTagged(Picture::Old, 37, 23);
      RotateBitmap(target, source, pivot.x, pivot.y, angle);
      EXPECT_TRUE(FramesEqual(target, RotatedByFormula(source, MakeTagged(Picture::Old, 37, 23), pivot.x, pivot.y, angle)))
          << "pivot " << pivot.x << "," << pivot.y << " angle " << static_cast<double>(angle);
    }
}

// With unequal bitmap sizes nothing is drawn at all; the target stays as it was.
TEST(RotateBitmap, UnequalSizesDrawNothing) {
  TBitmap target = MakeTagged(Picture::Old, 4, 3);
  RotateBitmap(target, MakeTagged(Picture::New, 3, 3), 0, 0, 0.0L);
  EXPECT_TRUE(FramesEqual(target, MakeTagged(Picture::Old, 4, 3)));
}

TEST(RotatePoints, RoundsHalvesToEven) {
  // cos(pi/3) is exactly 0.5 in extended precision, so dx = 1, 3, 5, -1 land on halves.
  struct Case {
    int dx, x;
  } cases[] = {{1, 0}, {3, 2}, {5, 2}, {-1, 0}, {-3, -2}, {2, 1}};
  for (const Case& c : cases) {
    TPoint point{10 + c.dx, 20};
    RotatePoints(&point, 0, 10, 20, std::numbers::pi_v<long double> / 3);
    EXPECT_EQ(point.X, 10 + c.x) << "dx " << c.dx;
  }
}

// The second argument is the last index and is inclusive, so points 0 to 2 turn and point 3 is
// left alone. About (1, 1), the point (10, 0) has offset (9, -1) and goes to (1 + 1, 1 + 9) = (2,
// 10): x takes minus the y offset and y takes the x offset. The pivot itself does not move.
TEST(RotatePoints, TurnsClockwiseOnScreenUpToLastIndex) {
  TPoint points[] = {{10, 0}, {3, 0}, {1, 1}, {7, 7}};
  RotatePoints(points, 2, 1, 1, std::numbers::pi_v<long double> / 2);
  EXPECT_EQ(points[0], (TPoint{2, 10}));
  EXPECT_EQ(points[1], (TPoint{2, 3}));
  EXPECT_EQ(points[2], (TPoint{1, 1}));
  EXPECT_EQ(points[3], (TPoint{7, 7}));
}

// ---- regions -------------------------------------------------------------------

// Rows [0, rows) and columns [0, cols) of the region as a text mask, one line per row.
std::string Mask(const TRegion* region, int cols, int rows) {
  std::string text;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < cols; ++x) text += region && region->Contains(x, y) ? '#' : '.';
    text += '\n';
  }
  return text;
}

// Builds the same picture from a predicate, so a failed comparison prints both masks as grids.
std::string RowsMask(int cols, int rows, const std::function<bool(int x, int y)>& in) {
  std::string text;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < cols; ++x) text += in(x, y) ? '#' : '.';
    text += '\n';
  }
  return text;
}

// The list mixes overlapping, touching, reversed, zero-width and negative rectangles. Each is
// passed through CreateRectRgnIndirect to build the expected union.
TEST(RegionFromRects, EqualsTheUnionOfItsRectangles) {
  const std::vector<TRect> rects = {{0, 0, 5, 5}, {3, 2, 9, 4}, {9, 2, 12, 4}, {8, 8, 2, 6}, {4, 4, 4, 9}, {-3, 10, -1, 12}};
  TRegion expected;
  for (const TRect& r : rects) expected = TRegion::Union(expected, *CreateRectRgnIndirect(r));
  const HRGN region = RegionFromRects(rects);
  ASSERT_NE(region, nullptr);
  EXPECT_TRUE(*region == expected);
  // An empty list still yields a region object, which is empty rather than null.
  const HRGN none = RegionFromRects({});
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(none->IsEmpty());
}

// The bands are 5 rows at a pitch of 10. With XE at W the first set is complete. The mask is wider
// and taller than the bitmap: nothing spills past column W, yet the band at rows 20 to 24 is whole
// although H is 23.
TEST(CreateBarRegion, FirstHalfBandsThenTheSecondSet) {
  const int W = 20, H = 23;
  const HRGN half = CreateBarRegion(W, 0, W, H, 0, 1, 0);
  EXPECT_EQ(Mask(half.get(), W + 2, 30), RowsMask(W + 2, 30, [&](int x, int y) { return x < W && y % 10 < 5; }));
  const HRGN whole = CreateBarRegion(2 * W, 0, W, H, 0, 1, 0);
  EXPECT_EQ(Mask(whole.get(), W, H), RowsMask(W, H, [](int, int) { return true; }));
  // XE three short of W with Snap 4 is rounded up to W, giving the same region as the complete
  // first half.
  const HRGN snapped = CreateBarRegion(W - 3, 0, W, H, 4, 2, 0);
  EXPECT_EQ(Mask(snapped.get(), W, H), Mask(half.get(), W, H));
}

TEST(CreateBarRegion, KindThreeAlternatesSidesAndKindsMix) {
  const int W = 10, H = 20;
  const HRGN both = CreateBarRegion(4, 0, W, H, 0, 3, 0);
  // Kind 3 fills the first-set bands from the right and the others from the left, each XE deep.
  EXPECT_EQ(Mask(both.get(), W, H), RowsMask(W, H, [](int x, int y) { return y % 10 < 5 ? x >= 6 : x < 4; }));
  // Second half of kind 4: full first set, second set from the right by XE - W.
  const HRGN second = CreateBarRegion(13, 0, W, H, 0, 4, 0);
  EXPECT_EQ(Mask(second.get(), W, H), RowsMask(W, H, [](int x, int y) { return y % 10 < 5 || x >= 7; }));
  // Vertical bands from the top, 5 columns at a pitch of 10.
  const HRGN down = CreateBarRegion(0, 6, 20, 10, 0, 0, 2);
  EXPECT_EQ(Mask(down.get(), 20, 10), RowsMask(20, 10, [](int x, int y) { return x % 10 < 5 && y < 6; }));
  // With both kinds 0 there is nothing to build and the result is null.
  EXPECT_EQ(CreateBarRegion(5, 5, W, H, 0, 0, 0), nullptr);
}

// The cases show that some kinds change side between halves. XK 5 fills from the right at XE 6 but
// the second set from the left at XE 26; YK 4 fills from the top at YE 6 but from the bottom at YE
// 26. The mixed case is the union of both directions. XE 16 is exactly Snap short and is not
// rounded, unlike YE 17.
TEST(CreateBarRegion, EveryKindInBothHalves) {
  // 20 x 20; first-set rows and columns are those with y % 10 < 5 and x % 10 < 5.
  const auto row = [](int y) { return y % 10 < 5; };
  const auto col = [](int x) { return x % 10 < 5; };
  struct Case {
    int XE, YE, Snap, XK, YK;
    std::function<bool(int x, int y)> inside;
  } cases[] = {
      {6, 0, 0, 5, 0, [&](int x, int y) { return row(y) && x >= 14; }},
      {6, 0, 0, 6, 0, [](int, int) { return false; }},  // no such kind: nothing in the first half
      {16, 0, 4, 2, 0, [&](int x, int y) { return row(y) && x < 16; }},  // exactly Snap short: no snap
      {26, 0, 0, 1, 0, [&](int x, int y) { return row(y) || x >= 14; }},
      {26, 0, 0, 2, 0, [&](int x, int y) { return row(y) || x < 6; }},
      {26, 0, 0, 5, 0, [&](int x, int y) { return row(y) || x < 6; }},
      {26, 0, 0, 3, 0, [&](int, int y) { return row(y); }},  // second half: the full bands alone
      {0, 6, 0, 0, 1, [&](int x, int y) { return col(x) && y >= 14; }},
      {0, 6, 0, 0, 5, [&](int x, int y) { return col(x) && y >= 14; }},
      {0, 6, 0, 0, 4, [&](int x, int y) { return col(x) && y < 6; }},
      {0, 6, 0, 0, 3, [&](int x, int y) { return col(x) ? y >= 14 : y < 6; }},
      {0, 17, 4, 0, 2, [&](int x, int) { return col(x); }},  // within Snap: full length
      {0, 26, 0, 0, 1, [&](int x, int y) { return col(x) || y >= 14; }},
      {0, 26, 0, 0, 4, [&](int x, int y) { return col(x) || y >= 14; }},
      {0, 26, 0, 0, 2, [&](int x, int y) { return col(x) || y < 6; }},
      {0, 26, 0, 0, 5, [&](int x, int y) { return col(x) || y < 6; }},
      {6, 26, 0, 2, 5, [&](int x, int y) { return (row(y) && x < 6) || col(x) || y < 6; }},
  };
  for (const Case& c : cases) {
    const HRGN region = CreateBarRegion(c.XE, c.YE, 20, 20, c.Snap, c.XK, c.YK);
    EXPECT_EQ(Mask(region.get(), 20, 20), RowsMask(20, 20, c.inside))
        << "extents " << c.XE << "," << c.YE << " Snap " << c.Snap << " kinds " << c.XK << "," << c.YK;
  }
}

TEST(CreateShredRegion, ReachingTheSideGivesStraightEdgesAndStillDraws) {
  // With XE past W every edge is straight, and the region covers the full width and more rows than
  // the bitmap has.
  const int W = 14, H = 12;  // three bands, each reaching 2 rows into the next
  RandSeed = 7;
  const HRGN region = CreateShredRegion(W + 3, 0, W, H, 1, 0);
  EXPECT_EQ(Mask(region.get(), W, H + 4), RowsMask(W, H + 4, [&](int, int y) { return y < 17; }));
  uint32_t seed = 7;
  // Six steps, two for each of the three bands, are taken even though the jitter has no visible
  // effect.
  for (int i = 0; i < 6; ++i) seed = seed * 134775813u + 1u;
  EXPECT_EQ(RandSeed.load(), seed);
  // As with bars, no kinds means a null region.
  EXPECT_EQ(CreateShredRegion(3, 3, W, H, 0, 0), nullptr);
}

TEST(CreateShredRegion, JitterAddsTheFirstDrawAndSubtractsTheSecond) {
  // W 70 gives c = 10; from seed 0 Random(10) gives 0, 0, 8, 2: the bands start at 35 and 41.
  RandSeed = 0;
  const HRGN region = CreateShredRegion(35, 0, 70, 10, 1, 0);
  // Rows 0 to 4 start at 35 + 0 - 0 and rows 5 to 9 at 35 + 8 - 2 = 41. Kind 1 fills from the
  // start toward the right side.
  EXPECT_EQ(Mask(region.get(), 70, 10), RowsMask(70, 10, [](int x, int y) { return x >= (y < 5 ? 35 : 41); }));
}

TEST(CreateShredRegion, EveryKindPlacesItsJitterAsDrawn) {
  // From seed 0, Random(10) gives 0, 0, 8, 2: the first jitter is 0 and the second 6.
  struct Case {
    int XE, YE, W, H, XK, YK;
    std::function<bool(int x, int y)> inside;
  } cases[] = {
      {35, 0, 70, 5, 3, 0, [](int x, int) { return x >= 17 && x < 55; }},
      {35, 0, 70, 5, 4, 0, [](int x, int) { return x >= 53 || x < 20; }},
      {0, 35, 10, 70, 0, 2, [](int x, int y) { return y < (x < 5 ? 35 : 41); }},
      {0, 35, 10, 70, 0, 1, [](int x, int y) { return y >= (x < 5 ? 35 : 41); }},
      {0, 35, 5, 70, 0, 3, [](int, int y) { return y >= 17 && y < 55; }},
      {0, 35, 5, 70, 0, 4, [](int, int y) { return y >= 53 || y < 20; }},
  };
  for (const Case& c : cases) {
    RandSeed = 0;
    const HRGN region = CreateShredRegion(c.XE, c.YE, c.W, c.H, c.XK, c.YK);
    EXPECT_EQ(Mask(region.get(), c.W, c.H), RowsMask(c.W, c.H, c.inside)) << "kinds " << c.XK << "," << c.YK;
  }
}

// Once the front reaches the side the region is full. No cell is drawn, so the seed does not move.
TEST(CreateSpeckleRegion, NoCellsOnceTheFrontReachesTheSide) {
  RandSeed = 5;
  const HRGN region = CreateSpeckleRegion(30, 0, 30, 9, 1, 0);
  EXPECT_EQ(Mask(region.get(), 30, 9), RowsMask(30, 9, [](int, int) { return true; }));
  EXPECT_EQ(RandSeed.load(), 5u);
  EXPECT_EQ(CreateSpeckleRegion(3, 3, 30, 9, 0, 0), nullptr);
}

// From XE 100 the solid part is columns 300 to 399, and cells reach at most 20 cells of 2 beyond
// it, down to column 260. Cell 1 spans columns 298 and 299, and the draw from Random(1) is always
// 0, so it is kept on every row.
TEST(CreateSpeckleRegion, CellsLieWithinTheZoneAndTheNearestIsAlwaysThere) {
  // W 400: zone 40 deep, cells of 2, rows every pixel.
  for (uint32_t seed : {1u, 99u, 123456u}) {
    RandSeed = seed;
    const HRGN region = CreateSpeckleRegion(100, 0, 400, 30, 1, 0);
    for (int y = 0; y < 30; ++y) {
      EXPECT_TRUE(region->Contains(299, y)) << y;
      EXPECT_TRUE(region->Contains(300, y)) << y;
      for (int x = 0; x < 260; ++x) ASSERT_FALSE(region->Contains(x, y)) << x << "," << y;
    }
  }
}

// The speckle maker written out from its rule, with its own copy of the generator.
std::vector<TRect> SpeckleModel(uint32_t seed, int XE, int YE, int W, int H, int XK, int YK) {
  // Same step and scaling as the shared generator, but it advances this local seed, so the model
  // never disturbs RandSeed.
  auto random = [&seed](int n) {
    seed = seed * 134775813u + 1u;
    return static_cast<int>((static_cast<uint64_t>(seed) * static_cast<uint32_t>(n)) >> 32);
  };
  std::vector<TRect> rects;
  auto part = [&](bool across, int extent, int side, int other, int kind) {
    // e is a zone a tenth of the side deep, or 0 once the front has reached it. f is the cell
    // size, at least 2, and n is the number of cells in the zone. Cells up to t are kept on a draw
    // of 0 or 1, later ones only on 0. For side 200: e 20, f 2, n 10, t (60 / 2) / 4 = 7.
    const int e = extent < side ? side / 10 : 0, f = std::max(e / 20, 2), n = e / f, t = ((3 * e) / f) / 4;
    // Rows advance by f / 2 but are f thick, so neighbouring rows overlap.
    for (int at = 0; at < other; at += f / 2) {
      // Along the axis of travel: the solid part, then cell i from n down to 1.
      std::vector<std::pair<int, int>> spans = {kind == 1 ? std::pair{side - extent, side} : std::pair{0, extent}};
      for (int i = n; i >= 1; --i) {
        // Cells are drawn from the farthest to the nearest. The order matters because each draw
        // moves the seed the region maker shares.
        const int r = random(i);
        if ((i <= t ? 1 : 0) < r) continue;
        spans.push_back(kind == 1 ? std::pair{side - extent - i * f, side - extent - i * f + f}
                                  : std::pair{extent + i * f - f, extent + i * f});
      }
      for (const auto& [from, to] : spans)
        rects.push_back(across ? TRect{from, at, to, at + f} : TRect{at, from, at + f, to});
    }
  };
  // The across pass runs before the down pass, the same order the region maker must consume draws
  // in.
  if (XK != 0) part(true, XE, W, H, XK);
  if (YK != 0) part(false, YE, H, W, YK);
  return rects;
}

// For each seed the region must match the model's rectangles exactly. This checks both which cells
// are kept and the order the draws are taken in.
TEST(CreateSpeckleRegion, KeepsCellsByTheirDrawsInOrder) {
  // W 200 (H 150): zone 20 (15) deep, cells of 2, 10 (7) cells a row, the first 7 (5) kept on 0 or 1.
  struct Case {
    int XE, YE, XK, YK;
  } cases[] = {{60, 0, 1, 0}, {60, 0, 2, 0}, {0, 45, 0, 1}, {0, 45, 0, 2}, {60, 45, 2, 1}};
  for (const Case& c : cases)
    for (uint32_t seed : {1u, 4242u}) {
      const std::vector<TRect> model = SpeckleModel(seed, c.XE, c.YE, 200, 150, c.XK, c.YK);
      RandSeed = seed;
      const HRGN region = CreateSpeckleRegion(c.XE, c.YE, 200, 150, c.XK, c.YK);
      const HRGN expected = RegionFromRects(model);
      EXPECT_EQ(Mask(region.get(), 200, 150), Mask(expected.get(), 200, 150))
          << "kinds " << c.XK << "," << c.YK << " seed " << seed;
    }
}

// One draw per cell per row: 150 rows times 10 cells is 1500, and 200 columns times 7 is 1400.
// When XE equals W the across zone is 0 deep and adds no draws, leaving 1400.
TEST(CreateSpeckleRegion, DrawsOncePerCellOfEveryRow) {
  // 150 rows of 10 cells across; 200 columns of 7 cells down.
  struct Case {
    int XE, YE, XK, YK, draws;
  } cases[] = {{60, 0, 1, 0, 1500}, {0, 45, 0, 2, 1400}, {60, 45, 2, 1, 2900}, {200, 45, 1, 2, 1400}};
  for (const Case& c : cases) {
    RandSeed = 3;
    CreateSpeckleRegion(c.XE, c.YE, 200, 150, c.XK, c.YK);
    uint32_t seed = 3;
    for (int i = 0; i < c.draws; ++i) seed = seed * 134775813u + 1u;
    EXPECT_EQ(RandSeed.load(), seed) << "kinds " << c.XK << "," << c.YK;
  }
}

// Points are the centre, then count arc points spaced (end - start) / count apart, starting at the
// start angle. Here the step is pi / 50, so the last point sits at -pi / 50 and angle 0 is never
// reached. At -pi / 50, 100 times the cosine is 99.8, which rounds to 100, and the sine term is
// -6.28, which rounds to -6.
TEST(CreateSectorRegion, ArcPointsStopOneStepShortOfTheEnd) {
  const long double pi = std::numbers::pi_v<long double>;
  const std::vector<TPoint> points = SectorPoints(0, 0, 100, -pi / 2, 0.0L, 25);
  ASSERT_EQ(points.size(), 26u);
  EXPECT_EQ(points[0], (TPoint{0, 0}));
  EXPECT_EQ(points[1], (TPoint{0, -100}));
  EXPECT_EQ(points[25], (TPoint{100, -6}));  // at -pi/50
}

TEST(CreateSectorRegion, ArcPointsRoundHalvesToEven) {
  // At pi/3 the cosine is exactly 0.5: radius 5 gives 2.5, which rounds to 2.
  const std::vector<TPoint> points = SectorPoints(0, 0, 5, std::numbers::pi_v<long double> / 3, 1.5L, 1);
  ASSERT_EQ(points.size(), 2u);
  // 5 times the sine of pi / 3 is about 4.33, which rounds to 4.
  EXPECT_EQ(points[1], (TPoint{2, 4}));
}

// Count 1 gives only the centre, and 0 or less gives no more than that; the region is empty but
// still exists. In the quarter sector positive angles head toward positive y, so only the lower
// right quadrant is inside.
TEST(CreateSectorRegion, OnePointIsAnEmptyRegionNeverNull) {
  for (int count : {1, 0, -3}) {
    const HRGN region = CreateSectorRegion(10, 10, 50, -1.0L, 2.0L, count);
    ASSERT_NE(region, nullptr) << count;
    EXPECT_TRUE(region->IsEmpty()) << count;
  }
  const HRGN quarter = CreateSectorRegion(0, 0, 20, 0.0L, std::numbers::pi_v<long double> / 2, 50);
  EXPECT_TRUE(quarter->Contains(5, 5));
  EXPECT_FALSE(quarter->Contains(-5, 5));
  EXPECT_FALSE(quarter->Contains(5, -5));
}

TEST(CreateTriangleRegion, FillsTheTriangle) {
  const HRGN region = CreateTriangleRegion(0, 0, 10, 0, 0, 10);
  EXPECT_TRUE(region->Contains(1, 1));
  EXPECT_TRUE(region->Contains(3, 5));
  // The hypotenuse runs from (10, 0) to (0, 10). (8, 8) sums past 10 and lies outside, while (3,
  // 5) lies inside.
  EXPECT_FALSE(region->Contains(8, 8));
  EXPECT_FALSE(region->Contains(11, 0));
}

}  // namespace
