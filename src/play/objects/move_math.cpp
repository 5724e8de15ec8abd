#include "play/objects/move_math.h"

#include <cmath>

#include "app/det_math.h"
#include "play/objects/object.h"
#include "play/world/play_math.h"
#include "play/world/rules.h"
#include "play/world/stage_world.h"

namespace {
double LaunchComponent(double q, double n) {
  if (q > 0) return (std::sqrt(1.0 + 128.0 * n * q) - 1.0) / (2.0 * n);
  if (q < 0) return -(std::sqrt(1.0 - 128.0 * n * q) - 1.0) / (2.0 * n);
  return 0.0;
}

void WrapAngle(double& angle, double step, double n) {
  angle += step;
  if (angle >= 360.0 * n) angle -= 360.0 * n;
}

int DirFromSpeed(double vx) { return vx < 0 ? 1 : vx > 0 ? 2 : 0; }

// The intercept of a goal the view carries at (sx, sy), keeping the speed: 0 when a divisor is 0
// or there is no solution (the outputs then stand as far as they were computed).
int Intercept(double& vx, double& vy, double x0, double y0, double x1, double y1, double sx, double sy) {
  const double dx = x1 - x0, dy = y1 - y0;
  const double u = std::sqrt(vx * vx + vy * vy);
  if (std::fabs(dy) >= std::fabs(dx)) {
    const double dy2 = dy * dy;
    if (dy2 == 0) return 0;
    const double w = dx * dx / dy2 + 1;
    const double b = (2 * sy * dx * dx - 2 * dx * dy * sx) / dy2;
    const double k = (dx * sy - dy * sx) * (dx * sy - dy * sx) / dy2 - u * u;
    const double disc = b * b - 4 * w * k;
    if (disc < 0 || w == 0) return 0;
    const double r = (-b - std::sqrt(disc)) / (2 * w);
    vy = dy < 0 ? r : -r;
    if (sy - vy == 0) return 0;
    const double t = (y0 - y1) / (sy - vy);
    if (t == 0) return 0;
    vx = (dx + t * sx) / t;
  } else {
    const double dx2 = dx * dx;
    if (dx2 == 0) return 0;
    const double w = dy * dy / dx2 + 1;
    const double b = (2 * sx * dy * dy - 2 * dx * dy * sy) / dx2;
    const double k = (dy * sx - dx * sy) * (dy * sx - dx * sy) / dx2 - u * u;
    const double disc = b * b - 4 * w * k;
    if (disc < 0 || w == 0) return 0;
    const double r = (-b - std::sqrt(disc)) / (2 * w);
    vx = dx < 0 ? r : -r;
    if (sx - vx == 0) return 0;
    const double t = (x0 - x1) / (sx - vx);
    if (t == 0) return 0;
    vy = (dy + t * sy) / t;
  }
  return 1;
}
}  // namespace

void CalcLaunchSpeed(double& vx, double& vy, std::int8_t impact, double dx, double dy, double* applied) {
  if (impact == 0) return;
  if (applied && !ImpactKeepsApplied()) *applied = 0.0;
  const double s = std::fabs(dx) + std::fabs(dy);
  if (s == 0) {
    vx = vy = 0.0;
    return;
  }
  const double n = StageWorld().m_dSubSteps;
  vx = LaunchComponent(impact * dx / s, n);
  vy = LaunchComponent(impact * dy / s, n);
}

double CalcWaveSpeedX(int a, int b, double& angle, double step, double phase) {
  const double n = StageWorld().m_dSubSteps;
  const double k = b * kDegToRad;
  const double theta = k * (angle / n + phase);
  const double v = a * k * DetCos(theta) / n;
  WrapAngle(angle, step, n);
  return v;
}

double CalcWaveSpeedY(int a, int b, double& angle, double step, double phase) {
  const cStageWorld& w = StageWorld();
  const double k = b * kDegToRad;
  const double theta = k * (angle / w.m_dSubSteps + phase);
  const double v = -a * k * k * DetSin(theta) / w.m_dSubStepsSq;
  WrapAngle(angle, step, w.m_dSubSteps);
  return v;
}

double ToStepSpeed(double speed) { return speed / StageWorld().m_dSubSteps / 60; }

int CalcSpeedToPoint(double& vx, double& vy, int& dir, const cObject* related, double x0, double y0, double x1,
                     double y1, double v, int sync, int noFlee, int arrival) {
  const cStageWorld& w = StageWorld();
  const double dx = x1 - x0, dy = y1 - y0;
  vx = vy = 0.0;
  const bool flee = !noFlee && v < 0;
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
  if (OldScrollFollow()) {
    if (ax.IsAutoScrolling()) vx += ax.m_dAutoSpeed;
    if (ay.IsAutoScrolling()) vy += ay.m_dAutoSpeed;
  } else if (!related) {
  } else if (sync) {
    if (!related->m_nScrollSync) subtract();
  } else if (!related->m_nScrollSync) {
    subtract();
  } else if (ax.IsAutoScrolling() || ay.IsAutoScrolling()) {
    if (flee) {
      subtract();
    } else if (!Intercept(vx, vy, x0, y0, x1, y1, ax.MovingSpeed(), ay.MovingSpeed())) {
      return 0;
    }
  }
  if (flee) return 0;
  dir = DirFromSpeed(vx);
  if (!arrival) return 0;
  return std::fabs(dx) <= std::fabs(v) && std::fabs(dy) <= std::fabs(v) ? 1 : 0;
}

int cObject::CalcSpeedToX(double& vx, double& vy, int& dir, const cObject* related, double x0, double x1, double v,
                          int sync, int arrival, int withScroll) const {
  const cScrollAxis& a = StageWorld().m_ScrollX;
  if (x0 < x1) {
    dir = 2;
    vx = v;
  } else {
    dir = 1;
    vx = -v;
  }
  if (!sync && related && related->m_nScrollSync && withScroll && a.IsAutoScrolling()) vx += a.m_dAutoSpeed;
  vy = 0.0;
  return arrival && std::fabs(v) > std::fabs(x0 - x1) ? 1 : 0;
}

int cObject::CalcSpeedToY(double& vx, double& vy, int& dir, const cObject* related, double y0, double y1, double v,
                          int sync, int arrival, int withScroll) const {
  const cScrollAxis& a = StageWorld().m_ScrollY;
  dir = 0;
  vy = y0 < y1 ? v : -v;
  if (!sync && related && related->m_nScrollSync && withScroll && a.IsAutoScrolling()) vy += a.m_dAutoSpeed;
  vx = 0.0;
  return arrival && std::fabs(v) > std::fabs(y0 - y1) ? 1 : 0;
}
