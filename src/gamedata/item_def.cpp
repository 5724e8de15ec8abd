/*
 * Gives item definitions their defaults and stored layout, then handles what follows loading:
 * converting old graphic cells, inheriting from another definition and repairing references.
 * Registered members and blocks together describe the stored data, so a new field needs a place in
 * one of them. Inheritance works by numbered group, and database and palette references are mended
 * in separate passes that both go down into the item's commands.
 */
#include "gamedata/item_def.h"

#include <cstdint>

#include "gamedata/data_refs.h"
#include "gamedata/palette_lists.h"
#include "records/record_blocks.h"

// The nonzero defaults come after Clear so that it cannot wipe them. Position and lists are stored
// as blocks, not registered members, and are reset here by hand.
void cItemDef::Init() {
  Clear();
  m_nX = m_nY = 0;
  m_vInherit.assign(kItemInheritGroups, 0);
  m_vCond.clear();
  m_vCmd.clear();
  m_cGraphicKind = 2;
  m_nGraphic = 0;
  m_bPickUpMessage = 1;
  m_nScale = 1;
  m_cZ = 6;
}

void cItemDef::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_MEMBER(m_cInheritSrc)
    REC_MEMBER(m_nInheritIdx)
    REC_MEMBER(m_cCondMode)
    REC_MEMBER(m_bCondOnce)
    REC_MEMBER(m_nItemOpt1)
    REC_MEMBER(m_nItemOpt2)
    REC_MEMBER(m_nGraphic)
    REC_MEMBER_IN(m_cGraphicKind, 0, 4)
    REC_MEMBER(m_nGraphicSub)
    REC_MEMBER(m_cZ)
    REC_MEMBER(m_bHidden)
    REC_MEMBER(m_cOverlay)
    REC_MEMBER(m_nOverlayCell)
    REC_MEMBER(m_bPickUpMessage)  // stored before the rule it belongs to
    REC_MEMBER_IN(m_cPickUpRule, 0, 2)  // once, at every contact, never
    REC_MEMBER_IN(m_nScale, INT8_MIN, 10)  // 1 to 10; 0 and below are taken as 1
    REC_MEMBER(m_nSound)
    REC_STRING(m_strName);
  // clang-format on
}

// Init leaves thirteen zero switches, so an empty switch block read into a fresh definition still
// leaves thirteen.
void cItemDef::Blocks(cBlockVisitor& v) {
  // clang-format off
  RECORD_BLOCKS(v)
    BLOCK_FIXED(m_nX)
    BLOCK_FIXED(m_nY)
    BLOCK_VALUES(m_vInherit, EmptyBlock::KeepsOld)
    BLOCK_RECORDS(m_vCond, EmptyBlock::ClearsNegative)
    BLOCK_RECORDS(m_vCmd, EmptyBlock::ClearsNegative);
  // clang-format on
}

template class cPaletteDef<cItemDef>;

bool cItemDef::UpgradeLoaded(cRecordReader& file) {
  ShiftOldShotCell(m_cGraphicKind, m_nGraphic, file.Version());
  return true;
}

// Copies one group per call; a number outside 0 to 12 changes nothing. Fields that only make sense
// together share a group: group 4 takes the graphic's kind, number and sub-number at once, so a
// number is never paired with another kind.
void cItemDef::InheritGroup(std::size_t group, const cItemDef& src) {
  switch (group) {
    case 0:
    case 1: InheritNameOrConds(group, *this, src); break;
    case 2: m_nItemOpt1 = src.m_nItemOpt1; break;
    case 3: m_nItemOpt2 = src.m_nItemOpt2; break;
    case 4:
      m_cGraphicKind = src.m_cGraphicKind;
      m_nGraphic = src.m_nGraphic;
      m_nGraphicSub = src.m_nGraphicSub;
      break;
    case 5: m_cZ = src.m_cZ; break;
    case 6: m_bHidden = src.m_bHidden; break;
    case 7:
      m_cOverlay = src.m_cOverlay;
      m_nOverlayCell = src.m_nOverlayCell;
      break;
    case 8: m_nScale = src.m_nScale; break;
    case 9: m_cPickUpRule = src.m_cPickUpRule; break;
    case 10: m_bPickUpMessage = src.m_bPickUpMessage; break;
    case 11: m_nSound = src.m_nSound; break;
    case 12: AssignFlowCmdVector(m_vCmd, src.m_vCmd); break;
  }
}

void cItemDef::Validate() {
  ClearBadPaletteRef(m_cInheritSrc, m_nInheritIdx, PaletteList::Item);
  // Mends only the low end: -3 becomes 1, while 10 stays 10.
  if (m_nScale <= 0) m_nScale = 1;
  // Compared unsigned: a negative index counts as outside too.
  if (!HoldsRef(m_nSound, DataRefs().ListSize(DbList::Sound))) m_nSound = 0;
  for (cCond& c : m_vCond) c.Validate();
  for (cFlowCmd& cmd : m_vCmd) cmd.ValidateRefs();
}

// Covers the commands alone; the item's own inheritance reference is checked in Validate.
void cItemDef::ValidatePaletteRefs() {
  for (cFlowCmd& cmd : m_vCmd) cmd.ValidatePaletteRefs();
}
