/*
 * Turns an impact, a wave or a goal into speeds per sub-step, taking the sub-step count and the
 * auto-scroll from the world. Nothing is kept here between calls: speeds, wave angle and direction
 * live in the caller's variables. Steering to a point aims straight at the goal first and corrects
 * that speed for the auto-scroll afterwards, since the intercept takes the straight aim's speed as
 * its input.
 */
#include "play/objects/move_math.h"

#include <cmath>

#include "app/det_math.h"
#include "play/objects/object.h"
#include "play/world/play_math.h"
#include "play/world/rules.h"
#include "play/world/stage_world.h"

namespace {
// Root of n*v*v + v = 32q: the steps v, v - 1/n and so on down to 0 add up to half the left side,
// which must be 16q pixels. With n = 1 and q = 31 the square root is 63 and v is 31, and 31 + 30 +
// ... + 1 = 496 = 16 * 31.
double LaunchComponent(double q, double n) {
  if (q > 0) return (std::sqrt(1.0 + 128.0 * n * q) - 1.0) / (2.0 * n);
  if (q < 0) return -(std::sqrt(1.0 - 128.0 * n * q) - 1.0) / (2.0 * n);
  return 0.0;
}

// The angle is held in units of 1/n. The waves multiply it by a whole number b, so dropping 360n
// skips b full turns and the wave runs on without a jump.
void WrapAngle(double& angle, double step, double n) {
  angle += step;
  if (angle >= 360.0 * n) angle -= 360.0 * n;
}

int DirFromSpeed(double vx) { return vx < 0 ? 1 : vx > 0 ? 2 : 0; }

// The intercept of a goal the view carries at (sa, sb), keeping the speed u: solved first along
// axis a, the axis of the larger distance (da, then db the other axis' distance; a0 and a1 the
// start and goal on axis a). 0 when a divisor is 0 or there is no solution, the speeds standing
// as far as they were computed.
int SolveIntercept(double da, double db, double sa, double sb, double a0, double a1, double u, double& va, double& vb) {
  const double da2 = da * da;
  if (da2 == 0) return 0;
  const double w = db * db / da2 + 1;
  const double b = (2 * sa * db * db - 2 * db * da * sb) / da2;
  const double k = (db * sa - da * sb) * (db * sa - da * sb) / da2 - u * u;
  const double disc = b * b - 4 * w * k;
  if (disc < 0 || w == 0) return 0;
  const double r = (-b - std::sqrt(disc)) / (2 * w);
  va = da < 0 ? r : -r;
  if (sa - va == 0) return 0;
  // Time until both stand at the same place on axis a: da = 100, va = 3 and sa = 1 give -100 / -2
  // = 50. vb then covers db plus the goal's own drift in that time.
  const double t = (a0 - a1) / (sa - va);
  if (t == 0) return 0;
  vb = (db + t * sb) / t;
  return 1;
}

int Intercept(double& vx, double& vy, double x0, double y0, double x1, double y1, double sx, double sy) {
  const double dx = x1 - x0, dy = y1 - y0;
  const double u = std::sqrt(vx * vx + vy * vy);
  if (std::fabs(dy) >= std::fabs(dx)) return SolveIntercept(dy, dx, sy, sx, y0, y1, u, vy, vx);
  return SolveIntercept(dx, dy, sx, sy, x0, x1, u, vx, vy);
}
}  // namespace

void CalcLaunchSpeed(const cStageWorld& w, double& vx, double& vy, std::int8_t impact, double dx, double dy,
                     double* applied) {
  if (impact == 0) return;
  if (applied && !ImpactKeepsApplied(w)) *applied = 0.0;
  const double s = std::fabs(dx) + std::fabs(dy);
  if (s == 0) {
    vx = vy = 0.0;
    return;
  }
  const double n = w.m_dSubSteps;
  // The impact is shared out by |dx| + |dy|: 4 along (3, 1) launches for 3 and 1 half blocks.
  vx = LaunchComponent(impact * dx / s, n);
  vy = LaunchComponent(impact * dy / s, n);
}

double CalcWaveSpeedX(const cStageWorld& w, int a, int b, double& angle, double step, double phase) {
  const double n = w.m_dSubSteps;
  const double k = b * kDegToRad;
  const double theta = k * (angle / n + phase);
  const double v = a * k * DetCos(theta) / n;
  WrapAngle(angle, step, n);
  return v;
}

double CalcWaveSpeedY(const cStageWorld& w, int a, int b, double& angle, double step, double phase) {
  const double k = b * kDegToRad;
  const double theta = k * (angle / w.m_dSubSteps + phase);
  // The second derivative of the wave, where the X version returns the first: a change of speed in
  // size, not a speed.
  const double v = -a * k * k * DetSin(theta) / w.m_dSubStepsSq;
  WrapAngle(angle, step, w.m_dSubSteps);
  return v;
}

double ToStepSpeed(const cStageWorld& w, double speed) { return speed / w.m_dSubSteps / 60; }

int CalcSpeedToPoint(const cStageWorld& w, double& vx, double& vy, int& dir, const cObject* related, double x0,
                     double y0, double x1, double y1, double v, const STEER& steer) {
  const double dx = x1 - x0, dy = y1 - y0;
  vx = vy = 0.0;
  const bool flee = !steer.bNoFlee && v < 0;
  if (flee) {
    const double s = std::fabs(v) * kFleeDiagonal;
    vx = x0 >= x1 ? s : -s;
    vy = y0 >= y1 ? s : -s;
    dir = DirFromSpeed(vx);
  } else {
    double len = std::sqrt(dx * dx + dy * dy);
    if (len == 0) len = 1;
    vx = v * dx / len;
    vy = v * dy / len;
  }
  const cScrollAxis& ax = w.m_ScrollX;
  const cScrollAxis& ay = w.m_ScrollY;
  const auto subtract = [&] {
    if (ax.IsAutoScrolling()) vx -= ax.m_dAutoSpeed;
    if (ay.IsAutoScrolling()) vy -= ay.m_dAutoSpeed;
  };
  if (OldScrollFollow(w)) {
    if (ax.IsAutoScrolling()) vx += ax.m_dAutoSpeed;
    if (ay.IsAutoScrolling()) vy += ay.m_dAutoSpeed;
  } else if (!related) {
  } else if (steer.bSync) {
    if (!related->m_nScrollSync) subtract();
  } else if (!related->m_nScrollSync) {
    subtract();
  } else if (ax.IsAutoScrolling() || ay.IsAutoScrolling()) {
    if (flee) {
      subtract();
    } else if (!Intercept(vx, vy, x0, y0, x1, y1, ax.MovingSpeed(), ay.MovingSpeed())) {
      // Without an intercept dir stays as the caller passed it and no arrival is reported, even
      // close to the goal.
      return 0;
    }
  }
  if (flee) return 0;
  dir = DirFromSpeed(vx);
  if (!steer.bArrival) return 0;
  // Uses the distance before any scroll correction, axis by axis: with v = 4 a goal at (3, 4)
  // counts as reached though it is 5 away.
  return std::fabs(dx) <= std::fabs(v) && std::fabs(dy) <= std::fabs(v) ? 1 : 0;
}

// Equal positions take the leftward branch. A negative v moves away from the goal while dir still
// points at it.
int cObject::CalcSpeedToX(double& vx, double& vy, int& dir, const cObject* related, double x0, double x1, double v,
                          const STEER& steer) const {
  const cScrollAxis& a = World().m_ScrollX;
  if (x0 < x1) {
    dir = 2;
    vx = v;
  } else {
    dir = 1;
    vx = -v;
  }
  if (!steer.bSync && related && related->m_nScrollSync && steer.bWithScroll && a.IsAutoScrolling())
    vx += a.m_dAutoSpeed;
  vy = 0.0;
  return steer.bArrival && std::fabs(v) > std::fabs(x0 - x1) ? 1 : 0;
}

int cObject::CalcSpeedToY(double& vx, double& vy, int& dir, const cObject* related, double y0, double y1, double v,
                          const STEER& steer) const {
  const cScrollAxis& a = World().m_ScrollY;
  dir = 0;
  vy = y0 < y1 ? v : -v;
  if (!steer.bSync && related && related->m_nScrollSync && steer.bWithScroll && a.IsAutoScrolling())
    vy += a.m_dAutoSpeed;
  vx = 0.0;
  return steer.bArrival && std::fabs(v) > std::fabs(y0 - y1) ? 1 : 0;
}
