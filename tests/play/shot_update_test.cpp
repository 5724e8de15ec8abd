// A shot after firing: its set-up from the firing record (range, life, slow-down), per-sub-step
// traces of the ten trajectories at one and two sub-steps, the homing and aiming rules, the block
// test of a wide shot, and swords.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

#include "gamedata/database.h"
#include "gamedata/game_records.h"
#include "play/objects/chara.h"
#include "play/objects/player.h"
#include "play/objects/shot_fire.h"
#include "play/world/play_math.h"
#include "play/world/stage_world.h"
#include "tiny_stage.h"
#include "stage_world_access.h"

namespace {

// A test fills in settings, range and life, then calls Fire, which builds the firing record by
// hand instead of going through FireShot. The level is the number of sub-steps per frame: speeds
// are given per frame, and Init turns them into sub-steps.
class ShotTest : public ::testing::Test {
 protected:
  explicit ShotTest(int level = 1)
      : stage(std::vector<std::string>(20, std::string(40, '.')), level), shooter(stage.AddChara(8, 6)) {
    shooter.m_nDir = 1;
    settings.m_bMirrorAngle = 0;
  }
  // A shot of the settings fired from the shooter's cell with the velocity (per frame).
  cShot& Fire(double vx, double vy, double speed) {
    SHOTFIRE f;
    f.dSpeed = speed;
    f.dSpeedX = vx;
    f.dSpeedY = vy;
    f.nX = TruncToInt(shooter.m_dX);
    f.nY = TruncToInt(shooter.m_dY);
    f.nRange = range;
    f.nLife = life;
    cShot shot;
    shot.SetWorld(StageWorld());
    shot.Init(stage.world.m_nNextShotKey++, &shooter, 11, settings, f);
    // AddShot stores a copy and returns it. The links are made to that copy, since the local shot
    // is gone when Fire returns; the reference handed out stays valid while further shots are
    // added, because the list does not move its elements.
    cShot& stored = AddShot(stage.world.m_lstShot, shot);
    LinkStoredShot(stored);
    return stored;
  }
  // One sub-step as the play frame runs a shot: its update, gravity, then the moves.
  static int Step(cShot& s) {
    // A shot that reports its end does not move in that sub-step. Otherwise gravity comes before
    // the moves, so the speed it adds already counts in this one.
    if (s.Update()) return 1;
    s.ApplyGravity();
    s.MoveY();
    s.MoveX();
    return 0;
  }
  cTinyStage stage;
  cChara& shooter;
  cEdShot settings;
  // These reach the shot through its record, but take effect just when m_bLimitRange or
  // m_bLimitLife is set.
  int range = 0, life = 0;
};

class ShotTest2 : public ShotTest {
 protected:
  ShotTest2() : ShotTest(2) {}
};

// The distance is the range in half blocks of 16 pixels less the shot's own width of 16, divided
// by the speed per sub-step. Row one: 160 - 16 = 144 pixels at 4 / 2 = 2 a sub-step gives 72. Row
// four: 32 - 16 = 16 pixels are less than one frame at speed 40, so they are split by 30 : 10 into
// 12 and -4 per frame, 6 and -2 per sub-step. The last row's quotient is about 1e15 and is held at
// INT_MAX.
TEST_F(ShotTest2, InitCountsRangeAndLifeInSubSteps) {
  struct {
    int range;
    double speed, vx, vy;
    int rangeLeft;
    double ownX, ownY;
  } cases[] = {
      {10, 4, 4, 0, 72, 2, 0},                    // (160 - 16) / 2
      {1, 5, 5, 0, 2, 2.5, 0},                    // D = 0: one frame
      {1, 40, 40, 0, 2, 0, 0},                    // D = 0 and faster than its width: it stays
      {2, 40, 30, -10, 2, 6, -2},                 // 16 pixels in one frame, split 3 : 1
      {2, 40, 0, 0, 2, 0, 0},                     // no direction to split along
      {3, 0, 0, 0, 2, 0, 0},                      // no speed: one frame
      {32767, 1e-9, 1e-9, 0, INT_MAX, 5e-10, 0},  // a quotient past the int range never ends
  };
  settings.m_bLimitRange = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "range " << c.range << " speed " << c.speed);
    range = c.range;
    cShot& s = Fire(c.vx, c.vy, c.speed);
    EXPECT_EQ(s.m_nRangeLeft, c.rangeLeft);
    EXPECT_DOUBLE_EQ(s.m_dOwnSpeedX, c.ownX);
    EXPECT_DOUBLE_EQ(s.m_dOwnSpeedY, c.ownY);
  }
  settings.m_bLimitRange = 0;
  settings.m_bLimitLife = 1;
  life = 3;
  // Life is given in tenths of a second: 3 * 6 frames * 2 sub-steps = 36.
  EXPECT_EQ(Fire(1, 0, 1).m_nLifeLeft, 36);
  life = INT_MAX;
  // Multiplying this life would overflow, so it is held at INT_MAX.
  EXPECT_EQ(Fire(1, 0, 1).m_nLifeLeft, INT_MAX);
}

// Every trajectory (and one the editor does not offer) for 20 sub-steps at n = 1 and n = 2.
std::vector<std::string> Traces(int level) {
  std::vector<std::string> lines;
  // Each level gets a fresh stage, so shots and scroll of the first run cannot reach the second.
  cTinyStage stage(std::vector<std::string>(20, std::string(40, '.')), level);
  StageWorld().MakePlayers(1);
  cPlayer& player = StageWorld().m_vPlayer[0];
  player.m_nCellW = player.m_nCellH = player.m_nBoxW = player.m_nBoxH = 32;
  player.m_dX = cTinyStage::CellX(14);
  player.m_dY = cTinyStage::CellY(3);
  // The position was written directly, so the screen rectangle has to be brought up to date by
  // hand; the same goes for the target below.
  player.UpdateScreenRect();
  cChara& shooter = stage.AddChara(8, 6);
  cCharaDef def;
  def.m_nGraphic = 1;
  def.m_cSide = 2;
  def.m_cFly = 1;
  cChara& target = stage.AddChara(13, 10, def);
  // Filed by hand under the side its definition names, so that a search through that side's
  // characters finds it.
  stage.world.m_vCharaBySide[2].push_back(&target);
  shooter.SetTarget(0, &target, 0);
  shooter.m_nDir = 1;
  target.UpdateScreenRect();
  const std::int16_t params[10][3] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {2, 0, 0}, {1, 3, 0},
                                      {1, 3, 2}, {1, 3, 0}, {1, 3, 2}, {2, 4, 0}, {1, 0, 0}};
  // Path 12 has no row in the parameter table, hence the check below; its parameters keep their
  // defaults.
  for (int path : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12}) {
    cEdShot s;
    s.m_cPathOrSword = static_cast<std::int8_t>(path);
    if (path < 10)
      for (int i = 0; i < 3; ++i) s.m_nPathParam[i] = params[path][i];
    // Settings hold speeds in tenths of a pixel per frame: 60 here is the 6 of the firing record.
    s.m_nSpeed = 60;
    s.m_bAccel = path == 6;
    s.m_nAccel = 30;
    SHOTFIRE f;
    f.dSpeed = 6;
    f.dSpeedX = 6 * kShotDiagonal;
    f.dSpeedY = -6 * kShotDiagonal;
    f.nX = TruncToInt(shooter.m_dX);
    f.nY = TruncToInt(shooter.m_dY);
    cShot shot;
    shot.SetWorld(StageWorld());
    shot.Init(path, &shooter, 11, s, f);
    cShot& stored = AddShot(stage.world.m_lstShot, shot);
    LinkStoredShot(stored);
    lines.push_back("n " + std::to_string(level) + " path " + std::to_string(path));
    // Unlike Step, this goes on moving a shot that has reported its end, so every path gives one
    // heading and 20 lines: 11 * 21 = 231 lines per level.
    for (int step = 0; step < 20; ++step) {
      const int over = stored.Update();
      stored.ApplyGravity();
      stored.MoveY();
      stored.MoveX();
      char buf[200];
      std::snprintf(buf, sizeof buf, "  %2d at %.4f,%.4f v %.4f,%.4f own %.4f,%.4f dir %d%s", step, stored.m_dX,
                    stored.m_dY, stored.m_dSpeedX, stored.m_dSpeedY, stored.m_dOwnSpeedX, stored.m_dOwnSpeedY,
                    stored.m_nDir, over ? " over" : "");
      lines.push_back(buf);
    }
  }
  return lines;
}

TEST(ShotTraceTest, EveryTrajectoryAtOneAndTwoSubSteps) {
  // Both levels go into one golden file, one sub-step first; each heading names its level, so a
  // difference can be traced to it.
  std::vector<std::string> lines = Traces(1);
  const std::vector<std::string> two = Traces(2);
  lines.insert(lines.end(), two.begin(), two.end());
  const std::string diff = CompareGoldenLines("shot_traces.txt", lines);
  EXPECT_TRUE(diff.empty()) << diff;
}

TEST_F(ShotTest, HomingLastsItsEndDistanceAndAnEndOfZeroNeverHomes) {
  StageWorld().MakePlayers(1);
  StageWorld().m_vPlayer[0].m_nCellW = StageWorld().m_vPlayer[0].m_nCellH = 32;
  settings.m_cPathOrSword = 4;
  settings.m_nSpeed = 80;
  // The end distance is in half blocks: 999 * 16 = 15984 pixels at 8 pixels a step make the 1998
  // steps expected below.
  settings.m_nPathParam[1] = 999;
  cShot& s = Fire(8, 0, 8);
  int steps = 0;
  while (!s.m_bPathDone && steps < 5000) s.Update(), ++steps;
  EXPECT_EQ(s.m_nPathEnd, 1998);
  EXPECT_EQ(steps, 1999);  // steps 0..1997 home, step 1998 ends it

  settings.m_nPathParam[1] = 0;
  cShot& never = Fire(8, 0, 8);
  // The end already lies at step 0, so the first update finishes the path before it turns the
  // shot, and the fired velocity stays as it was.
  never.Update();
  EXPECT_EQ(never.m_bPathDone, 1);
  EXPECT_EQ(never.m_dOwnSpeedX, 8);
  EXPECT_EQ(never.m_dOwnSpeedY, 0);
}

TEST_F(ShotTest, AimingAtAnEmptyOrDeadTargetFliesStraight) {
  cChara& target = stage.AddChara(8, 12);
  settings.m_cPathOrSword = 3;
  settings.m_nSpeed = 40;
  // -1 stands for an empty slot, 0 for a live target and 1 for a dead one. The target is straight
  // below the shooter, so aiming shows as a downward speed that the shot did not have when fired.
  for (int dead : {-1, 0, 1}) {
    SCOPED_TRACE(dead);
    shooter.SetTarget(0, dead < 0 ? nullptr : &target, 0);
    target.m_bDead = dead > 0;
    target.UpdateScreenRect();
    cShot& s = Fire(4, 0, 4);
    // The shot is updated but never moved, so its place relative to the target is the same
    // throughout.
    for (int i = 0; i < 5; ++i) s.Update();
    EXPECT_EQ(s.m_bPathDone, 1);
    if (dead == 0) {
      EXPECT_GT(s.m_dOwnSpeedY, 0);  // a live target below is aimed at
    } else {
      EXPECT_EQ(s.m_dOwnSpeedX, 4);
      EXPECT_EQ(s.m_dOwnSpeedY, 0);
    }
  }
}

TEST_F(ShotTest, AWaveStartsAtItsAngleOrHalfATurnOnWhenFiredFacingLeft) {
  settings.m_cPathOrSword = 8;
  settings.m_nPathParam[0] = 2;
  settings.m_nPathParam[1] = 4;
  settings.m_nPathParam[2] = 30;
  cShot& right = Fire(3, 0, 3);
  right.Update();
  // The phase counts steps, not degrees: the start angle of 30 divided by 4 degrees a step is 7.5,
  // and the first update adds 1. Fired to the left, it starts at 30 + 180 = 210 degrees, or 52.5
  // steps.
  EXPECT_DOUBLE_EQ(right.m_dWavePhase, 30.0 / 4 + 1);
  // The shot's own copy of the settings is converted from half blocks to pixels, 2 * 16 = 32. The
  // fixture's settings keep their 2, which the next shot starts from.
  EXPECT_EQ(right.m_EdShot.m_nPathParam[0], 32);
  shooter.m_nDir = 0;
  cShot& left = Fire(-3, 0, 3);
  left.Update();
  EXPECT_DOUBLE_EQ(left.m_dWavePhase, 210.0 / 4 + 1);

  // The start angle is divided by this value, so zero needs a case of its own.
  settings.m_nPathParam[1] = 0;  // no wave speed: phase 0 and no sideways speed
  cShot& flat = Fire(3, 0, 3);
  for (int i = 0; i < 4; ++i) flat.Update();
  EXPECT_EQ(flat.m_dOwnSpeedX, 3);
  EXPECT_EQ(flat.m_dOwnSpeedY, 0);
}

TEST_F(ShotTest, AFallingShotKeepsItsSidewaysSpeedAndFallsFromItsChangePoint) {
  settings.m_cPathOrSword = 9;
  settings.m_nSpeed = 40;
  settings.m_nPathParam[0] = 1;  // 16 pixels at 4 pixels a step: step 4
  cShot& s = Fire(4, -2, 4);
  // Steps 0 to 3 are flown; the step after them is the change point.
  for (int i = 0; i < 4; ++i) {
    Step(s);
    EXPECT_EQ(s.m_bFlying, 1);
  }
  const double y = s.m_dY;
  Step(s);
  EXPECT_EQ(s.m_bFlying, 0);
  EXPECT_EQ(s.m_dSpeedX, 4);
  for (int i = 0; i < 20; ++i) Step(s);
  // Y grows downwards. The shot was fired upwards at 2 pixels a step, so it ends lower only if
  // gravity took over.
  EXPECT_GT(s.m_dY, y);
}

TEST_F(ShotTest, AShotStoppedAtItsRangeKeepsItsScreenPlaceUnderAutoScroll) {
  stage.world.m_ScrollX.SetAutoScroll(1, 20, 1);
  stage.world.m_ScrollX.m_bAtLimit = 0;
  settings.m_bLimitRange = 1;
  settings.m_bStopAtRange = 1;
  settings.m_bFollowScroll = 1;
  range = 3;
  cShot& s = Fire(4, 0, 4);
  // The range of 3 half blocks is used up after (48 - 16) / 4 = 8 steps, so the shot has long
  // stopped when its screen place is taken.
  for (int i = 0; i < 20; ++i) {
    // No play frame runs here, so the test moves the scroll itself, before the shot's step.
    stage.world.m_ScrollX.m_dPos += stage.world.m_ScrollX.m_dAutoSpeed;
    EXPECT_EQ(Step(s), 0);
  }
  const double onScreen = s.m_dX - stage.world.m_ScrollX.m_dPos;
  for (int i = 0; i < 10; ++i) {
    stage.world.m_ScrollX.m_dPos += stage.world.m_ScrollX.m_dAutoSpeed;
    EXPECT_EQ(Step(s), 0);
  }
  EXPECT_DOUBLE_EQ(s.m_dX - stage.world.m_ScrollX.m_dPos, onScreen);
  EXPECT_EQ(s.m_EdShot.m_cPathOrSword, 0);

  settings.m_bStopAtRange = 0;
  cShot& gone = Fire(4, 0, 4);
  int steps = 0;
  while (!Step(gone) && steps < 100) ++steps;
  // The loop counts the steps that return 0; the ninth reports the end and is not counted.
  EXPECT_EQ(steps, 8);  // (48 - 16) / 4 sub-steps of flight
}

TEST(ShotBlockTest, AWideShotProbesEveryBlockAcrossItsBox) {
  std::vector<std::string> rows(20, std::string(40, '.'));
  rows[6][20] = '#';
  cTinyStage stage(rows);
  cChara& shooter = stage.AddChara(8, 6);
  cEdShot settings;
  // 3 * 16 = 48 pixels is wider than a block of 32, so probing the two edges alone could miss a
  // block that lies between them.
  settings.m_cSize = 3;  // 48 x 48
  struct {
    double x;
    bool hits;
  } cases[] = {
      {cTinyStage::CellX(20) - 48, false},  // offsets 0, 32, 47 all left of the block
      {cTinyStage::CellX(20) - 47, true},   // only the last probe, at 47, reaches it
      {cTinyStage::CellX(20) - 32, true},   // the probe at 32
      {cTinyStage::CellX(20) + 32, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    cShot s;
    s.SetWorld(StageWorld());
    s.Init(1, &shooter, 11, settings, SHOTFIRE{});
    s.m_dX = c.x;
    // Centres the box on row 6: (48 - 32) / 2 = 8 pixels stick out above and below.
    s.m_dY = cTinyStage::CellY(6) - 8;
    s.LimitX();
    s.cObject::LimitY(LIMIT_WORLD);
    EXPECT_EQ(s.HitsBlock(), c.hits);
  }
  settings.m_bPassBlocks = 1;
  cShot passes;
  passes.SetWorld(StageWorld());
  passes.Init(1, &shooter, 11, settings, SHOTFIRE{});
  // Placed right on the block, where a shot without m_bPassBlocks would hit.
  passes.m_dX = cTinyStage::CellX(20);
  passes.LimitX();
  EXPECT_FALSE(passes.HitsBlock());
}

// Sword type 0: a frame of 20 x 10 with offset (3, 2), then frames of times 0 and 1.
class SwordTest : public ::testing::Test {
 protected:
  explicit SwordTest(int level = 1)
      : stage(std::vector<std::string>(20, std::string(40, '.')), level), owner(stage.AddChara(8, 6)) {
    cSwordType type;
    cSwordFrame f;
    f.m_nWidth = 20;
    f.m_nHeight = 10;
    f.m_nOffsetX = 3;
    f.m_nOffsetY = 2;
    f.m_nTime = 0;
    type.m_vFrame = {f};
    // Replaces the whole sword table in the global records by this one type. Tests then change its
    // frame there, before the swing that is to use it.
    GameRecords().recDatabase.m_vSwordType.assign(1, type);
  }
  // AddSword returns nothing used here; the new sword is the last in the list, after those of
  // earlier cases.
  cShot& Swing() {
    AddSword(&owner, nullptr, settings);
    return stage.world.m_lstShot.back();
  }
  cTinyStage stage;
  cChara& owner;
  cEdShot settings;
};

// The owner is 32 x 32 and the sword 20 x 10. In front, facing right: x = 32 + 3 = 35 and y = (32
// - 10) / 2 + 2 = 13; with both offsets mirrored, 32 - 3 = 29 and 11 - 2 = 9. To the left of its
// owner it stands at -20 + 3 = -17. In these cases the mirror flags change the offsets when the
// sword faces right; facing left, the offsets are added as they are.
TEST_F(SwordTest, IsPlacedByItsFrameAroundItsOwner) {
  struct {
    int place, dir, mirrorX, mirrorY, dx, dy, facing;
  } cases[] = {
      {0, 1, 0, 0, 35, 13, 1},  {0, 1, 1, 1, 29, 9, 1},  {0, 0, 1, 1, -17, 13, 0},
      {1, 1, 0, 0, -17, 13, 0}, {1, 0, 0, 0, 35, 13, 1}, {2, 1, 1, 0, 3, -8, 1},
      {2, 0, 1, 1, 9, -8, 0},   {3, 1, 0, 1, 9, 30, 1},  {3, 0, 1, 1, 9, 34, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "place " << c.place << " facing " << c.dir);
    cSwordFrame& f = GameRecords().recDatabase.m_vSwordType[0].m_vFrame[0];
    f.m_nPlace = c.place;
    f.m_bFlipOffsetX = c.mirrorX;
    f.m_bFlipOffsetY = c.mirrorY;
    // A frame of time 0 would be over in the first update, which is also the one that places the
    // sword.
    f.m_nTime = 1;
    owner.m_nDir = c.dir;
    cShot& sword = Swing();
    EXPECT_EQ(sword.Update(), 0);
    // The owner's rectangle is in screen coordinates, so the scroll is added to get the sword's
    // place in the world.
    const double sx = stage.world.m_ScrollX.m_dPos, sy = stage.world.m_ScrollY.m_dPos;
    EXPECT_DOUBLE_EQ(sword.m_dX, sx + owner.m_rcScreen.left + c.dx);
    EXPECT_DOUBLE_EQ(sword.m_dY, sy + owner.m_rcScreen.top + c.dy);
    EXPECT_EQ(sword.m_nDir, c.facing);
    EXPECT_EQ(sword.m_nBoxW, 20);
    EXPECT_EQ(sword.m_nCellH, 10);
    EXPECT_EQ(sword.m_bShot, 0);
  }
}

// Frame sizes from SwordType.dat of any int, on a sword of size 2: the scaled box saturates, and
// the sword is placed about its owner in doubles.
TEST_F(SwordTest, AFrameOfAnySizeIsScaledAndPlacedWithoutWrapping) {
  struct {
    int width, height, boxW, boxH;
  } cases[] = {
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {INT_MIN, 0x40000000, INT_MIN, INT_MAX},
      {20, 10, 40, 20},
  };
  settings.m_cSize = 2;
  for (const auto& c : cases) {
    for (int place : {0, 1, 2, 3}) {
      SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", place " << place);
      cSwordFrame& f = GameRecords().recDatabase.m_vSwordType[0].m_vFrame[0];
      f.m_nWidth = c.width;
      f.m_nHeight = c.height;
      f.m_nPlace = place;
      f.m_nTime = 1;
      cShot& sword = Swing();
      EXPECT_EQ(sword.Update(), 0);
      EXPECT_EQ(sword.m_nBoxW, c.boxW);
      EXPECT_EQ(sword.m_nCellH, c.boxH);
      EXPECT_EQ(sword.m_nHitW, c.boxW);
    }
  }
}

TEST_F(SwordTest, GoesWithItsOwner) {
  cShot& sword = Swing();
  EXPECT_EQ(sword.m_lpShooter, &owner);
  // A sword is linked to its owner as a shot is to its shooter, but it gets no target.
  EXPECT_EQ(owner.m_vShotLink.size(), 1u);
  EXPECT_EQ(sword.m_lpTarget, nullptr);
  owner.m_nKey = 999;  // no object has the sword's owner key any more
  EXPECT_EQ(sword.Update(), 1);
}

// Two sub-steps per frame tell a time counted in sub-steps from one counted in frames.
class SwordTest2 : public SwordTest {
 protected:
  SwordTest2() : SwordTest(2) {}
};

TEST_F(SwordTest2, AFrameLastsItsTimeInTenthsAndOneSubStep) {
  for (int time : {0, 1}) {
    SCOPED_TRACE(time);
    GameRecords().recDatabase.m_vSwordType[0].m_vFrame[0].m_nTime = time;
    cShot& sword = Swing();
    // Starts at 1 because the update that reports the end is counted too.
    int steps = 1;
    while (!sword.Update() && steps < 100) ++steps;
    // One tenth is 6 frames * 2 sub-steps = 12, and one more sub-step ends the frame: 13. Time 0
    // leaves just that last one.
    EXPECT_EQ(steps, time == 0 ? 1 : 13);
  }
}

}  // namespace
