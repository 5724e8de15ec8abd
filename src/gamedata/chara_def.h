// Character definitions (cCharaDef): a character as the game author made it, in a palette, placed
// on a stage, or as the live copy a running character carries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/cond.h"
#include "gamedata/flow.h"
#include "gamedata/palette_def.h"
#include "records/record.h"

inline constexpr int kCharaInheritGroups = 37;
inline constexpr int kCharaGroupFlows = 36;

// Values of m_cOperator.
enum : std::int8_t { OPERATOR_PLAYER = 0, OPERATOR_COMPUTER = 1 };

class cCharaDef : public cPaletteDef<cCharaDef> {
 public:
  static constexpr int kInheritGroups = kCharaInheritGroups;

  cCharaDef() { Init(); }
  // A new definition: defaults, thirty-seven switches off, no conditions, no flows.
  bool Init();
  void RegisterMembers(unsigned version) override;
  // After the record block: the position in blocks, one more int32, the inheritance switches (a
  // count of 0 keeps the switches it had), the conditions, the flows.
  void Blocks(cBlockVisitor& v) override;
  // Test-play flows dropped unless kept, the fixes of older versions, older shot cells moved up;
  // false when the fixes leave a member outside its range (the file is damaged).
  bool UpgradeLoaded(cRecordReader& file);
  void InheritGroup(std::size_t group, const cCharaDef& src);
  void Validate();
  void ValidatePaletteRefs();
  void Assign(const cCharaDef& source) { *this = source; }

  // Offset of copy i (0..m_cCopyCount) for the given facing.
  double GetCloneOffsetX(int i, int dir) const;
  double GetCloneOffsetY(int i, int dir) const;

  std::int16_t m_nX = 0;
  std::int16_t m_nY = 0;
  std::int32_t m_nPlaceExtra = 0;
  std::vector<std::int8_t> m_vInherit;
  std::vector<cCond> m_vCond;
  std::vector<cFlow> m_vFlow;
  std::string m_strName;

  std::int8_t m_cInheritSrc = 0;
  std::int16_t m_nInheritIdx = 0;
  std::int8_t m_cCondMode = 0;
  std::int8_t m_bCondOnce = 0;
  std::int8_t m_cStartDir = 0;
  std::int8_t m_cCopyCount = 0;
  std::int16_t m_nCopyBaseX = 0;
  std::int16_t m_nCopyStepX = 0;
  std::int16_t m_nCopyBaseY = 0;
  std::int16_t m_nCopyStepY = 0;
  std::int8_t m_bCopyMirrorX = 0;
  std::int8_t m_bCopyMirrorY = 0;
  std::int16_t m_nGraphic = 0;
  std::int8_t m_cGraphicKind = 1;
  std::int16_t m_nGraphicSub = 0;
  std::int16_t m_nAnimeSet = 0;
  std::int8_t m_cZ = 3;
  std::int8_t m_bTransparent = 0;
  std::int16_t m_nAppearEffect = 0;
  std::int8_t m_cAppearEffectMode = 0;  // 0 forward, 1 reverse, 2 back and forth
  std::int8_t m_bAppearEffectLoop = 1;
  std::int16_t m_nDeathEffect = 0;
  std::int8_t m_cDeathEffectMode = 0;
  std::int8_t m_bMark = 0;
  std::int16_t m_nMark = 0;
  std::int8_t m_cOperator = OPERATOR_COMPUTER;
  std::int8_t m_cPlayerNo = 0;
  std::int8_t m_cSide = 1;
  std::int8_t m_cCharaID = 0;
  std::int8_t m_cFly = 0;
  std::int8_t m_bTurn = 1;
  std::int8_t m_cInvincible = 0;
  std::int8_t m_cInvincibleDraw = 0;
  std::int8_t m_bBlockChara = 0;
  std::int8_t m_cGiant = 1;
  std::int8_t m_bScrollSync = 0;
  std::int8_t m_cSightShape = 0;
  std::int8_t m_cSight = 0;
  std::int32_t m_nMaxHp = 10;
  std::int32_t m_nMaxSp = 0;
  std::int16_t m_nStop = 10;
  std::int8_t m_cHitBox = 0;
  std::int32_t m_nPower = 0;
  std::int8_t m_cImpact = 0;
  std::int16_t m_nHitEffect = 0;
  std::int32_t m_nDefence = 0;
  std::int8_t m_cImpactResist = 0;
  std::int32_t m_nScore = 0;
  std::int8_t m_cExtraFlag = 1;
  std::int8_t m_bActivateGroup = 0;
  std::int16_t m_nActivateGroup = 0;
  std::int8_t m_cActivateRange = 0;
  std::int8_t m_cActivateRule = 0;
};
extern template class cPaletteDef<cCharaDef>;
