#include "play/flow/cmd_dispatch.h"
#include "play/objects/item_flow_change.h"
#include "play/stage/cmd_tables.h"
#include "play/stage/item_cmds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "gamedata/cmd_kind_tables.h"
#include "gamedata/flow_cmd.h"
#include "gamedata/game_records.h"
#include "play/flow/param_desc.h"
#include "play/objects/item.h"
#include "play/objects/player.h"
#include "play/objects/status_access.h"
#include "play/world/play_math.h"
#include "play/world/stage_world.h"
#include "flow_fixture.h"
#include "stage_world_access.h"

namespace {

// A command of the item set with its parameters (the rest of the kind's count zero).
cFlowCmd ItemCmd(int kind, std::vector<std::int32_t> params = {}) {
  cFlowCmd c;
  c.m_cCmdSet = 1;
  c.m_cKind = static_cast<std::int8_t>(kind);
  const int count = kind >= 0 && kind < kItemCmdKindCount ? ITEMCMD[kind].nParamCount : 0;
  c.m_vParam.assign(static_cast<std::size_t>(count), 0);
  for (std::size_t i = 0; i < params.size() && i < c.m_vParam.size(); ++i) c.m_vParam[i] = params[i];
  return c;
}

// Item kind 7: HP of the player changed by op and value, the result stored.
cFlowCmd HpOp(int op, std::int32_t value) {
  cFlowCmd c = ItemCmd(7);
  c.m_vParam[4] = STATUS_HP;
  c.m_vParam[6] = op;
  c.m_vParam[8] = value;
  c.m_vParam[24] = 1;
  return c;
}

class ItemCmdTest : public FlowTest {
 protected:
  ItemCmdTest() : player(StageWorld().m_vPlayer[0]) {
    player.m_CharaDef.m_nMaxHp = 100;
    player.m_nHp = 50;
    player.m_bOnScreen = 1;
    InitParamDesc();
  }
  int Run(std::vector<cFlowCmd> cmds) {
    cItemDef def;
    def.m_vCmd = std::move(cmds);
    item.SetWorld(StageWorld());
    item.Init(0, def, 0);
    return RunItemCommands(player, item);
  }

  cRecordingPlayServices services;
  cReportCapture report;
  cPlayer& player;
  cItem item;
};

TEST_F(ItemCmdTest, TheListStopsWhenThePlayerDiesAndKeepsTheItemsOwnResults) {
  EXPECT_EQ(Run({HpOp(VALOP_SUB, 100), ItemCmd(20, {3})}), 2);
  EXPECT_EQ(player.m_nHp, 0);
  EXPECT_TRUE(services.vDataSound.empty());

  player.m_nHp = 50;
  std::int32_t flowPair[2] = {7, 7};
  stage.world.m_lpFlowVal = flowPair;
  EXPECT_EQ(Run({HpOp(VALOP_ADD, 5), ItemCmd(20, {3})}), 0);
  EXPECT_EQ(item.m_nFA, 1);  // the item's own pair took the result
  EXPECT_EQ(item.m_nFB, 5);
  EXPECT_EQ(flowPair[0], 7);
  EXPECT_EQ(stage.world.m_lpFlowVal, flowPair);  // the running flow's pair is back
  EXPECT_EQ(services.vDataSound, std::vector<int>{3});
}

TEST_F(ItemCmdTest, AnArrangeChangesTheNextCommandAndOnlyThat) {
  GameRecords().recSave.m_vCommonVar[4] = 30;
  // Kind 22 descriptor 1 is the status operation's constant: set (0) from common variable 4.
  const cFlowCmd arrange = ItemCmd(23, {22, 1, 0, 0, 4});
  EXPECT_EQ(Run({arrange, arrange, HpOp(VALOP_SUB, 1), HpOp(VALOP_SUB, 1)}), 0);
  EXPECT_EQ(player.m_nHp, 50 - 30 - 1);
  EXPECT_TRUE(player.m_lstArrange.empty());
}

TEST_F(ItemCmdTest, UnknownKindsAndSelfGivingItemsEndQuietly) {
  EXPECT_EQ(Run({ItemCmd(30), ItemCmd(20, {2})}), 0);
  EXPECT_EQ(services.vDataSound, std::vector<int>{2});
  EXPECT_EQ(report.vLines.size(), 1u);

  // Common item 0 gives common item 0 and plays a sound each time.
  cItemDef self;
  self.m_vCmd = {ItemCmd(20, {1}), ItemCmd(10, {0, 0})};
  GameRecords().recCommonPalette.m_vItemDef.assign(1, self);
  services.vDataSound.clear();
  const std::size_t before = report.vLines.size();
  EXPECT_EQ(Run({ItemCmd(10, {0, 0})}), 0);
  EXPECT_EQ(services.vDataSound.size(), static_cast<std::size_t>(kMaxItemRunDepth - 1));
  EXPECT_EQ(report.vLines.size(), before + 1);
  EXPECT_EQ(stage.world.m_lpFlowVal, nullptr);
}

// A command of the character set in an item's list runs as the item kind it stands for (the sound of
// character kind 35 is item kind 20), with the parameters that kind has; one the item set does not
// have (a move) does nothing.
TEST_F(ItemCmdTest, ACharacterCommandInAnItemsListRunsAsTheItemKindItStandsFor) {
  cFlowCmd sound = ItemCmd(20, {4});
  sound.m_cCmdSet = 0;
  sound.m_cKind = 35;
  cFlowCmd clear = ItemCmd(2);  // character kind 17: the stage clear, not item kind 17's picture
  clear.m_cCmdSet = 0;
  clear.m_cKind = 17;
  cFlowCmd move;
  move.m_cKind = 2;
  EXPECT_EQ(Run({sound, move, clear}), 1);  // the stage clear's request ends the list
  EXPECT_EQ(services.vDataSound, std::vector<int>{4});
  EXPECT_EQ(bQuit, 0);
}

// The get-item command keeps what its item asks of the stage; an item that ends nothing leaves a
// request made earlier in the pass standing, so a stage clear is not lost to it.
TEST_F(ItemCmdTest, AGivenItemThatEndsNothingKeepsAnEarlierRequest) {
  cItemDef quiet, deadly;
  quiet.m_vCmd = {ItemCmd(20, {1})};
  deadly.m_vCmd = {HpOp(VALOP_SUB, 100)};
  GameRecords().recCommonPalette.m_vItemDef.assign(3, cItemDef());
  GameRecords().recCommonPalette.m_vItemDef[1] = quiet;
  GameRecords().recCommonPalette.m_vItemDef[2] = deadly;
  const struct { int before, item, after; } cases[] = {{1, 1, 1}, {0, 1, 0}, {0, 2, 2}, {1, 2, 2}};
  for (const auto& c : cases) {
    player.m_nHp = 50;
    stage.world.m_nEndRequest = c.before;
    DoGetItem(&player, ItemCmd(10, {0, c.item}));
    EXPECT_EQ(stage.world.m_nEndRequest, c.after) << c.before << " " << c.item;
  }
  stage.world.m_nEndRequest = 0;
}

TEST_F(ItemCmdTest, FlowChangesWaitWhileThePlayerRunsItsOwnFlows) {
  cFlowCmd change = ItemCmd(1, {0, 0});
  change.m_vFlow = {MakeFlow(0, {MakeCmd(1, 0, 10)})};
  const std::size_t flows = player.m_vFlowRun.size();
  stage.world.m_lpCurChara = &player;
  EXPECT_EQ(Run({change}), 0);
  EXPECT_EQ(player.m_vFlowRun.size(), flows);
  ASSERT_EQ(player.m_vQueuedCmd.size(), 1u);
  stage.world.m_lpCurChara = nullptr;
  RunQueuedItemCmds(player);
  EXPECT_TRUE(player.m_vQueuedCmd.empty());
  EXPECT_EQ(player.m_vFlowRun.size(), flows + 1);
}

// Every kind of both sets reaches an executor of its own.
TEST(CmdTableTest, EveryKindReachesItsExecutor) {
  for (int k = 0; k < kCmdKindCount; ++k) EXPECT_NE(PlayCmdTables().lpExec[k], nullptr) << k;
  for (int k = 2; k <= 38; ++k)
    for (int j = k + 1; j <= 38; ++j) EXPECT_NE(PlayCmdTables().lpExec[k], PlayCmdTables().lpExec[j]) << k << " " << j;
  for (int k = 0; k < kItemCmdKindCount; ++k) EXPECT_NE(fnItemCmdExec[k], nullptr) << k;
  for (int k = 1; k <= 23; ++k)
    for (int j = k + 1; j <= 23; ++j) EXPECT_NE(fnItemCmdExec[k], fnItemCmdExec[j]) << k << " " << j;
}

}  // namespace
