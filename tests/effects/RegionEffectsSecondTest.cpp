// Styles 86 to 117: exact band patterns of the criss-cross reveals, the
// shreds' draws and sure zones, the triangles against their analytic shape,
// and the triangular shred against the union of its triangle regions.
#include <cmath>
#include <functional>
#include <ostream>
#include <tuple>
#include <vector>

#include "tests/effects/EffectHarness.h"

namespace {

using namespace effecttest;

enum class Expect { Old, New, Either };
using Oracle = std::function<Expect(int x, int y)>;

::testing::AssertionResult Follows(const EffectRun& run, const Oracle& oracle) {
  for (int y = 0; y < run.Height(); ++y)
    for (int x = 0; x < run.Width(); ++x) {
      const Expect e = oracle(x, y);
      if (e == Expect::Either ? run.OldAt(x, y) || run.NewAt(x, y) : e == Expect::New ? run.NewAt(x, y) : run.OldAt(x, y))
        continue;
      return ::testing::AssertionFailure() << "(" << x << "," << y << ") is " << Describe(run.At(x, y)) << ", expected "
                                           << (e == Expect::New ? "new" : e == Expect::Old ? "old" : "old or new");
    }
  return ::testing::AssertionSuccess();
}

Oracle Exactly(std::function<bool(int, int)> inside) {
  return [inside](int x, int y) { return inside(x, y) ? Expect::New : Expect::Old; };
}

// ---- criss-cross --------------------------------------------------------------

struct BandCase {
  int style, p;
  std::function<bool(int x, int y)> inside;
};
void PrintTo(const BandCase& c, std::ostream* os) { *os << "Style " << c.style << " p " << c.p; }

bool Row(int y) { return y % 10 < 5; }  // the rows of the first set of horizontal bands
bool Col(int x) { return x % 10 < 5; }  // the columns of the first set of vertical bands

// 800 x 600 at Step 5: Z = 44; Wp, Hp = 400, 300 at p 50, 200, 150 at p 25.
const BandCase BandCases[] = {
    {86, 50, [](int x, int y) { return Row(y) || Col(x); }},
    {86, 25, [](int x, int y) { return (Row(y) && x >= 400) || (Col(x) && y >= 300); }},
    {87, 25, [](int x, int y) { return (Row(y) && x >= 400) || (Col(x) && y < 300); }},
    {88, 25, [](int x, int y) { return (Row(y) && x < 400) || (Col(x) && y >= 300); }},
    {89, 25, [](int x, int y) { return (Row(y) && x < 400) || (Col(x) && y < 300); }},
    // Second half: the first sets are full, the second sets come back from the far sides.
    {90, 75, [](int x, int y) { return Row(y) || Col(x) || x >= 400 || y >= 300; }},
    {91, 25, [](int x, int y) { return (Row(y) && x < 400) || (Col(x) && y >= 300); }},
    {91, 75, [](int x, int y) { return Row(y) || Col(x) || x >= 400 || y < 300; }},
    {92, 25, [](int x, int y) { return (Row(y) && x >= 400) || (Col(x) && y < 300); }},
    {92, 75, [](int x, int y) { return Row(y) || Col(x) || x < 400 || y >= 300; }},
    {93, 75, [](int x, int y) { return Row(y) || Col(x) || x < 400 || y < 300; }},
    // p 48: 2Wp = 768 and 2Hp = 576 lie within Z of the sides and snap to full length.
    {86, 48, [](int x, int y) { return Row(y) || Col(x); }},
    {94, 50, [](int x, int y) { return (Row(y) && x >= 400) || (Col(x) ? y >= 300 : y < 300); }},
    {95, 50, [](int x, int y) { return (Row(y) && x < 400) || (Col(x) ? y >= 300 : y < 300); }},
    {96, 50, [](int x, int y) { return (Col(x) && y >= 300) || (Row(y) ? x >= 400 : x < 400); }},
    {97, 50, [](int x, int y) { return (Col(x) && y < 300) || (Row(y) ? x >= 400 : x < 400); }},
    {94, 95, [](int, int) { return true; }},  // Wp 760 and Hp 570 snap: the kind-3 bands alone cover all
    {98, 50, [](int x, int y) { return (Row(y) ? x >= 400 : x < 400) || (Col(x) ? y >= 300 : y < 300); }},
    // No snap: at p 97 (Wp 776, Hp 582) every band still falls short.
    {98, 97, [](int x, int y) { return (Row(y) ? x >= 24 : x < 776) || (Col(x) ? y >= 18 : y < 582); }},
    // Before p 25 only the crossings near the bottom-left and top-right corners show.
    {99, 20, [](int x, int y) { return Row(y) && Col(x) && ((x >= 480 && y < 240) || (x < 320 && y >= 360)); }},
};

class CrissCross : public ::testing::TestWithParam<BandCase> {};

TEST_P(CrissCross, ShowsExactlyItsBands) {
  const BandCase& c = GetParam();
  EXPECT_TRUE(Follows(RunEffect(c.style, 800, 600, 5, c.p), Exactly(c.inside)));
}

INSTANTIATE_TEST_SUITE_P(Styles, CrissCross, ::testing::ValuesIn(BandCases));

// ---- two-way shreds -------------------------------------------------------------

uint32_t Advanced(uint32_t seed, int draws) {
  for (int i = 0; i < draws; ++i) seed = seed * 134775813u + 1u;
  return seed;
}

struct ShredCase {
  int style, horizontalKind, verticalKind;
};
void PrintTo(const ShredCase& c, std::ostream* os) { *os << "Style " << c.style; }

const ShredCase ShredCases[] = {{100, 1, 1}, {101, 1, 2}, {102, 2, 1}, {103, 2, 2}, {104, 1, 3},
                                {105, 2, 3}, {106, 3, 1}, {107, 3, 2}, {108, 3, 3}, {109, 4, 4}};

class ShredDraws : public ::testing::TestWithParam<ShredCase> {};

// Two draws per band for one-sided kinds, four for two-sided ones; 120 bands
// across and 160 down on 800 x 600.
TEST_P(ShredDraws, TwiceOrFourTimesPerBand) {
  const ShredCase& c = GetParam();
  const auto draws = [](int kind, int bands) { return (kind >= 3 ? 4 : 2) * bands; };
  const EffectRun run = RunEffect(c.style, 800, 600, 5, 50, 4711);
  EXPECT_EQ(run.seedAfter, Advanced(4711, draws(c.horizontalKind, 120) + draws(c.verticalKind, 160)));
}

INSTANTIATE_TEST_SUITE_P(Styles, ShredDraws, ::testing::ValuesIn(ShredCases));

// The frame shows the shred region of the plain extents and the Style's kinds,
// drawn from the same seed.
class ShredRegion : public ::testing::TestWithParam<ShredCase> {};

TEST_P(ShredRegion, IsTheMakersRegionOfThePlainExtents) {
  const ShredCase& c = GetParam();
  for (const auto& [w, h, p] : {std::tuple{200, 150, 40}, std::tuple{150, 200, 70}}) {
    const EffectRun run = RunEffect(c.style, w, h, 5, p, 4711);
    int W, H, Wp, Hp, Z;
    CalcEffectMetrics(Rect(0, 0, w, h), 5, p, W, H, Wp, Hp, Z);
    RandSeed = 4711;
    const HRGN region = CreateShredRegion(Wp, Hp, W, H, c.horizontalKind, c.verticalKind);
    EXPECT_TRUE(Follows(run, Exactly([&](int x, int y) { return region->Contains(x, y); }))) << w << "x" << h;
  }
}

INSTANTIATE_TEST_SUITE_P(Styles, ShredRegion, ::testing::ValuesIn(ShredCases));

// Away from the jagged ends (jitter below W div 7 and H div 7) the picture is sure.
TEST(Shred, FromBottomAndRightIsSureAwayFromItsEnds) {
  const int cx = 800 / 7, cy = 600 / 7;
  const EffectRun run = RunEffect(100, 800, 600, 5, 50, 99);
  EXPECT_TRUE(Follows(run, [&](int x, int y) {
    if (x >= 400 + cx || y >= 300 + cy) return Expect::New;
    if (x < 400 - cx && y < 300 - cy) return Expect::Old;
    return Expect::Either;
  }));
}

TEST(Shred, JaggedEndsChangeFromFrameToFrame) {
  const EffectRun first = RunEffect(108, 200, 150, 5, 40, 1);
  const EffectRun second = RunEffect(108, 200, 150, 5, 40, 2);
  EXPECT_FALSE(FramesEqual(first.frame, second.frame));
}

// ---- triangles --------------------------------------------------------------------

struct Tri {
  double x1, y1, x2, y2, x3, y3;
};

// Distance of (px, py) from the line through a and b, positive on c's side.
double SideDistance(double ax, double ay, double bx, double by, double cx, double cy, double px, double py) {
  const double nx = ay - by, ny = bx - ax;
  const double len = std::hypot(nx, ny);
  if (len == 0) return -1e9;
  const double d = (nx * (px - ax) + ny * (py - ay)) / len;
  return nx * (cx - ax) + ny * (cy - ay) >= 0 ? d : -d;
}

// The least distance of a point inside from the sides (negative outside).
double Depth(const Tri& t, double px, double py) {
  return std::min({SideDistance(t.x1, t.y1, t.x2, t.y2, t.x3, t.y3, px, py),
                   SideDistance(t.x2, t.y2, t.x3, t.y3, t.x1, t.y1, px, py),
                   SideDistance(t.x3, t.y3, t.x1, t.y1, t.x2, t.y2, px, py)});
}

// Pixel centres more than a pixel inside a triangle are new, more than a pixel outside all are old.
Oracle InTriangles(std::vector<Tri> triangles) {
  return [triangles](int x, int y) {
    double best = -1e9;
    for (const Tri& t : triangles) best = std::max(best, Depth(t, x + 0.5, y + 0.5));
    return best > 1 ? Expect::New : best < -1 ? Expect::Old : Expect::Either;
  };
}

struct TriangleCase {
  int style, w, h, p;
  std::function<std::vector<Tri>(double W, double H, double Wp, double Hp)> shape;
};
void PrintTo(const TriangleCase& c, std::ostream* os) { *os << "Style " << c.style << " " << c.w << "x" << c.h << " p " << c.p; }

const TriangleCase TriangleCases[] = {
    {110, 800, 600, 50, [](double, double, double Wp, double Hp) { return std::vector<Tri>{{0, 0, 2 * Wp, 0, 0, 2 * Hp}}; }},
    {110, 800, 600, 30, [](double, double, double Wp, double Hp) { return std::vector<Tri>{{0, 0, 2 * Wp, 0, 0, 2 * Hp}}; }},
    {111, 800, 600, 30, [](double W, double, double Wp, double Hp) { return std::vector<Tri>{{W, 0, W - 2 * Wp, 0, W, 2 * Hp}}; }},
    {112, 800, 600, 30, [](double, double H, double Wp, double Hp) { return std::vector<Tri>{{0, H, 2 * Wp, H, 0, H - 2 * Hp}}; }},
    {113, 600, 800, 70,
     [](double W, double H, double Wp, double Hp) { return std::vector<Tri>{{W, H, W - 2 * Wp, H, W, H - 2 * Hp}}; }},
    {114, 800, 600, 40,
     [](double W, double H, double Wp, double) {
       return std::vector<Tri>{{0, H, 0, 0, Wp, H}, {W, H, W, 0, W - Wp, 0}};
     }},
    {115, 800, 600, 40,
     [](double W, double H, double, double Hp) {
       return std::vector<Tri>{{W, 0, 0, 0, W, Hp}, {W, H, 0, H, 0, H - Hp}};
     }},
    {116, 801, 601, 60,
     [](double W, double H, double Wp, double Hp) {
       const double cx = std::floor(W / 2), cy = std::floor(H / 2);
       return std::vector<Tri>{{cx, cy, 0, H, 0, H - Hp},
                               {0, 0, Wp, 0, cx, cy},
                               {W - Wp, H, cx, cy, W, H},
                               {cx, cy, W, 0, W, Hp}};
     }},
};

class Triangles : public ::testing::TestWithParam<TriangleCase> {};

TEST_P(Triangles, CoverTheirAnalyticShape) {
  const TriangleCase& c = GetParam();
  int W, H, Wp, Hp, Z;
  CalcEffectMetrics(Rect(0, 0, c.w, c.h), 5, c.p, W, H, Wp, Hp, Z);
  EXPECT_TRUE(Follows(RunEffect(c.style, c.w, c.h, 5, c.p), InTriangles(c.shape(W, H, Wp, Hp))));
}

INSTANTIATE_TEST_SUITE_P(Styles, Triangles, ::testing::ValuesIn(TriangleCases));

// ---- triangular shred ----------------------------------------------------------------

// The grid of triangles joined one by one, as the platform's regions would join them.
HRGN TriangleByTriangle(int W, int H, int Wp, int Hp, int Z) {
  const int N = Z > 1 ? Z / 2 : Z;
  const int Wc = W / N, Hc = H / N, a = Wp / N, b = Hp / N;
  HRGN result;
  for (int r = N; r >= 0; --r)
    for (int c = N; c >= 0; --c) {
      HRGN t = CreateTriangleRegion(c * Wc - a, r * Hc - b, c * Wc + a, r * Hc - b, c * Wc - a, r * Hc + b);
      if (!result)
        result = std::move(t);
      else
        CombineRgn(result.get(), result.get(), t.get(), RGN_OR);
    }
  return result;
}

struct GridCase {
  int w, h, step, p;
};
void PrintTo(const GridCase& c, std::ostream* os) { *os << c.w << "x" << c.h << " Step " << c.step << " p " << c.p; }

const GridCase GridCases[] = {
    {1024, 768, 5, 50},  // 29 x 29 triangles of half-extents 18 by 13
    {1024, 768, 5, 1},   // half-extents 0: nothing shows, the empty region is not "no region"
    {800, 600, 5, 99},   // triangles overlapping their neighbours
    {333, 250, 7, 63},
    {30, 20, 5, 70},     // Z = 2 gives N = 1: four triangles at the corners
    {600, 40, 1, 45},
    {300, 200, 50, 99},  // triangles 6 by 4 at a pitch of 3 by 2: several grid rows meet on every row
    {900, 20, 10, 99},   // more grid rows than pixel rows
};

class TriangularShred : public ::testing::TestWithParam<GridCase> {};

TEST_P(TriangularShred, EqualsTheUnionOfItsTriangles) {
  const GridCase& c = GetParam();
  int W, H, Wp, Hp, Z;
  CalcEffectMetrics(Rect(0, 0, c.w, c.h), c.step, c.p, W, H, Wp, Hp, Z);
  ASSERT_GE(Z, 1);
  const HRGN region = TriangleByTriangle(W, H, Wp, Hp, Z);
  const EffectRun run = RunEffect(117, c.w, c.h, c.step, c.p);
  EXPECT_TRUE(Follows(run, Exactly([&](int x, int y) { return region->Contains(x, y); })));
}

INSTANTIATE_TEST_SUITE_P(Sizes, TriangularShred, ::testing::ValuesIn(GridCases));

}  // namespace
