#include <gtest/gtest.h>

#include <cstdint>

#include "gamedata/cond.h"
#include "gamedata/gamedata_state.h"
#include "gamedata/stage_data.h"
#include "play/stage/conditions.h"
#include "flow_fixture.h"

namespace {

class ObjectCondTest : public FlowTest {
 protected:
  ObjectCondTest() : me(stage.AddChara(3, 3)), other(stage.AddChara(8, 3)) {
    me.SetTarget(0, &other, 0);
    me.SetTarget(1, nullptr, 0);
  }
  // kind, subject, item (or colour), comparison, the kind-5 number.
  static cCond Cond(int kind, int subject, int item, int compare, int value = 0) {
    cCond c;
    c.m_cKind = static_cast<std::int8_t>(kind);
    c.m_cLeftObject = static_cast<std::int8_t>(subject);
    c.m_cLeftStatus = static_cast<std::int8_t>(item);
    c.m_cCompare = static_cast<std::int8_t>(compare);
    c.m_nVarIndex = static_cast<std::int16_t>(value);
    return c;
  }
  // A distance condition: subject, mode, half blocks, extra pixels, comparison.
  static cCond Distance(int subject, int mode, int halfBlocks, int pixels, int compare = 0) {
    cCond c = Cond(COND_DISTANCE, subject, 0, compare);
    c.m_cDistMode = static_cast<std::int8_t>(mode);
    c.m_nValue = halfBlocks;
    c.m_nRightVarIndex = static_cast<std::int16_t>(pixels);
    return c;
  }
  int Check(const cCond& c) { return CheckCond(c, &me, nullptr); }

  cChara& me;
  cChara& other;
};

TEST_F(ObjectCondTest, StateValuesOfTheObjectTargetsAndStage) {
  recStageFile.m_bAutoScrollY = 1;
  EXPECT_EQ(Check(Cond(COND_STATUS2, 5, 1, 0, 1)), 1);
  EXPECT_EQ(Check(Cond(COND_STATUS2, 5, 2, 0, 0)), 0);  // no third stage setting
  me.m_CharaDef.m_cGiant = 3;
  EXPECT_EQ(Check(Cond(COND_STATUS2, 0, 5, 2, 2)), 1);
  for (int op = 0; op < 8; ++op) EXPECT_EQ(Check(Cond(COND_STATUS2, 0, 0, op, 0)), 0) << op;
  other.m_CharaDef.m_bTransparent = 1;
  EXPECT_EQ(Check(Cond(COND_STATUS2, 1, 1, 0, 1)), 1);
  EXPECT_EQ(Check(Cond(COND_STATUS2, 2, 1, 1, 5)), 0);  // empty slot
  me.SetFacingFixed(0);
  EXPECT_EQ(Check(Cond(COND_STATUS2, 0, 2, 0, 1)), 0);
  me.SetFacingFixed(1);
  EXPECT_EQ(Check(Cond(COND_STATUS2, 0, 2, 0, 1)), 1);  // fixed facing
}

TEST_F(ObjectCondTest, YesNoStates) {
  EXPECT_EQ(Check(Cond(COND_STATUS3, 2, 4, 0)), 0);  // exists: slot 1 is empty
  EXPECT_EQ(Check(Cond(COND_STATUS3, 2, 4, 1)), 1);
  EXPECT_EQ(Check(Cond(COND_STATUS3, 2, 0, 0)), 0);  // facing left of nobody, either way
  EXPECT_EQ(Check(Cond(COND_STATUS3, 2, 0, 1)), 0);
  EXPECT_EQ(Check(Cond(COND_STATUS3, 1, 4, 0)), 1);
  other.m_bDead = 1;
  EXPECT_EQ(Check(Cond(COND_STATUS3, 1, 4, 0)), 0);
  me.m_nDir = 1;
  EXPECT_EQ(Check(Cond(COND_STATUS3, 0, 1, 0)), 1);
  EXPECT_EQ(Check(Cond(COND_STATUS3, 0, 0, 1)), 1);
  me.m_CharaDef.m_cFly = 1;
  EXPECT_EQ(Check(Cond(COND_STATUS3, 0, 2, 0)), 0);
  EXPECT_EQ(Check(Cond(COND_STATUS3, 0, 2, 1)), 1);
  me.m_CharaDef.m_cFly = 0;
  me.m_bAirborne = 1;
  me.m_bRiding = 1;
  EXPECT_EQ(Check(Cond(COND_STATUS3, 0, 2, 0)), 1);  // riding a block character in the air
  me.m_bRiding = 0;
  EXPECT_EQ(Check(Cond(COND_STATUS3, 0, 2, 0)), 0);
}

TEST_F(ObjectCondTest, DistancesAlongAnAxisAndInACircle) {
  // The target stands 5 cells (160 pixels) to the right; the boxes are 32 wide.
  EXPECT_EQ(Check(Distance(1, 0, 9, 0)), 1);
  EXPECT_EQ(Check(Distance(1, 0, 2, 4)), 0);
  EXPECT_EQ(Check(Distance(1, 0, 2, 4, 1)), 1);
  // In front: only toward the facing.
  me.m_nDir = 1;
  EXPECT_EQ(Check(Distance(1, 1, 9, 0)), 1);
  me.m_nDir = 0;
  EXPECT_EQ(Check(Distance(1, 1, 9, 0)), 0);
  EXPECT_EQ(Check(Distance(1, 2, 9, 0)), 1);
  // An empty slot is false whether within or outside is asked.
  EXPECT_EQ(Check(Distance(2, 0, 99, 0, 0)), 0);
  EXPECT_EQ(Check(Distance(2, 0, 99, 0, 1)), 0);
  // Circle: centres 30 and 40 pixels apart are 50 apart.
  other.m_dX = me.m_dX + 30;
  other.m_dY = me.m_dY + 40;
  EXPECT_EQ(Check(Distance(1, 6, 3, 2)), 1);
  EXPECT_EQ(Check(Distance(1, 6, 3, 1)), 0);
  EXPECT_EQ(Check(Distance(1, 9, 99, 0)), 0);
}

}  // namespace
