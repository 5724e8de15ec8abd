// The ranking menu's cursor over the kinds the play mode shows.
#include <gtest/gtest.h>

#include "../support/test_world.h"
#include "frontend/menu_cursor.h"
#include "gamedata/gamedata_state.h"
#include "gamedata/save_data.h"
#include "gamedata/system_data.h"

namespace {

// Steps a save's ranking kind through the on/off flags of a play mode and checks that it lands on
// a kind that is on.
TEST(MenuCursorTest, RankingCursorSkipsKindsThatAreOff) {
  cTestWorld world;
  cSaveData save;
  recSystem.m_vRanking.resize(3);
  recSystem.m_vRanking[0].m_vFlag = {0, 1, 0, 1, 0};
  // Kinds 1 and 3 are on, so two steps from 1 pass 3 and wrap to 1; zero steps from 2 still move
  // on to 3.
  const struct { int from, steps, to; } kMoves[] = {{0, 0, 1}, {1, 1, 3}, {3, 1, 1}, {1, 2, 1}, {1, -1, 3}, {3, -3, 1}, {2, 0, 3}};
  for (const auto& m : kMoves) {
    save.m_nRankingKind = m.from;
    MoveMenuCursor(save, 0, m.steps);
    EXPECT_EQ(save.m_nRankingKind, m.to) << m.from << " " << m.steps;
  }
  recSystem.m_vRanking[1].m_vFlag = {0, 0};
  save.m_nRankingKind = 1;
  MoveMenuCursor(save, 1, 1);
  EXPECT_EQ(save.m_nRankingKind, 1);
}

}  // namespace
