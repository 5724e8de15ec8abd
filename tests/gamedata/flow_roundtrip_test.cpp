// A hand-written flow file loads and saves back to the same bytes; copies are independent.
#include "flow_fixtures.h"
#include "gamedata/flow.h"

namespace {

class FlowRoundTripTest : public FlowDataTest {
 protected:
  // A function that returns a value cannot use ASSERT_EQ, so a failed load is recorded by
  // EXPECT_EQ and the flow is returned anyway. The tests then go on with whatever it holds.
  cFlow LoadFixture() {
    cFlow flow;
    EXPECT_EQ(LoadBlock(flow, 996, fixture), 1);
    return flow;
  }
  RawBytes fixture = FixtureFlowBlock();
};

TEST_F(FlowRoundTripTest, LoadsEveryPart) {
  cFlow flow = LoadFixture();
  EXPECT_EQ(flow.m_cTrigger, TRIGGER_HIT_BY_SHOT);
  EXPECT_EQ(flow.m_cPartnerSlot, 2);
  EXPECT_EQ(flow.m_cKeyFrames, 5);
  ASSERT_EQ(flow.m_vCond.size(), 2u);
  EXPECT_EQ(flow.m_vCond[0].m_nValue, -7);
  EXPECT_EQ(flow.m_vCond[0].m_cRightFlowVar, 2);
  EXPECT_EQ(flow.m_vCond[1].m_nValue, 100000);
  ASSERT_EQ(flow.m_vKeyCond.size(), 1u);
  EXPECT_EQ(flow.m_vKeyCond[0].m_vKeyState.size(), 19u);
  EXPECT_EQ(flow.m_vKeyCond[0].m_vKeyState[11], KEYSTATE_RELEASED);
  EXPECT_EQ(flow.m_vKeyCond[0].m_nMaxFrames, 20);
  ASSERT_EQ(flow.m_vCmd.size(), 5u);
  EXPECT_EQ(flow.m_vCmd[0].m_spMove->m_nSpeed, 25);
  EXPECT_EQ(flow.m_vCmd[0].m_spMove->m_dTurnFactor, 1.5);
  EXPECT_EQ(flow.m_vCmd[0].m_nSound, 4);
  EXPECT_EQ(flow.m_vCmd[1].m_spShot->m_nPower, 250);
  EXPECT_EQ(flow.m_vCmd[1].m_spShot->m_cShooterTriggerArg, 5);
  EXPECT_EQ(flow.m_vCmd[2].m_spCondList->m_cMode, 1);
  ASSERT_EQ(flow.m_vCmd[2].m_spCondList->m_vCond.size(), 1u);
  EXPECT_EQ(flow.m_vCmd[3].m_strCode, "x = x + 1");
  ASSERT_EQ(flow.m_vCmd[4].m_vFlow.size(), 1u);
  EXPECT_EQ(flow.m_vCmd[4].m_vFlow[0].m_vCmd.at(0).m_nTime, 30);
}

// Neither side includes the version word: LoadBlock adds it only for loading, and Save does not
// write it.
TEST_F(FlowRoundTripTest, SavesTheBytesItWasLoadedFrom) {
  cFlow flow = LoadFixture();
  EXPECT_EQ(SavedBytes(flow), fixture.Get());
}

TEST_F(FlowRoundTripTest, SavedCommandWithoutPartsWritesThreeZeroFlags) {
  cFlowCmd wait;
  wait.m_cKind = 1;
  std::vector<std::uint8_t> bytes = SavedBytes(wait);
  RawBytes expect;
  RawBlock(expect, 996, kCmdLayout, {{CMD_KIND, 1}, {CMD_ACTIVE, 1}}, {""});
  // After the three part flags come two empty list counts, for the nested flows and the
  // parameters, hence five zeros.
  expect.I32(0).I32(0).I32(0).I32(0).I32(0);
  EXPECT_EQ(bytes, expect.Get());
}

TEST_F(FlowRoundTripTest, ChangedCopyLeavesItsSourceAsItWas) {
  cFlow source = LoadFixture();
  cFlow copy = source;
  EXPECT_EQ(SavedBytes(copy), fixture.Get());

  // The edits reach into each list and each separately held part. A copy that shared one of them
  // with its source would change the source's saved bytes too.
  copy.m_vCond[0].m_nValue = 1;
  copy.m_vKeyCond[0].m_vKeyState[1] = 0;
  copy.m_vCmd[0].m_spMove->m_nSpeed = 99;
  copy.m_vCmd[1].m_spShot->m_nGraphic = 1;
  copy.m_vCmd[2].m_spCondList->m_vCond[0].m_nValue = 5;
  copy.m_vCmd[4].m_vFlow[0].m_vCmd[0].m_nTime = 1;
  copy.m_vCmd[3].m_strCode = "y";
  EXPECT_NE(SavedBytes(copy), fixture.Get());
  EXPECT_EQ(SavedBytes(source), fixture.Get());

  // The same through the named copy operations, and from the copy back.
  std::vector<cFlow> flows{source};
  std::vector<cFlow> assigned;
  AssignFlowVector(assigned, flows);
  // Removing a part, unlike editing it, tests that the assigned vector holds its own pointer;
  // flows[0] must still save its shot.
  assigned[0].m_vCmd[1].m_spShot.reset();
  cFlowCmd cmd(source.m_vCmd[2]);
  cmd.m_spCondList->m_bUse = 0;
  EXPECT_EQ(SavedBytes(flows[0]), fixture.Get());
  EXPECT_EQ(SavedBytes(source), fixture.Get());
}

TEST_F(FlowRoundTripTest, CopyOfAnOldFileSavesAsItsSourceSaves) {
  cFlowCmd old;
  // The two records are compared with each other and not with the file, because version 513 stores
  // fewer fields than the current layout and has no condition list flag.
  ASSERT_EQ(LoadBlock(old, 513, CmdBlock(513, RawCmd(0, 5).Move(MoveBlock(513, {{MOVE_ANGLE, 45}})))), 1);
  cFlowCmd copy;
  copy.Assign(old);
  EXPECT_EQ(SavedBytes(copy), SavedBytes(old));
}

}  // namespace
