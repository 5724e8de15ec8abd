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

  // Members keep their file order. m_cShotOpt6, m_cShotOpt7, m_cShotOpt15 and m_nShotValue1 have no
  // known use in play: they are carried into the shot object as they are.
  std::int8_t m_cShotCount = 0;  // shots per row (or on the circle)
  std::int8_t m_cForm = 0;       // SHOTFORM
  std::int16_t m_nFormParam[3] = {};
  std::int8_t m_cAimRef = 0;     // SHOTAIM: thunder and surround centre on 0 a target, 1 the player, 2 the shooter
  std::int8_t m_cDirection = 0;  // direction setting 0..12
  std::int8_t m_bAimTarget = 0;  // straight rows aim at the target in m_cAimSlot
  std::int8_t m_cAimSlot = 0;    // target slot aimed at by the firing
  std::int16_t m_nAngle = 0;
  std::int16_t m_nAngleStep = 0;
  std::int8_t m_bMirrorAngle = 1;
  std::int16_t m_nSpread = 0;
  std::int8_t m_bRotateRow = 0;  // an angled straight row turns with its angle
  std::int8_t m_cExtraRows = 0;  // rows fired = value + 1
  std::int16_t m_nOffsetX = 0;
  std::int16_t m_nOffsetXStep = 0;
  std::int16_t m_nOffsetY = 0;
  std::int16_t m_nOffsetYStep = 0;
  std::int8_t m_bMirrorOffsetX = 1;
  std::int8_t m_bMirrorOffsetY = 0;
  std::int16_t m_nGraphic = 0;  // cell 0..119
  std::int8_t m_cZ = 0;         // drawing layer 0..7 of the shots and swords made from these settings
  std::int8_t m_bInvisible = 0;
  std::int8_t m_bSideOfShooter = 1;
  std::int8_t m_cSide = 0;
  std::int8_t m_cShotOpt6 = 0;
  std::int8_t m_cSize = 1;  // half blocks
  std::int8_t m_cShotOpt7 = 0;
  std::int8_t m_cPathOrSword = 0;  // shots: SHOTPATH; swords: sword type
  std::int16_t m_nPathParam[3] = {};
  std::int8_t m_cTargetSlot = 0;    // target slot the trajectory aims at or homes on
  std::int8_t m_bFollowScroll = 0;  // the shot moves along with the auto-scroll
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
  std::int8_t m_bPierceChara = 0;       // goes on after hitting a character
  std::int8_t m_bPierceBlockChara = 0;  // goes on after hitting a block character
  std::int8_t m_bBreakable = 0;         // opposing shots can destroy it
  std::int8_t m_cStrength = 0;          // the "vanish value" (1..9) two colliding shots compare
  std::int32_t m_nPower = 0;
  std::int16_t m_nShotValue1 = 0;
  std::int8_t m_cImpact = 0;
  std::int16_t m_sEffect = 0;      // hit effect (Effect list entry)
  std::int8_t m_cItemPalette = 0;  // 0 none, 1 common palette, 2 stage palette
  std::int16_t m_sItemIndex = 0;
  std::int8_t m_cBlockMode = 0;      // block summon: 0 place, 1 erase, 2 toggle
  std::int8_t m_bProtectPlayer = 0;  // a summoned block never encloses the player
  std::int8_t m_bProtectCharas = 0;  // nor a character
  std::int8_t m_cPalette = 0;        // 0 common palette, 1 stage palette
  std::int16_t m_sDefIndex = 0;
  std::int8_t m_cSummonSide = 0;     // 0 the definition's side, 1 the summoner's, 2 m_cSide
  std::int8_t m_bSummonReverse = 0;  // the summoned character faces away from the summoner's facing
  std::int8_t m_cShotOpt15 = 0;
  std::int8_t m_bShooterTriggers = 0;    // a hit raises the attack triggers on the shooter
  std::int8_t m_cShooterTriggerArg = 0;  // the attack number passed with them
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
