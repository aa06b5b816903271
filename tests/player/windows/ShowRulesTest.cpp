/*
 * Checks the player's show rules against fixed tables. They cover where FitPicture places a
 * picture on a 1024 x 768 screen for each fitting mode and where CaptionPlace puts a 100 x 24
 * caption. They also cover which indices FirstMediaIndex and NextMediaIndex yield for each play
 * order, which style ChooseEffectStyle picks from the enabled flags, and which messages
 * IsExitInput treats as ending the show. Random cases set the global RandSeed first so that their
 * runs repeat.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <vector>

#include "effects/TransitionEffects.h"
#include "player/MainUnit.h"

namespace {

// ---- picture size ------------------------------------------------------

struct FitCase {
  int mode, picW, picH;
  // Read as left, top, width and height: a 300 x 200 picture in mode 0 expects width 300 and
  // height 200.
  TRect expected;  // on a 1024 x 768 screen
};

// Lets gtest name a failing case by its mode and size.
void PrintTo(const FitCase& c, std::ostream* os) { *os << "mode " << c.mode << ", " << c.picW << "x" << c.picH; }

class FitPictureCases : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitPictureCases, PlacesThePictureOnTheScreen) {
  const FitCase& c = GetParam();
  EXPECT_EQ(FitPicture(c.mode, c.picW, c.picH, 1024, 768), c.expected);
}

// Mode 2 scales to fit and keeps the aspect: 1600 x 900 scales by 1024/1600 to 1024 x 576, at top
// (768 - 576) / 2 = 96. Likewise 1000 x 900 scales by 768/900 to 853 wide, at left 85. Mode 0
// centres at the picture's own size, with the width capped at the screen's, mode 1 fills the
// screen, and modes 7 and -1 expect 320 x 240 at the origin.
INSTANTIATE_TEST_SUITE_P(Modes, FitPictureCases,
                         ::testing::Values(FitCase{2, 800, 600, Bounds(0, 0, 1024, 768)},
                                           FitCase{2, 1600, 900, Bounds(0, 96, 1024, 576)},
                                           FitCase{2, 600, 800, Bounds(224, 0, 576, 768)},
                                           FitCase{2, 1000, 900, Bounds(85, 0, 853, 768)},
                                           FitCase{0, 2000, 500, Bounds(0, 134, 1024, 500)},
                                           FitCase{0, 300, 200, Bounds(362, 284, 300, 200)},
                                           FitCase{1, 300, 200, Bounds(0, 0, 1024, 768)},
                                           FitCase{7, 300, 200, Bounds(0, 0, 320, 240)},
                                           FitCase{-1, 3000, 2000, Bounds(0, 0, 320, 240)}));

TEST(FitPicture, EmptyPictureDoesNotDivideByZero) {
  // A zero-sized picture in mode 2 must still give a result: a 768 x 768 square centred across the
  // width at left 128.
  EXPECT_EQ(FitPicture(2, 0, 0, 1024, 768), Bounds(128, 0, 768, 768));
}

// ---- caption place -----------------------------------------------------

struct PlaceCase {
  int place;
  TPoint at;  // text 100 x 24 in 1024 x 768
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << "place " << c.place; }

class CaptionPlaceCases : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(CaptionPlaceCases, PutsTheCaptionInItsPlace) {
  TPoint at;
  ASSERT_TRUE(CaptionPlace(GetParam().place, 100, 24, 1024, 768, at));
  EXPECT_EQ(at, GetParam().at);
}

// Places 0 to 2 sit at y = 10 and places 3 to 5 at 768 - 24 - 10 = 734. Across, x is 10 on the
// left, (1024 - 100) / 2 = 462 in the centre and 1024 - 100 - 10 = 914 on the right.
INSTANTIATE_TEST_SUITE_P(Places, CaptionPlaceCases,
                         ::testing::Values(PlaceCase{0, {10, 10}}, PlaceCase{1, {462, 10}}, PlaceCase{2, {914, 10}},
                                           PlaceCase{3, {10, 734}}, PlaceCase{4, {462, 734}},
                                           PlaceCase{5, {914, 734}}));

// Places outside 0 to 5 return false and must leave the point unwritten, so 7, 7 survives.
TEST(CaptionPlace, OtherPlacesLeaveTheLabelWhereItWas) {
  TPoint at{7, 7};
  EXPECT_FALSE(CaptionPlace(6, 100, 24, 1024, 768, at));
  EXPECT_FALSE(CaptionPlace(-1, 100, 24, 1024, 768, at));
  EXPECT_EQ(at, (TPoint{7, 7}));
}

TEST(CaptionPlace, CentreTruncatesTowardZeroForWideText) {
  TPoint at;
  // (1024 - 1031) / 2 is -3.5, and C++ integer division gives -3, not -4.
  ASSERT_TRUE(CaptionPlace(1, 1031, 24, 1024, 768, at));
  EXPECT_EQ(at.X, -3);
}

// ---- play order, effect choice -------------------------------------------

std::vector<int> PlayOrder(int order, int count, int steps) {
  std::vector<int> seen{FirstMediaIndex(order, count)};
  while (static_cast<int>(seen.size()) < steps) seen.push_back(NextMediaIndex(order, seen.back(), count));
  return seen;
}

TEST(PlayOrder, ListOrderFromTheFirstItem) {
  EXPECT_EQ(PlayOrder(0, 3, 7), (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
  EXPECT_EQ(PlayOrder(0, 1, 3), (std::vector<int>{0, 0, 0}));
}

TEST(PlayOrder, ListOrderFromARandomFirstItem) {
  std::set<int> firsts;
  for (uint32_t seed = 1; seed < 200; ++seed) {
    // Each turn sets a different seed; across 199 runs every first item must appear, and each
    // later step must follow the last, wrapping at 3.
    RandSeed = seed * 2654435761u;
    const std::vector<int> seen = PlayOrder(2, 3, 5);
    firsts.insert(seen[0]);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i], (seen[i - 1] + 1) % 3);
  }
  EXPECT_EQ(firsts, (std::set<int>{0, 1, 2}));
}

TEST(PlayOrder, RandomOrderCanRepeatAndReachesEveryItem) {
  RandSeed = 12345;
  // Over 200 draws from 3 items, every item must appear and at least one must follow itself.
  const std::vector<int> seen = PlayOrder(1, 3, 200);
  EXPECT_EQ(std::set<int>(seen.begin(), seen.end()), (std::set<int>{0, 1, 2}));
  bool repeated = false;
  for (size_t i = 1; i < seen.size(); ++i) repeated |= seen[i] == seen[i - 1];
  EXPECT_TRUE(repeated);
}

TEST(PlayOrder, UnknownOrderStaysOnItsRandomFirstItem) {
  RandSeed = 99;
  const std::vector<int> seen = PlayOrder(5, 3, 6);
  EXPECT_EQ(std::set<int>(seen.begin(), seen.end()).size(), 1u);
}

// Flag i gives style 150 - i, so flags 0, 149 and 5 give 150, 1 and 145; with two flags on, only
// those two styles may come up.
TEST(EffectChoice, PlaysStyle150MinusTheEnabledNumber) {
  TEffectFlags on{};
  on[0] = true;
  EXPECT_EQ(ChooseEffectStyle(on), 150);
  on = {};
  on[149] = true;
  EXPECT_EQ(ChooseEffectStyle(on), 1);
  on[5] = true;
  std::set<int> styles;
  for (int i = 0; i < 100; ++i) styles.insert(ChooseEffectStyle(on));
  EXPECT_EQ(styles, (std::set<int>{1, 145}));
}

TEST(EffectChoice, NoEnabledEffectGivesNoStyleInsteadOfLooping) {
  EXPECT_EQ(ChooseEffectStyle(TEffectFlags{}), 0);
}

// ---- exit input --------------------------------------------------------

TEST(ExitInput, EachInputEndsTheShowOnlyWhenConfigured) {
  const TPoint start{100, 100};
  struct Case {
    UINT message;
    TPoint cursor;
    bool move, click, key, exits;
  };
  // Each row is message, cursor, the move, click and key settings and the expected result. A move
  // of one pixel in either axis counts. Click covers left and right presses but not the middle
  // button or the wheel, and key covers WM_KEYDOWN but not WM_SYSKEYDOWN.
  const Case cases[] = {
      {WM_TIMER, {101, 100}, true, false, false, true},  // any message once the cursor moved
      {WM_TIMER, {100, 99}, true, false, false, true},
      {WM_TIMER, {100, 100}, true, true, true, false},
      {WM_TIMER, {101, 100}, false, true, true, false},
      {WM_LBUTTONDOWN, {100, 100}, false, true, false, true},
      {WM_RBUTTONDOWN, {100, 100}, false, true, false, true},
      {WM_LBUTTONDOWN, {100, 100}, true, false, true, false},
      {WM_MBUTTONDOWN, {100, 100}, true, true, true, false},
      {WM_MOUSEWHEEL, {100, 100}, true, true, true, false},
      {WM_KEYDOWN, {100, 100}, false, false, true, true},
      {WM_KEYDOWN, {100, 100}, true, true, false, false},
      {WM_SYSKEYDOWN, {100, 100}, true, true, true, false},
      {WM_KEYDOWN, {300, 300}, false, false, false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsExitInput(c.message, c.cursor, start, {c.move, c.click, c.key}), c.exits)
        << std::hex << c.message << " move " << c.move << " click " << c.click << " key " << c.key;
}

}  // namespace
