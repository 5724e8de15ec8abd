// The physics state of characters and the player that the block and contact passes keep:
// contacts, crushing, gravity, landing, head hits, rides, knock-back decay and the jump maths.
#include <algorithm>
#include <cmath>

#include "play/objects/chara_base.h"
#include "play/world/map_block.h"
#include "play/world/play_math.h"
#include "play/world/rules.h"
#include "play/world/stage_world.h"

namespace {
constexpr double kPushEpsilon = 1e-8;
}  // namespace

// Under the old push rules the setters leave the push speeds alone, so the zeros written here
// stand for the crush tests.
void cCharaBase::ClearContacts() {
  m_bContactL = m_bContactR = m_bContactT = m_bContactB = 0;
  m_dPushL = m_dPushR = m_dPushT = m_dPushB = 0.0;
}

void cCharaBase::SetContactLeft(const cObject* pusher) {
  m_bContactL = 1;
  if (!OldPushRules(World())) m_dPushL = pusher ? pusher->m_dSpeedX : 0.0;
}

void cCharaBase::SetContactRight(const cObject* pusher) {
  m_bContactR = 1;
  if (!OldPushRules(World())) m_dPushR = pusher ? pusher->m_dSpeedX : 0.0;
}

void cCharaBase::SetContactTop(const cObject* pusher) {
  m_bContactT = 1;
  if (!OldPushRules(World())) m_dPushT = pusher ? pusher->m_dSpeedY : 0.0;
}

void cCharaBase::SetContactBottom(const cObject* pusher) {
  m_bContactB = 1;
  if (!OldPushRules(World())) m_dPushB = pusher ? pusher->m_dSpeedY : 0.0;
}

// A crush needs contact on both sides, at least one side moving inward (left pusher positive,
// right one negative) and no opening gap. Pushes 2 and 1 crush, 1 and 2 do not, and equal pushes
// of 2 do.
bool cCharaBase::IsCrushedX() const {
  return m_bContactL && m_bContactR && (m_dPushL > kPushEpsilon || m_dPushR < -kPushEpsilon) && m_dPushL >= m_dPushR;
}

bool cCharaBase::IsCrushedY() const {
  return m_bContactT && m_bContactB && (m_dPushT > kPushEpsilon || m_dPushB < -kPushEpsilon) && m_dPushT >= m_dPushB;
}

void cCharaBase::ApplyGravityStep() {
  if (m_bFlying || m_bRiding || m_bMoveDisabled || m_dImpactY < 0) return;
  m_dSpeedY += World().m_dGravityStep;
}

bool cCharaBase::IsOnBlock() const {
  if (m_bRiding) return true;
  return m_lpFloorBlock && World().HitKind(*m_lpFloorBlock, m_nSide) != 0;
}

void cCharaBase::LandOnBlock() {
  m_dPushB = 0.0;
  m_dSpeedY = 0.0;
  m_dFlySpeed = 0.0;
  m_bContactB = 1;
  m_nAirSteps = m_bAirborne = m_bJumping = m_bRiseEnded = m_bImpacted = 0;
  if (m_nOperation != 0) m_bHeadHit = 0;
  // The bottom edge goes onto the last pixel row of the cell above the block.
  m_dY -= (SaturateToInt(m_dBottom) & 31) + 1;
  OnMovedY();
  RaiseTrigger(11);
  RaiseTrigger(15);
  RaiseTrigger(17);
}

void cCharaBase::HitBlockAbove() {
  m_bRiseEnded = m_bJumping = m_bContactT = m_bHeadHit = 1;
  m_dSpeedY = m_dFlySpeed = 0.0;
  if (!KeepImpactOnHeadHit(World())) ClearImpactY();
  // The top edge goes down to the next cell boundary.
  m_dY += 32 - (SaturateToInt(m_dY) & 31);
  OnMovedY();
  RaiseTrigger(11);
  RaiseTrigger(15);
  RaiseTrigger(16);
}

void cCharaBase::EndRide(int flag) {
  m_bRiding = 0;
  // A knock-back in progress keeps its vertical speed after the ride.
  if (m_dImpactY == 0) m_dSpeedY = 0.0;
  if (flag) m_bRideLost = 1;
}

void cCharaBase::SavePrevPos() { m_rcPrev = RECTD{m_dX, m_dY, m_dRight, m_dBottom}; }

void cCharaBase::RestorePrevPos() {
  m_dX = m_rcPrev.left;
  m_dY = m_rcPrev.top;
  m_dRight = m_rcPrev.right;
  m_dBottom = m_rcPrev.bottom;
}

// Outside flight the impact is a share inside m_dSpeedY: the share from the last call is taken out
// and the present one put in. Speed -4 with -5 applied and an impact of -4 becomes -3, so
// gravity's part survives.
void cCharaBase::ApplyImpactY() {
  if (m_dImpactY != 0) {
    if (m_bFlying) {
      m_dSpeedY += m_dImpactY;
    } else {
      if (m_dImpactY > 0 && IsOnBlock()) {
        ClearImpactY();
        return;
      }
      // The speed may have been reset since the last call. Speed 0 with 3 applied and an impact of
      // 2.75 would become an upward -0.25, so the swap is skipped.
      const bool fallenBehind = ImpactKeepsApplied(World()) && !ImpactYAlwaysApply(World()) &&
                                m_dImpactYApplied - m_dSpeedY > 1.0 / World().m_dSubSteps;
      if (!fallenBehind) m_dSpeedY = m_dSpeedY - m_dImpactYApplied + m_dImpactY;
    }
  }
  m_dImpactYApplied = m_dImpactY;
}

// Box sizes come from the stage file and may be any int: the offsets are taken in 64 bits.
void LayoutHitRect(HITRECT& r, int bodyX, int bodyY, int w, int h, int bottom) {
  using I64 = std::int64_t;
  // The offset counts from the body, not the cell: w 20 starts at 6 in the 32-pixel cell, and
  // bodyX 6 leaves 0.
  r.nX = r.nBaseX = SaturateToInt(16 - I64{w >> 1} - bodyX);
  r.nY = r.nBaseY = SaturateToInt(bottom ? 32 - I64{bodyY} - h : 16 - I64{h >> 1} - bodyY);
  r.nW = r.nBaseW = w;
  r.nH = r.nBaseH = h;
}

void LayoutBody(int w, int h, int bottom, int& x, int& y) {
  using I64 = std::int64_t;
  x = SaturateToInt((32 - I64{w}) >> 1);
  y = SaturateToInt(bottom ? 32 - I64{h} : (32 - I64{h}) >> 1);
}

void LayoutHitRects(HITRECT& contact, HITRECT& shot, int hitBox, bool flying, int bodyX, int bodyY, const HITSIZES& s) {
  switch (hitBox) {
    case 0:
      if (flying) LayoutHitRect(contact, bodyX, bodyY, s.nFlyW, s.nFlyH, s.bFlyBottom);
      else LayoutHitRect(contact, bodyX, bodyY, s.nWalkW, s.nWalkH, s.bWalkBottom);
      break;
    case 1: LayoutHitRect(contact, bodyX, bodyY, s.nSecondW, s.nSecondH, 0); break;
    case 2: LayoutHitRect(contact, bodyX, bodyY, s.nShotBoxW, s.nShotBoxH, 0); break;
    case 3: LayoutHitRect(contact, bodyX, bodyY, 32, 32, 0); break;
    // Other hitBox values leave contact as the caller passed it.
    default: break;
  }
  LayoutHitRect(shot, bodyX, bodyY, s.nSecondW, s.nSecondH, 0);
}

// Both go together: an applied share left behind could be subtracted from the speed when a new
// impact starts.
void cCharaBase::ClearImpactY() { m_dImpactY = m_dImpactYApplied = 0.0; }

void cCharaBase::DecayImpactX() { MoveTowardZero(m_dImpactX, 1.0 / World().m_dSubSteps); }

void cCharaBase::DecayImpactY() {
  if (MoveTowardZero(m_dImpactY, 1.0 / World().m_dSubSteps)) ClearImpactY();
}

double CalcJumpSpeed(const cStageWorld& w, std::int8_t h, int operation) {
  const double g = w.m_dGravityStep;
  const double d = h * 16;
  // A negative height (a signed byte from the data) has no real root: the rise is then none.
  const double radicand = std::max(0.0, g * (g + 8 * d));
  // The negative root of v*v + g*v - 2*g*d = 0, up being negative. With g 2 and h 15, d is 240 and
  // v is -32; adding g before each move gives rises of 30, 28 and so on down to 2, which sum to
  // 240.
  double v = (-g - std::sqrt(radicand)) * 0.5;
  if (JumpDamping(w) && operation == 0) v *= 0.99 - w.m_dGravity * 0.025;
  return v;
}

int CalcJumpRiseSteps(const cStageWorld& w, double speed) {
  const double g = w.m_dGravityStep;
  // Also catches NaN, and keeps a zero gravity out of the division.
  if (!(g > 0)) return 0;
  return std::max(0, TruncToInt(w.m_dSubSteps - speed / g));
}

int CalcJumpTime(const cStageWorld& w, std::int8_t h, int operation) {
  const int n = std::max(1, w.m_nSubSteps);
  // 20 rise steps at 4 sub-steps make 5, then 0 after the division by 6, so the result is 1, its
  // lowest value.
  return CalcJumpRiseSteps(w, CalcJumpSpeed(w, h, operation)) / n / 6 + 1;
}
