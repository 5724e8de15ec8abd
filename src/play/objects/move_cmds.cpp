#include "play/objects/move_cmds.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "app/det_math.h"
#include "gamedata/ed_move.h"
#include "gamedata/flow_cmd.h"
#include "play/flow/cmd_dispatch.h"
#include "play/flow/flow_run.h"
#include "play/objects/chara.h"
#include "play/objects/chara_base.h"
#include "play/objects/move_math.h"
#include "play/objects/object_cmds.h"
#include "play/world/map_block.h"
#include "play/world/play_math.h"
#include "play/world/rules.h"
#include "play/world/stage_world.h"

namespace {

// A character still on the stage, by key (a character that has left counts as gone).
const cCharaBase* FindCharaByKey(const cStageWorld& w, int key) {
  for (const cChara& c : w.m_lstChara)
    if (c.m_nKey == key && !c.m_bRemoved) return &c;
  return nullptr;
}

// Accelerating one axis of the object's own speed: against the current speed the step is scaled
// by the move's turn factor and the axis goes on braking; with it, braking stops for this sub-step.
void Accelerate(const cStageWorld& w, double& speed, double component, std::int32_t& decel, double turnFactor,
                double limit) {
  double a = ToStepSpeed(w, component);
  if ((speed > 0 && component < 0) || (speed < 0 && component > 0)) a *= turnFactor;
  else decel = 0;
  speed += a;
  if (speed > limit) speed = limit;
  if (speed < -limit) speed = -limit;
}

int FacingRequestOf(int dir) {
  switch (dir) {
    case DIR_LEFT:
    case DIR_UP_LEFT:
    case DIR_DOWN_LEFT: return 1;
    case DIR_RIGHT:
    case DIR_UP_RIGHT:
    case DIR_DOWN_RIGHT: return 2;
    default: return 0;
  }
}

// The first tick of a move by direction: the vector along the resolved direction, turned by the
// move's angle when it has one.
void StraightByDirection(const cCharaBase* obj, cFlowCmdRun* run) {
  const cStageWorld& w = obj->World();
  const int inputEdge = w.m_lpCurFlow ? w.m_lpCurFlow->m_nInputEdge : 0;
  const int dir = ResolveMoveDir(obj, run->m_cDir, inputEdge);
  const double s = run->m_dSpeed;
  double vx = 0.0, vy = 0.0;
  if (run->m_nAngle == 0) {
    const double k = kFleeDiagonal;
    switch (dir) {
      case DIR_LEFT: vx = -s; break;
      case DIR_RIGHT: vx = s; break;
      case DIR_UP: vy = -s; break;
      case DIR_DOWN: vy = s; break;
      case DIR_UP_LEFT:
        vx = -s * k;
        vy = -s * k;
        break;
      case DIR_DOWN_LEFT:
        vx = -s * k;
        vy = s * k;
        break;
      case DIR_UP_RIGHT:
        vx = s * k;
        vy = -s * k;
        break;
      case DIR_DOWN_RIGHT:
        vx = s * k;
        vy = s * k;
        break;
      default: break;
    }
  } else if (dir >= 0) {
    int base = 0;
    switch (dir) {
      case DIR_UP: base = 90; break;
      case DIR_RIGHT: base = 180; break;
      case DIR_DOWN: base = 270; break;
      case DIR_UP_LEFT: base = 45; break;
      case DIR_DOWN_LEFT: base = 315; break;
      case DIR_UP_RIGHT: base = 135; break;
      case DIR_DOWN_RIGHT: base = 225; break;
      default: break;
    }
    const double theta = (run->m_nAngle + base) * kDegToRad;
    vx = -DetCos(theta) * s;
    vy = -DetSin(theta) * s;
  }
  run->m_dMoveX = vx;
  run->m_dMoveY = vy;
  run->m_nDirReq = FacingRequestOf(dir);
}

// One axis of a goal point in world pixels relative to the object's centre, by the move's
// coordinate base: 0 the placement position, 1 the object itself, 2 the stage, 3 the screen.
double GoalOffset(int base, int goal, int blocks, double home, const cScrollAxis& axis, double centre) {
  const int half = blocks ? 16 : 0;
  switch (base) {
    case 0: return goal + home - centre;
    case 1: return goal;
    case 2: return goal + half + axis.m_nBorder * kCellPixels - centre;
    case 3: return axis.m_dPos + goal + half - centre;
    default: return 0.0;
  }
}

// The first tick of a move to a point: the vector toward the goal at the command's speed and,
// when the move ends on arrival, the ticks it takes to get there.
void StraightToPoint(const cCharaBase* obj, cFlowCmdRun* run, const cEdMove& m) {
  const cStageWorld& w = obj->World();
  const bool blocks = m.m_cPosUnit == 0;
  const int gx = run->m_nGoalX, gy = run->m_nGoalY;
  const double cx = obj->ScreenCentreX() + w.m_ScrollX.m_dPos;
  const double cy = obj->ScreenCentreY() + w.m_ScrollY.m_dPos;
  const double dx = m.m_bSetX ? GoalOffset(m.m_cCoordMode, gx, blocks, obj->m_dHomeX, w.m_ScrollX, cx) : 0.0;
  const double dy = m.m_bSetY ? GoalOffset(m.m_cCoordMode, gy, blocks, obj->m_dHomeY, w.m_ScrollY, cy) : 0.0;
  const double d = std::sqrt(dx * dx + dy * dy);
  const double speed = run->m_dSpeed;
  double vx = 0.0, vy = 0.0;
  if (d != 0) {
    if (!m.m_bFixX) vx = dx / d * speed;
    if (!m.m_bFixY) vy = dy / d * speed;
  }
  int request = 0;
  if (!obj->IsFacingFixed()) request = vx < -1e-8 ? 1 : vx > 1e-8 ? 2 : 0;
  if (m.m_bEndOnArrival && speed != 0) {
    // A time of arrival that cannot be counted (a speed so small the quotient leaves the int
    // range) leaves the move running until its flow stops, as an uncountable move time does.
    const double ticks = std::fabs(d) / std::fabs(speed);
    int rest = INT_MAX;
    if (std::isfinite(ticks) && ticks < 2147483648.0) {
      rest = TruncToInt(ticks);
      run->m_bNoEnd = 0;
    } else {
      run->m_bNoEnd = 1;
    }
    run->m_nRest = rest;
    if (rest < 1 && m.m_bStopAtGoal) {
      if (m.m_bSetX) {
        vx = 0.0;
        request = 0;
      }
      if (m.m_bSetY) vy = 0.0;
    }
  }
  run->m_dMoveX = vx;
  run->m_dMoveY = vy;
  run->m_nDirReq = request;
}

}  // namespace

const cEdMove* MoveOf(const cFlowCmdRun* run) {
  return run->m_lpCmd && run->m_lpCmd->m_spMove ? &*run->m_lpCmd->m_spMove : nullptr;
}

void SetMoveGoalOffset(cFlowCmdRun* run, const cEdMove& m, bool definedRight) {
  const bool blocks = m.m_cPosUnit == 0;
  int gx = blocks ? m.m_nDotX + m.m_nPosX * kCellPixels : m.m_nDotX + m.m_nPosX;
  int gy = blocks ? m.m_nDotY + m.m_nPosY * kCellPixels : m.m_nDotY + m.m_nPosY;
  if (definedRight) {
    if (m.m_bMirrorX) gx = -gx;
    if (m.m_bMirrorY) gy = -gy;
  }
  run->m_nGoalX = gx;
  run->m_nGoalY = gy;
}

void SetMoveAngle(cFlowCmdRun* run, const cEdMove& m, const cCharaBase* obj) {
  int angle = obj->m_nCloneNo * m.m_nAngleStep + m.m_nAngle;
  if (m.m_bMirrorAngle && DefinedRight(obj)) angle = 360 - angle;
  if (angle >= 360) angle %= 360;
  run->m_nAngle = angle;
}

int ResolveMoveDir(const cCharaBase* obj, int setting, int inputEdge) {
  const int dir = ResolveDirSetting(obj->World(), obj->m_nDir != 0, setting, inputEdge);
  if (dir < 0) return -1;
  return obj->m_bFlying ? dir : StraightenDiagonal(dir);
}

int StraightenDiagonal(int dir) {
  if (dir == DIR_UP_LEFT || dir == DIR_DOWN_LEFT) return DIR_LEFT;
  if (dir == DIR_UP_RIGHT || dir == DIR_DOWN_RIGHT) return DIR_RIGHT;
  return dir;
}

int ResolveDirSetting(const cStageWorld& w, bool right, int setting, int inputEdge) {
  int dir;
  switch (setting) {
    case 0: dir = right ? DIR_RIGHT : DIR_LEFT; break;
    case 1: dir = right ? DIR_LEFT : DIR_RIGHT; break;
    case 4: dir = right ? DIR_DOWN : DIR_UP; break;
    case 5: dir = right ? DIR_UP : DIR_DOWN; break;
    case 12:
      // The input direction: no direction, or one that is none of the eight, is forward.
      dir = KeyDirToMoveDir(inputEdge, 0, right, PlaybackDataVersion(w));
      break;
    default:
      if (setting < DIR_LEFT || setting > DIR_DOWN_RIGHT || setting == 4 || setting == 5) return -1;
      dir = setting;
      break;
  }
  return dir;
}

void ApplyMoveSpeed(cCharaBase* obj, double vx, double vy, int facingRequest, cFlowCmdRun* run, const cEdMove& move,
                    int forceTurn) {
  if (!move.m_bKeepFacing && (!obj->IsFacingFixed() || forceTurn)) {
    if (facingRequest == 1) obj->m_nDir = 0;
    if (facingRequest == 2) obj->m_nDir = 1;
  }
  if (move.m_bInertia) {
    Accelerate(obj->World(), obj->m_dWalkSpeed, vx, obj->m_bDecelX, move.m_dTurnFactor, run->m_dSpeed2);
    Accelerate(obj->World(), obj->m_dFlySpeed, vy, obj->m_bDecelY, move.m_dTurnFactor, run->m_dSpeed2);
  } else {
    obj->m_dSpeedX += vx;
    obj->m_dSpeedY += vy;
  }
  // Moving asks for the moving animation over the standing one; neither is asked for by mode 2.
  const bool flying = obj->m_bFlying != 0;
  if (move.m_cAnimMode == 0) {
    obj->m_bAnimeReq = 1;
    if (obj->m_nAnimeReqPri <= 2) {
      obj->m_nAnimeReqPri = 2;
      obj->m_nAnimeReq = flying ? 3 : 1;
    }
  } else if (move.m_cAnimMode == 1) {
    obj->m_bAnimeReq = 1;
    if (obj->m_nAnimeReqPri <= 1) {
      obj->m_nAnimeReqPri = 1;
      obj->m_nAnimeReq = flying ? 2 : 0;
    }
  }
}

void StartMoveCmd(cFlowCmdRun* run, cCharaBase* obj) {
  const cEdMove* move = MoveOf(run);
  if (move && move->m_cTimeMode != 0) run->SetSpeedOrTime(obj->World(), *run->m_lpCmd, obj->m_nCloneNo);
}

void ExecStraightMove(cCharaBase* obj, cFlowCmdRun* run) {
  obj->m_bFixScreenX = obj->m_bFixScreenY = 0;
  const cEdMove* move = MoveOf(run);
  if (!move) return;
  const cEdMove& m = *move;
  const bool toPoint = m.m_cDestMode == 1;
  if (!run->m_bBegun) {
    run->m_bBegun = 1;
    SetMoveAngle(run, m, obj);
    if (toPoint) {
      SetMoveGoalOffset(run, m, DefinedRight(obj));
      StraightToPoint(obj, run, m);
    } else StraightByDirection(obj, run);
  } else if (m.m_bTurnWithFacing && obj->IsFacingFixed() && obj->m_nDir != run->m_nPrevDir &&
             (!toPoint || FollowTurnToPoint(obj->World()))) {
    // Turned by something else: the move turns with the object.
    run->m_dMoveX = -run->m_dMoveX;
    run->m_dMoveY = -run->m_dMoveY;
  }
  double vx = run->m_dMoveX, vy = run->m_dMoveY;
  if (!IgnoreNoAxis(obj->World())) {
    if (m.m_bFixX) vx = 0.0;
    if (m.m_bFixY) vy = 0.0;
  }
  if (!obj->m_bFlying) vy = 0.0;
  ApplyMoveSpeed(obj, vx, vy, run->m_nDirReq, run, m, 0);
  run->m_nPrevDir = obj->m_nDir;
}

void StartJumpCmd(cFlowCmdRun* run, cCharaBase* obj) {
  cFlowCmd* cmd = run->m_lpCmd;
  if (!cmd) return;
  const auto height = static_cast<std::int8_t>(CmdParam(*cmd, 2) & 0xFF);
  run->m_dSpeed = CalcJumpSpeed(obj->World(), height, obj->m_nOperation);
  const int time = CalcJumpTime(obj->World(), height, obj->m_nOperation);
  cmd->m_nTime = static_cast<std::int16_t>(time);
  const std::int64_t ticks = std::int64_t{time} * obj->World().m_nSubSteps * 6;
  run->m_nTime = static_cast<std::int32_t>(ticks > INT_MAX ? INT_MAX : ticks);
}

void ExecJump(cCharaBase* obj, cFlowCmdRun* run) {
  obj->m_bFixScreenX = obj->m_bFixScreenY = 0;
  obj->Jump(run);
  if (run->m_nCallCount < INT_MAX) ++run->m_nCallCount;
}

bool DefinedRight(const cCharaBase* obj) { return obj->m_CharaDef.m_cStartDir != 0; }

void ExecGroundTurnMove(cCharaBase* obj, cFlowCmdRun* run) {
  obj->m_bFixScreenX = obj->m_bFixScreenY = 0;
  const cEdMove* move = MoveOf(run);
  if (!move || obj->m_bFlying) return;
  const double vx0 = obj->GetDirSign() * run->m_dSpeed;
  double vx = vx0;
  int request = 0;
  if (obj->m_dImpactX != 0 || obj->m_dImpactY != 0) {
    // Knocked back: it keeps walking the way it faces and turns at nothing.
  } else if (obj->m_bRideLost) {
    // Pushed sideways (or left behind) by a block character: turn back, and keep up with the pusher
    // so that it does not walk into it again at once.
    request = obj->m_nDir != 0 ? 1 : 2;
    vx = -vx0;
    if (const cCharaBase* pusher = FindCharaByKey(obj->World(), obj->m_nRideKey)) {
      const double moved = pusher->m_dX - obj->m_dRideX;
      const bool against = (obj->m_nDir != 0 && moved < 0) || (obj->m_nDir == 0 && moved > 0);
      vx += against ? 2 * moved : moved;
    }
    obj->m_bRideLost = 0;
  } else {
    // The ground just under the feet: with ground under one side only, face that side.
    cStageWorld& w = obj->World();
    int row = SaturateToInt(obj->m_dBottom + 1.1) >> 5;
    const int lastRow = w.m_MapBlock.Geometry().nRows - 1;
    if (row > lastRow) row = lastRow;
    const bool left = w.HitKindAt(SaturateToInt(obj->m_dX) >> 5, row, obj->m_nSide) != 0;
    const bool right = w.HitKindAt(SaturateToInt(obj->m_dRight) >> 5, row, obj->m_nSide) != 0;
    if (left && !right) request = 1;
    if (right && !left) request = 2;
    if (run->m_dSpeed < 0 && !TurnIgnoresSign(w) && request != 0) request = 3 - request;
  }
  ApplyMoveSpeed(obj, vx, 0.0, request, run, *move, 1);
}

void StartCircleMoveCmd(cFlowCmdRun* run, cCharaBase* obj) {
  const cEdMove* move = MoveOf(run);
  if (!move) return;
  const cEdMove& m = *move;
  const std::int64_t n = obj->World().m_nSubSteps;
  const std::int64_t f = obj->m_nCloneNo;
  std::int64_t radius = f * m.m_nSecondStep + m.m_nSecond;
  radius = radius < 0 ? 0 : radius > 20 ? 20 : radius;
  run->m_nRadius = static_cast<std::int32_t>(radius * 16 * n);
  const std::int64_t a = DefinedRight(obj) && m.m_bMirrorX ? 180 : 0;
  const std::int64_t start = a + f * m.m_nAngleStep + m.m_nAngle;
  const std::int64_t end = a + f * m.m_nDistanceStep + m.m_nDistance;
  // Angles of 16-bit settings times N stay far inside the int range.
  run->m_nStartAngle = static_cast<std::int32_t>(start * n);
  run->m_nEndAngle = static_cast<std::int32_t>(end * n);
  const double sweep = static_cast<double>(start < end ? (end - start) * n : (start - end) * n);
  const double nd = static_cast<double>(n);
  if (m.m_cTimeMode == 0) {
    // No time to sweep in: the circle stands still for its one tick.
    run->m_dSpeed = run->m_nTime != 0 ? sweep / run->m_nTime / nd : 0.0;
  } else if (m.m_cTimeMode == 1) {
    // A speed of 0 never gets round: the move runs until its flow stops.
    const double q = sweep / run->m_dSpeed / nd;
    if (!std::isfinite(q) || !(q > -2147483648.0 && q < 2147483648.0)) {
      run->m_bUnbounded = 1;
      run->m_nTime = INT_MAX;
    } else {
      const int t = TruncToInt(q);
      run->m_nTime = t < 0 ? -t : t;
      run->m_bUnbounded = 0;
    }
  }
}

void ExecCircleMove(cCharaBase* obj, cFlowCmdRun* run) {
  obj->m_bFixScreenX = obj->m_bFixScreenY = 0;
  const cEdMove* move = MoveOf(run);
  if (!move || run->m_nRadius == 0) return;
  const cEdMove& m = *move;
  if (!run->m_bBegun) {
    run->m_bBegun = 1;
    run->m_dPhaseX = run->m_dPhaseY = run->m_nStartAngle;
  }
  bool counter = false;
  switch (run->m_cDir) {
    case 1: counter = true; break;
    case 2: counter = obj->m_nDir != 0; break;
    case 3: counter = obj->m_nDir == 0; break;
    default: break;
  }
  // The wave's own angular speed is 1 degree: the command's speed scales the whole step.
  const double step = obj->World().m_dSubSteps * run->m_dSpeed;
  double vx = 0.0, vy = 0.0;
  if (!m.m_bFixX) vx = -(CalcWaveSpeedX(obj->World(), run->m_nRadius, 1, run->m_dPhaseX, step, 0) * run->m_dSpeed);
  if (obj->m_bFlying && !m.m_bFixY)
    vy = -(CalcWaveSpeedX(obj->World(), run->m_nRadius, 1, run->m_dPhaseY, step, counter ? 90 : 270) * run->m_dSpeed);
  ApplyMoveSpeed(obj, vx, vy, 0, run, m, 0);
}

void ExecAvoidMove(cCharaBase* obj, cFlowCmdRun* run) {
  obj->m_bFixScreenX = obj->m_bFixScreenY = 0;
  const cEdMove* move = MoveOf(run);
  if (!move) return;
  const cStageWorld& w = obj->World();
  const int inputEdge = w.m_lpCurFlow ? w.m_lpCurFlow->m_nInputEdge : 0;
  const int dir = ResolveMoveDir(obj, run->m_cDir, inputEdge);
  const bool wantLeft = dir == DIR_LEFT || dir == DIR_UP_LEFT || dir == DIR_DOWN_LEFT;
  const bool wantRight = dir == DIR_RIGHT || dir == DIR_UP_RIGHT || dir == DIR_DOWN_RIGHT;
  const bool wantUp = dir == DIR_UP || dir == DIR_UP_LEFT || dir == DIR_UP_RIGHT;
  const bool wantDown = dir == DIR_DOWN || dir == DIR_DOWN_LEFT || dir == DIR_DOWN_RIGHT;
  const double speed = run->m_dSpeed;
  const RECT& r = obj->m_rcScreen;
  // One axis: back in from the far edge (low = wanting the low side) or from the near one; under
  // auto-scroll the margins widen by the scroll's step and the move rides on the scroll.
  const auto axis = [speed](const cScrollAxis& a, bool wantLow, bool wantHigh, int lowEdge, int highEdge, int view) {
    const int farMargin = view - 32;
    if (!a.IsAutoScrolling()) {
      if (wantLow && lowEdge > farMargin) return -speed;
      if (wantHigh && highEdge < 32) return speed;
      return 0.0;
    }
    const double s = a.m_dAutoSpeed;
    const double f = std::fabs(s + 1);
    const double limit = a.m_nWorldPixels - view;
    if (wantLow && lowEdge > farMargin - f && a.m_dPos > 0 && s + a.m_dPos <= limit) return s - speed;
    if (wantHigh && highEdge < f + 32 && s + a.m_dPos > 0 && a.m_dPos < limit) return s + speed;
    return 0.0;
  };
  const double vx = axis(w.m_ScrollX, wantLeft, wantRight, r.left, r.right, kViewWidth);
  double vy = axis(w.m_ScrollY, wantUp, wantDown, r.top, r.bottom, kViewHeight);
  if (!obj->m_bFlying) vy = 0.0;
  ApplyMoveSpeed(obj, vx, vy, 0, run, *move, 0);
  if (run->m_nCallCount < INT_MAX) ++run->m_nCallCount;
}

void ExecStopMove(cCharaBase* obj, cFlowCmdRun*) {
  obj->m_dSpeedX = obj->m_dSpeedY = 0.0;
  obj->m_dWalkSpeed = obj->m_dFlySpeed = 0.0;
  obj->m_dImpactX = obj->m_dImpactY = 0.0;
  obj->m_bFixScreenX = obj->m_bFixScreenY = 0;
  // No gravity for the rest of this frame: the play frame lifts it at the next frame's start.
  obj->m_bMoveDisabled = 1;
  obj->ClearImpactY();
}

void ExecTurn(cCharaBase* obj, cFlowCmdRun* run) {
  // Turn commands turn only what the moves may not.
  if (!obj->IsFacingFixed() || !run->m_lpCmd) return;
  if (run->m_nCallCount == 0) {
    const cFlowCmd& cmd = *run->m_lpCmd;
    PlayCmdSound(obj, cmd, false);
    const int mode = CmdParam(cmd, 0);
    if (mode == 0 || mode == 1) {
      obj->m_nDir = mode;
    } else if (mode >= 2 && mode <= 9) {
      const cCharaBase* target = obj->m_vTarget.At((mode - 2) / 2);
      if (!target) return;
      const bool toRight = target->ScreenCentreX() > obj->ScreenCentreX();
      const bool away = mode % 2 == 1;
      obj->m_nDir = toRight != away ? 1 : 0;
    } else if ((mode == 10 || mode == 11) && obj->m_nWallSide >= 0) {
      obj->m_nDir = mode == 10 ? obj->m_nWallSide : 1 - obj->m_nWallSide;
    }
  }
  if (++run->m_nCallCount >= 6 * obj->World().m_nSubSteps) run->m_nCallCount = 0;
}
