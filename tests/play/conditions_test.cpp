// Condition lists: the variable conditions with every comparison, the list modes, the once latch of
// their owners, the block hook, and presence groups given by a data file.
#include <gtest/gtest.h>

#include <climits>

#include "flow_fixture.h"
#include "gamedata/game_records.h"
#include "gamedata/save_data.h"
#include "play/flow/flow_run.h"
#include "play/objects/chara.h"
#include "play/objects/conditions.h"
#include "play/objects/item.h"
#include "play/objects/player.h"
#include "play/world/map_block.h"
#include "play/world/play_math.h"
#include "play/world/stage_world.h"
#include "stage_world_access.h"

namespace {

// The variable stands on the left of the comparison and value on the right. Kind and compare are
// narrowed to signed bytes, so a test can pass -1 to get a number outside the tables.
cCond VarCond(int kind, int index, int value, int compare) {
  cCond c;
  c.m_cKind = static_cast<std::int8_t>(kind);
  c.m_nVarIndex = static_cast<std::int16_t>(index);
  c.m_nValue = value;
  c.m_cCompare = static_cast<std::int8_t>(compare);
  return c;
}

class ConditionsTest : public FlowTest {};

// Compare codes 0 to 5 are equal, not equal, at least, at most, greater and less. Code 6 asks
// whether w divides v and 7 is its opposite: -9 by 3 holds under 6, -8 by 3 under 7. A divisor of
// 0 counts as dividing, and INT_MIN by -1 must give an answer although the plain C++ remainder is
// undefined there. Codes 8 and -1 never hold, even for equal values.
TEST_F(ConditionsTest, VariableConditionsOfEachKindByEveryComparison) {
  struct CASE {
    int v, w, compare;
    bool holds;
  };
  // clang-format off
  const CASE cases[] = {
      {5, 5, 0, true},         {5, 6, 0, false},      {5, 6, 1, true},        {5, 5, 1, false},
      {5, 5, 2, true},         {4, 5, 2, false},      {5, 5, 3, true},        {6, 5, 3, false},
      {6, 5, 4, true},         {5, 5, 4, false},      {4, 5, 5, true},        {5, 5, 5, false},
      {-9, 3, 6, true},        {-8, 3, 6, false},     {7, 0, 6, true},        {-8, 3, 7, true},
      {-9, 3, 7, false},       {7, 0, 7, false},      {INT_MIN, -1, 6, true}, {INT_MIN, -1, 7, false},
      {INT_MIN, 3, 7, true},   {INT_MIN, INT_MIN, 6, true}, {1, 1, 8, false}, {1, 1, -1, false},
  };
  // clang-format on
  cChara& c = AddFlowChara({});
  for (int kind : {COND_COMMONVAR, COND_STAGEVAR, COND_CHARAVAR}) {
    for (const CASE& k : cases) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << ": " << k.v << " op " << k.compare << " " << k.w);
      // Clearing slot 7 in all three stores leaves k.v only in the one under test, so a lookup in
      // the wrong store reads 0 and fails the cases that need the real value.
      GameRecords().recSave.m_vCommonVar[7] = stage.world.m_vStageVar[7] = c.m_vVar[7] = 0;
      if (kind == COND_COMMONVAR) GameRecords().recSave.m_vCommonVar[7] = k.v;
      if (kind == COND_STAGEVAR) stage.world.m_vStageVar[7] = k.v;
      if (kind == COND_CHARAVAR) c.m_vVar[7] = k.v;
      EXPECT_EQ(CheckCond(stage.world, VarCond(kind, 7, k.w, k.compare), &c, nullptr) != 0, k.holds);
    }
  }
  // Kind 0 and kinds outside the table never hold.
  for (int kind : {0, 9, -1}) EXPECT_EQ(CheckCond(stage.world, VarCond(kind, 0, 0, 0), &c, nullptr), 0) << kind;
}

TEST_F(ConditionsTest, ListModes) {
  // Common variable 1 is still 0 here, so yes compares 0 with 0 and no compares 0 with 1.
  const cCond yes = VarCond(COND_COMMONVAR, 1, 0, 0), no = VarCond(COND_COMMONVAR, 1, 1, 0);
  struct CASE {
    std::vector<cCond> list;
    int mode;
    int holds;
  };
  // Mode 0 needs every condition, so an empty list holds; mode 1 needs at least one, so an empty
  // list fails. Mode 2 stands for an unknown mode and fails even with a condition that holds.
  const CASE cases[] = {{{}, 0, 1},        {{}, 1, 0},       {{yes, yes}, 0, 1}, {{yes, no}, 0, 0},
                        {{no, yes}, 1, 1}, {{no, no}, 1, 0}, {{yes}, 2, 0},      {{}, 2, 0}};
  for (const CASE& c : cases) EXPECT_EQ(CheckCondList(stage.world, c.list, c.mode, nullptr, nullptr), c.holds);
}

TEST_F(ConditionsTest, AConditionOnceOwnerStaysTrueAfterItsFirstSuccess) {
  const cCond flag = VarCond(COND_COMMONVAR, 3, 1, 0);
  cFlow f = MakeFlow(TRIGGER_NONE, {MakeCmd(1)});
  f.m_vCond = {flag};
  f.m_bCondOnce = 1;
  // The same flow without the latch serves as the control: it must follow the flag down again.
  cFlow every = f;
  every.m_bCondOnce = 0;
  cCharaDef def = DefWithFlows({f, every});
  def.m_vCond = {flag};
  def.m_bCondOnce = 1;
  cChara& c = stage.AddChara(2, 2, def);
  // A failed check must not set the latch, so both owners are tried first while the flag is still
  // 0.
  EXPECT_EQ(CheckCharaConds(c), 0);
  EXPECT_EQ(CheckFlowConds(c.m_vFlowRun[0], &c), 0);
  GameRecords().recSave.m_vCommonVar[3] = 1;
  EXPECT_EQ(CheckCharaConds(c), 1);
  EXPECT_EQ(CheckFlowConds(c.m_vFlowRun[0], &c), 1);
  EXPECT_EQ(CheckFlowConds(c.m_vFlowRun[1], &c), 1);
  // With the flag back at 0, only the latch can keep the character and flow 0 true, while flow 1
  // drops to 0.
  GameRecords().recSave.m_vCommonVar[3] = 0;
  EXPECT_EQ(CheckCharaConds(c), 1);
  EXPECT_EQ(CheckFlowConds(c.m_vFlowRun[0], &c), 1);
  EXPECT_EQ(CheckFlowConds(c.m_vFlowRun[1], &c), 0);
  // An item's conditions are tested on the first player.
  cItem item;
  item.SetWorld(StageWorld());
  item.m_ItemDef.m_vCond = {VarCond(COND_CHARAVAR, 2, 4, 0)};
  EXPECT_EQ(CheckItemConds(item), 0);
  StageWorld().m_vPlayer.front().m_vVar[2] = 4;
  EXPECT_EQ(CheckItemConds(item), 1);
}

TEST_F(ConditionsTest, BlocksTestTheirConditionsOnTheFirstPlayer) {
  cMapBlock& cell = stage.Cell(4, 4);
  cell.m_nGraphic = 1;
  cell.m_cHitKind = BLOCKHIT_SOLID;
  cell.m_vCond = {VarCond(COND_CHARAVAR, 1, 9, 0)};
  // A block whose conditions fail reports no hit kind at all, despite its solid setting. The
  // coordinates 14, 14 reach the block that stage.Cell(4, 4) returned, so the two calls count
  // differently.
  EXPECT_EQ(stage.world.HitKindAt(14, 14, 1), BLOCKHIT_NONE);
  StageWorld().m_vPlayer.front().m_vVar[1] = 9;
  EXPECT_EQ(stage.world.HitKindAt(14, 14, 1), BLOCKHIT_SOLID);
}

TEST_F(ConditionsTest, APresenceGroupOutsideTheMarksMarksAndMatchesNothing) {
  std::vector<char>& presence = stage.world.m_vPresence;
  // Valid groups run from 0 to 59: -1 and 60 lie just past either end, and 32767 is the largest
  // value the 16-bit field holds.
  for (int group : {-1, 60, 32767}) {
    SCOPED_TRACE(group);
    cCharaDef def;
    def.m_nGraphic = 1;
    def.m_bActivateGroup = 1;
    def.m_nActivateGroup = static_cast<std::int16_t>(group);
    def.m_cFly = 1;
    cChara& c = stage.AddChara(1, 1, def);
    c.m_bIgnoreScreenX = c.m_bIgnoreScreenY = 1;  // on screen wherever it is
    presence.assign(kPresenceGroups, 0);
    EXPECT_EQ(c.UpdateOnScreen(presence), 1);
    EXPECT_EQ(presence, std::vector<char>(kPresenceGroups, 0));
    // With every mark set, any read of a mark would make the character active, so a result of 0
    // shows that the group matched none.
    presence.assign(kPresenceGroups, 1);
    // UpdateOnScreen has just found the character on screen; clearing its own flag leaves the
    // group as the only possible reason to be active.
    c.m_bOnScreenOwn = 0;
    EXPECT_EQ(c.CheckActive(presence), 0);
  }
  cCharaDef def;
  def.m_bActivateGroup = 1;
  def.m_nActivateGroup = 59;
  def.m_cFly = 1;
  cChara& last = stage.AddChara(1, 1, def);
  presence.assign(kPresenceGroups, 0);
  last.m_bIgnoreScreenX = last.m_bIgnoreScreenY = 1;
  // The last valid group makes the full round trip: this call sets mark 59, and CheckActive then
  // finds it although the character's own flag is cleared.
  last.UpdateOnScreen(presence);
  EXPECT_EQ(presence[59], 1);
  last.m_bOnScreenOwn = 0;
  EXPECT_EQ(last.CheckActive(presence), 1);
}

}  // namespace
