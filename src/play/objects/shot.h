// A shot or a sword on the stage: held by value in the world's shot list, filed by side, linked
// to its target and its shooter (who hold the mirroring back-references).
#pragma once

#include <cstdint>
#include <list>

#include "gamedata/ed_shot.h"
#include "gamedata/record_copy.h"
#include "play/objects/object.h"

struct DDSURFACEDATA;

class cCharaBase;

// The firing parameters of one shot or summon, filled by the firing and the formations.
struct SHOTFIRE {
  std::int32_t nRow = 0;
  double dSpeed = 0.0;                  // pixels per frame
  std::int32_t nAngle = 0;              // degrees
  std::int32_t nRange = 0;              // half blocks
  std::int32_t nLife = 0;               // tenths of a second
  double dSpeedX = 0.0, dSpeedY = 0.0;  // pixels per frame
  std::int32_t nX = 0, nY = 0;          // where the next shot goes (world pixels of its cell)
  std::int32_t nRowX = 0, nRowY = 0;    // the row's first cell
  std::int32_t nStepX = 0, nStepY = 0;  // from one shot of a row to the next
  std::int32_t nLineStepX = 0, nLineStepY = 0;
  std::int32_t nCellW = 0, nCellH = 0;
  std::int32_t nOffsetX = 0, nOffsetY = 0;  // the row's offset, mirrored already
  std::int32_t nDirCode = 0;
};

// A character a shot has hit: the player's key can equal a character's, so the flag tells them
// apart.
struct HITCHARA {
  std::int32_t bPlayer = 0;
  std::int32_t nKey = 0;
  bool operator==(const HITCHARA&) const = default;
};

class cShot : public cObject {
 public:
  cShot() = default;
  // A copy takes the links but not the back-references: only the stored shot is linked to.
  cShot(const cShot&) = default;
  cShot& operator=(const cShot&) = default;
  // The list entry goes with its links.
  ~cShot() override { UnlinkObjects(); }

  void ScaleHitRects(int factor) override;
  void AnchorAfterScale(int newScale, int oldScale, int flag) override;
  void UpdateHitRectsX() override;
  void UpdateHitRectsY() override;

  // A shot (kind 11) or sword (kind 12) set up from its settings and firing parameters.
  void Init(int key, cCharaBase* shooter, int kind, const cEdShot& settings, const SHOTFIRE& fire);
  // The acceleration split along a direction, per sub-step.
  void CalcSpeedXY(double& outX, double& outY, double dirX, double dirY) const;
  // One sub-step before gravity and the moves; 1 when the shot is over.
  int Update();
  // One homing step toward the goal.
  void SteerTo(const cObject& goal);
  int MoveX();
  int MoveY();
  // The world's edge holds a shot narrower than the border (code 3 when it did).
  int LimitX();
  bool HitsBlock() const;
  // A sword's sub-step: it follows its owner and plays its frames; 1 when it is over.
  int UpdateSword();
  bool HasHit(const HITCHARA& who) const;
  // Draws the shot from the shot sheet, or the sword from its type's pictures, at its screen
  // rectangle; noAdvance stands the animation still.
  void Draw(DDSURFACEDATA* target, int noAdvance);

  // Drops the links to the target and the shooter, with their back-references.
  void UnlinkObjects();
  // Sets the target or shooter link and its back-reference.
  void LinkTarget(cCharaBase* target);
  void LinkShooter(cCharaBase* shooter);

  std::int32_t m_nOwnerKey = 0;
  std::int32_t m_bShot = 1;  // 0 a sword
  std::int32_t m_nRangeLeft = 0;
  std::int32_t m_nLifeLeft = 0;
  std::int32_t m_nPathStep = 0;  // a sword: the tick within its frame
  std::int32_t m_nSwordFrame = 0;
  double m_dAccel = 0.0;
  double m_dPathSpeed = 0.0;
  double m_dOwnSpeedX = 0.0, m_dOwnSpeedY = 0.0;
  std::int32_t m_bAccelMode = 0;
  std::int32_t m_nPathStart = 0, m_nPathEnd = 0;
  std::int32_t m_bPathDone = 0;
  double m_dWavePhase = 0.0, m_dWaveSin = 0.0, m_dWaveCos = 0.0;
  RECTD m_rcHit{};
  // The hit box: the current offsets and size, then the unscaled ones.
  std::int32_t m_nHitX = 0, m_nHitY = 0, m_nHitW = 0, m_nHitH = 0;
  std::int32_t m_nBaseHitX = 0, m_nBaseHitY = 0, m_nBaseHitW = 0, m_nBaseHitH = 0;
  std::list<HITCHARA> m_HitCharas;
  cEdShot m_EdShot;
  cCharaBase* m_lpTarget = nullptr;
  cCharaBase* m_lpShooter = nullptr;
  std::int32_t m_bSpent = 0;
  std::int32_t m_bShooterTriggers = 0;
  std::int8_t m_cShooterTriggerArg = 0;
};

// The shot angle convention: angle a moves with (-cos a, -sin a) × v; 0 is left, 90 up.
void AngleToSpeed(double angle, double v, double& vx, double& vy);
// Appends a copy to the shot list and files it by side in the shot's world; the stored shot.
cShot& AddShot(std::list<cShot>& shots, const cShot& shot);
// Erases a shot from its side list and the shot list; the next position.
std::list<cShot>::iterator RemoveShot(std::list<cShot>::iterator it);
