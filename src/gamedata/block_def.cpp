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

int DEFHEAD::Read(cRecordReader& file, const std::vector<std::int8_t>& switches, bool withExtra) {
  std::int16_t pos[2];
  if (!file.Read(pos, sizeof pos) || (withExtra && !file.ReadInt32(nExtra))) return 0;
  nX = pos[0];
  nY = pos[1];
  vInherit = switches;
  return ReadValueBlock(file, vInherit, EmptyBlock::KeepsOld) && ReadCondList(vCond, file);
}

void DEFHEAD::Write(cRecordWriter& file, std::int16_t x, std::int16_t y, const std::int32_t* extra,
                    const std::vector<std::int8_t>& switches, std::vector<cCond>& conds) {
  const std::int16_t pos[2] = {x, y};
  file.Write(pos, sizeof pos);
  if (extra) file.WriteInt32(*extra);
  WriteValueBlock(file, switches);
  WriteCondList(conds, file);
}

int cBlockDef::Load(cRecordReader& file) {
  DEFHEAD head;
  if (!cRecord::Load(file) || !head.Read(file, m_vInherit, false)) return 0;
  m_nX = head.nX;
  m_nY = head.nY;
  m_vInherit = std::move(head.vInherit);
  m_vCond = std::move(head.vCond);
  ShiftOldShotCell(m_cGraphicKind, m_nGraphic, file.Version());
  Inherit();
  Validate();
  return 1;
}

void cBlockDef::Save(cRecordWriter& file) {
  Validate();
  cRecord::Save(file);
  DEFHEAD::Write(file, m_nX, m_nY, nullptr, m_vInherit, m_vCond);
}

void cBlockDef::Inherit() {
  const cBlockDef* src = InheritSource(*this);
  if (!src) return;
  const std::size_t groups = std::min<std::size_t>(m_vInherit.size(), kBlockInheritGroups);
  for (std::size_t g = 0; g < groups; ++g) {
    if (!m_vInherit[g]) continue;
    switch (g) {
      case 0:
      case 1: InheritNameOrConds(g, *this, *src); break;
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
  ClearBadPaletteRef(m_cInheritSrc, m_nInheritIdx, PaletteList::Block);
  for (cCond& c : m_vCond) c.Validate();
  if (m_nGraphic == 0) {
    m_cHitKind = BLOCKHIT_NONE;
    m_bNoSummon = 0;
  }
}

void cBlockDef::ValidateItemRef() { ClearBadPaletteRef(m_cItemSrc, m_nItemIdx, PaletteList::Item); }

void cBlockDef::DumpBlocks(cRecordDump& dump) const {
  dump.Integer("m_nX", m_nX);
  dump.Integer("m_nY", m_nY);
  dump.Values("m_vInherit", m_vInherit);
  dump.Records("m_vCond", m_vCond);
}
