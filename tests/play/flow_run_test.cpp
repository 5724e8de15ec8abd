// The tick model of flows: which command instances run in which tick and when a flow ends, the
// message hold between messages, flows that run through before the stage starts, stopping, and the
// durations worked out from a move's distance.
#include <gtest/gtest.h>

#include <climits>

#include "flow_fixture.h"
#include "gamedata/game_records.h"
#include "play/flow/flow_run.h"
#include "play/objects/chara.h"
#include "play/world/stage_world.h"
#include "stage_world_access.h"

namespace {

struct CMDTICKS {
  int kind;
  int noWait;
  int ticks;
};

struct TICKCASE {
  const char* name;
  std::vector<CMDTICKS> cmds;
  const char* trace;  // per tick the instances that ran (a = the first command)
  int endTick;
};

class FlowRunTest : public FlowTest {
 protected:
  // A character with one flow of these commands, each instance given its ticks.
  cFlowRun& FlowOf(const std::vector<CMDTICKS>& cmds, int trigger = TRIGGER_NONE) {
    std::vector<cFlowCmd> list;
    for (const CMDTICKS& c : cmds) list.push_back(MakeCmd(c.kind, c.noWait));
    chara = &AddFlowChara({MakeFlow(trigger, list)});
    cFlowRun& run = chara->m_vFlowRun.At(0);
    for (std::size_t i = 0; i < cmds.size(); ++i) run.m_vCmdRun[i].m_nTime = cmds[i].ticks;
    return run;
  }
  void Start(cFlowRun& run) {
    stage.world.m_lpCurChara = chara;
    run.Start(StageWorld());
    ClearFlowContext(StageWorld());
  }
  // Ticks until the flow ends (0 when it runs past the limit).
  int RunToEnd(cFlowRun& run, int limit = 100) {
    for (int tick = 1; tick <= limit; ++tick) {
      rec.nTick = tick;
      chara->RunFlows(0, 0);
      if (!run.m_bRun) return tick;
    }
    return 0;
  }
  cRecordingExecutors rec;
  cChara* chara = nullptr;
};

TEST_F(FlowRunTest, TicksOfNoWaitAndHoldingCommands) {
  const TICKCASE cases[] = {
      {"all no-wait: the last in list order ends the flow", {{1, 1, 3}, {1, 1, 1}, {1, 1, 2}}, "1:abc 2:ac", 2},
      {"a holding command of 1 tick: the next starts in the next tick", {{1, 0, 1}, {1, 0, 2}}, "1:a 2:b 3:b", 3},
      {"0 or fewer ticks still run once", {{1, 0, 0}, {1, 0, -5}, {1, 1, 0}}, "1:a 2:b 3:c", 3},
      {"a no-wait command runs beside the holding commands after it",
       {{1, 1, 3}, {1, 0, 2}, {1, 0, 1}},
       "1:ab 2:ab 3:ac",
       3},
      {"no-wait after a holding command starts with the next one",
       {{1, 0, 1}, {1, 1, 2}, {1, 0, 2}},
       "1:a 2:bc 3:bc",
       3},
  };
  for (const TICKCASE& c : cases) {
    SCOPED_TRACE(c.name);
    rec.vRuns.clear();
    cFlowRun& run = FlowOf(c.cmds);
    Start(run);
    EXPECT_EQ(RunToEnd(run), c.endTick);
    EXPECT_EQ(rec.Trace(), c.trace);
  }
}

TEST_F(FlowRunTest, AHoldingMessageKeepsTheWindowForTheNextMessageOnly) {
  struct MSGCASE {
    const char* name;
    std::vector<CMDTICKS> cmds;
    std::vector<int> holdSeen;  // m_bMsgHold as each message runs
  };
  const MSGCASE cases[] = {
      {"two messages", {{19, 0, 1}, {19, 0, 1}}, {0, 1}},
      {"a holding wait between them clears it", {{19, 0, 1}, {1, 0, 1}, {19, 0, 1}}, {0, 0}},
      {"a no-wait command between them keeps it", {{19, 0, 1}, {1, 1, 1}, {19, 0, 1}}, {0, 1}},
  };
  for (const MSGCASE& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> seen;
    rec.OnKind(19, [&](cCharaBase*, cFlowCmdRun*) { seen.push_back(StageWorld().m_lpCurFlow->m_bMsgHold); });
    cFlowRun& run = FlowOf(c.cmds);
    Start(run);
    RunToEnd(run);
    EXPECT_EQ(seen, c.holdSeen);
  }
  // A message that asks for its window to close (parameter 6 set) leaves nothing held.
  std::vector<int> seen;
  rec.OnKind(19, [&](cCharaBase*, cFlowCmdRun*) { seen.push_back(StageWorld().m_lpCurFlow->m_bMsgHold); });
  cFlowRun& run = FlowOf({{19, 0, 1}, {19, 0, 1}});
  run.m_vCmdRun[0].m_lpCmd->m_vParam[6] = 1;
  Start(run);
  RunToEnd(run);
  EXPECT_EQ(seen, (std::vector<int>{0, 0}));
}

TEST_F(FlowRunTest, BeforeStageStartRunsOnlyNoWaitKindsFrom16OnceEach) {
  // a move, b flow operation, c holding status operation, d a no-wait one of 2 ticks, e a shot.
  cFlowRun& run = FlowOf({{2, 1, 1}, {16, 1, 1}, {22, 0, 1}, {22, 1, 2}, {11, 1, 1}}, TRIGGER_BEFORE_START);
  chara->RaiseTrigger(TRIGGER_BEFORE_START);
  EXPECT_EQ(rec.Trace(), "1:bd");
  EXPECT_EQ(run.m_bRun, 0);
  EXPECT_EQ(stage.world.m_lpCurChara, nullptr);
}

TEST_F(FlowRunTest, StopAndStopForeverAndTheFlowIDs) {
  cFlowRun& run = FlowOf({{1, 0, 5}});
  const_cast<cFlow*>(run.m_lpFlow)->m_cFlowID = 3;
  run.Stop(chara->World(), chara);  // not running: no ID ends
  EXPECT_EQ(chara->m_vFlowIDEnd[3], 0);
  EXPECT_EQ(chara->m_bFlowIDEnd, 0);

  Start(run);
  RunToEnd(run, 2);
  run.StopForever(chara);
  EXPECT_EQ(run.m_bRun, 1);  // stays set; the flow is never stepped again
  EXPECT_EQ(chara->m_vFlowIDEnd[3], 1);
  EXPECT_EQ(run.m_vCmdRun[0].m_nRest, 0);
  rec.vRuns.clear();
  EXPECT_EQ(RunToEnd(run, 20), 0);
  EXPECT_EQ(rec.Trace(), "");
  chara->m_CharaDef.m_vFlow[0].m_cTrigger = TRIGGER_ALWAYS;
  chara->ResetFlowTriggers();
  chara->RaiseTrigger(TRIGGER_ALWAYS);
  EXPECT_EQ(rec.Trace(), "");
}

TEST_F(FlowRunTest, AWaitOfHalfASecondHolds30NTicks) {
  for (int n : {1, 3}) {
    SCOPED_TRACE(n);
    cTinyStage sub(std::vector<std::string>(5, std::string(5, '.')), n);
    std::vector<cFlowCmd> cmds = {MakeCmd(1, 0, 5)};
    cChara& c = sub.AddChara(1, 1, DefWithFlows({MakeFlow(TRIGGER_NONE, cmds)}));
    EXPECT_EQ(StartAndRunToEnd(c, c.m_vFlowRun.At(0)), 30 * n);
  }
}

class MoveTimeTest : public FlowTest {
 protected:
  // A straight move to the right at speed (tenths of a pixel per frame) over a distance in
  // pixels, by time mode.
  cFlowRun& MoveFlow(int mode, int speed, int distance, int tenths) {
    cFlowCmd c = MakeCmd(2, 0, tenths);
    c.m_spMove.emplace();
    c.m_spMove->m_cDirection = 3;
    c.m_spMove->m_cTimeMode = static_cast<std::int8_t>(mode);
    c.m_spMove->m_nSpeed = static_cast<std::int16_t>(speed);
    c.m_spMove->m_nDistance = static_cast<std::int16_t>(distance);
    c.m_spMove->m_cDistUnit = 1;
    chara = &AddFlowChara({MakeFlow(TRIGGER_NONE, {c})});
    stage.world.m_lpCurChara = chara;
    chara->m_vFlowRun.At(0).Start(StageWorld());
    ClearFlowContext(StageWorld());
    return chara->m_vFlowRun.At(0);
  }
  cChara* chara = nullptr;
};

TEST_F(MoveTimeTest, ASpeedZeroMoveOverADistanceNeverEndsByItself) {
  for (int distance : {64, 0}) {  // 64 / 0 is infinite, 0 / 0 not a number
    SCOPED_TRACE(distance);
    cFlowRun& run = MoveFlow(2, 0, distance, 0);
    EXPECT_EQ(run.m_vCmdRun[0].m_bUnbounded, 1);
    for (int tick = 0; tick < 5000; ++tick) chara->RunFlows(0, 0);
    EXPECT_EQ(run.m_bRun, 1);
    run.Stop(chara->World(), chara);
    EXPECT_EQ(run.m_bRun, 0);
  }
}

TEST_F(MoveTimeTest, SpeedAndDistanceGiveTheTicks) {
  // 10 tenths per frame at N = 1 is one pixel per tick: 64 pixels take 64 ticks.
  cFlowRun& run = MoveFlow(2, 10, 64, 0);
  EXPECT_EQ(run.m_vCmdRun[0].m_nTime, 64);
  // Backwards the time is made positive unless the older rule keeps it negative.
  EXPECT_EQ(MoveFlow(2, -10, 64, 0).m_vCmdRun[0].m_nTime, 64);
  GameRecords().recSystem.m_bRule695 = 1;
  EXPECT_EQ(MoveFlow(2, -10, 64, 0).m_vCmdRun[0].m_nTime, -64);
}

TEST_F(MoveTimeTest, ATimeAndDistanceMoveWithoutTimeCoversTheDistanceInItsOneTick) {
  cFlowRun& run = MoveFlow(1, 10, 64, 0);
  EXPECT_EQ(run.m_vCmdRun[0].m_dSpeed, 64.0);
  chara->m_dSpeedX = 0;
  chara->RunFlows(0, 0);
  EXPECT_EQ(run.m_bRun, 0);
  EXPECT_EQ(chara->m_dSpeedX, 64.0);
  // With time: 64 pixels in 0.4 s (24 ticks).
  EXPECT_DOUBLE_EQ(MoveFlow(1, 10, 64, 4).m_vCmdRun[0].m_dSpeed, 64.0 / 24);
}

class TenSubStepFlowTest : public FlowTest {
 protected:
  TenSubStepFlowTest() : FlowTest(10) {}
};

TEST_F(TenSubStepFlowTest, ACommandTimePastTheIntRangeIsHeldAtItsEnd) {
  cFlowCmd longest = MakeCmd(1, 0, 32767);
  longest.m_nTimeStep = 32767;
  cFlowCmd shortest = MakeCmd(1, 0, 32767);
  shortest.m_nTimeStep = -32768;
  cChara& clone = StageWorld().NewChara();
  clone.Init(1, DefWithFlows({MakeFlow(TRIGGER_NONE, {longest, shortest})}), nullptr, 48, 48, 32767, nullptr);
  EXPECT_EQ(clone.m_vFlowRun.At(0).m_vCmdRun[0].m_nTime, INT_MAX);
  EXPECT_EQ(clone.m_vFlowRun.At(0).m_vCmdRun[1].m_nTime, INT_MIN);
}

TEST_F(FlowTest, AKindOutsideTheTableTakesItsTimeAndIsReportedOnce) {
  cReportCapture report;
  std::vector<cFlowCmd> cmds = {MakeCmd(1, 0, 1), MakeCmd(1, 0, 1)};
  cmds[0].m_cKind = 77;
  cmds[1].m_cKind = -3;
  cChara& c = AddFlowChara({MakeFlow(TRIGGER_NONE, cmds)});
  EXPECT_EQ(report.vLines.size(), 2u);
  EXPECT_EQ(StartAndRunToEnd(c, c.m_vFlowRun.At(0)), 12);
  EXPECT_EQ(report.vLines.size(), 2u);
}

}  // namespace
