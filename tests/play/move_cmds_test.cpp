// Straight moves and jumps as flow commands: the speed vector by direction, facing and flight, a
// move to a point that ends on arrival, acceleration, following a turn, and the jump's speed and
// time.
#include <gtest/gtest.h>

#include <cmath>

#include "flow_fixture.h"
#include "play/flow/flow_run.h"
#include "play/objects/chara.h"
#include "play/objects/move_cmds.h"
#include "play/objects/shot_fire.h"
#include "gamedata/game_records.h"
#include "gamedata/replay_data.h"
#include "play/world/play_math.h"
#include "play/world/stage_world.h"

namespace {

class StraightMoveTest : public FlowTest {
 protected:
  // A character of the given flight and facing running one straight move of 1 pixel per tick.
  cChara& Mover(cEdMove move, int fly, int dir, int facingFixed = 0, int ticks = 10) {
    cFlowCmd c = MakeCmd(2, 0, 0);
    c.m_spMove = move;
    cCharaDef def = DefWithFlows({MakeFlow(TRIGGER_NONE, {c})});
    def.m_cFly = static_cast<std::int8_t>(fly);
    def.m_cStartDir = static_cast<std::int8_t>(dir);
    cChara& chara = stage.AddChara(5, 5, def);
    chara.SetFacingFixed(facingFixed);
    chara.m_nDir = dir;
    chara.m_vFlowRun.At(0).m_vCmdRun[0].m_nTime = ticks;
    stage.world.m_lpCurChara = &chara;
    chara.m_vFlowRun.At(0).Start(stage.world);
    return chara;
  }
  // One tick from rest: the speed the move adds.
  void Tick(cChara& c) {
    c.m_dSpeedX = c.m_dSpeedY = 0;
    c.RunFlows(0, 0);
  }
  static cEdMove ByDirection(int setting, int angle = 0) {
    cEdMove m;
    m.m_cDirection = static_cast<std::int8_t>(setting);
    m.m_nAngle = static_cast<std::int16_t>(angle);
    m.m_bMirrorAngle = 0;
    return m;
  }
};

TEST_F(StraightMoveTest, TheVectorByDirectionFacingAndFlight) {
  const double k = kFleeDiagonal;
  struct CASE {
    const char* name;
    int setting, fly, dir, fixed, angle;
    double vx, vy;
    int dirAfter;
  };
  const CASE cases[] = {
      {"forward facing right", 0, 0, 1, 0, 0, 1, 0, 1},
      {"back turns a walker", 1, 0, 1, 0, 0, -1, 0, 0},
      {"up does not move a walker", 6, 0, 1, 0, 0, 0, 0, 1},
      {"up moves a flyer", 6, 1, 1, 0, 0, 0, -1, 1},
      {"a walker takes up-left as left", 8, 0, 1, 0, 0, -1, 0, 0},
      {"a flyer's diagonal", 8, 1, 1, 0, 0, -k, -k, 0},
      {"forward-Y facing right is down", 4, 1, 1, 0, 0, 0, 1, 1},
      {"forward-Y facing left is up", 4, 1, 0, 0, 0, 0, -1, 0},
      {"a fixed facing is kept", 3, 0, 0, 1, 0, 1, 0, 0},
      {"left turned by 90 degrees is up", 2, 1, 0, 0, 90, -std::cos(90 * kDegToRad), -1, 0},
      {"a setting outside the list does not move", 13, 1, 0, 0, 0, 0, 0, 0},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    cChara& chara = Mover(ByDirection(c.setting, c.angle), c.fly, c.dir, c.fixed);
    Tick(chara);
    EXPECT_DOUBLE_EQ(chara.m_dSpeedX, c.vx);
    EXPECT_DOUBLE_EQ(chara.m_dSpeedY, c.vy);
    EXPECT_EQ(chara.m_nDir, c.dirAfter);
  }
}

TEST_F(StraightMoveTest, AMoveToAPointEndsOnArrival) {
  cEdMove m;
  m.m_cDestMode = 1;
  m.m_cCoordMode = 1;  // relative to the object
  m.m_cPosUnit = 1;
  m.m_nPosX = 100;
  m.m_bSetY = 0;
  m.m_bMirrorX = 0;
  m.m_nSpeed = 20;  // 2 pixels per tick
  cChara& c = Mover(m, 0, 1, 0, 1000);
  cFlowRun& run = c.m_vFlowRun.At(0);
  int ticks = 0;
  while (run.m_bRun && ticks < 1000) {
    Tick(c);
    EXPECT_DOUBLE_EQ(c.m_dSpeedX, 2.0);
    ++ticks;
  }
  EXPECT_EQ(ticks, 50);
}

TEST_F(StraightMoveTest, AccelerationBrakesOnlyAgainstTheMotion) {
  cEdMove m = ByDirection(3);
  m.m_bInertia = 1;
  m.m_nMaxSpeed = 20;
  m.m_dTurnFactor = 3.0;
  m.m_nSpeed = 60;
  cChara& c = Mover(m, 0, 1);
  c.m_dWalkSpeed = 0.5;
  c.m_bDecelX = 1;
  Tick(c);
  EXPECT_DOUBLE_EQ(c.m_dWalkSpeed, 0.5 + 6.0 / 60);
  EXPECT_EQ(c.m_bDecelX, 0);
  EXPECT_EQ(c.m_dSpeedX, 0.0);  // the walk speed moves it, in its own step
  c.m_dWalkSpeed = -0.5;
  c.m_bDecelX = 1;
  Tick(c);
  EXPECT_DOUBLE_EQ(c.m_dWalkSpeed, -0.5 + 3.0 * 6.0 / 60);
  EXPECT_EQ(c.m_bDecelX, 1);
  c.m_dWalkSpeed = 1.95;
  Tick(c);
  EXPECT_DOUBLE_EQ(c.m_dWalkSpeed, 2.0);  // held at the limit
}

TEST_F(StraightMoveTest, AFixedFacingTurnedBySomethingElseReversesTheMove) {
  cChara& c = Mover(ByDirection(3), 0, 1, 1);
  Tick(c);
  EXPECT_EQ(c.m_dSpeedX, 1.0);
  c.m_nDir = 0;  // a turn command
  Tick(c);
  EXPECT_EQ(c.m_dSpeedX, -1.0);
  Tick(c);
  EXPECT_EQ(c.m_dSpeedX, -1.0);
}

TEST_F(StraightMoveTest, MovingAsksForTheMovingAnimationOverTheStandingOne) {
  cEdMove walking = ByDirection(3);
  cChara& c = Mover(walking, 1, 1);
  c.m_nAnimeReqPri = 1;
  Tick(c);
  EXPECT_EQ(c.m_bAnimeReq, 1);
  EXPECT_EQ(c.m_nAnimeReqPri, 2);
  EXPECT_EQ(c.m_nAnimeReq, 3);  // flying and moving
  cEdMove standing = ByDirection(3);
  standing.m_cAnimMode = 1;
  cChara& s = Mover(standing, 0, 1);
  s.m_nAnimeReqPri = 2;
  s.m_nAnimeReq = 1;
  Tick(s);
  EXPECT_EQ(s.m_nAnimeReq, 1);  // a moving request stays
}

TEST_F(StraightMoveTest, AJumpTakesItsSpeedAndTimeFromItsHeight) {
  cFlowCmd jump = MakeCmd(10, 0, 0);
  jump.m_vParam[2] = 4;  // two blocks
  cChara& c = AddFlowChara({MakeFlow(TRIGGER_NONE, {jump})});
  const cFlowCmdRun& run = c.m_vFlowRun.At(0).m_vCmdRun[0];
  EXPECT_DOUBLE_EQ(run.m_dSpeed, CalcJumpSpeed(stage.world, 4, c.m_nOperation));
  EXPECT_EQ(c.m_CharaDef.m_vFlow[0].m_vCmd[0].m_nTime, CalcJumpTime(stage.world, 4, c.m_nOperation));
  EXPECT_EQ(run.m_nTime, CalcJumpTime(stage.world, 4, c.m_nOperation) * 6);
}

}  // namespace

namespace {

// "Any direction" pressed when a flow started: moves and shots take the front code, except in the
// playback of a replay from data up to 777 (no direction) and 778 or 779 (the front code).
TEST_F(StraightMoveTest, OldReplaysKeepTheirRuleForAnyDirection) {
  cFlowRun run;
  run.m_nInputEdge = 9;
  stage.world.m_lpCurFlow = &run;
  const struct {
    int gameType, version, expect;
  } cases[] = {{4, 777, 0}, {4, 778, DIR_RIGHT}, {4, 996, DIR_RIGHT}, {0, 777, DIR_RIGHT}, {1, 500, DIR_RIGHT}};
  for (const auto& c : cases) {
    stage.world.m_Settings.nGameType = c.gameType;
    GameRecords().recReplay.m_nFileVersion = c.version;
    EXPECT_EQ(ResolveDirSetting(stage.world, true, 12, 9), c.expect) << c.gameType << " " << c.version;
    EXPECT_EQ(ShotDirCode(stage.world, 12, 1), c.expect) << c.gameType << " " << c.version;
  }
  stage.world.m_lpCurFlow = nullptr;
}

}  // namespace
