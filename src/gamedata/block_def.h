// Block definitions (cBlockDef): the look, collision, effect, appearance conditions and item of one
// 32×32 cell, as the common palette, a stage palette and the placed blocks of a stage hold them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/cond.h"
#include "gamedata/palette_def.h"
#include "records/record.h"

inline constexpr int kBlockInheritGroups = 11;

// Values of m_cHitKind.
enum : std::uint8_t { BLOCKHIT_NONE = 0, BLOCKHIT_SOLID = 1, BLOCKHIT_DEADLY = 2 };

class cBlockDef : public cPaletteDef<cBlockDef> {
 public:
  static constexpr int kInheritGroups = kBlockInheritGroups;

  cBlockDef() { Init(); }
  // The blank definition: everything 0, hit kind 1, no pass side, eleven switches off.
  void Init();
  void RegisterMembers(unsigned version) override;
  // After the record block: the position in blocks, the inheritance switches (a count of 0 keeps
  // the switches it had), the conditions.
  void Blocks(cBlockVisitor& v) override;
  // Older shot cells move up by one (true: nothing it changes is ranged).
  bool UpgradeLoaded(cRecordReader& file);
  void InheritGroup(std::size_t group, const cBlockDef& src);
  // Repairs the inheritance reference, the conditions and the hit properties of an empty cell.
  void Validate();
  void ValidateItemRef();

  std::int16_t m_nX = 0;  // position in blocks; stored after the record block
  std::int16_t m_nY = 0;
  std::uint8_t m_cInheritSrc = 0;  // 0 none, 1 common palette, 2 stage palette
  std::int16_t m_nInheritIdx = 0;
  std::vector<std::int8_t> m_vInherit;
  std::string m_strName;
  std::vector<cCond> m_vCond;
  std::uint8_t m_cCondMode = 0;  // 0 all, 1 any
  std::uint8_t m_bCondOnce = 0;
  std::int16_t m_nGraphic = 0;      // 0: an empty cell
  std::uint8_t m_cGraphicKind = 0;  // 0 block sheet, 1 character, 2 item, 3 shot, 4 special bitmap
  std::int16_t m_nGraphicSub = 0;
  std::uint8_t m_cDrawLayer = 0;  // 0 behind the objects, 1 in front of them
  std::uint8_t m_bHidden = 0;
  std::uint8_t m_cOverlay = 0;  // 0 none, 1 drawn, 2 editor only
  std::int16_t m_nOverlayCell = 0;
  std::uint8_t m_cHitKind = BLOCKHIT_SOLID;
  std::int8_t m_cPassSide = -1;  // objects of this side pass; -1 none
  std::uint8_t m_cEffect = 0;    // 0 none, 1 jump, 2 no jumping, 3 speed %, 4 move left, 5 move right
  std::int32_t m_nEffectValue = 0;
  std::uint8_t m_cItemSrc = 0;  // 0 none, 1 common palette item, 2 stage palette item
  std::int16_t m_nItemIdx = 0;
  std::uint8_t m_bNoSummon = 0;
};
extern template class cPaletteDef<cBlockDef>;

// Graphics kind of shots whose cell numbers moved up by one in data version 219; shot cells end at 119.
inline constexpr std::uint8_t kGraphicKindShot = 3;
inline constexpr std::int16_t kLastShotCell = 119;
inline constexpr std::int32_t kShotCellShiftBefore = 219;
inline void ShiftOldShotCell(std::uint8_t kind, std::int16_t& graphic, std::int32_t fileVersion) {
  if (fileVersion < kShotCellShiftBefore && kind == kGraphicKindShot)
    graphic = graphic >= kLastShotCell ? kLastShotCell : static_cast<std::int16_t>(graphic + 1);
}

// Groups 0 and 1 of blocks and items: the name, and the conditions with their mode and once flag.
template <class T>
void InheritNameOrConds(std::size_t group, T& def, const T& source) {
  if (group == 0) {
    def.m_strName = source.m_strName;
  } else {
    def.m_vCond = source.m_vCond;
    def.m_cCondMode = source.m_cCondMode;
    def.m_bCondOnce = source.m_bCondOnce;
  }
}
