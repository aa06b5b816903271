// Exact geometry of Styles 128 to 135: the old snapshot moved or squeezed
// within the frame, read as it was on entry, then the new strip at the entry edge.
#include <functional>

#include "tests/effects/EffectHarness.h"

namespace {

using namespace effecttest;

// The copy of the old content, then the copy of the new picture.
struct PushCopies {
  Blit old, fresh;
};

using Geometry = std::function<PushCopies(const Metrics&)>;

Geometry GeometryOf(int style) {
  switch (style) {
    case 128: return [](const Metrics& m) {
      return PushCopies{CopyOf({m.Wp, 0, m.W, m.H}, {0, 0, m.W - m.Wp, m.H}), CopyOf({0, 0, m.Wp, m.H}, {m.W - m.Wp, 0, m.W, m.H})};
    };
    case 129: return [](const Metrics& m) {
      return PushCopies{CopyOf({0, 0, m.W - m.Wp, m.H}, {m.Wp, 0, m.W, m.H}), CopyOf({m.W - m.Wp, 0, m.W, m.H}, {0, 0, m.Wp, m.H})};
    };
    case 130: return [](const Metrics& m) {
      return PushCopies{CopyOf({m.Wp, 0, m.W, m.H}, {0, 0, m.W, m.H}), CopyOf({0, 0, m.Wp, m.H}, {m.W - m.Wp, 0, m.W, m.H})};
    };
    case 131: return [](const Metrics& m) {
      return PushCopies{CopyOf({0, 0, m.W - m.Wp, m.H}, {0, 0, m.W, m.H}), CopyOf({m.W - m.Wp, 0, m.W, m.H}, {0, 0, m.Wp, m.H})};
    };
    case 132: return [](const Metrics& m) {
      return PushCopies{CopyOf({0, m.Hp, m.W, m.H}, {0, 0, m.W, m.H - m.Hp}), CopyOf({0, 0, m.W, m.Hp}, {0, m.H - m.Hp, m.W, m.H})};
    };
    case 133: return [](const Metrics& m) {
      return PushCopies{CopyOf({0, 0, m.W, m.H - m.Hp}, {0, m.Hp, m.W, m.H}), CopyOf({0, m.H - m.Hp, m.W, m.H}, {0, 0, m.W, m.Hp})};
    };
    case 134: return [](const Metrics& m) {
      return PushCopies{CopyOf({0, m.Hp, m.W, m.H}, {0, 0, m.W, m.H}), CopyOf({0, 0, m.W, m.Hp}, {0, m.H - m.Hp, m.W, m.H})};
    };
    case 135: return [](const Metrics& m) {
      return PushCopies{CopyOf({0, 0, m.W, m.H - m.Hp}, {0, 0, m.W, m.H}), CopyOf({0, m.H - m.Hp, m.W, m.H}, {0, 0, m.W, m.Hp})};
    };
  }
  return nullptr;
}

// The old content is copied from the untouched snapshot, which is what a
// copy within the frame must read like whatever its order of transfer.
TBitmap Expected(const EffectRun& run, const PushCopies& copies) {
  const TBitmap moved = ExpectedFrame(run.old, run.old, {copies.old});
  return ExpectedFrame(moved, run.newPicture, {copies.fresh});
}

struct Frame {
  int W, H, p;
};

// Landscape, portrait, odd sides, the most overlap (small p), no extent at all, and one pixel across.
constexpr Frame Frames[] = {{80, 60, 1}, {80, 60, 5},  {80, 60, 50}, {80, 60, 99}, {60, 80, 30}, {61, 47, 37},
                            {47, 61, 63}, {9, 9, 50},  {1, 1, 99},   {1, 7, 70},   {7, 1, 70},   {300, 4, 1}};

class PushGeometry : public ::testing::TestWithParam<int> {};

TEST_P(PushGeometry, OldContentMovesAsCapturedAndTheNewStripEnters) {
  const Geometry geometry = GeometryOf(GetParam());
  ASSERT_TRUE(geometry);
  for (const Frame& f : Frames) {
    SCOPED_TRACE(::testing::Message() << f.W << "x" << f.H << " p " << f.p);
    const EffectRun run = RunEffect(GetParam(), f.W, f.H, 5, f.p);
    EXPECT_TRUE(FramesEqual(run.frame, Expected(run, geometry(MetricsOf(f.W, f.H, 5, f.p)))));
  }
}

INSTANTIATE_TEST_SUITE_P(Styles128To135, PushGeometry, ::testing::Range(128, 136));

// 800 x 600 at p 50, pixel by pixel as the worked cases read.
TEST(PushGeometry, HalfWay) {
  const EffectRun right = RunEffect(128, 800, 600, 5, 50);
  const EffectRun squeeze = RunEffect(130, 800, 600, 5, 50);
  const EffectRun down = RunEffect(132, 800, 600, 5, 50);
  for (int y = 0; y < 600; y += 7)
    for (int x = 0; x < 800; ++x) {
      const Origin pushed = x < 400 ? Origin{Picture::New, x + 400, y} : Origin{Picture::Old, x - 400, y};
      ASSERT_EQ(right.At(x, y), pushed) << x << "," << y;
      if (x < 400) {
        ASSERT_EQ(squeeze.At(x, y), pushed) << x << "," << y;
      } else {
        // The whole old width at half size: every second old column, sampled at centres.
        ASSERT_EQ(squeeze.At(x, y), (Origin{Picture::Old, 2 * (x - 400) + 1, y})) << x << "," << y;
      }
    }
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; x += 7) {
      const Origin pushed = y < 300 ? Origin{Picture::New, x, y + 300} : Origin{Picture::Old, x, y - 300};
      ASSERT_EQ(down.At(x, y), pushed) << x << "," << y;
    }
}

}  // namespace
