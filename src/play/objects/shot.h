// A shot or a sword on the stage: held by value in the world's shot list, filed by side, linked
// to its target and its shooter (who hold the mirroring back-references).
#pragma once

#include <cstdint>
#include <list>

#include "gamedata/ed_shot.h"
#include "gamedata/record_copy.h"
#include "play/objects/object.h"

class cCharaBase;

class cShot : public cObject {
 public:
  cShot() = default;
  cShot(const cShot&) = default;
  cShot& operator=(const cShot&) = default;
  // The list entry goes with its links.
  ~cShot() override { UnlinkObjects(); }

  // Drops the links to the target and the shooter, with their back-references.
  void UnlinkObjects();
  // Sets the target or shooter link and its back-reference.
  void LinkTarget(cCharaBase* target);
  void LinkShooter(cCharaBase* shooter);

  std::int32_t m_nOwnerKey = 0;
  std::int32_t m_bShot = 1;  // 0 a sword
  std::int32_t m_nRangeLeft = 0;
  std::int32_t m_nLifeLeft = 0;
  std::int32_t m_nPathStep = 0;
  std::int32_t m_nSwordFrame = 0;
  double m_dAccel = 0.0;
  double m_dPathSpeed = 0.0;
  double m_dOwnSpeedX = 0.0, m_dOwnSpeedY = 0.0;
  std::int32_t m_bAccelMode = 0;
  std::int32_t m_nPathStart = 0, m_nPathEnd = 0;
  std::int32_t m_bPathDone = 0;
  double m_dWavePhase = 0.0, m_dWaveSin = 0.0, m_dWaveCos = 0.0;
  RECTD m_rcHit{};
  HITRECT m_hrHit{};
  // Characters already hit, by key (a key is never reused within a stage; an address may be).
  std::int32_t m_nHitCount = 0;
  std::list<std::int32_t> m_HitCharas;
  cEdShot m_EdShot;
  cCharaBase* m_lpTarget = nullptr;
  cCharaBase* m_lpShooter = nullptr;
  std::int32_t m_bSpent = 0;
  std::int32_t m_bShooterTriggers = 0;
  std::int8_t m_cShooterTriggerArg = 0;
};
