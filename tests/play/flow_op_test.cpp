// The flow operation command on the flows of its object and of a target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow_fixture.h"
#include "gamedata/flow.h"
#include "play/flow/flow_run.h"
#include "play/objects/chara.h"
#include "play/objects/object_cmds.h"
#include "play/world/stage_world.h"

namespace {

class FlowOpTest : public FlowTest {
 protected:
  // A character with four flows of operation numbers 1, 2, 2, 3, each of one long wait; all run.
  cChara& Make() {
    std::vector<cFlow> flows;
    for (int number : {1, 2, 2, 3}) {
      flows.push_back(MakeFlow(TRIGGER_NONE, {MakeCmd(1, 0, 100)}));
      flows.back().m_cFlowNum = static_cast<std::int8_t>(number);
    }
    cChara& c = AddFlowChara(flows);
    stage.world.m_lpCurChara = &c;
    for (cFlowRun& run : c.m_vFlowRun) run.Start(stage.world);
    return c;
  }
  // Runs the command as flow `current` of obj runs it: params op, which, id, subject, store.
  std::int32_t* Run(cChara& obj, int current, std::vector<std::int32_t> params) {
    cmd = MakeCmd(16);
    cmd.m_vParam = params;
    cFlowCmdRun run;
    run.m_lpCmd = &cmd;
    cFlowRun& flow = obj.m_vFlowRun.At(current);
    flowVal = &flow.m_nFA;
    flowVal[0] = flowVal[1] = 0;
    stage.world.m_lpCurChara = &obj;
    stage.world.m_lpCurFlow = &flow;
    stage.world.m_lpFlowVal = flowVal;
    ExecFlowOp(&obj, &run);
    return flowVal;
  }
  // Per flow: r running, p paused, d marked for deletion, b broken off, '-' none of these.
  static std::string States(const cChara& c) {
    std::string s;
    for (const cFlowRun& f : c.m_vFlowRun) {
      std::string one;
      if (f.m_bRun) one += 'r';
      if (f.m_bPause) one += 'p';
      if (f.m_bDelete) one += 'd';
      if (f.m_bBreak) one += 'b';
      s += (one.empty() ? "-" : one) + " ";
    }
    return s;
  }
  cFlowCmd cmd;
  std::int32_t* flowVal = nullptr;
};

TEST_F(FlowOpTest, OperationsOnTheChosenFlowsOfTheObject) {
  struct CASE {
    const char* name;
    std::vector<std::int32_t> params;  // op, which, id, subject, store
    const char* states;                // flow 1 is the one running the command
  };
  const CASE cases[] = {
      {"end this flow", {1, 0, 0, 0, 1}, "r b r r "},
      {"restart this flow", {0, 0, 0, 0, 1}, "r rb r r "},
      {"end every other flow", {1, 1, 0, 0, 1}, "b r b b "},
      {"pause by number", {2, 2, 2, 0, 1}, "r rpb rpb r "},
      {"delete by number marks them", {4, 2, 2, 0, 1}, "r rdb rdb r "},
      {"stop for good by number", {5, 2, 3, 0, 1}, "r r r rb "},
      {"an unknown operation does nothing", {9, 2, 2, 0, 1}, "r r r r "},
  };
  for (const CASE& c : cases) {
    cChara& obj = Make();
    const std::int32_t* fv = Run(obj, 1, c.params);
    EXPECT_EQ(States(obj), c.states) << c.name;
    EXPECT_EQ(fv[0], 1) << c.name;
  }
}

TEST_F(FlowOpTest, ResumeUndoesAPauseWithoutBreakingOff) {
  cChara& obj = Make();
  Run(obj, 0, {2, 2, 2, 0, 0});
  for (cFlowRun& f : obj.m_vFlowRun) f.m_bBreak = 0;
  Run(obj, 0, {3, 2, 2, 0, 0});
  EXPECT_EQ(States(obj), "r r r r ");
  EXPECT_EQ(flowVal[0], 0) << "nothing stored without the store parameter";
}

TEST_F(FlowOpTest, DeletingByNumberOnATargetRemovesEveryMatchingFlowAtOnce) {
  cChara& target = Make();
  cChara& obj = Make();
  obj.SetTarget(0, &target, 0);
  Run(obj, 0, {4, 2, 2, 1, 1});
  ASSERT_EQ(target.m_vFlowRun.size(), 2u);
  EXPECT_EQ(target.m_vFlowRun[0].m_lpFlow->m_cFlowNum, 1);
  EXPECT_EQ(target.m_vFlowRun[1].m_lpFlow->m_cFlowNum, 3);
  EXPECT_EQ(States(obj), "r r r r ");
  EXPECT_EQ(flowVal[0], 1);
}

TEST_F(FlowOpTest, AnEmptyTargetSlotOrFailedConditionsStoreNotDone) {
  cChara& obj = Make();
  Run(obj, 0, {1, 2, 2, 2, 1});
  EXPECT_EQ(flowVal[0], 2);
  EXPECT_EQ(States(obj), "r r r r ");

  cmd = MakeCmd(16);
  cFlowCmd conditioned = MakeCmd(16);
  conditioned.m_vParam = {1, 0, 0, 0, 1};
  NewCondListPart(conditioned.m_spCondList);
  conditioned.m_spCondList->m_bUse = 1;
  conditioned.m_spCondList->m_cMode = 1;  // at least one of none: never holds
  cFlowCmdRun run;
  run.m_lpCmd = &conditioned;
  stage.world.m_lpCurFlow = &obj.m_vFlowRun.At(0);
  stage.world.m_lpFlowVal = &obj.m_vFlowRun.At(0).m_nFA;
  ExecFlowOp(&obj, &run);
  EXPECT_EQ(obj.m_vFlowRun.At(0).m_nFA, 2);
  EXPECT_EQ(States(obj), "r r r r ");
}

}  // namespace
