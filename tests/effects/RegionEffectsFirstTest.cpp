// Styles 58 to 85: the new picture shows exactly inside the Style's region.
// Bars are checked pixel for pixel; shreds against a replay of the generator
// and its exact number of draws; the curves against the analytic shape, away
// from its edge.
#include <algorithm>
#include <cmath>
#include <functional>

#include "tests/effects/EffectHarness.h"

namespace {

using namespace effecttest;

// Which pixels a Style should show new.
using Mask = std::function<bool(int x, int y)>;

::testing::AssertionResult NewExactlyWhere(const EffectRun& run, const Mask& inside) {
  for (int y = 0; y < run.Height(); ++y)
    for (int x = 0; x < run.Width(); ++x) {
      const bool expected = inside(x, y);
      if (expected ? !run.NewAt(x, y) : !run.OldAt(x, y))
        return ::testing::AssertionFailure() << "(" << x << "," << y << ") is " << Describe(run.At(x, y)) << ", expected "
                                             << (expected ? "new" : "old");
    }
  return ::testing::AssertionSuccess();
}

int CountNew(const EffectRun& run) {
  int n = 0;
  for (int y = 0; y < run.Height(); ++y)
    for (int x = 0; x < run.Width(); ++x) n += run.NewAt(x, y);
  return n;
}

// ---- bars ---------------------------------------------------------------------

// Bands 5 rows high at a pitch of 10 that grow across, x along the extent e of n.
bool InBarsAcross(int x, int y, int e, int n, int snap, int kind) {
  const bool firstSet = y % 10 < 5;
  if (e <= n) {
    if (e + snap > n) e = n;
    if (kind == 3) return firstSet ? x >= n - e : x < e;
    if (!firstSet) return false;
    return kind == 1 || kind == 5 ? x >= n - e : x < e;
  }
  if (firstSet) return true;
  if (kind == 1 || kind == 4) return x >= 2 * n - e;
  if (kind == 2 || kind == 5) return x < e - n;
  return false;
}

struct BarStyle {
  int style;
  bool down;
  bool single;  // extent Wp (Hp) with no snap, else 2Wp (2Hp) snapped by Z
  int kind;
};
constexpr BarStyle BarStyles[] = {{60, false, false, 1}, {61, false, false, 2}, {62, false, false, 4},
                                  {63, false, false, 5}, {64, false, true, 3},  {71, true, false, 1},
                                  {72, true, false, 2},  {73, true, false, 4},  {74, true, false, 5},
                                  {75, true, true, 3}};

Mask BarsOf(const BarStyle& s, const Metrics& m) {
  const int a = s.down ? m.Hp : m.Wp;
  const int e = s.single ? a : 2 * a;
  const int snap = s.single ? 0 : m.Z;
  if (s.down) return [=](int x, int y) { return InBarsAcross(y, x, e, m.H, snap, s.kind); };
  return [=](int x, int y) { return InBarsAcross(x, y, e, m.W, snap, s.kind); };
}

TEST(Bars, EveryStyleShowsItsBandsExactly) {
  struct Frame {
    int W, H, step, p;
  } frames[] = {{83, 47, 5, 10}, {83, 47, 5, 45}, {83, 47, 5, 48}, {83, 47, 5, 50}, {83, 47, 5, 51}, {83, 47, 5, 77},
                {83, 47, 5, 99}, {47, 83, 5, 30}, {47, 83, 5, 70}, {8, 8, 5, 60},   {83, 47, 1, 49}, {83, 47, 100, 40}};
  for (const BarStyle& s : BarStyles)
    for (const Frame& f : frames) {
      SCOPED_TRACE(::testing::Message() << "Style " << s.style << " " << f.W << "x" << f.H << " Step " << f.step
                                        << " p " << f.p);
      EXPECT_TRUE(NewExactlyWhere(RunEffect(s.style, f.W, f.H, f.step, f.p), BarsOf(s, MetricsOf(f.W, f.H, f.step, f.p))));
    }
}

// 800 x 600, Step 5 (Z 44): full first set from p 48, exactly it at 50, the second set from the right at 51.
TEST(Bars, SnapAndSecondSetOfStyle60) {
  const int W = 800, H = 600;
  auto firstSet = [](int, int y) { return y % 10 < 5; };
  EXPECT_TRUE(NewExactlyWhere(RunEffect(60, W, H, 5, 48), firstSet));
  EXPECT_TRUE(NewExactlyWhere(RunEffect(60, W, H, 5, 50), firstSet));
  EXPECT_TRUE(NewExactlyWhere(RunEffect(60, W, H, 5, 51), [](int x, int y) { return y % 10 < 5 || x >= 784; }));
  EXPECT_FALSE(RunEffect(60, W, H, 5, 47).NewAt(0, 0));
}

// Styles 64 and 75 never snap: at p 99 their bands still miss about 1 per cent.
TEST(Bars, BothSidesNeverComplete) {
  const EffectRun across = RunEffect(64, 800, 600, 5, 99);
  EXPECT_TRUE(across.NewAt(8, 0) && across.OldAt(7, 0) && across.NewAt(791, 5) && across.OldAt(792, 5));
  const EffectRun down = RunEffect(75, 800, 600, 5, 99);
  EXPECT_TRUE(down.NewAt(0, 6) && down.OldAt(0, 5) && down.NewAt(5, 593) && down.OldAt(5, 594));
}

// ---- shreds ---------------------------------------------------------------------

uint32_t Advanced(uint32_t seed, int draws) {
  for (int i = 0; i < draws; ++i) seed = seed * 134775813u + 1u;
  return seed;
}

// Random(c) - Random(c), the first draw added.
int Jitter(int c) {
  const int added = Random(c);
  return added - Random(c);
}

// The shred bands of one kind, drawn from the generator as it stands, with
// reversed rectangles normalised (or dropped). x runs along the extent e of n.
std::vector<TRect> ShredRects(int e, int n, int m, int kind, bool normalise) {
  const int c = e < n ? n / 7 : 0;
  std::vector<TRect> rects;
  auto add = [&](int l, int t, int r, int b) {
    if (normalise) {
      rects.push_back({std::min(l, r), t, std::max(l, r), b});
    } else if (l < r) {
      rects.push_back({l, t, r, b});
    }
  };
  for (int y = 0; y < m; y += 5) {
    const int bottom = y + 5 + m % 5;
    if (kind == 1) {
      add(n - e + Jitter(c), y, n, bottom);
    } else if (kind == 2) {
      add(0, y, e + Jitter(c), bottom);
    } else {
      const int j1 = Jitter(c);
      const int j2 = Jitter(c);
      if (kind == 3) {
        add((n - e + j1) / 2, y, n / 2, bottom);
        add(n / 2, y, (n + e + j2) / 2, bottom);
      } else {
        add(n - (e + j1) / 2, y, n, bottom);
        add(0, y, (e + j2) / 2, bottom);
      }
    }
  }
  return rects;
}

struct ShredStyle {
  int style;
  bool down;
  int kind;
};
constexpr ShredStyle ShredStyles[] = {{65, false, 1}, {66, false, 2}, {67, false, 3}, {68, false, 4},
                                      {76, true, 1},  {77, true, 2},  {78, true, 3},  {79, true, 4}};

Mask ShredsOf(const ShredStyle& s, const Metrics& m, uint32_t seed, bool normalise = true) {
  RandSeed.store(seed, std::memory_order_relaxed);
  const std::vector<TRect> rects = s.down ? ShredRects(m.Hp, m.H, m.W, s.kind, normalise)
                                          : ShredRects(m.Wp, m.W, m.H, s.kind, normalise);
  return [rects, down = s.down](int x, int y) {
    const int along = down ? y : x, across = down ? x : y;
    return std::any_of(rects.begin(), rects.end(), [&](const TRect& r) {
      return along >= r.Left && along < r.Right && across >= r.Top && across < r.Bottom;
    });
  };
}

TEST(Shreds, EveryStyleShowsTheBandsOfItsDrawsAndDrawsExactlyTwicePerEdge) {
  struct Frame {
    int W, H, p;
  } frames[] = {{70, 43, 3}, {70, 43, 30}, {70, 43, 64}, {70, 43, 99}, {43, 70, 40}, {21, 10, 50}, {6, 6, 50}};
  for (const ShredStyle& s : ShredStyles)
    for (const Frame& f : frames)
      for (uint32_t seed : {1u, 0xC0FFEEu}) {
        SCOPED_TRACE(::testing::Message() << "Style " << s.style << " " << f.W << "x" << f.H << " p " << f.p << " seed "
                                          << seed);
        const EffectRun run = RunEffect(s.style, f.W, f.H, 5, f.p, seed);
        EXPECT_TRUE(NewExactlyWhere(run, ShredsOf(s, MetricsOf(f.W, f.H, 5, f.p), seed)));
        const int bands = ((s.down ? f.W : f.H) + 4) / 5;
        const int edges = s.kind <= 2 ? 1 : 2;
        EXPECT_EQ(run.seedAfter, Advanced(seed, 2 * edges * bands));
      }
}

// Early on, jitter larger than the extent turns the pieces about the middle
// line round; they are normalised and show on the far side of it.
TEST(Shreds, ReversedMiddlePiecesAreNormalised) {
  for (const ShredStyle& s : {ShredStyles[2], ShredStyles[6]}) {
    const int W = s.down ? 43 : 70, H = s.down ? 70 : 43;
    const Metrics m = MetricsOf(W, H, 5, 1);
    const EffectRun run = RunEffect(s.style, W, H, 5, 1, 7);
    EXPECT_TRUE(NewExactlyWhere(run, ShredsOf(s, m, 7)));
    EXPECT_FALSE(NewExactlyWhere(run, ShredsOf(s, m, 7, false))) << "Style " << s.style << ": no piece was reversed";
  }
}

TEST(Shreds, SameProgressFreshJitter) {
  for (const ShredStyle& s : ShredStyles) {
    const EffectRun first = RunEffect(s.style, 70, 70, 5, 40, 1);
    const EffectRun second = RunEffect(s.style, 70, 70, 5, 40, first.seedAfter);
    EXPECT_FALSE(FramesEqual(first.frame, second.frame)) << "Style " << s.style;
  }
}

// ---- curves ---------------------------------------------------------------------

struct RoundBox {
  double l, t, r, b, ew, eh;
};

// The box with its corners cut by quarter ellipses, the ellipse clamped to the box.
bool InsideRoundBox(const RoundBox& s, double x, double y) {
  if (x < s.l || x >= s.r || y < s.t || y >= s.b) return false;
  const double rx = std::min(s.ew, s.r - s.l) / 2, ry = std::min(s.eh, s.b - s.t) / 2;
  if (rx < 1 || ry < 1) return true;
  const double cx = std::clamp(x, s.l + rx, s.r - rx), cy = std::clamp(y, s.t + ry, s.b - ry);
  const double dx = (x - cx) / rx, dy = (y - cy) / ry;
  return dx * dx + dy * dy <= 1;
}

struct CurveStyle {
  int style;
  bool outside;  // the new picture shows outside the shape
  std::function<RoundBox(const Metrics&)> shape;
};

std::vector<CurveStyle> CurveStyles() {
  return {
      {58, false, [](const Metrics& m) { return RoundBox{-2. * m.W, -5, 2. * m.Wp, m.H + 5., 2. * m.W, 2. * m.W}; }},
      {59, false, [](const Metrics& m) { return RoundBox{m.W - 2. * m.Wp, -5, 3. * m.W, m.H + 5., 2. * m.W, 2. * m.W}; }},
      {69, false, [](const Metrics& m) { return RoundBox{-5, -2. * m.H, m.W + 5., 2. * m.Hp, 2. * m.H, 2. * m.H}; }},
      {70, false, [](const Metrics& m) { return RoundBox{-5, m.H - 2. * m.Hp, m.W + 5., 3. * m.H, 2. * m.H, 2. * m.H}; }},
      {80, false, [](const Metrics& m) { return RoundBox{-2. * m.W, -2. * m.H, 2. * m.Wp, 2. * m.Hp, 2. * m.W, 2. * m.H}; }},
      {81, false, [](const Metrics& m) { return RoundBox{m.W - 2. * m.Wp, -2. * m.H, 3. * m.W, 2. * m.Hp, 2. * m.W, 2. * m.H}; }},
      {82, false, [](const Metrics& m) { return RoundBox{-2. * m.W, m.H - 2. * m.Hp, 2. * m.Wp, 3. * m.H, 2. * m.W, 2. * m.H}; }},
      {83, false, [](const Metrics& m) { return RoundBox{m.W - 2. * m.Wp, m.H - 2. * m.Hp, 3. * m.W, 3. * m.H, 2. * m.H, 2. * m.H}; }},
      {84, false, [](const Metrics& m) {
         const double cx = m.W / 2, cy = m.H / 2;
         return RoundBox{cx - m.Wp, cy - m.Hp, cx + m.Wp, cy + m.Hp, 9. * m.Wp / 5, 9. * m.Hp / 5};
       }},
      {85, true, [](const Metrics& m) {
         return RoundBox{double(m.Wp - m.W / 2), double(m.Hp - m.H / 2), double(3 * m.W / 2 - m.Wp),
                         double(3 * m.H / 2 - m.Hp), 9. * (m.W - m.Wp) / 5, 9. * (m.H - m.Hp) / 5};
       }},
  };
}

// Pixels whose whole neighbourhood of 1.5 pixels lies on one side of the
// ideal edge must be on that side; those nearer to it may go either way.
::testing::AssertionResult FollowsTheCurve(const EffectRun& run, const RoundBox& shape, bool outside) {
  for (int y = 0; y < run.Height(); ++y)
    for (int x = 0; x < run.Width(); ++x) {
      int in = 0;
      for (double dy : {-1.5, 0., 1.5})
        for (double dx : {-1.5, 0., 1.5}) in += InsideRoundBox(shape, x + 0.5 + dx, y + 0.5 + dy);
      if (in != 0 && in != 9) continue;
      const bool expectNew = (in == 9) != outside;
      if (expectNew ? !run.NewAt(x, y) : !run.OldAt(x, y))
        return ::testing::AssertionFailure() << "(" << x << "," << y << ") is " << Describe(run.At(x, y))
                                             << ", expected " << (expectNew ? "new" : "old");
    }
  return ::testing::AssertionSuccess();
}

TEST(Curves, EveryStyleFollowsItsShape) {
  struct Frame {
    int W, H, p;
  } frames[] = {{120, 90, 5},  {120, 90, 20}, {120, 90, 40}, {120, 90, 50}, {120, 90, 60},
                {120, 90, 80}, {120, 90, 95}, {90, 120, 30}, {90, 120, 70}, {160, 40, 45}};
  for (const CurveStyle& s : CurveStyles())
    for (const Frame& f : frames) {
      SCOPED_TRACE(::testing::Message() << "Style " << s.style << " " << f.W << "x" << f.H << " p " << f.p);
      const Metrics m = MetricsOf(f.W, f.H, 5, f.p);
      EXPECT_TRUE(FollowsTheCurve(RunEffect(s.style, f.W, f.H, 5, f.p), s.shape(m), s.outside));
    }
}

// The curved and circular Styles only ever grow the new part.
TEST(Curves, NewPartOnlyGrows) {
  const int styles[] = {58, 59, 60, 61, 62, 63, 64, 69, 70, 71, 72, 73, 74, 75, 80, 81, 82, 83, 84, 85};
  for (int style : styles)
    for (const auto& [w, h] : {std::pair{60, 40}, std::pair{40, 60}}) {
      EffectRun before = RunEffect(style, w, h, 5, 1);
      for (int p = 2; p < 100; ++p) {
        EffectRun now = RunEffect(style, w, h, 5, p);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            ASSERT_TRUE(!before.NewAt(x, y) || now.NewAt(x, y)) << "Style " << style << " " << w << "x" << h << " p " << p
                                                                << " lost (" << x << "," << y << ")";
        before = std::move(now);
      }
    }
}

// On an odd frame, where the shapes have straight runs or a tip on a middle
// row or column, their edges are exact: the new picture starts or stops at
// the box's own coordinate (2Wp, W - 2Wp, W div 2 - Wp, (3W) div 2 - Wp, ...).
TEST(Curves, EdgesOnAnOddFrameAreExact) {
  struct Edge {
    int style, p, x, y;
    bool isNew;
  } edges[] = {
      // 121 x 91, p 30: Wp 36, Hp 27; the tips lie on row 45 and column 60.
      {58, 30, 71, 45, true},  {58, 30, 72, 45, false}, {59, 30, 49, 45, true},  {59, 30, 48, 45, false},
      {69, 30, 60, 53, true},  {69, 30, 60, 54, false}, {70, 30, 60, 37, true},  {70, 30, 60, 36, false},
      // p 20: Wp 24, Hp 18; box (36, 27, 84, 63) about the centre (60, 45).
      {84, 20, 35, 45, false}, {84, 20, 36, 45, true},  {84, 20, 83, 45, true},  {84, 20, 84, 45, false},
      {84, 20, 60, 26, false}, {84, 20, 60, 27, true},  {84, 20, 60, 62, true},  {84, 20, 60, 63, false},
      // p 60: Wp 73, Hp 55; the shape left out is (13, 10, 108, 81).
      {85, 60, 12, 45, true},  {85, 60, 13, 45, false}, {85, 60, 107, 45, false}, {85, 60, 108, 45, true},
      {85, 60, 60, 9, true},   {85, 60, 60, 10, false}, {85, 60, 60, 80, false},  {85, 60, 60, 81, true},
  };
  for (const Edge& e : edges) {
    const EffectRun run = RunEffect(e.style, 121, 91, 5, e.p);
    EXPECT_TRUE(e.isNew ? run.NewAt(e.x, e.y) : run.OldAt(e.x, e.y))
        << "Style " << e.style << " p " << e.p << " at " << e.x << "," << e.y << " is " << Describe(run.At(e.x, e.y));
  }
}

// Style 84 covers the frame from p 68 on; Style 85 shows nothing until p 33, then the corners first.
TEST(Curves, CircularRevealThresholds) {
  const int W = 800, H = 600, all = W * H;
  EXPECT_LT(CountNew(RunEffect(84, W, H, 5, 67)), all);
  EXPECT_EQ(CountNew(RunEffect(84, W, H, 5, 68)), all);
  const EffectRun atOne = RunEffect(84, W, H, 5, 1);
  EXPECT_TRUE(atOne.NewAt(400, 300) && atOne.NewAt(395, 297) && atOne.OldAt(391, 300) && atOne.OldAt(408, 300));
  EXPECT_EQ(CountNew(RunEffect(85, W, H, 5, 1)), 0);
  EXPECT_EQ(CountNew(RunEffect(85, W, H, 5, 32)), 0);
  const EffectRun s85 = RunEffect(85, W, H, 5, 33);
  EXPECT_TRUE(s85.NewAt(0, 0) && s85.NewAt(W - 1, 0) && s85.NewAt(0, H - 1) && s85.NewAt(W - 1, H - 1));
  EXPECT_TRUE(s85.OldAt(W / 2, 0) && s85.OldAt(0, H / 2));
}

// Style 83 is Style 80 turned half round on a square frame, and elliptic where 80 is not otherwise.
TEST(Curves, BottomRightIsCircular) {
  for (int p : {10, 35, 60, 85}) {
    const EffectRun s80 = RunEffect(80, 64, 64, 5, p), s83 = RunEffect(83, 64, 64, 5, p);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        ASSERT_EQ(s83.NewAt(x, y), s80.NewAt(63 - x, 63 - y)) << "p " << p << " at " << x << "," << y;
  }
  const EffectRun s80 = RunEffect(80, 120, 60, 5, 40), s83 = RunEffect(83, 120, 60, 5, 40);
  int differ = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 120; ++x) differ += s83.NewAt(x, y) != s80.NewAt(119 - x, 59 - y);
  EXPECT_GT(differ, 0);
}

}  // namespace
