#include "play/objects/shot.h"

#include "play/objects/chara_base.h"

void cShot::UnlinkObjects() {
  if (m_lpTarget) {
    m_lpTarget->RemoveShotLink(this, SHOTLINK_TARGET);
    m_lpTarget = nullptr;
  }
  if (m_lpShooter) {
    m_lpShooter->RemoveShotLink(this, SHOTLINK_SHOOTER);
    m_lpShooter = nullptr;
  }
}

void cShot::LinkTarget(cCharaBase* target) {
  if (m_lpTarget) m_lpTarget->RemoveShotLink(this, SHOTLINK_TARGET);
  m_lpTarget = target;
  if (target) target->AddShotLink(this, SHOTLINK_TARGET);
}

void cShot::LinkShooter(cCharaBase* shooter) {
  if (m_lpShooter) m_lpShooter->RemoveShotLink(this, SHOTLINK_SHOOTER);
  m_lpShooter = shooter;
  if (shooter) shooter->AddShotLink(this, SHOTLINK_SHOOTER);
}
