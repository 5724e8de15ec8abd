// Damage, knock-back, invincibility, score and death of characters and the player. Every sum that
// data can push past the int range (powers, defences, times, the score) is taken in 64 bits and
// saturated to the range the rules give.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "gamedata/game_records.h"
#include "gamedata/save_data.h"
#include "gamedata/stage_data.h"
#include "gamedata/system_data.h"
#include "play/objects/chara_base.h"
#include "play/objects/combat_stage.h"
#include "play/objects/effect_obj.h"
#include "play/objects/item.h"
#include "play/objects/move_math.h"
#include "play/objects/player.h"
#include "play/objects/shot.h"
#include "play/world/play_math.h"
#include "play/world/stage_world.h"

namespace {
// Upper bound of one hit, applied both to the plain result and to the guaranteed minimum in
// CalcDamage.
constexpr std::int64_t kMaxDamage = 999999;
constexpr std::int64_t kMaxScore = 999999;
// Bound of a knock-back strength in either direction; it also keeps the value inside the signed
// byte that ApplyImpact casts it to.
constexpr std::int64_t kMaxImpact = 20;
constexpr double kAgainstEpsilon = 1e-8;

std::int64_t Clamp64(std::int64_t v, std::int64_t lo, std::int64_t hi) { return std::min(std::max(v, lo), hi); }

// trunc(v × pct × 0.01) of the minimum rules, saturated to the int64 range before it is used.
std::int64_t PercentOf(std::int64_t v, std::int64_t pct) {
  // The product is formed in double, so it cannot overflow; the cast below drops the fraction
  // toward zero, so 7 at 30 percent is 2.1 and gives 2, and -7 gives -2.
  const double t = static_cast<double>(v) * static_cast<double>(pct) * 0.01;
  // A quarter of the range leaves the callers room to add their fixed minimum without overflowing.
  if (!(t > -9.0e18 && t < 9.0e18)) return t > 0 ? INT64_MAX / 4 : INT64_MIN / 4;
  return static_cast<std::int64_t>(t);
}

// Frames of a stage setting made sub-steps; a negative setting counts as none.
int FramesToSubSteps(const cStageWorld& w, std::int32_t frames) {
  // Widened before the multiplication: 60 frames at 4 sub-steps give 240, and a huge setting
  // saturates instead of wrapping.
  const std::int64_t steps = static_cast<std::int64_t>(frames) * w.m_nSubSteps;
  return static_cast<int>(Clamp64(steps, INT_MIN, INT_MAX));
}

// Opposite signs beyond the tolerance.
bool Against(double speed, double impact) {
  return (speed > kAgainstEpsilon && impact < -kAgainstEpsilon) ||
         (speed < -kAgainstEpsilon && impact > kAgainstEpsilon);
}
}  // namespace

// Overwrites the remaining time rather than adding to it. Operation 0 takes the player's setting,
// any other the computer's.
void cCharaBase::StartInvincibleTime() {
  m_nInvincible = FramesToSubSteps(World(), m_nOperation == 0 ? World().Records().recStageFile.m_nInvinTimePlayer
                                                              : World().Records().recStageFile.m_nInvinTimeComputer);
}

// Starts the general time and also records this attacker. Both count down in the same
// TickInvincible calls, not one after the other. A repeated attacker gets a second entry; its
// older one is left to run out by itself.
void cCharaBase::AddInvincibleFrom(int attackerKey) {
  StartInvincibleTime();
  const int steps = FramesToSubSteps(World(), m_nOperation == 0 ? World().Records().recStageFile.m_nInvinHitPlayer
                                                                : World().Records().recStageFile.m_nInvinHitComputer);
  m_lstInvincibleFrom.push_back({attackerKey, steps});
}

void cCharaBase::TickInvincible() {
  if (m_nInvincible > 0) --m_nInvincible;
  // An entry whose last sub-step this is goes; a stage's negative time (any int) has none left.
  for (auto it = m_lstInvincibleFrom.begin(); it != m_lstInvincibleFrom.end();) {
    // An entry of 3 becomes 2, then 1, and is erased on the third call. erase returns the
    // following entry, so this branch must not advance the iterator as well.
    if (it->nSteps <= 1) {
      it = m_lstInvincibleFrom.erase(it);
    } else {
      --it->nSteps;
      ++it;
    }
  }
}

// An entry protects by being in the list; its remaining steps are not looked at, so even one added
// with 0 steps holds until the next TickInvincible.
bool cCharaBase::IsInvincibleTo(int attackerKey) const {
  if (IsInvincible()) return true;
  return std::any_of(m_lstInvincibleFrom.begin(), m_lstInvincibleFrom.end(),
                     [&](const INVINCIBLEFROM& e) { return e.nKey == attackerKey; });
}

int cCharaBase::CalcDamage(int power) const {
  // A power of 0 or less bypasses defence and comes back unchanged; the callers negate it, so -50
  // reaches AddHp as a gain of 50.
  if (power <= 0) return power;
  const std::int64_t p = power, d = m_CharaDef.m_nDefence;
  const std::int64_t dmg = Clamp64(p - d, 0, kMaxDamage);
  // The guaranteed minimum exists only against a positive defence. A negative defence has already
  // raised the damage.
  if (d <= 0) return static_cast<int>(dmg);
  const std::int64_t t = Clamp64(PercentOf(p, World().Records().recSystem.m_nDamageMinPercent) +
                                     World().Records().recSystem.m_nDamageMinAdd,
                                 0, kMaxDamage);
  if (dmg >= t) return static_cast<int>(dmg);
  // The minimum never exceeds the power itself. Power 100 against defence 95 leaves 5; with 10
  // percent and 0 added the minimum 10 wins, and with 200 added it would be 210 but is held to
  // 100.
  return static_cast<int>(std::min(t, p));
}

// Returns 1 when HP stands at 0 afterwards; the caller then handles the death. Without force, an
// invincible character ignores losses but still accepts gains.
int cCharaBase::AddHp(std::int64_t delta, int force, int gauge) {
  if (!force && delta <= 0 && m_CharaDef.m_cInvincible != 0) return 0;
  const std::int64_t maxHp = m_CharaDef.m_nMaxHp;
  // A gain is cut to the HP that is missing, so the gauge shows what was really gained, and a full
  // character starts no gauge.
  if (delta > 0) delta = std::min(delta, maxHp - m_nHp);
  // The inner maximum keeps the bounds in order when the data gives a negative maximum HP.
  const std::int64_t hp = Clamp64(m_nHp + delta, 0, std::max<std::int64_t>(maxHp, 0));
  m_nHp = static_cast<std::int32_t>(hp);
  if (m_nHp <= 0) {
    m_nHp = 0;
    return 1;
  }
  // Must follow the store to m_nHp, because StartHpGauge reads the new value for the length of its
  // bar.
  if (gauge && delta != 0) StartHpGauge(static_cast<int>(Clamp64(delta, INT_MIN, INT_MAX)));
  return 0;
}

// Unlike AddHp, the result 1 means that the character has no SP maximum, not that its SP ran out.
int cCharaBase::AddSp(std::int64_t delta, int gauge) {
  const std::int64_t maxSp = m_CharaDef.m_nMaxSp;
  if (delta > 0) delta = std::min(delta, maxSp - m_nSp);
  m_nSp = static_cast<std::int32_t>(Clamp64(m_nSp + delta, 0, std::max<std::int64_t>(maxSp, 0)));
  if (maxSp <= 0) return 1;
  if (gauge && delta != 0) StartSpGauge(static_cast<int>(Clamp64(delta, INT_MIN, INT_MAX)));
  return 0;
}

int cCharaBase::CalcImpact(int impact) const {
  const std::int64_t i = impact, r = m_CharaDef.m_cImpactResist;
  // Resistance pulls the strength toward 0 and never past it: -10 against 4 gives -6, and 3
  // against 4 gives 0.
  const std::int64_t v = i < 0 ? Clamp64(i + r, -kMaxImpact, 0) : Clamp64(i - r, 0, kMaxImpact);
  if (r <= 0) return static_cast<int>(v);
  std::int64_t t = PercentOf(i, World().Records().recSystem.m_nImpactMinPercent);
  if (i < 0) {
    // The negative side mirrors the positive one, so the fixed part is subtracted. For -10 against
    // 9 the plain result is -1; with 50 percent and 1 added the minimum is -6 and replaces it, but
    // never beyond the original -10.
    t = Clamp64(t - World().Records().recSystem.m_nImpactMinAdd, -kMaxImpact, 0);
    if (v > t) return static_cast<int>(std::max(t, i));
  } else {
    t = Clamp64(t + World().Records().recSystem.m_nImpactMinAdd, 0, kMaxImpact);
    if (v < t) return static_cast<int>(std::min(t, i));
  }
  return static_cast<int>(v);
}

void cCharaBase::ApplyImpact(int impact, double dx, double dy, int& out) {
  // An attack without knock-back leaves out and the running motion untouched.
  if (impact == 0) return;
  const int v = CalcImpact(impact);
  out = v;
  CalcLaunchSpeed(World(), m_dImpactX, m_dImpactY, static_cast<std::int8_t>(v), dx, dy, &m_dImpactYApplied);
  // Only motion against the knock-back is stopped; motion in the same direction goes on. The new
  // impact speeds must be known first, hence after CalcLaunchSpeed.
  if (m_dWalkSpeed != 0 && Against(m_dWalkSpeed, m_dImpactX)) m_dWalkSpeed = 0;
  if (m_dFlySpeed != 0 && Against(m_dFlySpeed, m_dImpactY)) m_dFlySpeed = 0;
  if (Against(m_dSpeedY, m_dImpactY)) m_dSpeedY = 0;
  // Set even when resistance brought the strength down to 0.
  m_bImpacted = 1;
}

void cCharaBase::ApplyBodyImpact(const cCharaBase& attacker, int& out) {
  double vy = attacker.m_dSpeedY;
  const cStageWorld& w = World();
  // A walking attacker's vertical speed counts only from eight frames of gravity upward: with 4
  // sub-steps and 0.1 per step, anything below 3.2 is taken as 0.
  if (attacker.m_CharaDef.m_cFly == 0 && vy < 8.0 * w.m_nSubSteps * w.m_dGravityStep) vy = 0;
  ApplyImpact(attacker.m_CharaDef.m_cImpact, attacker.m_dSpeedX, vy, out);
}

void cCharaBase::ApplyShotImpact(const cShot& shot, int& out) {
  // With m_bShot clear the push is purely horizontal, by the sign of the direction; otherwise it
  // follows the shot's actual speed.
  if (!shot.m_bShot) ApplyImpact(shot.m_EdShot.m_cImpact, shot.GetDirSign(), 0, out);
  else ApplyImpact(shot.m_EdShot.m_cImpact, shot.m_dSpeedX, shot.m_dSpeedY, out);
}

namespace {
void AddHitEffect(cStageWorld& w, int effect, const RECTD& victim, const RECTD& attacker, int giant) {
  if (effect == 0) return;
  cEffectObj hit;
  hit.InitHit(w.Records().recDatabase, w.m_Tables, effect, victim, attacker, giant);
  w.m_lstHitEffect.push_back(hit);
}
}  // namespace

int cCharaBase::TakeBodyDamage(const cCharaBase& attacker, int& damage, int& impact) {
  const int dmg = CalcDamage(attacker.m_CharaDef.m_nPower);
  // Reports no damage where AddHp, called without force, refuses the loss, so the hit triggers see
  // what really happened.
  damage = m_CharaDef.m_cInvincible != 0 ? 0 : dmg;
  // Negated in 64 bits, since the lowest int has no positive counterpart. The hit effect and
  // knock-back below follow even when this hit kills.
  const int died = AddHp(-static_cast<std::int64_t>(dmg), 0, 1);
  AddHitEffect(World(), attacker.m_CharaDef.m_nHitEffect, m_hrContact.rc, attacker.m_hrContact.rc,
               attacker.GiantScale());
  ApplyBodyImpact(attacker, impact);
  return died;
}

int cCharaBase::TakeShotDamage(const cShot& shot, int& damage, int& impact) {
  const int dmg = CalcDamage(shot.m_EdShot.m_nPower);
  damage = m_CharaDef.m_cInvincible != 0 ? 0 : dmg;
  const int died = AddHp(-static_cast<std::int64_t>(dmg), 0, 1);
  AddHitEffect(World(), shot.m_EdShot.m_sEffect, m_hrShot.rc, shot.m_rcHit, shot.m_EdShot.m_cSize);
  ApplyShotImpact(shot, impact);
  return died;
}

namespace {
// Triggers 1-4 on the victim with the partner, and 20-23 on the owner of the attack (the parent of
// a summoned attacker, a shot's shooter) when there is one, passing the attack's number.
void RaiseHitTriggers(cCharaBase& victim, cCharaBase* partner, cCharaBase* owner, int number, bool power, bool impacts,
                      int damage, int impact) {
  // The attack's own power decides whether a hit counts at all: power 10 fully absorbed raises 1
  // and 20, but not 2 and 21.
  if (power) {
    victim.StartFlowsByTrigger(1, partner, 0);
    if (damage >= 1) victim.StartFlowsByTrigger(2, partner, 0);
    if (owner) {
      owner->StartFlowsByTrigger(20, &victim, number);
      if (damage >= 1) owner->StartFlowsByTrigger(21, &victim, number);
    }
  }
  if (impacts) {
    victim.StartFlowsByTrigger(3, partner, 0);
    if (impact != 0) victim.StartFlowsByTrigger(4, partner, 0);
    if (owner) {
      owner->StartFlowsByTrigger(22, &victim, number);
      if (impact != 0) owner->StartFlowsByTrigger(23, &victim, number);
    }
  }
}
}  // namespace

void cCharaBase::RaiseBodyHitTriggers(cCharaBase& attacker, int damage, int impact) {
  // Without the flag or a living parent link the attacker itself is the partner, and 20-23 are not
  // raised.
  cCharaBase* owner = attacker.m_bParentTriggers ? attacker.m_lpParent : nullptr;
  RaiseHitTriggers(*this, owner ? owner : &attacker, owner, attacker.m_cParentTriggerArg,
                   attacker.m_CharaDef.m_nPower != 0, attacker.m_CharaDef.m_cImpact != 0, damage, impact);
}

void cCharaBase::RaiseShotHitTriggers(const cShot& shot, int damage, int impact) {
  cCharaBase* shooter = shot.m_lpShooter;
  // The shooter is always the partner, possibly null; the flag only decides whether it gets 20-23.
  RaiseHitTriggers(*this, shooter, shot.m_bShooterTriggers ? shooter : nullptr, shot.m_cShooterTriggerArg,
                   shot.m_EdShot.m_nPower != 0, shot.m_EdShot.m_cImpact != 0, damage, impact);
}

void cCharaBase::AddScore(std::int64_t points) const {
  // Writes to the save record through the world, which is why a const method can change the score.
  std::int32_t& score = World().Records().recSave.m_nScore;
  score = static_cast<std::int32_t>(Clamp64(score + points, 0, kMaxScore));
}

int cCharaBase::Die() {
  RaiseTrigger(5);
  Update(1);
  AddScore(m_CharaDef.m_nScore);
  int itemEnded = 0;
  // The carried item is picked up on death only while a player exists; a result of 1 means that
  // the pick-up ends the stage.
  if (cItem* item = GetItem(); item && !World().m_vPlayer.empty())
    if (ICombatStage* stage = CombatStage()) itemEnded = stage->PickUpItem(World(), *item) == 1;
  // Returns before unlinking, so the character is not marked dead and starts no death effect when
  // the stage ends here.
  if (World().m_nEndRequest == 1 || itemEnded) return 1;
  UnlinkAll();
  // Also hides the gauges, which DrawGauge skips for the dead; the effect started next is run by
  // DrawDying.
  m_bDead = 1;
  m_CharaEffect.Start(World().m_Tables, m_CharaDef.m_nDeathEffect, m_CharaDef.m_cDeathEffectMode, 0);
  return 0;
}
