#include "gamedata/game_records.h"
#include "play/objects/status_ops.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gamedata/cond.h"
#include "gamedata/flow_cmd.h"
#include "gamedata/save_data.h"
#include "play/objects/conditions.h"
#include "play/objects/status_access.h"
#include "play/world/play_math.h"
#include "flow_fixture.h"

namespace {

// The running character with one target (slot 0; slot 1 empty) and a flow-variable pair.
class StatusTest : public FlowTest {
 protected:
  StatusTest() : me(stage.AddChara(3, 3)), other(stage.AddChara(8, 3)) {
    me.SetTarget(0, &other, 0);
    me.SetTarget(1, nullptr, 0);
    stage.world.m_lpFlowVal = pair;
  }

  // A status condition on a status of the running object (or system) against a constant.
  static cCond StatusCond(int object, int status, int compare, std::int32_t value, int calcMode = 0) {
    cCond c;
    c.m_cKind = COND_STATUS;
    c.m_cLeftType = 0;
    c.m_cLeftObject = static_cast<std::int8_t>(object);
    c.m_cLeftStatus = static_cast<std::int8_t>(status);
    c.m_cCompare = static_cast<std::int8_t>(compare);
    c.m_nValue = value;
    c.m_cCalcMode = static_cast<std::int8_t>(calcMode);
    return c;
  }
  // A status operation on a status of an object: choice, status, operator, constant, results
  // stored.
  static cFlowCmd StatusOp(int choice, int status, int op, std::int32_t value) {
    cFlowCmd cmd = MakeCmd(22);
    cmd.m_vParam.assign(25, 0);
    cmd.m_vParam[3] = choice;
    cmd.m_vParam[4] = status;
    cmd.m_vParam[6] = op;
    cmd.m_vParam[8] = value;
    cmd.m_vParam[24] = 1;
    return cmd;
  }
  int Check(const cCond& c) { return CheckCond(stage.world, c, &me, pair); }

  std::int32_t pair[2] = {0, 0};
  cChara& me;
  cChara& other;
};

TEST_F(StatusTest, PercentConditionsCompareWithThePercentOfTheMaximum) {
  me.m_CharaDef.m_nMaxHp = 200;
  me.m_nHp = 50;
  EXPECT_EQ(Check(StatusCond(0, STATUS_HP, 2, 30, 1)), 0);  // 50 >= 60
  EXPECT_EQ(Check(StatusCond(0, STATUS_HP, 2, 25, 1)), 1);  // 50 >= 50
  // Calculation mode 2 is a percent of the maximum as well.
  EXPECT_EQ(Check(StatusCond(0, STATUS_HP, 2, 30, 2)), 0);
  // A variable has no maximum: the percent is 0.
  me.m_vVar.At(2) = 0;
  cCond var = StatusCond(0, STATUS_VAR, 0, 77, 1);
  var.m_nVarIndex = 2;
  EXPECT_EQ(Check(var), 1);
}

TEST_F(StatusTest, ConditionsCompareAtTheStatusWidthAndFailWithoutTheirObject) {
  me.m_CharaDef.m_cImpact = 4;
  EXPECT_EQ(Check(StatusCond(0, STATUS_IMPACT, 0, 256 + 4)), 1);  // the constant at 8 bits
  EXPECT_EQ(Check(StatusCond(2, STATUS_HP, 3, 999999)), 0);       // slot 1 is empty
  EXPECT_EQ(Check(StatusCond(0, STATUS_SIGHT, 3, 999)), 0);       // no player operates it
  EXPECT_EQ(Check(StatusCond(0, 99, 3, 999)), 0);
  cCond flow = StatusCond(0, 0, 0, 5);
  flow.m_cLeftType = 2;
  flow.m_cLeftFlowVar = 2;
  pair[1] = 5;
  EXPECT_EQ(Check(flow), 1);
  EXPECT_EQ(CheckCond(stage.world, flow, &me, nullptr), 0);
  // Divisibility: -7 by 7; by 0 always divisible, never not divisible.
  me.m_vVar.At(1) = -7;
  cCond div = StatusCond(0, STATUS_VAR, 6, 7);
  div.m_nVarIndex = 1;
  EXPECT_EQ(Check(div), 1);
  div.m_nValue = 0;
  EXPECT_EQ(Check(div), 1);
  div.m_cCompare = 7;
  EXPECT_EQ(Check(div), 0);
}

TEST_F(StatusTest, UnlimitedLivesReadAsAHundredAndCannotBeChanged) {
  GameRecords().recSave.m_nLives = kUnlimitedLives;
  EXPECT_EQ(Check(StatusCond(kChoiceSystem, SYS_LIVES, 0, 100)), 1);
  GameRecords().recSystem.m_bRule819 = 1;
  EXPECT_EQ(Check(StatusCond(kChoiceSystem, SYS_LIVES, 0, 0)), 0);
  pair[0] = pair[1] = 9;
  DoStatusOp(stage.world, &me, StatusOp(kChoiceSystem, SYS_LIVES, VALOP_ADD, 1), pair);
  EXPECT_EQ(pair[0], 2);
  EXPECT_EQ(pair[1], 0);
  EXPECT_EQ(GameRecords().recSave.m_nLives, kUnlimitedLives);
  GameRecords().recSave.m_nLives = 3;
}

TEST_F(StatusTest, OperationsApplyAtTheStatusWidthAndReportTheChange) {
  me.m_CharaDef.m_cImpact = 15;
  DoStatusOp(stage.world, &me, StatusOp(0, STATUS_IMPACT, VALOP_MUL, 10), pair);
  EXPECT_EQ(me.m_CharaDef.m_cImpact, 20);
  EXPECT_EQ(pair[0], 1);
  EXPECT_EQ(pair[1], 5);
  me.m_CharaDef.m_cImpact = 15;
  DoStatusOp(stage.world, &me, StatusOp(0, STATUS_IMPACT, VALOP_MUL, -10), pair);
  EXPECT_EQ(me.m_CharaDef.m_cImpact, -20);
  me.m_CharaDef.m_nPower = 70;
  DoStatusOp(stage.world, &me, StatusOp(0, STATUS_POWER, VALOP_DIV, 0), pair);
  DoStatusOp(stage.world, &me, StatusOp(0, STATUS_POWER, VALOP_REM, 0), pair);
  EXPECT_EQ(me.m_CharaDef.m_nPower, 70);
  EXPECT_EQ(pair[1], 0);
}

TEST_F(StatusTest, CuttingAnotherObjectsMaximumToZeroKillsIt) {
  other.m_CharaDef.m_nMaxHp = 30;
  other.m_nHp = 30;
  DoStatusOp(stage.world, &me, StatusOp(1, STATUS_MAXHP, VALOP_SET, 0), pair);
  EXPECT_EQ(other.m_nHp, 0);
  EXPECT_EQ(stage.world.m_bDeathCheck, 1);
}

TEST_F(StatusTest, AnEmptyTargetFailsAndStoresOnlyWhenAsked) {
  cFlowCmd cmd = StatusOp(2, STATUS_HP, VALOP_SET, 1);
  pair[0] = pair[1] = 7;
  DoStatusOp(stage.world, &me, cmd, pair);
  EXPECT_EQ(pair[0], 2);
  EXPECT_EQ(pair[1], 0);
  cmd.m_vParam[24] = 0;
  pair[0] = pair[1] = 7;
  DoStatusOp(stage.world, &me, cmd, pair);
  EXPECT_EQ(pair[0], 7);
  EXPECT_EQ(pair[1], 7);
}

// The warp places the object: by the value added, and not at all where the place is off the stage
// (the operation then reports that it was not done).
TEST_F(StatusTest, AddingToTheScreenXWarpsByThatMuch) {
  // The view starts at the stage's top-left corner.
  stage.world.m_ScrollX.m_dPos = stage.world.m_ScrollY.m_dPos = 320.0;
  me.UpdateScreenRect();
  const int x = me.ScreenCentreX(), y = me.ScreenCentreY();
  cFlowCmd cmd = StatusOp(0, STATUS_X, VALOP_ADD, 10);
  cmd.m_vParam[20] = 2;
  DoStatusOp(stage.world, &me, cmd, pair);
  EXPECT_EQ(me.ScreenCentreX(), x + 10);
  EXPECT_EQ(me.ScreenCentreY(), y);
  EXPECT_EQ(pair[0], 1);
  EXPECT_EQ(pair[1], 10);
  cmd.m_vParam[8] = 5000;
  DoStatusOp(stage.world, &me, cmd, pair);
  EXPECT_EQ(pair[0], 2);
  EXPECT_EQ(me.ScreenCentreX(), x + 10);
}

TEST_F(StatusTest, ValueSourcesAndTargets) {
  // Common variable 4 = stage variable 6 percent of its current value.
  GameRecords().recSave.m_vCommonVar.At(4) = 200;
  stage.world.m_vStageVar[6] = 25;
  cFlowCmd cmd = StatusOp(0, 0, VALOP_SET, 0);
  cmd.m_vParam[0] = 1;  // a variable
  cmd.m_vParam[1] = 0;  // common
  cmd.m_vParam[2] = 4;
  cmd.m_vParam[7] = 3;   // from a variable
  cmd.m_vParam[11] = 1;  // stage
  cmd.m_vParam[12] = 6;
  cmd.m_vParam[16] = 1;  // percent
  DoStatusOp(stage.world, &me, cmd, pair);
  EXPECT_EQ(GameRecords().recSave.m_vCommonVar.At(4), 50);
  EXPECT_EQ(pair[1], -150);
  // fB = the target's HP.
  other.m_nHp = 8;
  cFlowCmd flow = StatusOp(0, 0, VALOP_SET, 0);
  flow.m_vParam[0] = 2;
  flow.m_vParam[5] = 2;
  flow.m_vParam[7] = 2;
  flow.m_vParam[13] = 1;
  flow.m_vParam[14] = STATUS_HP;
  flow.m_vParam[24] = 0;
  DoStatusOp(stage.world, &me, flow, pair);
  EXPECT_EQ(pair[1], 8);
}

}  // namespace
