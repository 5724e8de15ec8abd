// Movement maths shared by moves, trajectories, impacts and searches: launch speeds of impacts,
// wave speeds, per-sub-step units and steering toward a point (with the auto-scroll and the
// intercept of a goal the auto-scroll carries), in the units and scroll of the world given. N is the
// stage's sub-steps per frame.
#pragma once

#include <cstdint>

class cObject;
class cStageWorld;

// The speeds per sub-step that, slowing by 1/N each sub-step, carry an impact of d half blocks
// along (dx, dy). applied (when given) is cleared unless the older impact rule keeps it.
void CalcLaunchSpeed(const cStageWorld& w, double& vx, double& vy, std::int8_t impact, double dx, double dy,
                     double* applied);
// One sub-step of a wave of amplitude a and angular speed b degrees; angle advances by step and
// wraps once past 360 N.
double CalcWaveSpeedX(const cStageWorld& w, int a, int b, double& angle, double step, double phase);
double CalcWaveSpeedY(const cStageWorld& w, int a, int b, double& angle, double step, double phase);
// Pixels per second to pixels per sub-step.
double ToStepSpeed(const cStageWorld& w, double speed);
// How a steering move treats the auto-scroll and its goal.
struct STEER {
  bool bSync = false;        // the mover scrolls with the screen (its m_nScrollSync)
  bool bNoFlee = false;      // a negative speed steers toward the goal as well
  bool bArrival = false;     // arriving is reported
  bool bWithScroll = false;  // along one axis: the move goes along with the auto-scroll
};

// Speed v from (x0, y0) toward (x1, y1), in screen coordinates; a negative v flees diagonally
// unless the steering says no. dir becomes 1 moving left, 2 right, 0 neither. 1 when arrival is
// asked and the goal lies within |v| on both axes.
int CalcSpeedToPoint(const cStageWorld& w, double& vx, double& vy, int& dir, const cObject* related, double x0,
                     double y0, double x1, double y1, double v, const STEER& steer);
