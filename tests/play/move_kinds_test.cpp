// The move commands besides the straight move: walking that turns at edges and pushes, circles,
// charges, homing, moving back into the screen, stopping and turning; the direction settings of a
// straight move in full; and what the shot, sword and summon commands leave behind.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "flow_fixture.h"
#include "gamedata/game_records.h"
#include "gamedata/palette_lists.h"
#include "play/flow/flow_run.h"
#include "play/objects/chara.h"
#include "play/objects/combat_stage.h"
#include "play/objects/move_cmds.h"
#include "play/objects/shot.h"
#include "play/stage/stage_combat.h"
#include "play/world/map_block.h"
#include "play/world/play_math.h"
#include "play/world/stage_world.h"
#include "stage_world_access.h"

namespace {

class MoveKindTest : public FlowTest {
 protected:
  explicit MoveKindTest(int n = 1) : FlowTest(n) {}
  // A character running one command of the kind with these move settings; tenths is the command's
  // own time (start routines read it), ticks (when given) replaces the time in ticks afterwards.
  cChara& Mover(int kind, const cEdMove& move, int fly, int dir, int fixed = 0, int tenths = 10, int ticks = 0,
                int column = 5, int row = 5) {
    cFlowCmd c = MakeCmd(kind, 0, tenths);
    c.m_spMove = move;
    cCharaDef def = DefWithFlows({MakeFlow(TRIGGER_NONE, {c})});
    def.m_cFly = static_cast<std::int8_t>(fly);
    def.m_cStartDir = static_cast<std::int8_t>(dir);
    cChara& chara = stage.AddChara(column, row, def);
    chara.SetFacingFixed(fixed);
    chara.m_nDir = dir;
    if (ticks) chara.m_vFlowRun.At(0).m_vCmdRun[0].m_nTime = ticks;
    stage.world.m_lpCurChara = &chara;
    chara.m_vFlowRun.At(0).Start(stage.world);
    return chara;
  }
  // One tick from rest: the speed the move adds.
  static void Tick(cChara& c) {
    c.m_dSpeedX = c.m_dSpeedY = 0;
    c.RunFlows(0, 0);
  }
  static cFlowCmdRun& Run(cChara& c) { return c.m_vFlowRun.At(0).m_vCmdRun[0]; }
  static cEdMove Speed(int tenths) {
    cEdMove m;
    m.m_nSpeed = static_cast<std::int16_t>(tenths);
    m.m_bMirrorAngle = 0;
    m.m_bMirrorX = 0;
    return m;
  }
  void Solid(int x, int y) {
    cMapBlock& cell = stage.Cell(x, y);
    cell.m_nGraphic = 1;
    cell.m_cHitKind = BLOCKHIT_SOLID;
  }
};

TEST_F(MoveKindTest, EveryDirectionSettingByFacingAndFlight) {
  // Resolved direction for (facing left walking, left flying, right walking, right flying): L R U D,
  // q up-left, z down-left, e up-right, c down-right. Walkers take up and down as no move and the
  // diagonals as left or right; 12 without input is forward.
  const char* const expected[] = {"LLRR", "RRLL", "LLLL", "RRRR", "UUDD", "DDUU", "UUUU",
                                  "DDDD", "LqLq", "LzLz", "ReRe", "RcRc", "LLRR"};
  const double k = kFleeDiagonal;
  for (int code = 0; code <= 12; ++code) {
    for (int i = 0; i < 4; ++i) {
      const int dir = i / 2, fly = i % 2;
      SCOPED_TRACE(testing::Message() << "code " << code << ", facing " << dir << ", flying " << fly);
      cEdMove m = Speed(10);
      m.m_cDirection = static_cast<std::int8_t>(code);
      cChara& c = Mover(2, m, fly, dir);
      Tick(c);
      double vx = 0, vy = 0;
      int after = dir;
      switch (expected[code][i]) {
        case 'L': vx = -1, after = 0; break;
        case 'R': vx = 1, after = 1; break;
        case 'U': vy = fly ? -1 : 0; break;
        case 'D': vy = fly ? 1 : 0; break;
        case 'q': vx = -k, vy = -k, after = 0; break;
        case 'z': vx = -k, vy = k, after = 0; break;
        case 'e': vx = k, vy = -k, after = 1; break;
        case 'c': vx = k, vy = k, after = 1; break;
        default: break;
      }
      EXPECT_DOUBLE_EQ(c.m_dSpeedX, vx);
      EXPECT_DOUBLE_EQ(c.m_dSpeedY, vy);
      EXPECT_EQ(c.m_nDir, after);
    }
  }
}

TEST_F(MoveKindTest, AnArrivalTimeThatCannotBeCountedLeavesTheMoveRunningEachTimeItStarts) {
  cEdMove m = Speed(10);
  m.m_cDestMode = 1;
  m.m_cCoordMode = 1;
  m.m_cPosUnit = 1;
  m.m_nPosX = 100;
  m.m_bSetY = 0;
  cChara& c = Mover(2, m, 0, 1, 0, 0, 5);
  cFlowCmdRun& run = Run(c);
  run.m_dSpeed = 1e-9;  // 1e11 ticks to go
  for (int i = 0; i < 100; ++i) Tick(c);
  EXPECT_EQ(c.m_vFlowRun.At(0).m_bRun, 1);
  // The same command started again with a countable speed ends on arrival.
  c.m_vFlowRun.At(0).Stop(c.World(), &c);
  run.m_dSpeed = 25.0;
  c.m_vFlowRun.At(0).Start(stage.world);
  int ticks = 0;
  while (c.m_vFlowRun.At(0).m_bRun && ticks < 100) {
    Tick(c);
    ++ticks;
  }
  EXPECT_EQ(ticks, 4);
}

TEST_F(MoveKindTest, AGroundTurnTurnsAtThePlatformsEdgeWhateverItsFacingSetting) {
  for (int fixed = 0; fixed <= 1; ++fixed) {
    SCOPED_TRACE(testing::Message() << "fixed facing " << fixed);
    for (int x = 3; x <= 5; ++x) Solid(x, 6);
    cChara& c = Mover(3, Speed(10), 0, 1, fixed);
    // Ground only under its left side: standing at the platform's right edge.
    c.m_dX = stage.CellX(5) + 20;
    c.OnMovedX();
    Tick(c);
    EXPECT_DOUBLE_EQ(c.m_dSpeedX, 1.0) << "the turn shows in the next tick";
    EXPECT_EQ(c.m_nDir, 0);
    Tick(c);
    EXPECT_DOUBLE_EQ(c.m_dSpeedX, -1.0);
    // In the middle of the platform, and while knocked back at its edge, it walks on.
    c.m_dX = stage.CellX(4) + 8;
    c.OnMovedX();
    Tick(c);
    EXPECT_EQ(c.m_nDir, 0);
    c.m_nDir = 1;
    c.m_dX = stage.CellX(5) + 20;
    c.OnMovedX();
    c.m_dImpactX = 0.5;
    Tick(c);
    EXPECT_EQ(c.m_nDir, 1);
    EXPECT_DOUBLE_EQ(c.m_dSpeedX, 1.0);
  }
}

TEST_F(MoveKindTest, AGroundTurnPushedByABlockCharacterTurnsAndKeepsUpWithIt) {
  struct CASE {
    const char* name;
    int dir;
    double pusherMoved;
    bool pusherGone;
    double vx;
    int dirAfter;
  };
  const CASE cases[] = {
      {"facing left, pusher came from the right", 0, 3, false, 1 + 2 * 3, 1},
      {"facing right, pusher moved the same way", 1, 3, false, -1 + 3, 0},
      {"facing right, pusher moved left", 1, -3, false, -1 - 6, 0},
      {"the pusher has gone", 0, 3, true, 1, 1},
  };
  for (const CASE& k : cases) {
    SCOPED_TRACE(k.name);
    cChara& pusher = stage.AddChara(8, 5);
    cChara& c = Mover(3, Speed(10), 0, k.dir, 1);
    c.m_bRideLost = 1;
    c.m_nRideKey = k.pusherGone ? 999 : pusher.m_nKey;
    c.m_dRideX = pusher.m_dX - k.pusherMoved;
    Tick(c);
    EXPECT_DOUBLE_EQ(c.m_dSpeedX, k.vx);
    EXPECT_EQ(c.m_nDir, k.dirAfter);
    EXPECT_EQ(c.m_bRideLost, 0);
  }
}

TEST_F(MoveKindTest, AFlierDoesNotGroundTurn) {
  cChara& c = Mover(3, Speed(10), 1, 1);
  c.m_bRideLost = 1;
  Tick(c);
  EXPECT_EQ(c.m_dSpeedX, 0.0);
  EXPECT_EQ(c.m_bRideLost, 1);
}

class CircleTest : public MoveKindTest {
 protected:
  // A circle of radius r half blocks from angle a0 to a1 in the given tenths of a second.
  cChara& Circle(int r, int a0, int a1, int tenths, int sense = 1, int fly = 1, int timeMode = 0, int speed = 10) {
    cEdMove m = Speed(speed);
    m.m_nSecond = static_cast<std::int16_t>(r);
    m.m_nAngle = static_cast<std::int16_t>(a0);
    m.m_nDistance = static_cast<std::int16_t>(a1);
    m.m_cDirection = static_cast<std::int8_t>(sense);
    m.m_cTimeMode = static_cast<std::int8_t>(timeMode);
    return Mover(4, m, fly, 0, 0, tenths);
  }
  // The ticks of the command with the moves summed.
  static void Sweep(cChara& c, double& x, double& y) {
    x = y = 0;
    while (c.m_vFlowRun.At(0).m_bRun) {
      Tick(c);
      x += c.m_dSpeedX;
      y += c.m_dSpeedY;
    }
  }
};

TEST_F(CircleTest, AFullTurnComesBackAndAHalfTurnCrossesTheDiameter) {
  double x, y;
  cChara& full = Circle(2, 0, 360, 6);
  EXPECT_EQ(Run(full).m_nRadius, 32);
  EXPECT_DOUBLE_EQ(Run(full).m_dSpeed, 10.0);  // 360 degrees in 36 ticks
  Sweep(full, x, y);
  EXPECT_NEAR(x, 0.0, 1e-6);
  EXPECT_NEAR(y, 0.0, 1e-6);
  // Counter-clockwise from the top: down the left side to the bottom.
  cChara& half = Circle(2, 0, 180, 3);
  Sweep(half, x, y);
  EXPECT_NEAR(y, 64.0, 0.5);
  cChara& clockwise = Circle(2, 0, 180, 3, 0);
  Sweep(clockwise, x, y);
  EXPECT_NEAR(y, -64.0, 0.5);
  // A walker takes the horizontal part only.
  cChara& walker = Circle(2, 0, 90, 3, 1, 0);
  Sweep(walker, x, y);
  EXPECT_LT(x, -30.0);
  EXPECT_EQ(y, 0.0);
}

TEST_F(CircleTest, TheRadiusIsClampedAndTheAnglesCountInSubSteps) {
  struct CASE {
    int r, n, radius;
  };
  for (const CASE& k : {CASE{25, 1, 320}, CASE{-3, 1, 0}, CASE{25, 2, 640}, CASE{4, 3, 192}}) {
    SCOPED_TRACE(testing::Message() << "radius " << k.r << " at N = " << k.n);
    stage.world.m_nSubSteps = k.n;
    stage.world.m_dSubSteps = k.n;
    cChara& c = Circle(k.r, 30, 90, 10);
    EXPECT_EQ(Run(c).m_nRadius, k.radius);
    EXPECT_EQ(Run(c).m_nStartAngle, 30 * k.n);
    EXPECT_EQ(Run(c).m_nEndAngle, 90 * k.n);
  }
}

TEST_F(CircleTest, NoTimeStandsStillAndNoSpeedNeverEnds) {
  cChara& timeless = Circle(2, 0, 360, 0);
  EXPECT_EQ(Run(timeless).m_dSpeed, 0.0);
  double x, y;
  Sweep(timeless, x, y);
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(y, 0.0);
  cChara& still = Circle(2, 0, 360, 10, 1, 1, 1, 0);
  EXPECT_EQ(Run(still).m_bUnbounded, 1);
  for (int i = 0; i < 200; ++i) Tick(still);
  EXPECT_EQ(still.m_vFlowRun.At(0).m_bRun, 1);
  // Speed and angle given: the time follows (180 degrees at 10 a tick).
  cChara& timed = Circle(2, 0, 180, 10, 1, 1, 1, 100);
  EXPECT_EQ(Run(timed).m_nTime, 18);
}

class ChaseTest : public MoveKindTest {
 protected:
  // A mover at column 5 with a target at (column, row) in slot 0.
  cChara& Chaser(int kind, cEdMove m, int fly, int column, int row, cChara** target = nullptr) {
    cChara& t = stage.AddChara(column, row);
    cChara& c = Mover(kind, m, fly, 0);
    c.SetTarget(0, &t, 0);
    c.UpdateScreenRect();
    t.UpdateScreenRect();
    if (target) *target = &t;
    return c;
  }
};

TEST_F(ChaseTest, AChargeFixesItsDirectionOnTheFirstTick) {
  cChara* t = nullptr;
  cChara& walker = Chaser(5, Speed(20), 0, 9, 5, &t);
  Tick(walker);
  EXPECT_DOUBLE_EQ(walker.m_dSpeedX, 2.0);
  EXPECT_EQ(walker.m_nDir, 1);
  t->m_dX -= 300;  // the target moves behind it: the charge goes on
  t->OnMovedX();
  t->UpdateScreenRect();
  Tick(walker);
  EXPECT_DOUBLE_EQ(walker.m_dSpeedX, 2.0);

  cChara& flier = Chaser(5, Speed(50), 1, 8, 9);
  Tick(flier);
  EXPECT_NEAR(flier.m_dSpeedX, 3.0, 1e-9);  // (3, 4) of 5
  EXPECT_NEAR(flier.m_dSpeedY, 4.0, 1e-9);

  cEdMove turned = Speed(20);
  turned.m_nAngle = 90;
  cChara& angled = Chaser(5, turned, 1, 9, 5);
  Tick(angled);
  EXPECT_NEAR(angled.m_dSpeedX, 0.0, 1e-9);
  EXPECT_NEAR(angled.m_dSpeedY, 2.0, 1e-9);
}

TEST_F(ChaseTest, AChargeOrHomingWithoutALiveTargetDoesNothing) {
  for (int kind : {5, 6}) {
    SCOPED_TRACE(testing::Message() << "kind " << kind);
    cChara* t = nullptr;
    cChara& empty = Chaser(kind, Speed(20), 1, 9, 5, &t);
    empty.SetTarget(0, nullptr, 0);
    Tick(empty);
    EXPECT_EQ(empty.m_dSpeedX, 0.0);
    EXPECT_EQ(empty.m_bAnimeReq, 0) << "no common step";
    cChara& dead = Chaser(kind, Speed(20), 1, 9, 5, &t);
    t->m_bDead = 1;
    Tick(dead);
    EXPECT_EQ(dead.m_dSpeedX, 0.0);
  }
}

TEST_F(ChaseTest, HomingWithAnIntervalSteersWhereTheTargetWasOneIntervalAgo) {
  struct CASE {
    int interval;
    const char* signs;  // the sign of the horizontal speed, tick by tick
  };
  // The target jumps from the right to the left of the mover after the first tick.
  for (const CASE& k : {CASE{0, "+----"}, CASE{2, "++++-"}}) {
    SCOPED_TRACE(testing::Message() << "interval " << k.interval);
    cEdMove m = Speed(20);
    m.m_nSecond = static_cast<std::int16_t>(k.interval);
    cChara* t = nullptr;
    cChara& c = Chaser(6, m, 1, 9, 5, &t);
    std::string signs;
    for (int tick = 0; tick < 5; ++tick) {
      Tick(c);
      signs += c.m_dSpeedX > 0 ? '+' : c.m_dSpeedX < 0 ? '-' : '0';
      if (tick == 0) {
        t->m_dX -= 320;
        t->OnMovedX();
        t->UpdateScreenRect();
      }
    }
    EXPECT_EQ(signs, k.signs);
  }
}

TEST_F(MoveKindTest, BackIntoTheScreenOnlyFromBeyondItsMargin) {
  struct CASE {
    int setting, left, right;
    double vx;
  };
  // Setting 2 wants left (the object is past the right margin), 3 wants right.
  for (const CASE& k : {CASE{2, 620, 652, -1}, CASE{2, 600, 632, 0}, CASE{3, -40, 20, 1}, CASE{3, 0, 40, 0}}) {
    SCOPED_TRACE(testing::Message() << "setting " << k.setting << " at " << k.left);
    cEdMove m = Speed(10);
    m.m_cDirection = static_cast<std::int8_t>(k.setting);
    cChara& c = Mover(7, m, 0, 0);
    c.m_rcScreen.left = k.left;
    c.m_rcScreen.right = k.right;
    Tick(c);
    EXPECT_DOUBLE_EQ(c.m_dSpeedX, k.vx);
  }
}

TEST_F(MoveKindTest, ATurnCommandTurnsOnlyAFixedFacingAndRepeatsEveryTenth) {
  struct CASE {
    int mode, fixed, start;
    int after;
  };
  // The target stands to the right; the last block was hit on the right.
  const CASE cases[] = {{0, 1, 1, 0},  {1, 1, 0, 1},  {2, 1, 0, 1}, {3, 1, 1, 0},
                        {10, 1, 0, 1}, {11, 1, 1, 0}, {1, 0, 0, 0}, {4, 1, 0, 0}};
  for (const CASE& k : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << k.mode << ", fixed " << k.fixed);
    cChara& target = stage.AddChara(9, 5);
    cFlowCmd turn = MakeCmd(9, 0, 10);
    turn.m_vParam[0] = k.mode;
    cChara& c = stage.AddChara(5, 5, DefWithFlows({MakeFlow(TRIGGER_NONE, {turn})}));
    c.SetFacingFixed(k.fixed);
    c.m_nDir = k.start;
    c.m_nWallSide = 1;
    c.SetTarget(0, &target, 0);
    c.UpdateScreenRect();
    target.UpdateScreenRect();
    stage.world.m_lpCurChara = &c;
    c.m_vFlowRun.At(0).Start(stage.world);
    c.RunFlows(0, 0);
    EXPECT_EQ(c.m_nDir, k.after);
    // Mode 4 looks at the empty slot 1: the tick ends before the count grows.
    const int count = Run(c).m_nCallCount;
    EXPECT_EQ(count, k.fixed && k.mode != 4 ? 1 : 0);
    if (k.fixed && k.mode == 1) {
      c.m_nDir = 0;
      for (int i = 1; i < 6; ++i) c.RunFlows(0, 0);
      EXPECT_EQ(c.m_nDir, 0) << "within the tenth";
      c.RunFlows(0, 0);
      EXPECT_EQ(c.m_nDir, 1) << "a tenth later";
    }
  }
}

TEST_F(MoveKindTest, AStopClearsEveryMotionAndHoldsGravityOff) {
  cFlowCmd stop = MakeCmd(8);
  cChara& c = stage.AddChara(5, 5, DefWithFlows({MakeFlow(TRIGGER_NONE, {stop})}));
  c.m_dSpeedX = c.m_dSpeedY = c.m_dWalkSpeed = c.m_dFlySpeed = 2.0;
  c.m_dImpactX = c.m_dImpactY = 1.0;
  c.m_bFixScreenX = c.m_bFixScreenY = 1;
  stage.world.m_lpCurChara = &c;
  c.m_vFlowRun.At(0).Start(stage.world);
  c.RunFlows(0, 0);
  EXPECT_EQ(c.m_dSpeedX + c.m_dSpeedY + c.m_dWalkSpeed + c.m_dFlySpeed + c.m_dImpactX + c.m_dImpactY, 0.0);
  EXPECT_EQ(c.m_bFixScreenX + c.m_bFixScreenY, 0);
  c.ApplyGravityStep();
  EXPECT_EQ(c.m_dSpeedY, 0.0);
}

// Shots, swords and summons as flow commands: what each leaves in the world.
class MadeObjectsTest : public MoveKindTest {
 protected:
  MadeObjectsTest() { SetCombatStage(&StageCombat()); }
  ~MadeObjectsTest() override { SetCombatStage(nullptr); }
  cChara& Runner(cFlowCmd c) {
    cChara& chara = stage.AddChara(5, 5, DefWithFlows({MakeFlow(TRIGGER_NONE, {c})}));
    stage.world.m_lpCurChara = &chara;
    chara.m_vFlowRun.At(0).Start(stage.world);
    return chara;
  }
};

TEST_F(MadeObjectsTest, AShotCommandOfEighteenTicksFiresOnTicksOneSevenAndThirteen) {
  cFlowCmd shot = MakeCmd(11, 0, 3);
  shot.m_spShot.emplace();
  shot.m_spShot->m_cShotCount = 1;
  shot.m_spShot->m_nSpeed = 10;
  cChara& c = Runner(shot);
  std::string fired;
  std::size_t before = 0;
  for (int tick = 1; tick <= 18; ++tick) {
    c.RunFlows(0, 0);
    if (stage.world.m_lstShot.size() > before) fired += std::to_string(tick) + " ";
    before = stage.world.m_lstShot.size();
  }
  EXPECT_EQ(fired, "1 7 13 ");
  EXPECT_EQ(c.m_vFlowRun.At(0).m_bRun, 0);
}

TEST_F(MadeObjectsTest, ASwordCommandMakesOneSwordWhateverItsLength) {
  cSwordType type;
  type.m_vFrame.resize(1);
  type.m_vFrame[0].m_nWidth = 20;
  type.m_vFrame[0].m_nHeight = 10;
  type.m_vFrame[0].m_nTime = 2;
  GameRecords().recDatabase.m_vSwordType.assign(1, type);
  cFlowCmd sword = MakeCmd(12, 0, 5);
  sword.m_spShot.emplace();
  cChara& c = Runner(sword);
  for (int tick = 0; tick < 30; ++tick) c.RunFlows(0, 0);
  ASSERT_EQ(stage.world.m_lstShot.size(), 1u);
  EXPECT_EQ(stage.world.m_lstShot.front().m_bShot, 0);
}

TEST_F(MadeObjectsTest, ACountingCharacterSummonStoresWhatItAdded) {
  CheckedVector<cCharaDef>& palette = const_cast<cPaletteLists*>(PaletteOfSource(kSourceStage))->List<cCharaDef>();
  palette.resize(3);
  palette.At(1).m_nGraphic = 1;
  palette.At(1).m_cOperator = OPERATOR_COMPUTER;
  palette.At(2).m_nGraphic = 1;
  palette.At(2).m_cOperator = OPERATOR_PLAYER;
  struct CASE {
    const char* name;
    int index;
    int added;
  };
  for (const CASE& k : {CASE{"a computer character", 1, 1}, CASE{"the player's definition", 2, 0},
                        CASE{"an entry outside the palette", 7, 0}}) {
    SCOPED_TRACE(k.name);
    cFlowCmd summon = MakeCmd(14, 0, 0);
    summon.m_vParam[0] = 1;
    summon.m_spShot.emplace();
    summon.m_spShot->m_cShotCount = 1;
    summon.m_spShot->m_cPalette = 1;
    summon.m_spShot->m_sDefIndex = static_cast<std::int16_t>(k.index);
    cChara& c = Runner(summon);
    c.m_vFlowRun.At(0).m_nFA = 7;
    const std::size_t before = StageWorld().m_lstChara.size();
    c.RunFlows(0, 0);
    EXPECT_EQ(StageWorld().m_lstChara.size() - before, static_cast<std::size_t>(k.added));
    EXPECT_EQ(c.m_vFlowRun.At(0).m_nFA, k.added);
  }
}

}  // namespace
