// Shot settings of the shot, sword and summon commands (cEdShot), and the parameter ranges of the
// shot formations and trajectories that the arrange command keeps values inside.
#pragma once

#include <cstdint>
#include <optional>

#include "records/record.h"

class cEdShot : public cRecord {
 public:
  cEdShot() { SetDefaults(); }
  // All members 0, then the defaults of a new shot part.
  void SetDefaults();
  void RegisterMembers(unsigned version) override;
  int Load(cRecordReader& file) override;
  void Save(cRecordWriter& file) override;
  // Size at least 1; an effect outside the database's list becomes 0.
  void Validate();
  void Assign(const cEdShot& source) { *this = source; }

  // The ShotOpt settings and m_nShotValue1 are carried into the shot object as they are.
  std::int8_t m_cShotOpt1 = 0;
  std::int8_t m_cForm = 0;  // SHOTFORM
  std::int16_t m_nFormParam[3] = {};
  std::int8_t m_cShotOpt2 = 0;
  std::int8_t m_cDirection = 0;  // direction setting 0..12
  std::int8_t m_cShotOpt3 = 0;
  std::int8_t m_cTargetSlot = 0;
  std::int16_t m_nAngle = 0;
  std::int16_t m_nAngleStep = 0;
  std::int8_t m_bMirrorAngle = 1;
  std::int16_t m_nSpread = 0;
  std::int8_t m_cShotOpt4 = 0;
  std::int8_t m_cExtraRows = 0;  // rows fired = value + 1
  std::int16_t m_nOffsetX = 0;
  std::int16_t m_nOffsetXStep = 0;
  std::int16_t m_nOffsetY = 0;
  std::int16_t m_nOffsetYStep = 0;
  std::int8_t m_bMirrorOffsetX = 1;
  std::int8_t m_bMirrorOffsetY = 0;
  std::int16_t m_nGraphic = 0;  // cell 0..119
  std::int8_t m_cShotOpt5 = 0;
  std::int8_t m_bInvisible = 0;
  std::int8_t m_bSideOfShooter = 1;
  std::int8_t m_cSide = 0;
  std::int8_t m_cShotOpt6 = 0;
  std::int8_t m_cSize = 1;  // half blocks
  std::int8_t m_cShotOpt7 = 0;
  std::int8_t m_cPathOrSword = 0;  // shots: SHOTPATH; swords: sword type
  std::int16_t m_nPathParam[3] = {};
  std::int8_t m_cTargetSlot2 = 0;
  std::int8_t m_bHoming = 0;
  std::int16_t m_nSpeed = 0;
  std::int16_t m_nSpeedStep = 0;
  std::int8_t m_bAccel = 0;
  std::int16_t m_nAccel = 0;
  std::int16_t m_nAccelStep = 0;
  std::int8_t m_bLimitRange = 0;
  std::int16_t m_nRange = 0;
  std::int16_t m_nRangeStep = 0;
  std::int8_t m_bStopAtRange = 0;
  std::int8_t m_bLimitLife = 0;
  std::int16_t m_nLife = 0;
  std::int16_t m_nLifeStep = 0;
  std::int8_t m_bPassBlocks = 0;
  std::int8_t m_cShotOpt8 = 0;
  std::int8_t m_cShotOpt9 = 0;
  std::int8_t m_bHitsShots = 0;
  std::int8_t m_cShotStrength = 0;
  std::int32_t m_nPower = 0;
  std::int16_t m_nShotValue1 = 0;
  std::int8_t m_cImpact = 0;
  std::int16_t m_nEffect = 0;
  std::int8_t m_cItemSource = 0;  // 0 none, 1 common palette, 2 stage palette
  std::int16_t m_nItemIndex = 0;
  std::int8_t m_cShotOpt10 = 0;
  std::int8_t m_cShotOpt11 = 0;
  std::int8_t m_cShotOpt12 = 0;
  std::int8_t m_cSummonSource = 0;  // 0 common palette, 1 stage palette
  std::int16_t m_nSummonIndex = 0;
  std::int8_t m_cShotOpt13 = 0;
  std::int8_t m_cShotOpt14 = 0;
  std::int8_t m_cShotOpt15 = 0;
  std::int8_t m_bNotifyShooter = 0;
  std::int8_t m_cAttackNum = 0;
};

inline void NewShotPart(std::optional<cEdShot>& part) { part.emplace(); }

// One parameter of a formation or trajectory: its editor name (CP932) and range.
struct SHOTPARAM {
  const char* szName;
  std::int16_t nMin;
  std::int16_t nMax;
};
inline constexpr int kShotFormCount = 6;
inline constexpr int kShotPathCount = 10;
extern const SHOTPARAM ShotFormParam[kShotFormCount][3];
extern const SHOTPARAM ShotPathParam[kShotPathCount][3];
