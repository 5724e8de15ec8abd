#include "gamedata/block_def.h"

#include "gamedata/palette_lists.h"
#include "records/record_blocks.h"
#include "records/record_dump.h"

void cBlockDef::Init() {
  Clear();
  m_nX = m_nY = 0;
  m_vInherit.assign(kBlockInheritGroups, 0);
  m_vCond.clear();
  m_cHitKind = BLOCKHIT_SOLID;
  m_cPassSide = -1;
}

void cBlockDef::RegisterMembers(unsigned version) {
  RECORD_MEMBERS(version)
    REC_MEMBER(m_cInheritSrc)
    REC_MEMBER(m_nInheritIdx)
    REC_MEMBER(m_cCondMode)
    REC_MEMBER(m_bCondOnce)
    REC_MEMBER(m_nGraphic)
    REC_MEMBER(m_cGraphicKind)
    REC_MEMBER(m_nGraphicSub)
    REC_MEMBER(m_cDrawLayer)
    REC_MEMBER(m_bHidden)
    REC_MEMBER(m_cOverlay)
    REC_MEMBER(m_nOverlayCell)
    REC_MEMBER(m_cHitKind)
    REC_MEMBER(m_cPassSide)
    REC_MEMBER(m_cEffect)
    REC_MEMBER(m_nEffectValue)
    REC_MEMBER(m_cItemSrc)
    REC_MEMBER(m_nItemIdx)
    REC_MEMBER(m_bNoSummon)
    REC_STRING(m_strName);
}

int ReadInheritSwitches(cRecordReader& file, std::vector<std::int8_t>& switches) {
  return ReadValueBlock(file, switches, EmptyBlock::KeepsOld);
}

int cBlockDef::Load(cRecordReader& file) {
  if (!cRecord::Load(file)) return 0;
  std::int16_t pos[2];
  std::vector<std::int8_t> switches = m_vInherit;
  std::vector<cCond> conds;
  if (!file.Read(pos, sizeof pos) || !ReadInheritSwitches(file, switches) || !ReadCondList(conds, file)) return 0;
  m_nX = pos[0];
  m_nY = pos[1];
  m_vInherit = std::move(switches);
  m_vCond = std::move(conds);
  ShiftOldShotCell(m_cGraphicKind, m_nGraphic, file.Version());
  Inherit();
  Validate();
  return 1;
}

void cBlockDef::Save(cRecordWriter& file) {
  Validate();
  cRecord::Save(file);
  const std::int16_t pos[2] = {m_nX, m_nY};
  file.Write(pos, sizeof pos);
  WriteValueBlock(file, m_vInherit);
  WriteCondList(m_vCond, file);
}

void cBlockDef::Inherit() {
  if (m_nInheritIdx == 0 || m_cInheritSrc == 0) return;
  // Any other source names the definition itself, which changes nothing.
  if (m_cInheritSrc != kSourceCommon && m_cInheritSrc != kSourceStage) return;
  const cBlockDef* src = PaletteEntry<cBlockDef>(m_cInheritSrc, m_nInheritIdx);
  if (!src) {
    m_cInheritSrc = 0;
    return;
  }
  if (src == this) return;
  const std::size_t groups = std::min<std::size_t>(m_vInherit.size(), kBlockInheritGroups);
  for (std::size_t g = 0; g < groups; ++g) {
    if (!m_vInherit[g]) continue;
    switch (g) {
      case 0: m_strName = src->m_strName; break;
      case 1:
        m_vCond = src->m_vCond;
        m_cCondMode = src->m_cCondMode;
        m_bCondOnce = src->m_bCondOnce;
        break;
      case 2:
        m_cGraphicKind = src->m_cGraphicKind;
        m_nGraphic = src->m_nGraphic;
        m_nGraphicSub = src->m_nGraphicSub;
        break;
      case 3: m_cDrawLayer = src->m_cDrawLayer; break;
      case 4: m_bHidden = src->m_bHidden; break;
      case 5:
        m_cOverlay = src->m_cOverlay;
        m_nOverlayCell = src->m_nOverlayCell;
        break;
      case 6: m_cHitKind = src->m_cHitKind; break;
      case 7: m_cPassSide = src->m_cPassSide; break;
      case 8:
        m_cEffect = src->m_cEffect;
        m_nEffectValue = src->m_nEffectValue;
        break;
      case 9:
        m_cItemSrc = src->m_cItemSrc;
        m_nItemIdx = src->m_nItemIdx;
        break;
      case 10: m_bNoSummon = src->m_bNoSummon; break;
    }
  }
}

void cBlockDef::Validate() {
  if ((m_cInheritSrc == kSourceCommon || m_cInheritSrc == kSourceStage) &&
      !InList(m_nInheritIdx, PaletteCount(m_cInheritSrc, PaletteList::Block))) {
    m_cInheritSrc = 0;
    m_nInheritIdx = 0;
  }
  for (cCond& c : m_vCond) c.Validate();
  if (m_nGraphic == 0) {
    m_cHitKind = BLOCKHIT_NONE;
    m_bNoSummon = 0;
  }
}

void cBlockDef::ValidateItemRef() {
  if ((m_cItemSrc == kSourceCommon || m_cItemSrc == kSourceStage) &&
      !InList(m_nItemIdx, PaletteCount(m_cItemSrc, PaletteList::Item))) {
    m_cItemSrc = 0;
    m_nItemIdx = 0;
  }
}

void cBlockDef::DumpBlocks(cRecordDump& dump) const {
  dump.Integer("m_nX", m_nX);
  dump.Integer("m_nY", m_nY);
  dump.Values("m_vInherit", m_vInherit);
  dump.Records("m_vCond", m_vCond);
}
