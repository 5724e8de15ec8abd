// Movement maths: impact launch speeds and steering toward a point, with the auto-scroll and the
// intercept of a goal the view carries.
#include <gtest/gtest.h>

#include <cmath>

#include "gamedata/game_records.h"
#include "play/objects/move_math.h"
#include "play/objects/object.h"
#include "play/world/stage_world.h"
#include "tiny_stage.h"

namespace {

class MoveMathTest : public ::testing::Test {
 protected:
  MoveMathTest() : stage(std::vector<std::string>(20, std::string(30, '.'))) {}
  void AutoScroll(double sx, double sy) {
    stage.world.m_ScrollX.m_dAutoSpeed = sx;
    stage.world.m_ScrollY.m_dAutoSpeed = sy;
    stage.world.m_ScrollX.m_bAtLimit = stage.world.m_ScrollY.m_bAtLimit = 0;
  }
  cTinyStage stage;
};

TEST_F(MoveMathTest, LaunchSpeedCoversTheImpactsDistance) {
  struct Case {
    int n, impact;
    double dx, dy, vx, vy;
  };
  const double k4 = (std::sqrt(513.0) - 1) / 2;  // about 10.825
  const Case cases[] = {
      {1, 4, 1, 0, k4, 0},
      {1, -4, 1, 0, -k4, 0},
      {1, 4, -3, 0, -k4, 0},
      {2, 4, 1, 0, (std::sqrt(1025.0) - 1) / 4, 0},
      {1, 4, 1, 1, (std::sqrt(257.0) - 1) / 2, (std::sqrt(257.0) - 1) / 2},
      {1, 127, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    stage.world.m_dSubSteps = c.n;
    double vx = 99, vy = 99, applied = 5;
    CalcLaunchSpeed(stage.world, vx, vy, static_cast<std::int8_t>(c.impact), c.dx, c.dy, &applied);
    EXPECT_DOUBLE_EQ(vx, c.vx) << c.n << " " << c.impact;
    EXPECT_DOUBLE_EQ(vy, c.vy) << c.n << " " << c.impact;
    EXPECT_EQ(applied, 0.0);
  }
  double vx = 99, vy = 99, applied = 5;
  CalcLaunchSpeed(stage.world, vx, vy, 0, 1, 0, &applied);  // no impact: nothing changes
  EXPECT_EQ(vx, 99);
  EXPECT_EQ(applied, 5);
  GameRecords().recSystem.m_bRule897 = 1;  // the older rule keeps the applied part
  CalcLaunchSpeed(stage.world, vx, vy, 4, 1, 0, &applied);
  EXPECT_EQ(applied, 5);
}

TEST_F(MoveMathTest, SpeedToPoint) {
  double vx, vy;
  int dir = 99;
  EXPECT_EQ(CalcSpeedToPoint(stage.world, vx, vy, dir, nullptr, 50, 50, 50, 50, 3, {.bArrival = 1}), 1);  // from = goal
  EXPECT_EQ(vx, 0);
  EXPECT_EQ(vy, 0);
  EXPECT_EQ(dir, 0);
  EXPECT_EQ(CalcSpeedToPoint(stage.world, vx, vy, dir, nullptr, 0, 0, 30, 40, 5, {}), 0);
  EXPECT_DOUBLE_EQ(vx, 3);
  EXPECT_DOUBLE_EQ(vy, 4);
  EXPECT_EQ(dir, 2);
  // Arrival counts a remaining distance equal to the speed here, but not along one axis.
  EXPECT_EQ(CalcSpeedToPoint(stage.world, vx, vy, dir, nullptr, 0, 0, 5, -5, 5, {.bArrival = 1}), 1);
  cObject o;
  o.SetWorld(stage.world);
  EXPECT_EQ(o.CalcSpeedToX(vx, vy, dir, nullptr, 0, 5, 5, {.bArrival = 1}), 0);
  EXPECT_EQ(o.CalcSpeedToX(vx, vy, dir, nullptr, 0, 4.5, 5, {.bArrival = 1}), 1);
  EXPECT_EQ(dir, 2);
  // A negative speed flees diagonally, even from a goal straight above.
  EXPECT_EQ(CalcSpeedToPoint(stage.world, vx, vy, dir, nullptr, 100, 100, 100, 20, -2, {.bArrival = 1}), 0);
  EXPECT_DOUBLE_EQ(vx, 2 * 0.7071067811865475);
  EXPECT_DOUBLE_EQ(vy, 2 * 0.7071067811865475);
}

TEST_F(MoveMathTest, InterceptOfAGoalTheViewCarries) {
  cObject related;
  related.m_nScrollSync = 1;
  struct Case {
    const char* what;
    double sx, sy, x1, y1, v;
    int result;
    double vx, vy;
    int dir;
  };
  const Case cases[] = {
      {"intercept", 3, 0, 100, 200, 5, 0, 3, 4, 2},
      {"from = goal: dy squared is 0", 3, 4, 100, 100, 5, 0, 0, 0, 99},
      {"Sy - vy is 0", 3, 4, 100, 200, 5, 0, 0, 4, 99},
      {"Sx - vx is 0", 4, 3, 200, 100, 5, 0, 4, 0, 99},
      {"no solution", 3, 0, 100, 200, 1, 0, 0, 1, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AutoScroll(c.sx, c.sy);
    double vx = -1, vy = -1;
    int dir = 99;
    EXPECT_EQ(CalcSpeedToPoint(stage.world, vx, vy, dir, &related, 100, 100, c.x1, c.y1, c.v, {}), c.result);
    EXPECT_NEAR(vx, c.vx, 1e-12);
    EXPECT_NEAR(vy, c.vy, 1e-12);
    EXPECT_EQ(dir, c.dir);
  }
  // A related object that does not follow the scroll gets the scroll taken off instead.
  related.m_nScrollSync = 0;
  AutoScroll(3, 0);
  double vx, vy;
  int dir;
  CalcSpeedToPoint(stage.world, vx, vy, dir, &related, 100, 100, 100, 200, 5, {});
  EXPECT_DOUBLE_EQ(vx, -3);
  EXPECT_DOUBLE_EQ(vy, 5);
  EXPECT_EQ(dir, 1);
}

}  // namespace

namespace {

TEST_F(MoveMathTest, WaveSpeedsAndTheirAngle) {
  stage.world.m_dSubSteps = 2;
  stage.world.m_dSubStepsSq = 4;
  double angle = 0;
  const double k = 90 * 0.017453292519943295;
  EXPECT_DOUBLE_EQ(CalcWaveSpeedX(stage.world, 10, 90, angle, 180, 0), 10 * k * 1 / 2);
  EXPECT_EQ(angle, 180);
  // theta = k * (180 / 2): the vertical twin has one more factor k / N.
  EXPECT_DOUBLE_EQ(CalcWaveSpeedY(stage.world, 10, 90, angle, 540, 0), -10 * k * k * std::sin(k * 90) / 4);
  EXPECT_EQ(angle, 0);  // 720 = 360 N wraps once
  EXPECT_DOUBLE_EQ(ToStepSpeed(stage.world, 120), 1.0);
}

}  // namespace
