/*
 * Checks the number helpers of play against worked results: operators on a value, percentages,
 * comparisons and an in-place clamp. The operators and the clamp change their first argument
 * through a reference, so the tests read the variable back after the call. The expected numbers
 * lean on the edges: zero divisors, INT_MIN by -1, products too large for the type, and values cut
 * to 8 or 16 bits. The tests share no state and need no order.
 */
#include "play/world/play_math.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace {

// The two results differ when the limit cuts the value: setting 90 within -10 to 10 leaves 10 in v
// but returns 90. A saturated product already lies on lo or hi, so there both are equal.
struct VALUEOPCASE {
  std::int32_t v, operand;
  int op;
  std::int32_t lo, hi;
  std::int32_t after;   // v after the limit
  std::int32_t before;  // the value returned: before the limit
};

TEST(PlayMathTest, ValueOperatorsWrapLikeTheProcessorAndSaturateOverflowedProducts) {
  const VALUEOPCASE cases[] = {
      {5, 9, VALOP_SET, -10, 10, 9, 9},
      {5, 90, VALOP_SET, -10, 10, 10, 90},
      {5, 3, VALOP_ADD, -99, 99, 8, 8},
      {5, 3, VALOP_SUB, -99, 99, 2, 2},
      // Both factors positive, the 32-bit product negative: the maximum.
      {100000, 30000, VALOP_MUL, -999999, 999999, 999999, 999999},
      {-100000, 30000, VALOP_MUL, -999999, 999999, -999999, -999999},
      // A product that wraps to exactly 0 is kept.
      {65536, 65536, VALOP_MUL, -999999, 999999, 0, 0},
      {7, 0, VALOP_DIV, -99, 99, 7, 7},
      {7, 0, VALOP_REM, -99, 99, 7, 7},
      {-7, 2, VALOP_DIV, -99, 99, -3, -3},
      {-7, 2, VALOP_REM, -99, 99, -1, -1},
      {INT_MIN, -1, VALOP_DIV, INT_MIN, INT_MAX, INT_MIN, INT_MIN},
      {INT_MIN, -1, VALOP_REM, INT_MIN, INT_MAX, 0, 0},
      {INT_MAX, 1, VALOP_ADD, INT_MIN, INT_MAX, INT_MIN, INT_MIN},
      {INT_MIN, 1, VALOP_SUB, INT_MIN, INT_MAX, INT_MAX, INT_MAX},
      {7, 50, VALOP_PERCENT, -99, 99, 4, 4},
      {-7, 50, VALOP_PERCENT, -99, 99, -4, -4},
      {3, 7, 9, -99, 99, 3, 3},  // an unknown operator leaves the value
  };
  for (const VALUEOPCASE& c : cases) {
    std::int32_t v = c.v;
    const std::int32_t before = ApplyValueOp(v, c.operand, c.op, c.lo, c.hi);
    EXPECT_EQ(v, c.after) << c.v << " op" << c.op << " " << c.operand;
    EXPECT_EQ(before, c.before) << c.v << " op" << c.op << " " << c.operand;
  }
}

TEST(PlayMathTest, NarrowOperatorsComputeAtTheirWidth) {
  // 15 * 10 is 150, which wraps to -106 at 8 bits. A negative product of two positive factors must
  // give the upper limit 20; clamping -106 alone would give -20.
  std::int8_t impact = 15;
  ApplyCharOp(impact, 10, VALOP_MUL, -20, 20);
  EXPECT_EQ(impact, 20);
  impact = 15;
  ApplyCharOp(impact, -10, VALOP_MUL, -20, 20);
  EXPECT_EQ(impact, -20);
  impact = 15;
  ApplyCharOp(impact, 0, VALOP_DIV, -20, 20);
  EXPECT_EQ(impact, 15);
  // The quotient 128 does not fit in 8 bits and wraps back to -128.
  std::int8_t low = -128;
  ApplyCharOp(low, -1, VALOP_DIV, -128, 127);
  EXPECT_EQ(low, -128);

  std::int16_t stop = 30000;
  ApplyShortOp(stop, 30000, VALOP_ADD, 0, 200);  // wraps negative at 16 bits, then the limit
  EXPECT_EQ(stop, 0);
  stop = 300;
  ApplyShortOp(stop, 0, VALOP_REM, 0, 200);
  EXPECT_EQ(stop, 200);  // left as it is, then limited
  stop = 500;
  EXPECT_EQ(ClampShort(stop, 0, 200), 200);
}

TEST(PlayMathTest, PercentsRoundHalfAwayFromZeroAndNarrowFormsTakeTheBaseAtTheirWidth) {
  // 33 * 50 / 100 is 16.5: a last argument of 1 rounds it to 17, and 0 drops the fraction.
  EXPECT_EQ(PercentOf(33, 50, 1), 17);
  EXPECT_EQ(PercentOf(33, 50, 0), 16);
  EXPECT_EQ(PercentOf(-33, 50, 1), -17);
  EXPECT_EQ(PercentOf(INT_MAX, 1000, 0), INT_MIN);  // outside the int range, as the processor converts
  EXPECT_EQ(PercentOfChar(300, 100, 1), 44);        // 300 is 44 at 8 bits
  EXPECT_EQ(PercentOfShort(70000, 100, 1), 4464);   // 70000 is 4464 at 16 bits
}

TEST(PlayMathTest, ComparisonsTruncateBothSidesToTheirWidthFirst) {
  EXPECT_TRUE(CompareChar(256 + 5, 5, 0));
  EXPECT_TRUE(CompareChar(200, 0, 5));  // 200 is -56 at 8 bits
  EXPECT_TRUE(CompareShort(65536 + 7, 7, 0));
  EXPECT_FALSE(CompareByOp(65536 + 7, 7, 0));
  EXPECT_TRUE(CompareByOp(-7, 7, 6));
  EXPECT_TRUE(CompareByOp(5, 0, 6));
  EXPECT_FALSE(CompareByOp(5, 0, 7));
  EXPECT_TRUE(CompareByOp(INT_MIN, -1, 6));
}

TEST(PlayMathTest, TokenClampWorksInPlace) {
  std::int32_t v = 5000;
  EXPECT_EQ(cExprToken::Clamp(v, 1, 999), 999);
  EXPECT_EQ(v, 999);
  v = -3;
  EXPECT_EQ(cExprToken::Clamp(v, 1, 999), 1);
}

}  // namespace
