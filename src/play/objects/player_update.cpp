// The player's sub-step: its update with the flows and the queued item commands, its two moves with
// the block effects, and the hold-to-jump control of the jump command.
#include <cstdint>

#include "app/report.h"
#include "gamedata/flow_cmd.h"
#include "play/flow/cmd_dispatch.h"
#include "play/flow/flow_run.h"
#include "play/objects/item_flow_change.h"
#include "play/objects/move_math.h"
#include "play/objects/object_cmds.h"
#include "play/objects/player.h"
#include "play/world/play_math.h"
#include "play/world/rules.h"
#include "play/world/stage_world.h"

namespace {

// The jump's height by the run speed (jump mode 2), in half blocks.
int HeightByRunSpeed(const cStageWorld& world, const cFlowCmd& cmd, double walk) {
  // Parameters 1 and 3 are divided by ten times the sub-step count, so they compare directly with
  // a per-sub-step walk speed: 40 with 4 sub-steps gives 1.0. The count is a double, so no
  // fraction is lost.
  const double n = world.m_dSubSteps;
  const double t1 = CmdParam(cmd, 1) / (10 * n), t3 = CmdParam(cmd, 3) / (10 * n);
  const int high = CmdParam(cmd, 2), low = CmdParam(cmd, 4);
  const double w = walk < 0 ? -walk : walk;
  if (w >= t1) return high;
  if (w <= t3) return low;
  // Here 0 <= w < t1, so t1 can't be 0. The slope is measured from speed 0: low 2, high 6, t1 4
  // and w 2 give 4.
  return TruncToInt(low + (high - low) * w / t1);
}

}  // namespace

// An impact replaces the whole horizontal speed; otherwise the walk speed is added to the base
// that Update left, which is 0 or the scroll's speed.
int cPlayer::MoveX() {
  if (m_dImpactX != 0) {
    m_dSpeedX = m_dImpactX;
    DebugLogf("MoveX() m_dSpeedX = %lf, m_dImpactX = %lf", m_dSpeedX, m_dImpactX);
  } else if (m_dWalkSpeed != 0) {
    Decelerate(m_dWalkSpeed, m_bDecelX);
    if (m_nBlockEffectSteps > 0 && m_nBlockEffect == BLOCKEFFECT_SPEED && m_dWalkSpeed != 0) {
      // The floor's speed factor pulls the walk speed toward it, never past 0.
      const double step = ToStepSpeed(World(), m_dSlip) * (m_dBlockEffect - 1);
      // A factor below 1 gives a step against the walk, which could turn it round: 0.1 with a step
      // of -0.3 would become -0.2, so the changed sign sets it to 0.
      const double before = m_dWalkSpeed;
      m_dWalkSpeed += before > 0 ? step : -step;
      if ((before > 0) != (m_dWalkSpeed > 0) || m_dWalkSpeed == 0) m_dWalkSpeed = 0;
    }
    m_dSpeedX += m_dWalkSpeed;
  }
  const double limit = World().m_dSpeedLimitStep;
  if (m_dSpeedX > limit) m_dSpeedX = limit;
  else if (m_dSpeedX < -limit) m_dSpeedX = -limit;
  m_dX += m_dSpeedX;
  OnMovedX();
  return 0;
}

int cPlayer::MoveY() {
  ApplyImpactY();
  if (m_dImpactY != 0) {
    DebugLogf("MoveY() m_dSpeedY = %lf, m_dImpactY = %lf", m_dSpeedY, m_dImpactY);
  } else if (m_bFlying && m_dFlySpeed != 0) {
    Decelerate(m_dFlySpeed, m_bDecelY);
    m_dSpeedY += m_dFlySpeed;
  }
  const int code = StepY(m_bFlying ? LIMIT_SCROLL : LIMIT_WORLD);
  OnMovedY();
  // On foot, leaving the stage or the world at the bottom is reported as 7; a flying player gets
  // the code of StepY unchanged.
  if (!m_bFlying && (code == LIMIT_BELOW_STAGE || code == LIMIT_WORLD_BOTTOM)) return 7;
  return code;
}

// Returns 1 when the flows end the player or no hit points remain. The base speed is set first
// because the moves add to it. On foot the vertical speed is left alone, so a jump or fall carries
// over to the next sub-step.
int cPlayer::Update(int dying) {
  const cStageWorld& w = World();
  const double sx = w.m_ScrollX.MovingSpeed(), sy = w.m_ScrollY.MovingSpeed();
  if (OldScrollFollow(World())) {
    if (m_bFlying) {
      m_dSpeedX = sx;
      m_dSpeedY = sy;
    } else {
      m_dSpeedX = 0;
    }
  } else if (m_nScrollSync) {
    m_dSpeedX = sx;
    if (m_bFlying) m_dSpeedY = sy;
  } else {
    m_dSpeedX = 0;
    if (m_bFlying) m_dSpeedY = 0;
  }
  // Read before BeginUpdate, so that the one sub-step on which the count drops to 0 can be told
  // from those where it was 0 already.
  const int settling = m_nSettle;
  BeginUpdate();
  if (settling > 0 && m_nSettle == 0) m_bRestorePending = 0;
  m_bJumpStepped = 0;
  StartScheduledAnimes();
  if (RunFlows(dying, 0)) return 1;
  RunQueuedItemCmds(*this);
  EndFlowFrame();
  UpdateBaseAnime();
  // No jump command got through in this sub-step, so the hold state is reset as if the key had
  // been released.
  if (!m_bJumpStepped) {
    m_nJumpHold = 0;
    m_bJumpReady = 1;
    m_bHeadHit = 0;
  }
  return m_nHp <= 0 ? 1 : 0;
}

// Takes effect once per sub-step, as m_bJumpStepped turns later jump commands away. A return on
// this line leaves that flag as it was, so Update still resets the hold if nothing else set it.
void cPlayer::Jump(cFlowCmdRun* run) {
  if (m_bFlying || m_bJumpStepped || !run->m_lpCmd) return;
  const cStageWorld& w = World();
  const cFlowCmd& cmd = *run->m_lpCmd;
  const int mode = CmdParam(cmd, 0);
  const cFlowRun* flow = w.m_lpCurFlow;
  const bool hasKeys = flow && !flow->m_vKeyCond.empty();
  const bool held = mode == 0 || (hasKeys && m_lpInput && KeyCondHoldsNow(*flow->m_vKeyCond.back(), *m_lpInput));
  if (mode == 2)
    run->m_dSpeed = CalcJumpSpeed(w, static_cast<std::int8_t>(HeightByRunSpeed(w, cmd, m_dWalkSpeed)), m_nOperation);
  const int n = w.m_nSubSteps;
  if (held && !m_bJumpBlocked) {
    if (m_nJumpHold < INT32_MAX) ++m_nJumpHold;
    const bool riseGoesOn = !m_bRiseEnded || m_bRiding;
    // Negative speed is upward. Clearing m_bJumpReady keeps a key that stays down from starting
    // another jump.
    if (m_nJumpHold >= run->m_nTime && (m_dSpeedY < 0 || m_bRiding) && riseGoesOn && m_bJumpReady && !m_bHeadHit) {
      // The hold limit ends the rise; the speed is kept.
      m_bRiseEnded = 1;
      m_bJumpReady = 0;
    } else if (!m_bAirborne && m_nJumpHold <= n && riseGoesOn && m_bJumpReady && !m_bHeadHit && !m_bImpacted &&
               !run->m_bBegun && (JumpRule(World()) == 1 || !m_bJumping)) {
      const bool rule1 = JumpRule(World()) == 1;
      bool start = true;
      double speed = run->m_dSpeed;
      if (m_bRiding) {
        // Off a block character the jump leaves on the frame's last sub-step.
        if (rule1) m_bJumping = 1;
        // A jump can start only during the first n sub-steps of a hold, which leaves room to wait
        // for the last one: with n = 4, a hold begun on sub-step 3 leaves on sub-step 4.
        start = w.m_nSubStep == n;
        if (start) {
          m_bRiding = 0;
          if (rule1) speed *= kRideJumpFactor;
        }
      }
      if (start) {
        m_bJumping = 1;
        m_dSpeedY = speed;
        run->m_bBegun = 1;
        PlayCmdSound(this, cmd, false);
      }
    }
  } else {
    if (m_nJumpHold > 0 && m_nJumpHold < run->m_nTime && !m_bRiseEnded && !m_bHeadHit && !m_bJumpBlocked &&
        !m_bImpacted) {
      // Released early: the rise is cut.
      m_bRiding = 0;
      // Only upward speed is cut, for example -10 to -3; a fall keeps its speed.
      if (m_dSpeedY < 0) m_dSpeedY *= 0.3;
      m_bRiseEnded = 1;
    }
    m_nJumpHold = 0;
    m_bJumpReady = 1;
    m_bHeadHit = 0;
  }
  // Landing readies the next jump. With key conditions this waits for the release, so holding the
  // key through the landing does not jump again.
  if (IsOnBlock() && m_dSpeedY >= 0 && (!hasKeys || !held)) {
    m_nJumpHold = 0;
    m_bJumpReady = 1;
    m_bHeadHit = 0;
    m_bImpacted = 0;
    run->m_bBegun = 0;
    // Without key conditions the command goes on; released keys end it.
    if (hasKeys) run->m_nRest = 0;
  }
  m_bJumpStepped = 1;
}
