/*
 * Holds the defaults, stored layout, version upgrades, inheritance and repairs of a character
 * definition, and works out where its copies stand. After the record and its blocks are read,
 * UpgradeLoaded brings old data to the current layout, including the inheritance switches. Those
 * switches are indexed by the same group numbers that InheritGroup handles, so the record members,
 * the fixups and the group cases have to change together. The validators depend on the database
 * lists reached through DataRefs, whose sizes decide which references are kept.
 */
#include "gamedata/chara_def.h"

#include <algorithm>
#include <cstdint>

#include "gamedata/data_refs.h"
#include "gamedata/palette_lists.h"
#include "records/record_blocks.h"

// Sets every default again rather than relying on the member initialisers, because it can also
// reset a definition already in use. The result is always true.
bool cCharaDef::Init() {
  Clear();
  m_nX = m_nY = 0;
  m_nPlaceExtra = 0;
  m_vInherit.assign(kCharaInheritGroups, 0);
  m_vCond.clear();
  m_vFlow.clear();
  m_nMaxHp = 10;
  m_nStop = 10;
  m_cOperator = OPERATOR_COMPUTER;
  m_cSide = 1;
  m_cZ = 3;
  m_bAppearEffectLoop = 1;
  m_nDefence = 0;
  m_cGraphicKind = 1;
  m_nGraphic = 0;
  m_cGiant = 1;
  m_bTurn = 1;
  m_cExtraFlag = 1;
  return true;
}

// A trailing version number marks a member that older files lack. Each such member has a row of
// the same version in kCharaFixups that gives it a value, so a new member needs both.
void cCharaDef::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_MEMBER(m_cInheritSrc)
    REC_MEMBER(m_nInheritIdx)
    REC_MEMBER(m_cCondMode)
    REC_MEMBER(m_bCondOnce)
    REC_MEMBER(m_cStartDir)
    REC_MEMBER(m_cCopyCount)
    REC_MEMBER(m_nCopyBaseX)
    REC_MEMBER(m_nCopyStepX)
    REC_MEMBER(m_nCopyBaseY)
    REC_MEMBER(m_nCopyStepY)
    REC_MEMBER(m_bCopyMirrorX)
    REC_MEMBER(m_bCopyMirrorY)
    REC_MEMBER(m_nGraphic)
    REC_MEMBER_IN(m_cGraphicKind, 0, 4)
    REC_MEMBER(m_nGraphicSub)
    REC_MEMBER(m_nAnimeSet)
    REC_MEMBER(m_cZ)
    REC_MEMBER(m_bTransparent)
    REC_MEMBER(m_nAppearEffect)
    REC_MEMBER_IN(m_cAppearEffectMode, 0, 2, 196)  // forward, reverse, back and forth
    REC_MEMBER(m_bAppearEffectLoop)
    REC_MEMBER(m_nDeathEffect)
    REC_MEMBER_IN(m_cDeathEffectMode, 0, 2, 196)
    REC_MEMBER(m_bMark)
    REC_MEMBER(m_nMark)
    REC_MEMBER_IN(m_cOperator, 0, 1)  // a player or the computer
    REC_MEMBER(m_cPlayerNo)
    REC_MEMBER_IN(m_cSide, 0, 7)  // the eight sides
    REC_MEMBER(m_cCharaID)
    REC_MEMBER_IN(m_cFly, 0, 3)  // off, through blocks, stopped by them, dies on them
    REC_MEMBER(m_bTurn)
    REC_MEMBER_IN(m_cInvincible, 0, 2)  // off, shots hit, shots pass
    REC_MEMBER(m_cInvincibleDraw, 285)
    REC_MEMBER(m_bBlockChara)
    REC_MEMBER_IN(m_cGiant, INT8_MIN, 10)  // 1 to 10; 0 and below are taken as 1
    REC_MEMBER(m_bScrollSync, 210)
    REC_MEMBER_IN(m_cSightShape, 0, 4)
    REC_MEMBER(m_cSight)
    REC_MEMBER(m_nMaxHp)
    REC_MEMBER(m_nMaxSp)
    REC_MEMBER(m_nStop)
    REC_MEMBER_IN(m_cHitBox, 0, 3, 201)
    REC_MEMBER(m_nPower)
    REC_MEMBER(m_cImpact)
    REC_MEMBER(m_nHitEffect)
    REC_MEMBER(m_nDefence, 168)
    REC_MEMBER(m_cImpactResist)
    REC_MEMBER(m_nScore)
    REC_MEMBER(m_cExtraFlag)
    REC_MEMBER(m_bActivateGroup)
    REC_MEMBER(m_nActivateGroup)
    REC_MEMBER_IN(m_cActivateRange, 0, 3)
    REC_MEMBER_IN(m_cActivateRule, 0, 2)
    REC_STRING(m_strName);
  // clang-format on
}

namespace {
// A property group added at `at`: the switch vector is made 37 long, the groups from `at` on move
// up one place (the last one drops off) and the new group is switched on, so characters of old
// files go on inheriting what the new group now holds.
void InsertSwitch(std::vector<std::int8_t>& switches, std::size_t at) {
  switches.resize(kCharaInheritGroups, 0);
  // Runs from the top down so that each switch is read before it is overwritten; going upwards
  // would spread one value over all the later places.
  for (std::size_t i = kCharaInheritGroups - 1; i > at; --i) switches[i] = switches[i - 1];
  switches[at] = 1;
}

// The rows must stay in ascending version order, because each insert position refers to the layout
// of its own time and later inserts shift it. With 34 old switches and the flows at 33, the three
// inserts move the flows to 34, 35 and finally 36, which is kCharaGroupFlows.
const RecordFixup<cCharaDef> kCharaFixups[] = {
    {168,
     [](cCharaDef& c) {
       c.m_nDefence = 0;
       // Defence enters at 27; the inserts at 24 and 21 below then push it to 29, its case in
       // InheritGroup.
       InsertSwitch(c.m_vInherit, 27);
     }},
    {196, [](cCharaDef& c) { c.m_cAppearEffectMode = c.m_cDeathEffectMode = 0; }},
    {201,
     [](cCharaDef& c) {
       c.m_cHitBox = 0;
       // The hit box enters at 24 and ends at 25 once scroll sync is inserted at 21.
       InsertSwitch(c.m_vInherit, 24);
     }},
    {206,
     [](cCharaDef& c) {
       // Makes room for a new value 2: an old 2 becomes 3, while 0 and 1 stay. An old 3 would
       // become 4, outside the registered range of 0 to 3, and so count as damage.
       if (c.m_cHitBox >= 2) ++c.m_cHitBox;
     }},
    {210,
     [](cCharaDef& c) {
       c.m_bScrollSync = 0;
       InsertSwitch(c.m_vInherit, 21);
     }},
    {285, [](cCharaDef& c) { c.m_cInvincibleDraw = 1; }},
};
}  // namespace

void cCharaDef::Blocks(cBlockVisitor& v) {
  // clang-format off
  RECORD_BLOCKS(v)
    BLOCK_FIXED(m_nX)
    BLOCK_FIXED(m_nY)
    BLOCK_FIXED(m_nPlaceExtra)
    BLOCK_VALUES(m_vInherit, EmptyBlock::KeepsOld)
    BLOCK_RECORDS(m_vCond, EmptyBlock::ClearsNegative)
    BLOCK_RECORDS(m_vFlow, EmptyBlock::ClearsNegative);
  // clang-format on
}

template class cPaletteDef<cCharaDef>;

bool cCharaDef::UpgradeLoaded(cRecordReader& file) {
  // Done before the fixups and whatever their result, so test-play flows are gone even from a
  // definition that is then reported as damaged.
  if (!DataRefs().KeepTestPlayFlows()) RemoveTestPlayFlows(m_vFlow);
  const bool inRange = ApplyFixups(*this, file, kCharaFixups);
  // Shot cells moved up by one at the same version as those of blocks and items.
  std::uint8_t kind = static_cast<std::uint8_t>(m_cGraphicKind);
  ShiftOldShotCell(kind, m_nGraphic, file.Version());
  return inRange;
}

// Copies a single group and leaves the rest untouched; a number without a case does nothing.
// Position, m_nPlaceExtra, the inheritance reference and the switches are in no group, so a placed
// character keeps its own. Members that only make sense together, such as an effect and its mode,
// share a case.
void cCharaDef::InheritGroup(std::size_t group, const cCharaDef& s) {
  switch (group) {
    case 0: m_strName = s.m_strName; break;
    case 1: m_cOperator = s.m_cOperator, m_cPlayerNo = s.m_cPlayerNo; break;
    case 2: m_cSide = s.m_cSide; break;
    case 3: m_cCharaID = s.m_cCharaID; break;
    case 4: m_vCond = s.m_vCond, m_cCondMode = s.m_cCondMode, m_bCondOnce = s.m_bCondOnce; break;
    case 5: m_cStartDir = s.m_cStartDir; break;
    case 6: m_cCopyCount = s.m_cCopyCount; break;
    case 7: m_nCopyBaseX = s.m_nCopyBaseX, m_nCopyStepX = s.m_nCopyStepX, m_bCopyMirrorX = s.m_bCopyMirrorX; break;
    case 8: m_nCopyBaseY = s.m_nCopyBaseY, m_nCopyStepY = s.m_nCopyStepY, m_bCopyMirrorY = s.m_bCopyMirrorY; break;
    case 9: m_cGraphicKind = s.m_cGraphicKind, m_nGraphic = s.m_nGraphic, m_nGraphicSub = s.m_nGraphicSub; break;
    case 10: m_nAnimeSet = s.m_nAnimeSet; break;
    case 11: m_cZ = s.m_cZ; break;
    case 12: m_bTransparent = s.m_bTransparent; break;
    case 13:
      m_nAppearEffect = s.m_nAppearEffect, m_cAppearEffectMode = s.m_cAppearEffectMode;
      m_bAppearEffectLoop = s.m_bAppearEffectLoop;
      break;
    case 14: m_nDeathEffect = s.m_nDeathEffect, m_cDeathEffectMode = s.m_cDeathEffectMode; break;
    case 15: m_bMark = s.m_bMark, m_nMark = s.m_nMark; break;
    case 16: m_bTurn = s.m_bTurn; break;
    case 17: m_cFly = s.m_cFly; break;
    case 18: m_cInvincible = s.m_cInvincible, m_cInvincibleDraw = s.m_cInvincibleDraw; break;
    case 19: m_bBlockChara = s.m_bBlockChara; break;
    case 20: m_cGiant = s.m_cGiant; break;
    case 21: m_bScrollSync = s.m_bScrollSync; break;
    case 22: m_cSightShape = s.m_cSightShape, m_cSight = s.m_cSight; break;
    case 23: m_nMaxHp = s.m_nMaxHp; break;
    case 24: m_nMaxSp = s.m_nMaxSp; break;
    case 25: m_cHitBox = s.m_cHitBox; break;
    case 26: m_nPower = s.m_nPower; break;
    case 27: m_cImpact = s.m_cImpact; break;
    case 28: m_nHitEffect = s.m_nHitEffect; break;
    case 29: m_nDefence = s.m_nDefence; break;
    case 30: m_cImpactResist = s.m_cImpactResist; break;
    case 31: m_nStop = s.m_nStop; break;
    case 32: m_cActivateRange = s.m_cActivateRange, m_cActivateRule = s.m_cActivateRule; break;
    case 33: m_nActivateGroup = s.m_nActivateGroup, m_bActivateGroup = s.m_bActivateGroup; break;
    case 34: m_nScore = s.m_nScore; break;
    case 35: m_cExtraFlag = s.m_cExtraFlag; break;
    case kCharaGroupFlows:
      AssignFlowVector(m_vFlow, s.m_vFlow);
      // A source without flows still leaves one default flow here, so inheriting this group never
      // ends with an empty list.
      if (m_vFlow.empty()) m_vFlow.emplace_back();
      break;
  }
}

void cCharaDef::Validate() {
  const cDataRefs& refs = DataRefs();
  ClearBadPaletteRef(m_cInheritSrc, m_nInheritIdx, PaletteList::Chara);
  // Only kind 4 takes its picture from this database list, so other kinds are not checked. A bad
  // number falls back to 1, unlike the references below, which fall back to 0.
  if (m_cGraphicKind == 4 && !HoldsRef(m_nGraphic, refs.ListSize(DbList::BmpCharaExc))) m_nGraphic = 1;
  // Loading accepts 0 and negative sizes, so they are brought to 1 here; a stored -3 becomes 1.
  if (m_cGiant <= 0) m_cGiant = 1;
  if (!HoldsRef(m_nAnimeSet, refs.ListSize(DbList::AnimeSet))) m_nAnimeSet = 0;
  if (!HoldsRef(m_nAppearEffect, refs.ListSize(DbList::CharaEffect))) m_nAppearEffect = 0;
  if (!HoldsRef(m_nDeathEffect, refs.ListSize(DbList::CharaEffect))) m_nDeathEffect = 0;
  if (!HoldsRef(m_nHitEffect, refs.ListSize(DbList::Effect))) m_nHitEffect = 0;
  // A character operated by a player can be neither a block character nor have copies, whatever
  // was stored or inherited.
  if (m_cOperator == OPERATOR_PLAYER) {
    m_bBlockChara = 0;
    m_cCopyCount = 0;
  }
  for (cCond& c : m_vCond) c.Validate();
  for (cFlow& f : m_vFlow) f.Validate();
  // Comes after the flows' own Validate, so it judges repaired values. A flow goes only if all six
  // parts are blank; one with just an ID stays. Later flows move down, so positions in m_vFlow
  // taken before this call may no longer match.
  std::erase_if(m_vFlow, [](const cFlow& f) {
    return f.m_cFlowNum == 0 && f.m_cTrigger == 0 && f.m_cFlowID == 0 && f.m_vCond.empty() && f.m_vKeyCond.empty() &&
           f.m_vCmd.empty();
  });
}

// Validate does not make this call, so palette references inside the flows are checked only when
// it is run as well.
void cCharaDef::ValidatePaletteRefs() {
  for (cFlow& f : m_vFlow) f.ValidatePaletteRefs();
}

// Base plus i steps, with the whole sum mirrored, base included. With base 8 and step 16, copy 2
// is at 40, or at -40 when dir is 1 and mirroring is on. Copy 0 stands at the base offset.
double cCharaDef::GetCloneOffsetX(int i, int dir) const {
  double v = static_cast<double>(i) * m_nCopyStepX + m_nCopyBaseX;
  return dir == 1 && m_bCopyMirrorX ? -v : v;
}

// The vertical offset also flips on dir 1, the same facing value that flips X, but under its own
// mirror flag.
double cCharaDef::GetCloneOffsetY(int i, int dir) const {
  double v = static_cast<double>(i) * m_nCopyStepY + m_nCopyBaseY;
  return dir == 1 && m_bCopyMirrorY ? -v : v;
}
