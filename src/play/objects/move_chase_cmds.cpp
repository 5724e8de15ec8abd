// Charges and homing: moves steered toward a target slot's object, and the steering they share.
#include <climits>
#include <cmath>

#include "app/det_math.h"
#include "gamedata/ed_move.h"
#include "play/flow/flow_run.h"
#include "play/objects/chara_base.h"
#include "play/objects/move_cmds.h"
#include "play/objects/move_math.h"
#include "play/world/play_math.h"
#include "play/world/rules.h"
#include "play/world/stage_world.h"

namespace {

// The object in the move's target slot, when there is one and it lives.
cCharaBase* LiveTarget(cCharaBase* obj, const cEdMove& m) {
  // The slot comes from the move's data, so it is checked against the target list before use.
  // Callers get null alike for a bad slot, an empty one and a dead target.
  const int slot = m.m_cTargetSlot;
  if (slot < 0 || slot >= static_cast<int>(obj->m_vTarget.size())) return nullptr;
  cCharaBase* target = obj->m_vTarget.At(slot);
  if (!target || target->m_bDead) return nullptr;
  return target;
}

// Snapping onto the goal on arrival: the two screen rectangles first, so that the centres are
// those of this sub-step.
void SnapOnArrival(cCharaBase* obj, const cObject* related) {
  obj->UpdateScreenRect();
  if (related) const_cast<cObject*>(related)->UpdateScreenRect();
}

// The calls count ticks between re-aims; past the int range the count goes on from a value with the
// same remainder.
void CountCall(cFlowCmdRun* run) {
  if (run->m_nCallCount < INT_MAX) {
    ++run->m_nCallCount;
    return;
  }
  const int interval = run->m_nInterval > 0 ? run->m_nInterval : 1;
  // With interval 10, INT_MAX leaves remainder 7, so the next count must leave 8 and becomes 18.
  // Adding the interval keeps the result above 0, which ExecHomingMove would take for the first
  // call.
  run->m_nCallCount = interval + (INT_MAX % interval + 1) % interval;
}

}  // namespace

// A fixed axis leaves its output untouched, so callers load x and y with the object's own centre
// first; the distance on that axis is then 0.
void GetMoveGoal(const cObject& target, const cFlowCmdRun* run, const cEdMove& move, double& x, double& y) {
  const double gx = target.ScreenCentreX() + run->m_nGoalX;
  const double gy = target.ScreenCentreY() + run->m_nGoalY;
  if (move.m_bFixY) {
    x = gx;
  } else if (move.m_bFixX) {
    y = gy;
  } else {
    x = gx;
    y = gy;
  }
}

void MoveToPoint(cCharaBase* obj, cFlowCmdRun* run, const cEdMove& move, const cObject* related, double x, double y) {
  // The speed vector and the facing request are written straight into the run, where the Exec
  // functions pick them up for ApplyMoveSpeed. Arrival only ends the move when m_bStopAtGoal is
  // set.
  const int arrived = CalcSpeedToPoint(obj->World(), run->m_dMoveX, run->m_dMoveY, run->m_nDirReq, related,
                                       obj->ScreenCentreX(), obj->ScreenCentreY(), x, y, run->m_dSpeed,
                                       {.bSync = obj->m_nScrollSync != 0, .bArrival = move.m_bStopAtGoal != 0});
  if (arrived && move.m_bStopAtGoal) {
    SnapOnArrival(obj, related);
    obj->SetCentreEndMove(SaturateToInt(x), SaturateToInt(y), run);
  }
}

void MoveToPointX(cCharaBase* obj, cFlowCmdRun* run, const cEdMove& move, const cObject* related, double x) {
  const int arrived =
      obj->CalcSpeedToX(run->m_dMoveX, run->m_dMoveY, run->m_nDirReq, related, obj->ScreenCentreX(), x, run->m_dSpeed,
                        {.bSync = obj->m_nScrollSync != 0, .bArrival = move.m_bStopAtGoal != 0, .bWithScroll = 1});
  if (arrived && move.m_bStopAtGoal) {
    SnapOnArrival(obj, related);
    obj->SetCentreXEndMove(SaturateToInt(x), run);
  }
}

void MoveToPointY(cCharaBase* obj, cFlowCmdRun* run, const cEdMove& move, const cObject* related, double y) {
  const int arrived =
      obj->CalcSpeedToY(run->m_dMoveX, run->m_dMoveY, run->m_nDirReq, related, obj->ScreenCentreY(), y, run->m_dSpeed,
                        {.bSync = obj->m_nScrollSync != 0, .bArrival = move.m_bStopAtGoal != 0, .bWithScroll = 1});
  if (arrived && move.m_bStopAtGoal) {
    SnapOnArrival(obj, related);
    obj->SetCentreYEndMove(SaturateToInt(y), run);
  }
}

void MoveTowardGoal(cCharaBase* obj, cFlowCmdRun* run, const cEdMove& move, const cObject* related, double x,
                    double y) {
  // Only the free axes are steered. With both fixed the vector is zeroed, but the facing request
  // keeps its earlier value.
  const bool useX = !move.m_bFixX, useY = !move.m_bFixY;
  if (useX && useY) MoveToPoint(obj, run, move, related, x, y);
  else if (useX) MoveToPointX(obj, run, move, related, x);
  else if (useY) MoveToPointY(obj, run, move, related, y);
  else run->m_dMoveX = run->m_dMoveY = 0.0;
}

// The aim is taken once, on the first tick, and kept in the run; later ticks apply the same vector
// wherever the target goes. ExecHomingMove is the variant that aims again.
void ExecChargeMove(cCharaBase* obj, cFlowCmdRun* run) {
  obj->m_bFixScreenX = obj->m_bFixScreenY = 0;
  const cEdMove* move = MoveOf(run);
  if (!move) return;
  const cEdMove& m = *move;
  if (!run->m_bBegun) {
    // Set before the target lookup, so a charge that starts without a live target does not look
    // for one on later ticks.
    run->m_bBegun = 1;
    SetMoveAngle(run, m, obj);
    SetMoveGoalOffset(run, m, DefinedRight(obj));
    cCharaBase* target = LiveTarget(obj, m);
    if (!target) {
      // Nothing to charge at: the move stands still for its whole time.
      run->m_dMoveX = run->m_dMoveY = 0.0;
      run->m_nDirReq = 0;
      return;
    }
    if (obj->m_bFlying) {
      double x = obj->ScreenCentreX(), y = obj->ScreenCentreY();
      GetMoveGoal(*target, run, m, x, y);
      MoveTowardGoal(obj, run, m, target, x, y);
    } else if (m.m_bFixX) {
      run->m_dMoveX = run->m_dMoveY = 0.0;
      run->m_nDirReq = 0;
    } else {
      obj->CalcSpeedToX(run->m_dMoveX, run->m_dMoveY, run->m_nDirReq, target, obj->ScreenCentreX(),
                        target->ScreenCentreX() + run->m_nGoalX, run->m_dSpeed,
                        {.bSync = obj->m_nScrollSync != 0, .bWithScroll = 1});
    }
    if (run->m_nAngle != 0) {
      // The turned vector is rebuilt from the run's speed and the heading alone, so the length the
      // steering gave it is dropped.
      const double speed = run->m_dSpeed;
      const double vx = run->m_dMoveX, vy = run->m_dMoveY;
      int theta;
      if (ChargeAngleAlt(obj->World())) {
        theta = run->m_nAngle + TruncToInt(DetAtan2(vx, vy) * kRadToDeg + 90);
        run->m_dMoveX = speed * DetCos(theta * kDegToRad);
      } else {
        // The heading is cut to whole degrees, and the added 180 is undone by the minus signs on
        // cosine and sine. A charge along positive X with angle 90 gives theta 270, which turns it
        // to positive Y at full speed.
        theta = run->m_nAngle + TruncToInt(DetAtan2(vy, vx) * kRadToDeg + 180);
        run->m_dMoveX = -speed * DetCos(theta * kDegToRad);
      }
      // On the ground only the horizontal part survives: a charge along positive X turned by 60
      // degrees goes on at half speed.
      run->m_dMoveY = obj->m_bFlying ? -speed * DetSin(theta * kDegToRad) : 0.0;
    }
  }
  // Flying is tested again on each tick, because the stored vector may date from before the object
  // landed.
  const double vy = obj->m_bFlying ? run->m_dMoveY : 0.0;
  ApplyMoveSpeed(obj, run->m_dMoveX, vy, run->m_nDirReq, run, m, 0);
}

void StartHomingMoveCmd(cFlowCmdRun* run, cCharaBase* obj) {
  if (const cEdMove* move = MoveOf(run)) {
    // Clones can re-aim at different intervals: clone 2 with step 5, base 10 and 4 sub-steps gets
    // (2 * 5 + 10) * 4 = 80 calls. The product is formed in 64 bits and then narrowed.
    const std::int64_t interval = (std::int64_t{obj->m_nCloneNo} * move->m_nSecondStep + move->m_nSecond) *
                                  obj->World().m_nSubSteps;
    run->m_nInterval = static_cast<std::int32_t>(interval);
  }
  StartMoveCmd(run, obj);
}

void ExecHomingMove(cCharaBase* obj, cFlowCmdRun* run) {
  obj->m_bFixScreenX = obj->m_bFixScreenY = 0;
  const cEdMove* move = MoveOf(run);
  if (!move) return;
  const cEdMove& m = *move;
  cCharaBase* target = LiveTarget(obj, m);
  // Without a live target nothing is applied or counted, so the interval pauses and resumes when a
  // target is back. The goal offset also waits for the first tick that has one.
  if (!target) return;
  if (!run->m_bBegun) {
    run->m_bBegun = 1;
    SetMoveGoalOffset(run, m, DefinedRight(obj));
  }
  const bool flying = obj->m_bFlying != 0;
  if (!flying && m.m_bFixX) return;
  double x = obj->ScreenCentreX(), y = obj->ScreenCentreY();
  if (flying) GetMoveGoal(*target, run, m, x, y);
  else x = target->ScreenCentreX() + run->m_nGoalX;
  const auto steer = [&](double gx, double gy) {
    if (flying) MoveTowardGoal(obj, run, m, target, gx, gy);
    else MoveToPointX(obj, run, m, target, gx);
  };
  // With an interval the move steers toward where the target was one interval ago.
  const int interval = run->m_nInterval;
  // Without an interval the move steers at the target's present place on every call.
  if (interval <= 0) {
    steer(x, y);
  } else if (run->m_nCallCount == 0) {
    run->m_lstGoal.clear();
    run->m_lstGoal.push_back({x, y});
    steer(x, y);
  } else if (run->m_nCallCount % interval == 0) {
    // With interval 30, call 0 aims at the target's place P0 and stores it. Call 30 aims at P0
    // again, now from the object's new position, then stores P30, which call 60 uses. The calls
    // between repeat the stored vector.
    const cFlowCmdRun::GOALPOINT oldest = run->m_lstGoal.empty() ? cFlowCmdRun::GOALPOINT{x, y}
                                                                 : run->m_lstGoal.front();
    steer(oldest.x, oldest.y);
    run->m_lstGoal.push_back({x, y});
    // The new goal goes in before the old one is dropped, so one point stays in the list for the
    // next re-aim.
    if (run->m_lstGoal.size() > 1) run->m_lstGoal.pop_front();
  }
  const double vy = flying ? run->m_dMoveY : 0.0;
  ApplyMoveSpeed(obj, run->m_dMoveX, vy, run->m_nDirReq, run, m, 0);
  // Counting comes last, so that the first call still sees 0 and fills the goal list.
  CountCall(run);
}
