#include <gtest/gtest.h>

#include "app/text_utils.h"

namespace {

TEST(TextUtils, CountChars) {
  struct Case {
    const char* text;
    int chars;
  } const cases[] = {
      {"\x82\x60\x82\x61"
       "a\n",
       3},  // two full-width, one half-width, a line feed
      {"", 0},
      {"\n\n", 0},
      {"\x83\x5C\\", 2},  // "ソ" then a real backslash
      {"ab\x82", 3},      // a lone lead byte at the end is a character of its own
      {"\xB1\xB2", 2},    // half-width katakana are single bytes
  };
  for (const Case& c : cases) EXPECT_EQ(CountChars(c.text), c.chars) << c.text;
}

TEST(TextUtils, IsDBCSPair) {
  EXPECT_TRUE(IsDBCSPair("\x83\x5C"));
  EXPECT_TRUE(IsDBCSPair("\xE0\x40"));
  EXPECT_FALSE(IsDBCSPair("\x82"));      // lead byte before the terminator
  EXPECT_FALSE(IsDBCSPair("\x81\x7F"));  // 0x7F is no trail byte
  EXPECT_FALSE(IsDBCSPair("\xA0\x40"));
  EXPECT_FALSE(IsDBCSPair("a\x40"));
}

TEST(TextUtils, FormatStringIsBoundedAt5119Bytes) {
  std::string s;
  FormatString(s, "%d-%s", 42, "x");
  EXPECT_EQ(s, "42-x");
  std::string big(6000, 'q');
  FormatString(s, "%s", big.c_str());
  EXPECT_EQ(s, big.substr(0, 5119));
}

}  // namespace
