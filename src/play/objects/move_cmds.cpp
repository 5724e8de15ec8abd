#include "play/objects/move_cmds.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "app/det_math.h"
#include "gamedata/ed_move.h"
#include "gamedata/flow_cmd.h"
#include "play/flow/cmd_dispatch.h"
#include "play/flow/flow_run.h"
#include "play/objects/chara_base.h"
#include "play/objects/move_math.h"
#include "play/world/play_math.h"
#include "play/world/rules.h"
#include "play/world/stage_world.h"

namespace {

// Accelerating one axis of the object's own speed: against the current speed the step is scaled
// by the move's turn factor and the axis goes on braking; with it, braking stops for this sub-step.
void Accelerate(double& speed, double component, std::int32_t& decel, double turnFactor, double limit) {
  double a = ToStepSpeed(component);
  if ((speed > 0 && component < 0) || (speed < 0 && component > 0))
    a *= turnFactor;
  else
    decel = 0;
  speed += a;
  if (speed > limit) speed = limit;
  if (speed < -limit) speed = -limit;
}

int FacingRequestOf(int dir) {
  switch (dir) {
    case DIR_LEFT: case DIR_UP_LEFT: case DIR_DOWN_LEFT: return 1;
    case DIR_RIGHT: case DIR_UP_RIGHT: case DIR_DOWN_RIGHT: return 2;
    default: return 0;
  }
}

// The first tick of a move by direction: the vector along the resolved direction, turned by the
// move's angle when it has one.
void StraightByDirection(const cCharaBase* obj, cFlowCmdRun* run) {
  const cStageWorld& w = StageWorld();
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
      case DIR_UP_LEFT: vx = -s * k; vy = -s * k; break;
      case DIR_DOWN_LEFT: vx = -s * k; vy = s * k; break;
      case DIR_UP_RIGHT: vx = s * k; vy = -s * k; break;
      case DIR_DOWN_RIGHT: vx = s * k; vy = s * k; break;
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
void StraightToPoint(const cCharaBase* obj, cFlowCmdRun* run, const cEdMove& m, bool definedRight) {
  const cStageWorld& w = StageWorld();
  const bool blocks = m.m_cPosUnit == 0;
  int gx = blocks ? m.m_nDotX + m.m_nPosX * kCellPixels : m.m_nDotX + m.m_nPosX;
  int gy = blocks ? m.m_nDotY + m.m_nPosY * kCellPixels : m.m_nDotY + m.m_nPosY;
  if (definedRight) {
    if (m.m_bMirrorX) gx = -gx;
    if (m.m_bMirrorY) gy = -gy;
  }
  run->m_nGoalX = gx;
  run->m_nGoalY = gy;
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
    const double ticks = std::fabs(d) / std::fabs(speed);
    const int rest = ticks >= 2147483647.0 ? INT_MAX : TruncToInt(ticks);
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

const cEdMove* MoveOf(const cFlowCmdRun* run) {
  return run->m_lpCmd && run->m_lpCmd->m_spMove ? &*run->m_lpCmd->m_spMove : nullptr;
}

}  // namespace

int ResolveMoveDir(const cCharaBase* obj, int setting, int inputEdge) {
  const int dir = ResolveDirSetting(obj->m_nDir != 0, setting, inputEdge);
  if (dir < 0) return -1;
  return obj->m_bFlying ? dir : StraightenDiagonal(dir);
}

int StraightenDiagonal(int dir) {
  if (dir == DIR_UP_LEFT || dir == DIR_DOWN_LEFT) return DIR_LEFT;
  if (dir == DIR_UP_RIGHT || dir == DIR_DOWN_RIGHT) return DIR_RIGHT;
  return dir;
}

int ResolveDirSetting(bool right, int setting, int inputEdge) {
  int dir;
  switch (setting) {
    case 0: dir = right ? DIR_RIGHT : DIR_LEFT; break;
    case 1: dir = right ? DIR_LEFT : DIR_RIGHT; break;
    case 4: dir = right ? DIR_DOWN : DIR_UP; break;
    case 5: dir = right ? DIR_UP : DIR_DOWN; break;
    case 12:
      // The input direction: no direction, or one that is none of the eight, is forward.
      dir = KeyDirToMoveDir(inputEdge, 0, right);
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
    Accelerate(obj->m_dWalkSpeed, vx, obj->m_bDecelX, move.m_dTurnFactor, run->m_dSpeed2);
    Accelerate(obj->m_dFlySpeed, vy, obj->m_bDecelY, move.m_dTurnFactor, run->m_dSpeed2);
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
  if (move && move->m_cTimeMode != 0) run->SetSpeedOrTime(*run->m_lpCmd, obj->m_nCloneNo);
}

void ExecStraightMove(cCharaBase* obj, cFlowCmdRun* run) {
  obj->m_bFixScreenX = obj->m_bFixScreenY = 0;
  const cEdMove* move = MoveOf(run);
  if (!move) return;
  const cEdMove& m = *move;
  const bool toPoint = m.m_cDestMode == 1;
  if (!run->m_bBegun) {
    run->m_bBegun = 1;
    const bool definedRight = obj->m_CharaDef.m_cStartDir != 0;
    int angle = obj->m_nCloneNo * m.m_nAngleStep + m.m_nAngle;
    if (m.m_bMirrorAngle && definedRight) angle = 360 - angle;
    if (angle >= 360) angle %= 360;
    run->m_nAngle = angle;
    if (toPoint)
      StraightToPoint(obj, run, m, definedRight);
    else
      StraightByDirection(obj, run);
  } else if (m.m_bTurnWithFacing && obj->IsFacingFixed() && obj->m_nDir != run->m_nPrevDir &&
             (!toPoint || FollowTurnToPoint())) {
    // Turned by something else: the move turns with the object.
    run->m_dMoveX = -run->m_dMoveX;
    run->m_dMoveY = -run->m_dMoveY;
  }
  double vx = run->m_dMoveX, vy = run->m_dMoveY;
  if (!IgnoreNoAxis()) {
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
  run->m_dSpeed = CalcJumpSpeed(height, obj->m_nOperation);
  const int time = CalcJumpTime(height, obj->m_nOperation);
  cmd->m_nTime = static_cast<std::int16_t>(time);
  const std::int64_t ticks = std::int64_t{time} * StageWorld().m_nSubSteps * 6;
  run->m_nTime = static_cast<std::int32_t>(ticks > INT_MAX ? INT_MAX : ticks);
}

void ExecJump(cCharaBase* obj, cFlowCmdRun* run) {
  obj->m_bFixScreenX = obj->m_bFixScreenY = 0;
  obj->Jump(run);
  if (run->m_nCallCount < INT_MAX) ++run->m_nCallCount;
}

// These moves take their time without moving the object.

void ExecGroundTurnMove(cCharaBase*, cFlowCmdRun*) {}
void ExecCircleMove(cCharaBase*, cFlowCmdRun*) {}
void StartCircleMoveCmd(cFlowCmdRun*, cCharaBase*) {}
void ExecChargeMove(cCharaBase*, cFlowCmdRun*) {}
void ExecHomingMove(cCharaBase*, cFlowCmdRun*) {}
// Its time is completed as for the other moves; the re-aim interval waits for the homing itself.
void StartHomingMoveCmd(cFlowCmdRun* run, cCharaBase* obj) { StartMoveCmd(run, obj); }
void ExecAvoidMove(cCharaBase*, cFlowCmdRun*) {}
void ExecStopMove(cCharaBase*, cFlowCmdRun*) {}
void ExecTurn(cCharaBase*, cFlowCmdRun*) {}
