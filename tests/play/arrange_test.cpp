/*
 * Checks how an arrange command, which names a target kind, a descriptor, an operator and a
 * variable, alters a later command. Two tests go through DoArrange, which queues an entry that a
 * following command then meets, one on a character's flow run and one on the player. Others call
 * ApplyArrange directly to pin down refused values, limits and division by zero, or call the
 * ParamTable setters and getters that choose the member written. Variables come from GameRecords,
 * the stage or the player, so each test sets the ones it reads first.
 */
#include "gamedata/game_records.h"
#include "play/objects/arrange.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "gamedata/database.h"
#include "gamedata/flow_cmd.h"
#include "gamedata/save_data.h"
#include "play/flow/param_desc.h"
#include "play/objects/chara.h"
#include "play/objects/player.h"
#include "play/world/play_math.h"
#include "play/world/stage_world.h"
#include "flow_fixture.h"
#include "stage_world_access.h"

namespace {

class ArrangeTest : public FlowTest {
 protected:
  // The tests below use descriptors, some by indexing ParamTable directly, so the descriptions are
  // set up before a test body runs.
  ArrangeTest() { InitParamDesc(); }

  // An arrange command: target kind, descriptor, operator, source, variable number.
  static cFlowCmd Arrange(int kind, int index, int op, int source, int var) {
    cFlowCmd cmd = MakeCmd(38, 1);
    cmd.m_vParam = {kind, index, op, source, var};
    return cmd;
  }
  static cFlowCmd Shot(int count) {
    cFlowCmd cmd = MakeCmd(11, 0, 1);
    cmd.m_spShot.emplace();
    // The count is narrowed to eight bits, so callers must keep it within -128 to 127.
    cmd.m_spShot->m_cShotCount = static_cast<std::int8_t>(count);
    return cmd;
  }
};

TEST_F(ArrangeTest, AnArrangeChangesTheNextCommandOfItsKindOnly) {
  stage.world.m_vStageVar[7] = 3;
  cRecordingExecutors exec;
  std::vector<int> counts;
  exec.OnKind(38, [](cCharaBase* obj, cFlowCmdRun* run) { DoArrange(obj, *run->m_lpCmd); });
  exec.OnKind(11, [&](cCharaBase*, cFlowCmdRun* run) {
    // Only the first call for a command records its count; setting m_bBegun below keeps a repeated
    // call from adding a second entry and upsetting the size check.
    if (!run->m_bBegun) counts.push_back(run->m_lpCmd->m_spShot->m_cShotCount);
    run->m_bBegun = 1;
  });
  // "発射数" plus stage variable 7: the shot right after fires 2 + 3.
  cChara& c = AddFlowChara({MakeFlow(0, {Arrange(11, 5, VALOP_ADD, 1, 7), Shot(2),
                                         // A wait between: the entry does not match it and goes.
                                         Arrange(11, 5, VALOP_ADD, 1, 7), MakeCmd(1, 0, 1), Shot(2)})});
  cFlowRun& run = c.m_vFlowRun.At(0);
  ASSERT_GT(StartAndRunToEnd(c, run), 0);
  ASSERT_EQ(counts.size(), 2u);
  EXPECT_EQ(counts[0], 5);
  EXPECT_EQ(counts[1], 2);
  // Neither the entry the first shot used nor the one dropped at the wait may stay behind, or it
  // could reach a later command.
  EXPECT_TRUE(run.m_lstArrange.empty());
}

TEST_F(ArrangeTest, AValueThatNamesNothingIsNotWritten) {
  // Ten sounds make 9 the highest valid index, so 50 is refused and 9 tests the last one accepted.
  GameRecords().recDatabase.m_vSound.resize(10);
  GameRecords().recSave.m_vCommonVar.At(2) = 50;
  cFlowCmd turn = MakeCmd(9);
  turn.m_nSound = 4;
  // The braces hold kind, descriptor, operator, source and variable number, in the order Arrange
  // takes them; source 0 reads the common variables.
  ApplyArrange(stage.world, turn, {9, 0, VALOP_SET, 0, 2}, nullptr);
  EXPECT_EQ(turn.m_nSound, 4);  // sound 50 is beyond the list
  GameRecords().recSave.m_vCommonVar.At(2) = 9;
  ApplyArrange(stage.world, turn, {9, 0, VALOP_SET, 0, 2}, nullptr);
  EXPECT_EQ(turn.m_nSound, 9);
  // Variable 0 and variables outside their table change nothing.
  ApplyArrange(stage.world, turn, {9, 0, VALOP_SET, 0, 0}, nullptr);
  ApplyArrange(stage.world, turn, {9, 0, VALOP_SET, 1, 5000}, nullptr);
  EXPECT_EQ(turn.m_nSound, 9);
}

TEST_F(ArrangeTest, LimitsAndOverflowFollowTheDescriptor) {
  cFlowCmd shot = Shot(2);
  shot.m_spShot->m_nPower = 100000;
  GameRecords().recSave.m_vCommonVar.At(3) = 30000;
  // 100000 times 30000 is 3000000000, beyond a signed 32-bit integer. Wrapped, it would turn
  // negative and end at the lower limit, so expecting +999999 also proves that the product is
  // limited before it is narrowed.
  ApplyArrange(stage.world, shot, {11, 28, VALOP_MUL, 0, 3}, nullptr);  // "威力" +-999999
  EXPECT_EQ(shot.m_spShot->m_nPower, 999999);
  GameRecords().recSave.m_vCommonVar.At(3) = 0;
  // The divisor is now 0: the division is skipped and the power keeps its value.
  ApplyArrange(stage.world, shot, {11, 28, VALOP_DIV, 0, 3}, nullptr);
  EXPECT_EQ(shot.m_spShot->m_nPower, 999999);
}

// What a descriptor's row names, read straight from the command.
struct MEMBERCASE {
  int kind, index;
  std::function<std::int32_t(const cFlowCmd&)> read;
};

TEST_F(ArrangeTest, EveryDescriptorIsWrittenAndReadBackFromTheMemberItsRowNames) {
  for (int kind = 0; kind < kCmdKindCount; ++kind) {
    const CheckedVector<PARAMDESC>& group = ParamTable().vDesc.At(kind);
    for (int i = 0; static_cast<std::size_t>(i) < group.size(); ++i) {
      // Descriptors write to the parameter list, the move part or the shot part, so the command
      // gets all three whatever its kind.
      cFlowCmd cmd = MakeCmd(kind);
      cmd.m_vParam.assign(25, 0);
      cmd.m_spMove.emplace();
      cmd.m_spShot.emplace();
      // The value is never zero and differs between the descriptors of a kind, so a getter that
      // reads an untouched zero parameter fails.
      const std::int32_t v = 11 + i;
      ParamTable().fnSet[kind](v, i, cmd);
      EXPECT_EQ(ParamTable().fnGet[kind](i, cmd), v) << "kind " << kind << " descriptor " << i;
    }
  }
  // A setter and getter that agree on the same wrong member would pass the loop above, so these
  // rows bypass the getter and read the member itself.
  const MEMBERCASE cases[] = {
      {2, 1, [](const cFlowCmd& c) { return c.m_spMove->m_nDotX; }},
      {6, 0, [](const cFlowCmd& c) { return c.m_spMove->m_nSecond; }},
      {20, 0, [](const cFlowCmd& c) { return c.m_spMove->m_nDistance; }},
      {10, 0, [](const cFlowCmd& c) { return c.m_nSound; }},
      {11, 5, [](const cFlowCmd& c) { return c.m_spShot->m_cShotCount; }},
      {11, 6, [](const cFlowCmd& c) { return c.m_spShot->m_cExtraRows; }},
      {11, 17, [](const cFlowCmd& c) { return c.m_spShot->m_nPathParam[1]; }},
      // "消滅値": the strength two colliding shots compare.
      {11, 27, [](const cFlowCmd& c) { return c.m_spShot->m_cStrength; }},
      {14, 0, [](const cFlowCmd& c) { return c.m_spShot->m_sDefIndex; }},
      {14, 1, [](const cFlowCmd& c) { return c.m_spShot->m_nRange; }},
      {17, 1, [](const cFlowCmd& c) { return c.m_vParam[6]; }},
      {32, 1, [](const cFlowCmd& c) { return c.m_vParam[13]; }},
  };
  for (const MEMBERCASE& m : cases) {
    cFlowCmd cmd = MakeCmd(m.kind);
    cmd.m_vParam.assign(25, 0);
    cmd.m_spMove.emplace();
    cmd.m_spShot.emplace();
    ParamTable().fnSet[m.kind](42, m.index, cmd);
    EXPECT_EQ(m.read(cmd), 42) << "kind " << m.kind << " descriptor " << m.index;
  }
}

TEST_F(ArrangeTest, TheStatusOperationRowsNameTheParametersAsWritten) {
  cFlowCmd op = MakeCmd(22);
  op.m_vParam.assign(25, 0);
  op.m_vParam[0] = 1;  // a variable: "変数（左辺）" still names parameter 5
  ParamTable().fnSet[22](7, 0, op);
  EXPECT_EQ(op.m_vParam[5], 7);
  EXPECT_EQ(op.m_vParam[2], 0);
  op.m_vParam[0] = 2;
  // Parameter 0 decides where descriptor 0 lands: 5 when it was 1, 2 now that it is 2. An
  // operation's mode must therefore be in place before its operands are arranged.
  ParamTable().fnSet[22](8, 0, op);
  EXPECT_EQ(op.m_vParam[2], 8);
  ParamTable().fnSet[22](9, 4, op);  // "変数（右辺）": parameter 15 unless the source is a flow variable
  EXPECT_EQ(op.m_vParam[15], 9);
  // Parameter 7 selects the source of the right-hand side; 4 moves descriptor 4 from parameter 15
  // to 12.
  op.m_vParam[7] = 4;
  ParamTable().fnSet[22](10, 4, op);
  EXPECT_EQ(op.m_vParam[12], 10);
}

TEST_F(ArrangeTest, ItemCommandsQueueOnThePlayerAndUseTheCharacterKind) {
  cPlayer& player = StageWorld().m_vPlayer.front();
  cFlowCmd arrange = MakeCmd(38);
  arrange.m_cCmdSet = 1;
  // Commands of set 1 store their kind 15 lower than the character kind, while the arrange's own
  // target stays in character numbering: it names 35, and the sound command below stores 20.
  arrange.m_cKind = 38 - 15;
  arrange.m_vParam = {35, 0, VALOP_SET, 2, 4};
  DoArrange(&player, arrange);
  ASSERT_EQ(player.m_lstArrange.size(), 1u);
  GameRecords().recDatabase.m_vSound.resize(30);
  // The variable is set after the entry was queued, so the 21 expected below shows that its value
  // is read when the entry is applied.
  player.m_vVar.At(4) = 21;
  cFlowCmd sound = MakeCmd(35);
  sound.m_cCmdSet = 1;
  sound.m_cKind = 35 - 15;
  ApplyObjArranges(stage.world, sound, &player);
  EXPECT_EQ(sound.m_vParam[0], 21);
}

}  // namespace
