// Styles 118 to 127: the blend's exact weights and kept fourth byte, the
// pivots' fixed-point placement near the end, the speckles' solid part and
// the random squares' fixed order from the size-seeded generator.
#include <numbers>
#include <set>
#include <utility>

#include "tests/effects/EffectHarness.h"

namespace {

using namespace effecttest;

TBitmap Filled(TPixel pixel) {
  TBitmap b(3, 2);
  b.SetPixelFormat(pf32bit);
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) b.ScanLine(y)[x] = pixel;
  return b;
}

TEST(Fade, WeighsTheNewPictureByProgressAndKeepsTheFourthByte) {
  struct Case {
    TPixel old, picture;
    int p;
    TPixel expected;
  } cases[] = {
      {0xAB000000, 0x12FFFFFF, 50, 0xAB7F7F7F},  // 0 and 255 give 127 at 50
      {0xAB000000, 0x12FFFFFF, 99, 0xABFCFCFC},  // and 252 at 99
      {0x01C8C8C8, 0xFE656565, 50, 0x01969696},  // 200 and 101 give 150 at 50
      {0x01C8C8C8, 0xFE656565, 99, 0x01656565},  // and 101 at 99
      {0x7F102030, 0x00302010, 1, 0x7F10202F},   // each channel by itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.old << " " << c.picture << std::dec << " p " << c.p);
    const TBitmap old = Filled(c.old);
    TBitmap picture = Filled(c.picture), frame(3, 2);
    ComposeLikeDriver(118, frame, old, picture, 5, c.p);
    EXPECT_TRUE(FramesEqual(frame, Filled(c.expected)));
  }
}

// Near the end the turn is a fraction of a pixel on a small frame, so what
// shows is the fixed-point arithmetic's own shift: frame (x, y) holds new
// (x + dx, y + dy), and the old content where that falls outside.
TEST(Pivot, LandsShiftedByTheFixedPointRuleAtTheLastFrame) {
  struct Case {
    int style, dx, dy;
  } cases[] = {{119, 1, 0}, {120, 1, -1}, {121, 0, 0}, {122, 0, -1}};
  const int W = 6, H = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "Style " << c.style);
    const EffectRun run = RunEffect(c.style, W, H, 5, 99);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const int sx = x + c.dx, sy = y + c.dy;
        const bool inside = sx >= 0 && sx < W && sy >= 0 && sy < H;
        const Origin expected = inside ? Origin{Picture::New, sx, sy} : Origin{Picture::Old, x, y};
        EXPECT_EQ(Describe(run.At(x, y)), Describe(expected)) << "at (" << x << "," << y << ")";
      }
  }
}

// Each pivot is one turn of the new picture over the old one about its hinge,
// given in the rotation's own bottom-up coordinates, by (100 - p) pi / 200 or its negative.
TEST(Pivot, TurnsAboutItsHingeByItsAngle) {
  const long double pi = std::numbers::pi_v<long double>;
  const int W = 37, H = 23;
  struct Case {
    int style, pivotX, pivotY, sense;
  } cases[] = {{119, -1, -1, 1}, {120, -1, H, -1}, {121, W, -1, -1}, {122, W, H, 1}};
  for (const Case& c : cases)
    for (int p : {3, 30, 70, 97}) {
      const EffectRun run = RunEffect(c.style, W, H, 5, p);
      TBitmap expected = MakeTagged(Picture::Old, W, H);
      RotateBitmap(expected, run.newPicture, c.pivotX, c.pivotY, c.sense * (100 - p) * pi / 200);
      EXPECT_TRUE(FramesEqual(run.frame, expected)) << "Style " << c.style << " p " << p;
    }
}

TEST(Pivot, EntersThroughTheNamedCornerOnly) {
  struct Case {
    int style, cornerX, cornerY;
  } cases[] = {{119, 0, 0}, {120, 0, 299}, {121, 399, 0}, {122, 399, 299}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "Style " << c.style);
    const EffectRun run = RunEffect(c.style, 400, 300, 5, 10);
    for (const auto& [x, y] : {std::pair{0, 0}, {399, 0}, {0, 299}, {399, 299}})
      EXPECT_EQ(run.At(x, y).picture, x == c.cornerX && y == c.cornerY ? Picture::New : Picture::Old)
          << "at (" << x << "," << y << ")";
    EXPECT_TRUE(run.OldAt(200, 150));
  }
}

// The solid part behind the front is exact; the cells lie only ahead of it.
TEST(Speckle, SolidPartCoversTheProgressExtent) {
  struct Case {
    int style;
    bool across, fromEnd;
  } cases[] = {{123, true, true}, {124, true, false}, {125, false, true}, {126, false, false}};
  const int W = 200, H = 150, p = 40, Wp = 80, Hp = 60;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "Style " << c.style);
    const EffectRun run = RunEffect(c.style, W, H, 5, p, 7);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const int depth = c.across ? (c.fromEnd ? W - x : x + 1) : (c.fromEnd ? H - y : y + 1);
        const int extent = c.across ? Wp : Hp, zone = (c.across ? W : H) / 10;
        if (depth <= extent) {
          ASSERT_TRUE(run.NewAt(x, y)) << "at (" << x << "," << y << ")";
        } else if (depth > extent + zone) {
          ASSERT_TRUE(run.OldAt(x, y)) << "at (" << x << "," << y << ")";
        }
      }
  }
}

// ---- random squares ------------------------------------------------------------

struct SquaresModel {
  std::set<std::pair<int, int>> chosen;  // grid points whose square shows
  uint32_t seedAfter = 0;
  int pitch = 0;
};

// The grid of the frame, x outer and y inner, each point drawing one number
// from the generator that the frame seeds with W * H.
SquaresModel ModelSquares(int W, int H, int Z, int p) {
  SquaresModel m;
  m.pitch = Z > 1 ? Z / 2 : Z;
  uint32_t seed = static_cast<uint32_t>(W * H);
  for (int x = 0; x < W; x += m.pitch)
    for (int y = 0; y < H; y += m.pitch) {
      seed = seed * 134775813u + 1u;
      if (static_cast<int>((static_cast<uint64_t>(seed) * 100) >> 32) < p) m.chosen.insert({x, y});
    }
  m.seedAfter = seed;
  return m;
}

bool InSomeSquare(const SquaresModel& m, int x, int y) {
  for (const auto& [gx, gy] : m.chosen)
    if (x >= gx - m.pitch && x < gx + m.pitch && y >= gy - m.pitch && y < gy + m.pitch) return true;
  return false;
}

TEST(RandomSquares, ShowsTheSquaresOfTheSizeSeededGrid) {
  struct Case {
    int w, h, step, z, p;
    size_t chosen;  // how many squares the case shows, so that it means what it says
  } cases[] = {
      {90, 60, 10, 10, 50, 93},
      {90, 60, 10, 10, 1, 3},
      {20, 25, 20, 6, 1, 0},  // none chosen: the old picture stays whole
      {64, 48, 10, 7, 2, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " Step " << c.step << " p " << c.p);
    const SquaresModel model = ModelSquares(c.w, c.h, c.z, c.p);
    ASSERT_EQ(model.chosen.size(), c.chosen);
    const EffectRun run = RunEffect(127, c.w, c.h, c.step, c.p, 12345);
    EXPECT_EQ(run.seedAfter, model.seedAfter) << "one draw per grid point from the seed W * H";
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x)
        ASSERT_TRUE(InSomeSquare(model, x, y) ? run.NewAt(x, y) : run.OldAt(x, y)) << "at (" << x << "," << y << ")";
  }
}

TEST(RandomSquares, WhatShowsAtOneProgressShowsAtEveryLaterOne) {
  const int W = 160, H = 120;
  EffectRun earlier = RunEffect(127, W, H, 5, 5, 99);
  for (int p = 10; p < 100; p += 5) {
    const EffectRun later = RunEffect(127, W, H, 5, p, static_cast<uint32_t>(p));
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        ASSERT_TRUE(!earlier.NewAt(x, y) || later.NewAt(x, y)) << "p " << p << " at (" << x << "," << y << ")";
    earlier = later;
  }
}

}  // namespace
