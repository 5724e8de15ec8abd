// The running stage's block map: what a cell answers for collision and drawing, and where a stage
// block's cell lies.
#include <gtest/gtest.h>

#include <vector>

#include "gamedata/cond.h"
#include "play/world/map_block.h"

namespace {

// Checks how a single map cell answers for collision and drawing, with a lambda as the condition
// test, and how cBlockMap turns stage coordinates into cell indices. The first test sets its cells
// up by hand; the second goes through a map, which is Reset to a size before it is indexed.
TEST(MapBlockTest, MapCellHitKindAndDrawing) {
  struct Case {
    const char* what;
    std::int8_t passSide;
    bool conds, once, holds;
    int side;
    std::uint8_t expected;
  };
  const Case cases[] = {
      {"plain", -1, false, false, false, 2, BLOCKHIT_SOLID},
      {"own side passes", 2, false, false, false, 2, BLOCKHIT_NONE},
      {"other side collides", 2, false, false, false, 3, BLOCKHIT_SOLID},
      {"conditions fail", -1, true, false, false, 0, BLOCKHIT_NONE},
      {"conditions hold", -1, true, false, true, 0, BLOCKHIT_SOLID},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cMapBlock cell;
    cell.m_nGraphic = 1;
    cell.m_cPassSide = c.passSide;
    if (c.conds) cell.m_vCond.resize(1);
    // The plain case expects solid although this answers false: a cell without conditions does not
    // depend on it.
    auto test = [&](const std::vector<cCond>&, std::uint8_t) { return c.holds; };
    EXPECT_EQ(cell.GetHitKind(c.side, test), c.expected);
  }
  // A cond-once block stays once its conditions held, until a summon clears the cell's memory.
  cMapBlock once;
  once.m_nGraphic = 1;
  once.m_bCondOnce = 1;
  once.m_vCond.resize(1);
  bool holds = true;
  auto test = [&](const std::vector<cCond>&, std::uint8_t) { return holds; };
  // This call, made while the conditions hold, sets the cell's memory; the next checks, with holds
  // false, rest on it.
  EXPECT_EQ(once.GetHitKind(0, test), BLOCKHIT_SOLID);
  holds = false;
  EXPECT_EQ(once.GetHitKind(0, test), BLOCKHIT_SOLID);
  EXPECT_TRUE(once.IsDrawn(0, test));
  once.m_bOnceHeld = 0;
  EXPECT_EQ(once.GetHitKind(0, test), BLOCKHIT_NONE);
  EXPECT_FALSE(once.IsDrawn(0, test));

  cMapBlock front;
  front.m_nGraphic = 1;
  front.m_cDrawLayer = 1;
  EXPECT_FALSE(front.IsDrawn(0, test));
  EXPECT_TRUE(front.IsDrawn(1, test));
  front.m_bHidden = 1;
  EXPECT_FALSE(front.IsDrawn(1, test));
  EXPECT_EQ(OverlaySource(17).x, 32);
  EXPECT_EQ(OverlaySource(17).y, 64);
}

TEST(MapBlockTest, BlockMapIndexesStageBlocksInsideItsMargin) {
  cBlockMap map;
  ASSERT_EQ(map.Reset(100, 15), 1);
  // The index is (y + 10) * 128 + (x + 10), so ten cells of margin lie left and above. x = 117
  // fills column 127; 118 would run into the next row and gives -1.
  EXPECT_EQ(map.Index(0, 0), (10 << 7) + 10);
  EXPECT_EQ(map.Index(-10, -10), 0);
  EXPECT_EQ(map.Index(117, 24), (34 << 7) + 127);
  EXPECT_EQ(map.Index(118, 0), -1);
  EXPECT_EQ(map.Index(0, 25), -1);
  EXPECT_EQ(map.Cell(5, 5).m_nGraphic, 0);
  EXPECT_EQ(map.Cell(5, 5).m_cHitKind, BLOCKHIT_NONE);
}

}  // namespace
