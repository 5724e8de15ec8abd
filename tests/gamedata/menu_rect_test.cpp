/*
 * Checks menu entries and rectangles against small literal cases. Menus are built from bare enable
 * flags to test how a cursor position maps to a list index, and an entry's saved bytes are
 * compared with a hand-written block. The rectangle cases cover shared edges, gaps, containment
 * and zeroing.
 */
#include <gtest/gtest.h>

#include "../support/raw_bytes.h"
#include "../support/test_world.h"
#include "gamedata/menu_cmd.h"
#include "gamedata/record_copy.h"
#include "records/records_state.h"

namespace {

std::vector<cCmd> Menu(std::initializer_list<int> enabled) {
  std::vector<cCmd> list;
  for (int e : enabled) list.emplace_back(e, "entry");
  return list;
}

TEST(MenuCmdTest, CursorPositionCountsEnabledEntriesOnly) {
  struct {
    std::vector<cCmd> list;
    int position, expect;
  } cases[] = {
      {Menu({1, 0, 1, 1}), 0, 0},  {Menu({1, 0, 1, 1}), 1, 2}, {Menu({1, 0, 1, 1}), 2, 3},
      {Menu({1, 0, 1, 1}), 3, 0},  // past the last enabled entry
      {Menu({1, 0, 1, 1}), -1, 0}, {Menu({0, 0}), 0, 0},       {Menu({}), 0, 0},
      {Menu({0, 2, 0, -1}), 1, 3},  // any non-zero value enables
  };
  // In {1, 0, 1, 1} the enabled entries sit at indexes 0, 2 and 3, so position 1 gives 2.
  // Positions without an enabled entry give 0.
  for (const auto& c : cases) EXPECT_EQ(cCmd::GetCmdNum(c.position, c.list), c.expect) << c.position;
  EXPECT_EQ(cCmd::GetEnabledCount(Menu({1, 0, 1, 1})), 3);
  EXPECT_EQ(cCmd::GetEnabledCount(Menu({0, 0})), 0);
}

TEST(MenuCmdTest, EntryIsOneIntAndOneString) {
  cTestWorld world;
  cCmd entry(1, "Start");
  cRecordWriter out("");
  entry.Save(out);
  // The three ones are the integer count, the enable value and the string count.
  EXPECT_EQ(out.Bytes(), RawBytes().I32(1).I32(1).I32(1).Str("Start").Get());
}

TEST(RectTest, TouchingEdgesOverlap) {
  RECTD a{0, 0, 10, 10};
  EXPECT_TRUE(a.Overlaps(RECTD{10, 10, 20, 20}));
  EXPECT_FALSE(a.Overlaps(RECTD{10.5, 0, 20, 10}));
  EXPECT_FALSE(a.Overlaps(RECTD{0, -5, 10, -0.5}));
  EXPECT_TRUE(a.Overlaps(RECTD{2, 2, 3, 3}));
  HITRECT h{{1, 2, 3, 4}, 1, 2, 3, 4, 5, 6, 7, 8};
  h.Zero();
  EXPECT_EQ(h.rc.right, 0.0);
  EXPECT_EQ(h.nH, 0);
}

}  // namespace
