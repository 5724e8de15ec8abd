#include <gtest/gtest.h>

#include "platform/text_codec.h"

namespace {

struct CodecCase {
  const char* cp932;
  const char* utf8;
};

// 0x5C is a backslash in CP932 (not a yen sign), and the NEC extensions such as ① exist.
const CodecCase kRoundTrips[] = {
    {"data\\stg4\\a.stg4_000", "data\\stg4\\a.stg4_000"},
    {"\x83\x5C\x83\x74\x83\x67", "ソフト"},
    {"\x95\x5C", "表"},
    {"\x87\x40~", "①~"},
    {"\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E", "ＭＳ ゴシック"},
    {"\xB1\xB2", "ｱｲ"},
    {"", ""},
};

TEST(TextCodec, RoundTripsBetweenCp932AndUtf8) {
  for (const CodecCase& c : kRoundTrips) {
    std::string u, back;
    ASSERT_TRUE(plat::Cp932ToUtf8(c.cp932, u)) << c.utf8;
    EXPECT_EQ(u, c.utf8);
    ASSERT_TRUE(plat::Utf8ToCp932(c.utf8, back)) << c.utf8;
    EXPECT_EQ(back, c.cp932);
  }
}

TEST(TextCodec, CharacterWithoutCp932FormIsRefused) {
  std::string out = "stale";
  EXPECT_FALSE(
      plat::Utf8ToCp932("a\xC2\xA9"
                        "b",
                        out));  // ©
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(
      plat::Utf8ToCp932("a\xFF"
                        "b",
                        out));  // not UTF-8
  EXPECT_TRUE(out.empty());
}

TEST(TextCodec, InvalidCp932BytesBecomeReplacementCharacters) {
  std::string out;
  // A lead byte followed by a byte that cannot trail it, and a lead byte at the very end.
  EXPECT_FALSE(plat::Cp932ToUtf8("\x81 A\x82\x60\x82", out));
  EXPECT_EQ(out, "\xEF\xBF\xBD A\xEF\xBC\xA1\xEF\xBF\xBD");
}

TEST(TextCodec, Utf8Validation) {
  EXPECT_TRUE(plat::IsValidUtf8("abc\xE3\x81\x82"));
  EXPECT_FALSE(plat::IsValidUtf8("\xE3\x81"));      // cut short
  EXPECT_FALSE(plat::IsValidUtf8("\xC0\xAF"));      // overlong '/'
  EXPECT_FALSE(plat::IsValidUtf8("\xED\xA0\x80"));  // surrogate
  EXPECT_FALSE(plat::IsValidUtf8("\x83\x5C"));      // CP932 "ソ"
}

}  // namespace
