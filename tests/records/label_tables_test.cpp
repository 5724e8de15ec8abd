/*
 * Checks the label tables in two ways: font lookups by stored number, in and out of range, and a
 * sweep for gaps before each table's closing empty entry.
 */
#include "records/label_tables.h"

#include <gtest/gtest.h>

namespace {

TEST(LabelTablesTest, FontNamesByStoredNumber) {
  // "ＭＳ Ｐゴシック" in Shift-JIS.
  EXPECT_EQ(FontName(60), "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E");
  EXPECT_EQ(FontName(0), "System");
  EXPECT_EQ(FontName(121), "Sydnie");
  // 121 is the last named font; numbers above it and negative ones must give an empty string.
  EXPECT_EQ(FontName(122), "");
  EXPECT_EQ(FontName(123), "");
  EXPECT_EQ(FontName(-1), "");
}

TEST(LabelTablesTest, EveryTableEndsWithTheEmptyEntryOnly) {
  auto check = [](const auto& table) {
    // Stops one short of the end, so a blank label fails with its index.
    for (std::size_t i = 0; i + 1 < table.size(); ++i) EXPECT_FALSE(table[i].empty()) << i;
    EXPECT_TRUE(table.back().empty());
  };
  check(FontNameTable);
  check(TextDecorationLabels);
  check(SpeedModeLabels);
  check(ReplayNameLabels);
  check(ColourModeLabels);
  check(FullDepth3Labels);
  check(FullDepth2Labels);
  check(CharaVarLabels);
  check(FlowVarLabels);
  check(OperatorLabels);
  check(CompareLabels);
  check(ThenLabels);
  // "÷ X の余り"
  EXPECT_EQ(OperatorLabels[5], "\x81\x80 X \x82\xCC\x97\x5D\x82\xE8");
}

}  // namespace
