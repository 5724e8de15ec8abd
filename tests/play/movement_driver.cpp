/*
 * Runs one character through a single sub-step and prints its state as text. Both functions also
 * use the shared stage world: the sub-step advances its counter and both scrolls, and the trace
 * reads its trigger log. A second character driven by another call therefore steps the scrolls
 * again.
 */
#include "movement_driver.h"

#include <cstdio>

#include "play/objects/block_collision.h"
#include "play/world/rules.h"
#include "play/world/stage_world.h"
#include "stage_world_access.h"

SUBSTEPRESULT RunCharaSubStep(cChara& c, const std::function<void(cChara&)>& commands) {
  cStageWorld& w = StageWorld();
  ++w.m_nSubStepTotal;
  c.ClearContacts();
  c.SavePrevPos();
  if (!FixedScreenRect(w)) c.UpdateScreenRect();
  w.m_ScrollX.Step();
  w.m_ScrollY.Step();

  c.RaiseTrigger(0);
  // The base speed the update gives before the flows run.
  if (OldScrollFollow(w)) {
    // Speed and deceleration flags are set before the callback, so whatever the commands write to
    // them is what the moves below start from.
    c.m_dSpeedX = 0;
    if (c.m_bFlying) c.m_dSpeedY = 0;
  } else if (c.m_nScrollSync) {
    c.m_dSpeedX = w.m_ScrollX.MovingSpeed();
    if (c.m_bFlying) c.m_dSpeedY = w.m_ScrollY.MovingSpeed();
  } else {
    c.m_dSpeedX = 0;
    if (c.m_bFlying) c.m_dSpeedY = 0;
  }
  c.m_bDecelX = c.m_bDecelY = 1;
  if (commands) commands(c);

  SUBSTEPRESULT r;
  // Results are collected instead of returned at once, so the later moves and tests still run and
  // both flags can end up set.
  if (c.MoveX() == MOVE_LEFT_WORLD) r.bErase = 1;
  if (BlockHitX(c) == PASS_DIES) r.bKill = 1;
  c.ApplyGravityStep();
  const int y = c.MoveY();
  if (y == MOVE_FELL) r.bKill = 1;
  if (y == MOVE_FLEW_OUT) r.bErase = 1;
  if (BlockHitY(c) == PASS_DIES) r.bKill = 1;
  BlockHitXAgain(c);
  BlockHitYAgain(c);
  // Under the old push rules, contact on two opposite sides is enough: left with right crushes,
  // left with top does not.
  const bool crushed = OldPushRules(w) ? (c.m_bContactL && c.m_bContactR) || (c.m_bContactT && c.m_bContactB)
                                       : c.IsCrushedX() || c.IsCrushedY();
  if (crushed) r.bKill = 1;
  if (!r.bKill && !r.bErase) {
    c.DecayImpactX();
    c.DecayImpactY();
  }
  return r;
}

std::string TraceLine(int step, const cChara& c) {
  char buf[512];
  // Seventeen significant digits identify a double exactly, so even a last-bit difference shows in
  // the trace.
  std::snprintf(buf, sizeof buf,
                "%d x=%.17g y=%.17g vx=%.17g vy=%.17g walk=%.17g contact=%d%d%d%d tiles=%d,%d,%d,%d air=%d,%d "
                "jump=%d,%d,%d trig=",
                step, c.m_dX, c.m_dY, c.m_dSpeedX, c.m_dSpeedY, c.m_dWalkSpeed, c.m_bContactL, c.m_bContactR,
                c.m_bContactT, c.m_bContactB, c.m_nTileLeft, c.m_nTileTop, c.m_nTileRight, c.m_nTileBottom,
                c.m_nAirSteps, c.m_bAirborne, c.m_bJumping, c.m_bRiseEnded, c.m_bHeadHit);
  std::string line = buf;
  bool first = true;
  for (const TRIGGERLOG& t : StageWorld().m_vTriggerLog) {
    if (t.nKey != c.m_nKey || t.nTrigger == 0) continue;
    if (!first) line += ',';
    line += std::to_string(t.nTrigger);
    first = false;
  }
  return line;
}
