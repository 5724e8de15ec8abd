// Saturating conversions: in range exactly what a plain conversion gives, beyond it the nearest end
// of the int range, NaN 0; integers from wider sums likewise.
#include "app/saturate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

TEST(SaturateTest, DoublesConvertTowardZeroInRangeAndSaturateBeyondIt) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const struct {
    double v;
    int expected;
  } cases[] = {
      {0.0, 0},
      {-0.0, 0},
      {0.99, 0},
      {-0.99, 0},
      {-1.5, -1},
      {576.75, 576},
      {2147483647.0, INT_MAX},
      {2147483647.9, INT_MAX},
      {-2147483648.0, INT_MIN},
      {-2147483648.9, INT_MIN},  // truncates to INT_MIN itself
      {2147483648.0, INT_MAX},
      {-2147483649.0, INT_MIN},
      {1e300, INT_MAX},
      {-1e300, INT_MIN},
      {1e-300, 0},
      {kInf, INT_MAX},
      {-kInf, INT_MIN},
      {std::numeric_limits<double>::quiet_NaN(), 0},
      {-std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(SaturateToInt(c.v), c.expected) << c.v;
  EXPECT_EQ(SaturateToInt(3.5f), 3);
  EXPECT_EQ(SaturateToInt(std::numeric_limits<float>::max()), INT_MAX);
}

// Every double in the int range converts as static_cast does: a sweep over the range's ends and
// over values between them, whole and fractional.
TEST(SaturateTest, InRangeDoublesGiveThePlainConversionBitForBit) {
  for (double base : {-2147483648.0, -2147483647.5, -1e9, -65536.25, -1.0, 0.0, 1.0, 65535.75, 1e9, 2147483646.5}) {
    for (double step = 0; step < 1.0; step += 0.125) {
      const double v = base + step;
      if (v <= -2147483649.0 || v >= 2147483648.0) continue;
      EXPECT_EQ(SaturateToInt(v), static_cast<int>(v)) << v;
    }
  }
}

TEST(SaturateTest, WideIntegersSaturateAtTheEndsOfTheIntRange) {
  EXPECT_EQ(SaturateToInt(std::int64_t{32} - INT_MIN), INT_MAX);
  EXPECT_EQ(SaturateToInt(std::int64_t{INT_MIN} - 576), INT_MIN);
  EXPECT_EQ(SaturateToInt(std::int64_t{-7}), -7);
  EXPECT_EQ(SaturateToInt(std::numeric_limits<std::int64_t>::min()), INT_MIN);
  EXPECT_EQ(SaturateToInt(std::numeric_limits<std::uint64_t>::max()), INT_MAX);
  EXPECT_EQ(SaturateToInt(std::uint32_t{0x80000000u}), INT_MAX);
  EXPECT_EQ(SaturateToInt(INT_MIN), INT_MIN);
  static_assert(SaturateToInt(-1e10) == INT_MIN && SaturateToInt(std::int64_t{1} << 40) == INT_MAX);
}

}  // namespace
