/*
 * Gives a block definition its defaults, record layout, inheritance and repairs. RegisterMembers
 * and Blocks describe the stored data, and UpgradeLoaded then adjusts picture numbers from older
 * files. InheritGroup copies one group of properties at a time from another definition, and the
 * validators reset references and values that do not fit.
 */
#include "gamedata/block_def.h"

#include "gamedata/palette_lists.h"
#include "records/record_blocks.h"

void cBlockDef::Init() {
  Clear();
  m_nX = m_nY = 0;
  m_vInherit.assign(kBlockInheritGroups, 0);
  m_vCond.clear();
  m_cHitKind = BLOCKHIT_SOLID;
  m_cPassSide = -1;
}

void cBlockDef::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_MEMBER(m_cInheritSrc)
    REC_MEMBER(m_nInheritIdx)
    REC_MEMBER(m_cCondMode)
    REC_MEMBER(m_bCondOnce)
    REC_MEMBER(m_nGraphic)
    REC_MEMBER_IN(m_cGraphicKind, 0, 4)  // block sheet, character, item, shot, own picture
    REC_MEMBER(m_nGraphicSub)
    REC_MEMBER_IN(m_cDrawLayer, 0, 1)  // behind or in front of the objects
    REC_MEMBER(m_bHidden)
    REC_MEMBER_IN(m_cOverlay, 0, 2)  // none, drawn, in the editor only
    REC_MEMBER(m_nOverlayCell)
    REC_MEMBER_IN(m_cHitKind, 0, 2)  // none, solid, deadly to the player
    REC_MEMBER_IN(m_cPassSide, -1, 7)  // no side, or one of the eight
    REC_MEMBER_IN(m_cEffect, 0, 5)  // none, jump, no jumping, speed, push left, push right
    REC_MEMBER(m_nEffectValue)
    REC_MEMBER(m_cItemSrc)
    REC_MEMBER(m_nItemIdx)
    REC_MEMBER(m_bNoSummon)
    REC_STRING(m_strName);
  // clang-format on
}

void cBlockDef::Blocks(cBlockVisitor& v) {
  // clang-format off
  RECORD_BLOCKS(v)
    BLOCK_FIXED(m_nX)
    BLOCK_FIXED(m_nY)
    BLOCK_VALUES(m_vInherit, EmptyBlock::KeepsOld)
    BLOCK_RECORDS(m_vCond, EmptyBlock::ClearsNegative);
  // clang-format on
}

template class cPaletteDef<cBlockDef>;

// Before version 219 a shot picture moves up one cell but stops at 119: cell 5 becomes 6, while
// 118 and 119 both end as 119.
bool cBlockDef::UpgradeLoaded(cRecordReader& file) {
  ShiftOldShotCell(m_cGraphicKind, m_nGraphic, file.Version());
  return true;
}

// Group numbers are positions in the stored m_vInherit, so renumbering a case would change what
// existing files inherit. Position, inheritance reference and switches belong to no group and stay
// the definition's own.
void cBlockDef::InheritGroup(std::size_t group, const cBlockDef& src) {
  switch (group) {
    case 0:
    case 1: InheritNameOrConds(group, *this, src); break;
    case 2:
      m_cGraphicKind = src.m_cGraphicKind;
      m_nGraphic = src.m_nGraphic;
      m_nGraphicSub = src.m_nGraphicSub;
      break;
    case 3: m_cDrawLayer = src.m_cDrawLayer; break;
    case 4: m_bHidden = src.m_bHidden; break;
    case 5:
      m_cOverlay = src.m_cOverlay;
      m_nOverlayCell = src.m_nOverlayCell;
      break;
    case 6: m_cHitKind = src.m_cHitKind; break;
    case 7: m_cPassSide = src.m_cPassSide; break;
    case 8:
      m_cEffect = src.m_cEffect;
      m_nEffectValue = src.m_nEffectValue;
      break;
    case 9:
      m_cItemSrc = src.m_cItemSrc;
      m_nItemIdx = src.m_nItemIdx;
      break;
    case 10: m_bNoSummon = src.m_bNoSummon; break;
  }
}

void cBlockDef::Validate() {
  ClearBadPaletteRef(m_cInheritSrc, m_nInheritIdx, PaletteList::Block);
  for (cCond& c : m_vCond) c.Validate();
  // An empty cell must not collide. Init leaves picture 0 with a solid hit kind, so a blank
  // definition becomes non-solid only here.
  if (m_nGraphic == 0) {
    m_cHitKind = BLOCKHIT_NONE;
    m_bNoSummon = 0;
  }
}

// Validate leaves the item reference alone, so this needs its own call.
void cBlockDef::ValidateItemRef() { ClearBadPaletteRef(m_cItemSrc, m_nItemIdx, PaletteList::Item); }
