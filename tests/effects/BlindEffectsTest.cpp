// Exact coverage of Styles 136 to 150 where the geometry allows it: the new
// picture shows in its own place exactly inside the expected set, and the
// old picture everywhere else.
#include <functional>
#include <ostream>

#include "tests/effects/EffectHarness.h"

namespace {

using namespace effecttest;

using Inside = std::function<bool(int x, int y)>;

::testing::AssertionResult NewExactlyWhere(const EffectRun& run, const Inside& inside) {
  for (int y = 0; y < run.Height(); ++y)
    for (int x = 0; x < run.Width(); ++x)
      if (inside(x, y) ? !run.NewAt(x, y) : !run.OldAt(x, y))
        return ::testing::AssertionFailure() << "(" << x << "," << y << ") is " << Describe(run.At(x, y))
                                             << (inside(x, y) ? ", expected new" : ", expected old");
  return ::testing::AssertionSuccess();
}

bool Between(int v, int from, int to) { return v >= from && v < to; }

struct Case {
  int style, w, h, step, p;
  Inside inside;
};
void PrintTo(const Case& c, std::ostream* os) {
  *os << "Style " << c.style << " " << c.w << "x" << c.h << " Step " << c.step << " p " << c.p;
}

// 800 x 600 at Step 5 gives Z = 44, W div Z = 18, H div Z = 13; Wp = 400 and Hp = 300 at p = 50.
const Case Cases[] = {
    {136, 800, 600, 5, 50, [](int x, int) { return x % 18 < 9; }},
    {136, 800, 600, 5, 95, [](int x, int) { return x % 18 < 17; }},  // one-pixel gaps remain
    {136, 600, 800, 5, 50, [](int x, int) { return x % 13 < 6; }},   // portrait: Z from the height
    {137, 800, 600, 5, 50, [](int, int y) { return y % 13 < 6; }},
    {137, 600, 20, 5, 50, [](int, int) { return false; }},  // Z above H: the pitch counts as 1, its bar is empty
    {138, 800, 600, 5, 50, [](int x, int) { return x < 200 || Between(x, 400, 600); }},
    {138, 40, 30, 5, 1, [](int, int) { return false; }},  // Wp is 0: the pitch counts as 1
    {139, 800, 600, 5, 50, [](int x, int) { return x >= 600 || Between(x, 200, 400); }},
    {140, 800, 600, 5, 50, [](int, int y) { return y < 150 || Between(y, 300, 450); }},
    {141, 800, 600, 5, 50, [](int, int y) { return y >= 450 || Between(y, 150, 300); }},
    // 22 x 22 grid cells of 36 x 27 with rectangles of 18 x 12 about their corners.
    {142, 800, 600, 5, 50, [](int x, int y) { return (x + 9) % 36 < 18 && (y + 6) % 27 < 12; }},
    {142, 800, 600, 5, 5, [](int, int) { return false; }},
    {142, 8, 8, 5, 50, [](int, int) { return true; }},  // Z is 0 and counts as 1: one cell, four corner rectangles
    // Step 50: 223 x 223 rectangles of 2 x 2 at a pitch of 3 by 2, ending well before the far edges.
    {142, 800, 600, 50, 99, [](int x, int y) { return x < 667 && (x + 1) % 3 < 2 && y < 445; }},
    // Step 20: rectangles of 8 x 6 at a pitch of 8 by 6 touch and close up.
    {142, 800, 600, 20, 99, [](int x, int y) { return x < 716 && y < 537; }},
    {143, 800, 600, 5, 1, [](int, int) { return false; }},  // two points: an empty sector, not the whole picture
    {143, 800, 600, 5, 26, [](int x, int y) { return x >= 400 && y < 300; }},
    {143, 800, 600, 5, 51, [](int x, int) { return x >= 400; }},
    {144, 800, 600, 5, 1, [](int, int) { return false; }},
    {144, 800, 600, 5, 26, [](int x, int y) { return x < 400 && y < 300; }},
    {144, 800, 600, 5, 51, [](int x, int) { return x < 400; }},
    {145, 800, 600, 5, 50,
     [](int x, int y) { return (y >= 3 && (y - 3) % 13 < 6) || x < 200 || Between(x, 400, 600); }},
    {145, 600, 20, 5, 50, [](int x, int) { return x < 150 || Between(x, 300, 450); }},  // bands of pitch 1 are empty
    {146, 800, 600, 5, 50,
     [](int x, int y) { return (y >= 3 && (y - 3) % 13 < 6) || x >= 600 || Between(x, 200, 400); }},
    {147, 800, 600, 5, 50,
     [](int x, int y) { return (x >= 5 && (x - 5) % 18 < 8) || y < 150 || Between(y, 300, 450); }},
    {148, 800, 600, 5, 50,
     [](int x, int y) { return (x >= 5 && (x - 5) % 18 < 8) || y >= 450 || Between(y, 150, 300); }},
    // A quarter turn stands the 200 x 150 rectangle upright; half a turn covers the unturned pixels.
    {149, 800, 600, 5, 25, [](int x, int y) { return Between(x, 325, 475) && Between(y, 200, 400); }},
    {149, 800, 600, 5, 50, [](int x, int y) { return Between(x, 200, 600) && Between(y, 150, 450); }},
    {149, 800, 600, 5, 75, [](int x, int y) { return Between(x, 175, 625) && Between(y, 0, 600); }},
};

class BlindGeometry : public ::testing::TestWithParam<Case> {};

TEST_P(BlindGeometry, ShowsTheNewPictureExactlyInItsRegion) {
  const Case& c = GetParam();
  EXPECT_TRUE(NewExactlyWhere(RunEffect(c.style, c.w, c.h, c.step, c.p), c.inside));
}

INSTANTIATE_TEST_SUITE_P(Styles, BlindGeometry, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           const Case& c = info.param;
                           return "Style" + std::to_string(c.style) + "_" + std::to_string(c.w) + "x" +
                                  std::to_string(c.h) + "_Step" + std::to_string(c.step) + "_p" + std::to_string(c.p);
                         });

// A fifth of a half turn (p 10) tells the turn's sense: clockwise on the screen
// brings the rectangle's top corner and the star's top tip to the left and right
// of the centre line respectively, and the mirrored pixel stays old.
TEST(TurningShapes, TurnClockwiseOnTheScreen) {
  struct Case {
    int style, x, y;
    bool shows;
  } cases[] = {{149, 388, 258, true}, {149, 412, 258, false}, {150, 460, 215, true}, {150, 340, 215, false}};
  for (const Case& c : cases) {
    const EffectRun run = RunEffect(c.style, 800, 600, 5, 10);
    EXPECT_TRUE(c.shows ? run.NewAt(c.x, c.y) : run.OldAt(c.x, c.y)) << "Style " << c.style << " at " << c.x << "," << c.y;
  }
}

// Half a turn leaves the star where it started: tips 800 and 600 pixels out,
// inner corners at (200, 150) from the centre.
TEST(RotationalStar, HalfATurnShowsTheUnturnedStar) {
  const EffectRun run = RunEffect(150, 800, 600, 5, 50);
  EXPECT_TRUE(run.NewAt(400, 300));
  EXPECT_TRUE(run.NewAt(0, 300));    // on the way to the left tip
  EXPECT_TRUE(run.NewAt(799, 300));  // and to the right one
  EXPECT_TRUE(run.NewAt(400, 0));
  EXPECT_TRUE(run.NewAt(400, 599));
  EXPECT_TRUE(run.NewAt(590, 440));  // just inside an inner corner
  EXPECT_TRUE(run.OldAt(0, 0));      // the frame's corners lie between the tips
  EXPECT_TRUE(run.OldAt(799, 599));
  EXPECT_TRUE(run.OldAt(200, 50));
  EXPECT_TRUE(run.OldAt(610, 460));  // just beyond an inner corner
}

}  // namespace
