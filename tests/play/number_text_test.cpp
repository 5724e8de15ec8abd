// Numbers and times as text: widths, padding, signs and the extremes of an int.
#include <gtest/gtest.h>

#include <climits>

#include "scene/number_text.h"

namespace {

TEST(NumberTextTest, DigitsNumbersAndTimes) {
  // The sign is not counted, so -9 has one digit; INT_MIN has no positive int counterpart yet must
  // still give 10.
  const std::pair<int, int> digits[] = {{0, 1}, {9, 1}, {-9, 1}, {10, 2}, {999999, 6}, {INT_MAX, 10}, {INT_MIN, 10}};
  for (auto [value, count] : digits) EXPECT_EQ(CountDigits(value), count) << value;

  // Width covers the digits only and the sign goes before the padding: -5 at width 3 gives four
  // characters. A width below the digit count, even a negative one, cuts nothing.
  struct Number {
    int value, width, zeroPad, plus;
    const char* text;
  } numbers[] = {
      {7, 3, 1, 0, "007"},
      {7, 3, 0, 0, "  7"},
      {7, 3, 1, 1, "+007"},
      {1234, 2, 0, 0, "1234"},
      {-5, 3, 0, 0, "-  5"},
      {-5, 3, 1, 1, "-005"},
      {0, 3, 0, 0, "  0"},
      {0, 0, 0, 1, "+0"},
      {5, -4, 1, 0, "5"},
      {INT_MIN, 0, 0, 0, "-2147483648"},
      {INT_MIN, 12, 1, 0, "-002147483648"},
      {INT_MAX, 11, 0, 1, "+ 2147483647"},
  };
  for (const Number& n : numbers) {
    // Old content makes the test fail if the formatter appends instead of replacing.
    std::string out = "old";
    FormatNumber(out, n.value, n.width, n.zeroPad, n.plus);
    EXPECT_EQ(out, n.text) << n.value << " width " << n.width;
  }
  std::string wide;
  FormatNumber(wide, 1, 100000, 0, 0);
  EXPECT_EQ(wide.size(), static_cast<std::size_t>(kMaxNumberWidth));
  EXPECT_EQ(wide.back(), '1');

  // Times count hundredths of a second: 12345 is 2 minutes, 3 seconds and 45 hundredths. Minutes
  // run past 59, and a negative time carries its sign in each part.
  const std::pair<int, const char*> times[] = {
      {12345, "02:03.45"},     {360000, "60:00.00"},      {6520, "01:05.20"},           {0, "00:00.00"},
      {-12345, "-02:-03.-45"}, {INT_MAX, "357913:56.47"}, {INT_MIN, "-357913:-56.-48"},
  };
  for (auto [t, text] : times) {
    std::string out;
    FormatTime(out, t);
    EXPECT_EQ(out, text) << t;
  }
}

}  // namespace
