// Flows on objects: loops unrolled, flows added and removed, triggers with their per-frame rules
// (and the older rules of three system switches), the partner slot, the context a nested trigger
// leaves, animation schedules, and a sub-step of an object's flows.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "flow_fixture.h"
#include "gamedata/game_records.h"
#include "gamedata/save_data.h"
#include "play/flow/flow_run.h"
#include "play/objects/chara.h"
#include "play/world/db_tables.h"
#include "play/world/play_state.h"
#include "play/world/stage_world.h"

namespace {

// A command named by a letter (a wait whose time is the letter's number) and a loop command.
cFlowCmd Named(char name) { return MakeCmd(1, 0, name - 'a' + 1); }
cFlowCmd Loop(int repeat, int block, int set = 0) {
  cFlowCmd c = MakeCmd(39);
  c.m_cCmdSet = static_cast<std::int8_t>(set);
  if (set != 0) c.m_cKind = 24;
  c.m_vParam = {repeat, block};
  return c;
}
std::string Names(const std::vector<cFlowCmd>& cmds) {
  std::string s;
  for (const cFlowCmd& c : cmds) s += c.m_cKind == 1 ? static_cast<char>('a' + c.m_nTime - 1) : '?';
  return s;
}

TEST(LoopCmdTest, LoopsUnrollFromTheOutsideIn) {
  struct CASE {
    const char* name;
    std::vector<cFlowCmd> cmds;
    const char* result;
  };
  const CASE cases[] = {
      {"repeat 3 over 2", {Loop(3, 2), Named('a'), Named('b'), Named('c')}, "abababc"},
      {"a block past the end is cut", {Named('a'), Loop(2, 5), Named('b'), Named('c')}, "abcbc"},
      {"repeat 1", {Loop(1, 2), Named('a'), Named('b')}, "ab"},
      {"repeat 0", {Loop(0, 2), Named('a'), Named('b')}, "ab"},
      {"an empty block", {Loop(3, 0), Named('a')}, "a"},
      {"a negative block", {Loop(3, -1), Named('a')}, "a"},
      {"a loop at the end", {Named('a'), Loop(5, 3)}, "a"},
      {"nested", {Loop(2, 3), Loop(2, 1), Named('a'), Named('b')}, "aabaab"},
      {"the item set's loop", {Loop(2, 1, 1), Named('a')}, "aa"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<cFlowCmd> cmds = c.cmds;
    ExpandLoopCmds(cmds);
    EXPECT_EQ(Names(cmds), c.result);
  }
}

TEST(LoopCmdTest, UnrollingStopsAtItsLimitAndReportsTheCut) {
  cReportCapture report;
  std::vector<cFlowCmd> cmds = {Loop(100000, 1), Named('a'), Named('b')};
  ExpandLoopCmds(cmds);
  EXPECT_EQ(cmds.size(), static_cast<std::size_t>(kMaxUnrolledCmds) + 2);
  ASSERT_EQ(report.vLines.size(), 1u);
  EXPECT_NE(report.vLines[0].find(std::to_string(100000 - 1 - kMaxUnrolledCmds)), std::string::npos);

  // Nested repeats multiply; loops that only ever repeat each other never end by themselves.
  for (std::vector<cFlowCmd> nested : {std::vector<cFlowCmd>{Loop(5000, 1), Loop(5000, 1), Named('a')},
                                       std::vector<cFlowCmd>{Loop(2, 1), Loop(2, 1)}}) {
    ExpandLoopCmds(nested);
    EXPECT_LE(nested.size(), static_cast<std::size_t>(kMaxUnrolledCmds) + 1);
  }
  EXPECT_EQ(report.vLines.size(), 3u);
}

class CharaFlowsTest : public FlowTest {
 protected:
  static cFlow Numbered(int number, int trigger = TRIGGER_NONE, int keyHold = 0) {
    cFlow f = MakeFlow(trigger, {MakeCmd(1, 0, 1)});
    f.m_cFlowNum = static_cast<std::int8_t>(number);
    f.m_bKeyHold = static_cast<std::int8_t>(keyHold);
    return f;
  }
  static std::string Numbers(const cCharaBase& c) {
    std::string s;
    for (const cFlowRun& r : c.m_vFlowRun) s += static_cast<char>('0' + r.m_lpFlow->m_cFlowNum);
    return s;
  }
  static bool Bound(const cCharaBase& c) {
    for (std::size_t i = 0; i < c.m_vFlowRun.size(); ++i) {
      const cFlowRun& r = c.m_vFlowRun[i];
      if (r.m_lpFlow != &c.m_CharaDef.m_vFlow[i] || r.m_nIndex != static_cast<int>(i)) return false;
      for (std::size_t j = 0; j < r.m_vCmdRun.size(); ++j)
        if (r.m_vCmdRun[j].m_lpCmd != &c.m_CharaDef.m_vFlow[i].m_vCmd[j]) return false;
    }
    return c.m_vFlowRun.size() == c.m_CharaDef.m_vFlow.size();
  }
};

TEST_F(CharaFlowsTest, FlowsAddedAtAPositionOrAppendedAndRemovedByNumber) {
  cChara& c = AddFlowChara({Numbered(1), Numbered(2)});
  std::vector<cFlow> added = {Numbered(7), Numbered(8, TRIGGER_NONE, 1)};
  EXPECT_EQ(c.AddFlows(added, 1, 1), 2);
  EXPECT_EQ(Numbers(c), "1782");
  EXPECT_TRUE(Bound(c));
  EXPECT_EQ(c.m_vFlowRun[1].m_bKeyEdge, 1);  // edge mode: waits for a fresh press
  EXPECT_EQ(c.m_vFlowRun[2].m_bKeyEdge, 0);
  EXPECT_EQ(c.m_vFlowRun[2].m_nSerial, 3);
  for (int index : {-1, 4, 99}) {
    std::vector<cFlow> more = {Numbered(9)};
    c.AddFlows(more, 1, index);
    EXPECT_EQ(Numbers(c).back(), '9');
  }
  EXPECT_EQ(c.RemoveFlowsByNo(9), 4);
  EXPECT_EQ(Numbers(c), "1782");
  // A change of flow 1 keeps its place.
  const int at = c.RemoveFlowsByNo(1);
  std::vector<cFlow> changed = {Numbered(5)};
  c.AddFlows(changed, 1, at);
  EXPECT_EQ(Numbers(c), "5782");
  EXPECT_TRUE(Bound(c));
  EXPECT_EQ(c.RemoveFlowsByNo(3), -1);
  c.m_lstAnime.emplace_back(1, 1, 0, 0, c.m_vFlowRun[0].m_nSerial);
  c.m_lstAnime.emplace_back(1, 0, 0, 0, -1);
  c.RemoveFlow(0);
  EXPECT_EQ(Numbers(c), "782");
  EXPECT_EQ(c.m_lstAnime.size(), 1u);
  EXPECT_EQ(c.RemoveFlowsByNo(0), 0);
  EXPECT_TRUE(c.m_vFlowRun.empty());
  EXPECT_TRUE(c.m_CharaDef.m_vFlow.empty());
  EXPECT_TRUE(c.m_lstAnime.empty());
}

TEST_F(CharaFlowsTest, ACopyRunsItsOwnFlows) {
  cChara& c = AddFlowChara({Numbered(1), Numbered(2)});
  cChara copy(c);
  EXPECT_TRUE(Bound(copy));
  cChara assigned;
  assigned = c;
  EXPECT_TRUE(Bound(assigned));
  EXPECT_NE(assigned.m_vFlowRun[0].m_lpFlow, c.m_vFlowRun[0].m_lpFlow);
}

TEST_F(CharaFlowsTest, ATriggerRaisedTwiceInAFrameStartsAFlowOnce) {
  cChara& c = AddFlowChara({MakeFlow(11, {MakeCmd(1, 0)})});
  cFlowRun& run = c.m_vFlowRun.At(0);
  run.m_vCmdRun[0].m_nTime = 1;
  c.RaiseTrigger(11);
  EXPECT_EQ(run.m_bRun, 1);
  c.RunFlows(0, 0);
  EXPECT_EQ(run.m_bRun, 0);
  c.RaiseTrigger(11);
  EXPECT_EQ(run.m_bRun, 0);
  c.ResetFlowTriggers();
  c.RaiseTrigger(11);
  EXPECT_EQ(run.m_bRun, 1);
}

TEST_F(CharaFlowsTest, TheOlderTriggerRulesOfTheThreeSwitches) {
  struct CASE {
    int tryOnTrigger, noLimit, beforeConds;
    bool restartsAfterEnding;  // raised while it ran (started in an earlier frame), then again once it ended
    bool startsOnceCondsHold;  // raised while its conditions failed, then again once they held
  };
  const CASE cases[] = {
      {0, 0, 0, true, true}, {1, 0, 0, false, false}, {0, 0, 1, true, false},
      {0, 1, 1, true, true}, {1, 1, 0, true, true},
  };
  cCond needsFlag;
  needsFlag.m_cKind = COND_COMMONVAR;
  needsFlag.m_nVarIndex = 5;
  needsFlag.m_nValue = 1;
  for (const CASE& k : cases) {
    SCOPED_TRACE(testing::Message() << k.tryOnTrigger << k.noLimit << k.beforeConds);
    GameRecords().recSystem.m_bRule744 = k.tryOnTrigger;
    GameRecords().recSystem.m_bRule525 = k.noLimit;
    GameRecords().recSystem.m_bRule861 = k.beforeConds;

    cChara& a = AddFlowChara({MakeFlow(11, {MakeCmd(1, 0)})});
    cFlowRun& ra = a.m_vFlowRun.At(0);
    ra.m_vCmdRun[0].m_nTime = 1;
    a.RaiseTrigger(11);  // an earlier frame
    a.ResetFlowTriggers();
    a.RaiseTrigger(11);  // while it runs
    a.RunFlows(0, 0);    // it ends
    a.RaiseTrigger(11);
    EXPECT_EQ(ra.m_bRun == 1, k.restartsAfterEnding);

    cFlow conditional = MakeFlow(11, {MakeCmd(1, 0)});
    conditional.m_vCond = {needsFlag};
    cChara& b = AddFlowChara({conditional});
    GameRecords().recSave.m_vCommonVar[5] = 0;
    b.RaiseTrigger(11);
    GameRecords().recSave.m_vCommonVar[5] = 1;
    b.RaiseTrigger(11);
    EXPECT_EQ(b.m_vFlowRun.At(0).m_bRun == 1, k.startsOnceCondsHold);
  }
}

TEST_F(CharaFlowsTest, APartnerStaysInItsSlotOnlyWhenTheFlowStarts) {
  cCond needsFlag;
  needsFlag.m_cKind = COND_COMMONVAR;
  needsFlag.m_nVarIndex = 5;
  needsFlag.m_nValue = 1;
  cFlow f = MakeFlow(6, {MakeCmd(1, 0, 1)});
  f.m_bPartnerToTarget = 1;
  f.m_cPartnerSlot = 1;
  f.m_vCond = {needsFlag};
  cChara& c = AddFlowChara({f});
  cChara& old = stage.AddChara(1, 1);
  cChara& partner = stage.AddChara(2, 1);
  c.SetTarget(1, &old, 0);
  c.StartFlowsByTrigger(6, &partner, 0);
  EXPECT_EQ(c.m_vFlowRun.At(0).m_bRun, 0);
  EXPECT_EQ(c.m_vTarget.At(1), &old);
  EXPECT_TRUE(partner.m_vCharaLink.empty());
  EXPECT_EQ(old.m_vCharaLink.size(), 1u);
  GameRecords().recSave.m_vCommonVar[5] = 1;
  c.ResetFlowTriggers();
  c.StartFlowsByTrigger(6, &partner, 0);
  EXPECT_EQ(c.m_vFlowRun.At(0).m_bRun, 1);
  EXPECT_EQ(c.m_vTarget.At(1), &partner);
  EXPECT_TRUE(old.m_vCharaLink.empty());
}

TEST_F(CharaFlowsTest, AnAttackNumberStartsOnlyTheFlowsOfThatNumber) {
  cChara& c = AddFlowChara({Numbered(1, 21), Numbered(2, 21), Numbered(0, 21)});
  c.StartFlowsByTrigger(21, nullptr, 2);
  EXPECT_EQ(c.m_vFlowRun[0].m_bRun, 0);
  EXPECT_EQ(c.m_vFlowRun[1].m_bRun, 1);
  EXPECT_EQ(c.m_vFlowRun[2].m_bRun, 0);
}

TEST_F(CharaFlowsTest, OneAlwaysFlowPerIDAtATime) {
  cFlow always = MakeFlow(TRIGGER_ALWAYS, {MakeCmd(1, 0)});
  always.m_cFlowID = 4;
  cChara& c = AddFlowChara({always, always});
  c.m_vFlowRun[0].m_vCmdRun[0].m_nTime = 1;
  for (int frame = 0; frame < 2; ++frame) {
    c.ResetFlowTriggers();
    SubStep(c);  // the first runs its one tick and ends; its ID keeps the second from starting
    EXPECT_EQ(c.m_vFlowRun[0].m_bStarted, 1);
    EXPECT_EQ(c.m_vFlowRun[1].m_bStarted, 0);
    EXPECT_EQ(c.m_vFlowIDRun[4], 0);  // released at the end of the update
  }
  c.m_vFlowRun[0].m_bStopForever = 1;
  c.ResetFlowTriggers();
  c.RaiseTrigger(TRIGGER_ALWAYS);
  EXPECT_EQ(c.m_vFlowRun[1].m_bRun, 1);
}

// The dispatch makes the object current while it tries its flows, each with its own flow variables,
// and clears the object, flow and command when it returns; the flow variables stay those of the
// last flow it looked at.
TEST_F(CharaFlowsTest, TheDispatchClearsItsContextAndLeavesTheLastFlowVariables) {
  cRecordingExecutors rec;
  cChara& c = AddFlowChara({MakeFlow(11, {MakeCmd(1, 0, 1)}), MakeFlow(12, {MakeCmd(1, 0, 1)})}, 8, 3);
  cFlowRun outer;
  cFlowCmdRun outerCmd;
  std::int32_t outerPair[2] = {0, 0};
  cStageWorld& w = stage.world;
  w.m_lpCurChara = &c;
  w.m_lpCurFlow = &outer;
  w.m_lpFlowVal = outerPair;
  w.m_lpCurCmd = &outerCmd;
  c.RaiseTrigger(11);
  EXPECT_EQ(c.m_vFlowRun[0].m_bRun, 1);
  EXPECT_EQ(w.m_lpCurChara, nullptr);
  EXPECT_EQ(w.m_lpCurFlow, nullptr);
  EXPECT_EQ(w.m_lpCurCmd, nullptr);
  EXPECT_EQ(w.m_lpFlowVal, &c.m_vFlowRun[1].m_nFA);
}

TEST_F(CharaFlowsTest, RunFlowsEndsTheObjectsSubStepWhenItMustGo) {
  cChara& c = AddFlowChara({MakeFlow(TRIGGER_NONE, {MakeCmd(1, 0, 1)}), MakeFlow(TRIGGER_DEATH, {MakeCmd(1, 0, 1)}),
                            MakeFlow(TRIGGER_NONE, {})});
  stage.world.m_lpCurChara = &c;
  for (cFlowRun& r : c.m_vFlowRun) r.Start(stage.world);
  c.m_nHp = 0;
  EXPECT_EQ(c.RunFlows(0, 0), 1);
  EXPECT_EQ(c.m_vFlowRun[1].m_nStepCount, 0);  // it went after the first flow
  EXPECT_EQ(c.RunFlows(1, 0), 0);              // dying: only the death flow runs
  EXPECT_EQ(c.m_vFlowRun[0].m_nStepCount, 1);
  EXPECT_EQ(c.m_vFlowRun[1].m_nStepCount, 1);
  c.m_nHp = 5;
  EXPECT_EQ(c.RunFlows(0, 0), 0);
  EXPECT_EQ(c.m_vFlowRun[2].m_bRun, 0);  // a flow without commands is stopped
  c.m_bVanish = 1;
  EXPECT_EQ(c.RunFlows(0, 0), 0);
  EXPECT_EQ(c.RunFlows(0, 1), 1);
  EXPECT_EQ(stage.world.m_lpCurFlow, nullptr);
  EXPECT_EQ(stage.world.m_lpCurChara, nullptr);

  c.m_vFlowRun[0].m_bDelete = 1;
  c.m_bFlowDelete = 1;
  c.m_vFlowIDRun[3] = c.m_vFlowIDEnd[3] = 1;
  c.m_bFlowIDEnd = 1;
  c.EndFlowFrame();
  EXPECT_EQ(c.m_vFlowRun.size(), 2u);
  EXPECT_EQ(c.m_vFlowRun[0].Trigger(), TRIGGER_DEATH);
  EXPECT_EQ(c.m_vFlowIDRun[3] + c.m_vFlowIDEnd[3] + c.m_bFlowIDEnd, 0);
}

class AnimeScheduleTest : public CharaFlowsTest {
 protected:
  AnimeScheduleTest() {
    // Animation 1: one second (two frames of 5 tenths); animation 2: a frame of 3 tenths, then a
    // locked frame of 2.
    GameRecords().recDatabase.m_vAnime.resize(3);
    GameRecords().recDatabase.m_vAnime[1].m_vFrame.resize(2);
    for (cAnimeFrame& f : GameRecords().recDatabase.m_vAnime[1].m_vFrame) f.m_nTime = 5;
    GameRecords().recDatabase.m_vAnime[2].m_vFrame.resize(2);
    GameRecords().recDatabase.m_vAnime[2].m_vFrame[0].m_nTime = 3;
    GameRecords().recDatabase.m_vAnime[2].m_vFrame[1].m_nTime = 2;
    GameRecords().recDatabase.m_vAnime[2].m_vFrame[1].m_bLock = 1;
    BuildAnimeFrameTable(stage.world.m_Tables.vAnimeStep, GameRecords().recDatabase);
  }
};

TEST_F(AnimeScheduleTest, AnAnimationEndsAsItsCommandStarts) {
  cFlowCmd shot = MakeCmd(11, 0, 3);
  shot.m_nAnime = 1;
  cFlowCmd first = MakeCmd(1, 0, 20);
  first.m_nAnime = 1;
  cChara& c = AddFlowChara({MakeFlow(TRIGGER_NONE, {first, MakeCmd(1, 1, 50), shot})});
  const std::vector<ANIMESCHED>& s = c.m_vFlowRun[0].m_vAnimeSched;
  ASSERT_EQ(s.size(), 2u);
  // On the first command it cannot lead in: it starts with the flow, all of it skipped.
  EXPECT_EQ(s[0].nStart, 0);
  EXPECT_EQ(s[0].nSkip, 60);
  EXPECT_EQ(s[0].nLength, 0);
  // On a shot after a two-second wait (the no-wait command between them takes no time).
  EXPECT_EQ(s[1].nStart, 120 - 60);
  EXPECT_EQ(s[1].nSkip, 0);
  EXPECT_EQ(s[1].nLength, 60);
  EXPECT_EQ(s[1].nHold, 18);
  EXPECT_EQ(s[1].bExtend, 1);
}

// A frame time of INT_MAX tenths from Anime.dat: the overlay starts skipped to the end of the int
// range, and its first tick passes that frame instead of counting past the end.
TEST_F(AnimeScheduleTest, AFrameOfTheLongestTimeSkippedToItsEndStepsOn) {
  std::vector<cAnimeFrame>& frames = GameRecords().recDatabase.m_vAnime[1].m_vFrame;
  frames[0].m_nTime = INT_MAX;
  frames[0].m_nPicture = 7;
  frames[1].m_nPicture = 9;
  BuildAnimeFrameTable(stage.world.m_Tables.vAnimeStep, GameRecords().recDatabase);
  cFlowCmd first = MakeCmd(1, 0, 20);
  first.m_nAnime = 1;
  cChara& c = AddFlowChara({MakeFlow(TRIGGER_NONE, {first})});
  cFlowRun& run = c.m_vFlowRun[0];
  ASSERT_EQ(run.m_vAnimeSched.size(), 1u);
  EXPECT_EQ(run.m_vAnimeSched[0].nSkip, INT_MAX);
  stage.world.m_lpCurChara = &c;
  run.Start(stage.world);
  c.StartScheduledAnimes();
  ASSERT_EQ(c.m_lstAnime.size(), 1u);
  EXPECT_EQ(c.AdvanceAnime(0), 9);
}

TEST_F(AnimeScheduleTest, TheScheduledOverlayStartsAtItsStepAndHoldsItsLastPose) {
  cFlowCmd shot = MakeCmd(11, 0, 4);
  shot.m_nAnime = 2;
  cChara& c = AddFlowChara({MakeFlow(TRIGGER_NONE, {MakeCmd(1, 0, 10), shot})});
  cFlowRun& run = c.m_vFlowRun[0];
  ASSERT_EQ(run.m_vAnimeSched.size(), 1u);
  EXPECT_EQ(run.m_vAnimeSched[0].nStart, 60 - 18);  // three tenths before the shot
  stage.world.m_lpCurChara = &c;
  run.Start(stage.world);
  for (int tick = 0; tick < 60; ++tick) {
    c.StartScheduledAnimes();
    EXPECT_EQ(c.m_lstAnime.size(), tick < 42 ? 0u : 1u) << tick;
    c.RunFlows(0, 0);
  }
  const ANIMEOVERLAY& a = c.m_lstAnime.front();
  EXPECT_EQ(a.nFlowSerial, run.m_nSerial);
  EXPECT_EQ(a.nLeft, 18);
  EXPECT_EQ(a.nHold, 24);
  EXPECT_EQ(a.Seq.m_vSeq[0][1].m_nDuration, 12 + 24 - 1);  // the locked pose lasts through the shot
}

}  // namespace
