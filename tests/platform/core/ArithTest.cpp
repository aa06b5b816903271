/*
 * Checks MulDiv against a table: a*b/c rounded to nearest with halves away from zero, and -1 for a
 * zero divisor or a quotient outside int.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/core/Arith.h"

namespace {

// Worked cases: 800*5/90 is 44.4, so 44; 9*5/90 is exactly 0.5, so 1; 1*1/-2 is -0.5, so -1, the
// same value as a failure.
TEST(MulDiv, RoundsHalvesAwayFromZeroAndFailsAsMinusOne) {
  struct Case {
    int a, b, c, expected;
  } cases[] = {
      {5, 1, 2, 3},   {-5, 1, 2, -3},  {5, 1, -2, -3},      {-5, -1, 2, 3},  {1, 1, -2, -1},
      {7, 1, 3, 2},   {8, 1, 3, 3},    {800, 5, 90, 44},    {8, 5, 90, 0},   {9, 5, 90, 1},
      {3, 4, 0, -1},  {0, 0, 0, -1},   {INT_MAX, 2, 1, -1}, {INT_MIN, 1, 1, INT_MIN},
      {INT_MIN, -1, 1, -1}, {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {800, 30, 100, 240},
  };
  for (const Case& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

}  // namespace
