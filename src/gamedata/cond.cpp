/*
 * Reads, upgrades, checks and writes the conditions of flow commands. A load registers the members
 * for the file's version, reads them, runs the fix-ups that turn old numbering into the current
 * one, and then refuses a condition whose variable numbers name nothing. Validate comes last, and
 * again before a save; it replaces an unknown kind instead of failing. A condition list keeps its
 * two settings as members and its conditions as a block.
 */
#include "gamedata/cond.h"

#include "app/report.h"
#include "gamedata/data_refs.h"
#include "gamedata/var_counts.h"
#include "records/record_blocks.h"

// Entries stand in file order, which differs from the declaration order in the class. The number
// after a member is the first data version that stores it: a version 900 file has m_cLeftYAnchor
// (893) but not m_cRightFlowVar (970).
void cCond::RegisterMembers(unsigned version) {
  // The two dropped values lie between m_nValue and m_cCompare, so they must still be read past,
  // or the members after them would come from the wrong bytes.
  if (version < 110) {
    // The first layout: no operands yet, and two 16-bit values that nothing kept.
    // clang-format off
    RECORD_MEMBERS(version)
      REC_MEMBER(m_cKind)
      REC_MEMBER(m_nValue)
      REC_DROPPED(std::int16_t, "old value 1", 0, 110)
      REC_DROPPED(std::int16_t, "old value 2", 0, 110)
      REC_MEMBER(m_cCompare)
      REC_MEMBER(m_cCalcMode, 43)
      REC_MEMBER(m_cDistMode);
    // clang-format on
    return;
  }
  // clang-format off
  RECORD_MEMBERS(version)
    REC_MEMBER(m_cKind)
    REC_MEMBER(m_nValue)
    REC_MEMBER(m_nRandMin, 110)
    REC_MEMBER(m_nRandMax, 110)
    REC_MEMBER(m_cLeftObject, 110)
    REC_MEMBER(m_cLeftStatus, 110)
    REC_MEMBER(m_cLeftType, 110)
    REC_MEMBER(m_cLeftVarKind, 110)
    REC_MEMBER(m_nVarIndex, 110)
    REC_MEMBER(m_cLeftFlowVar, 973)
    REC_MEMBER(m_cRightType, 110)
    REC_MEMBER(m_cRightObject, 110)
    REC_MEMBER(m_cRightStatus, 110)
    REC_MEMBER(m_cRightVarKind, 110)
    REC_MEMBER(m_nRightVarIndex, 110)
    REC_MEMBER(m_cRightFlowVar, 970)
    REC_MEMBER(m_cCompare)
    REC_MEMBER(m_cCalcMode, 43)
    REC_MEMBER(m_cLeftCoordMode, 883)
    REC_MEMBER(m_cRightCoordMode, 883)
    REC_MEMBER(m_cLeftYAnchor, 893)
    REC_MEMBER(m_cRightYAnchor, 893)
    REC_MEMBER(m_cDistMode);
  // clang-format on
}

namespace {
void Add(std::int8_t& value, int n) { value = static_cast<std::int8_t>(value + n); }

// Status numbers from `from` on moved up by n, on whichever side reads a status.
void ShiftStatuses(cCond& c, int notObject, int from, int n) {
  // "Status" is type 0 on the left but type 2 on the right. notObject keeps the system object out;
  // its number is 2 until the 767 step makes it 5, so callers pass different values. Through the
  // three calls below, status 10 from before version 168 becomes 11, then 12, then 14.
  if (c.m_cLeftType == 0 && c.m_cLeftObject != notObject && c.m_cLeftStatus >= from) Add(c.m_cLeftStatus, n);
  if (c.m_cRightType == 2 && c.m_cRightObject != notObject && c.m_cRightStatus >= from) Add(c.m_cRightStatus, n);
}

// clang-format off
const RecordFixup<cCond> kCondFixups[] = {
    {160, [](cCond& c) { if (c.m_cKind >= 5) Add(c.m_cKind, 2); }},
    {161, [](cCond& c) { if (c.m_cKind == COND_STATUS3 && c.m_cLeftStatus == 2) c.m_cCompare ^= 1; }},
    {168, [](cCond& c) { if (c.m_cKind == COND_STATUS) ShiftStatuses(c, 2, 10, 1); }},
    {203, [](cCond& c) { if (c.m_cKind == COND_STATUS) ShiftStatuses(c, 2, 5, 1); }},
    {210, [](cCond& c) {
       if (c.m_cKind == COND_STATUS2 && c.m_cLeftObject != 2 && c.m_cLeftStatus >= 6) Add(c.m_cLeftStatus, 1);
     }},
    {657, [](cCond& c) { if (c.m_cKind == COND_DISTANCE) c.m_cLeftObject = 0; }},
    {745, [](cCond& c) { if (c.m_cKind == COND_DISTANCE) c.m_cLeftType = 0; }},
    {746, [](cCond& c) {
       // With steps 657 and 745, an old distance condition ends up with left object 0 and right
       // object 1.
       if (c.m_cKind != COND_DISTANCE) return;
       c.m_cRightType = 1;
       c.m_cRightObject = 1;
     }},
    // Three targets were added after target 1.
    {767, [](cCond& c) {
       // Objects 0 and 1 keep their numbers and the system goes from 2 to 5, which frees 2 to 4.
       // Both sides move, whatever type of operand they hold.
       if (c.m_cKind != COND_STATUS && c.m_cKind != COND_STATUS2) return;
       if (c.m_cLeftObject >= 2) Add(c.m_cLeftObject, 3);
       if (c.m_cRightObject >= 2) Add(c.m_cRightObject, 3);
     }},
    {883, [](cCond& c) {
       // Must follow the 767 step: object 5 is left out here, so a system operand still numbered 2
       // would have its status moved by mistake.
       if (c.m_cKind != COND_STATUS) return;
       c.m_cLeftCoordMode = c.m_cRightCoordMode = 0;
       ShiftStatuses(c, 5, 6, 2);
     }},
    {892, [](cCond& c) { if (c.m_cKind == COND_STATUS) c.m_cLeftYAnchor = c.m_cRightYAnchor = 0; }},
    {984, [](cCond& c) {
       if (c.m_cKind != COND_STATUS) return;
       // Flow variable numbers now start at 1: 0 becomes 1 (fA) and 1 becomes 2 (fB), on sides
       // that read a flow variable.
       if (c.m_cLeftType == 2) Add(c.m_cLeftFlowVar, 1);
       if (c.m_cRightType == 4) Add(c.m_cRightFlowVar, 1);
     }},
    {985, [](cCond& c) {
       if (c.m_cKind != COND_STATUS) return;
       // Unlike the 984 step this ignores the operand type, so a status condition keeps no flow
       // variable number 0 on either side.
       if (c.m_cLeftFlowVar == 0) c.m_cLeftFlowVar = 1;
       if (c.m_cRightFlowVar == 0) c.m_cRightFlowVar = 1;
     }},
};
// clang-format on

// The variable numbers a condition reads by: each must name a variable of its kind, else the
// condition would ask for one that no game has.
bool VarNumbersExist(const cCond& c) {
  switch (c.m_cKind) {
    case COND_COMMONVAR: return VarNumberExists(0, c.m_nVarIndex);
    case COND_STAGEVAR: return VarNumberExists(1, c.m_nVarIndex);
    case COND_CHARAVAR: return InList(c.m_nVarIndex, kCharaVars);
    case COND_STATUS: {
      // What the side reads decides how its number is judged: type 1 with variable kind 1 checks a
      // stage variable, while type 2 reads a flow variable and needs no index.
      const bool left = c.m_cLeftType == 0   ? StatusVarExists(c.m_cLeftObject, c.m_cLeftStatus, c.m_nVarIndex)
                        : c.m_cLeftType == 1 ? VarNumberExists(c.m_cLeftVarKind, c.m_nVarIndex)
                                             : true;
      // The right side counts its types differently: 0 (constant), 1 (random) and 4 (flow
      // variable) use no index.
      const bool right = c.m_cRightType == 2   ? StatusVarExists(c.m_cRightObject, c.m_cRightStatus, c.m_nRightVarIndex)
                         : c.m_cRightType == 3 ? VarNumberExists(c.m_cRightVarKind, c.m_nRightVarIndex)
                                               : true;
      return left && right;
    }
    // Unknown kinds pass here too, so they do not fail the load; Validate turns them into
    // COND_NONE afterwards.
    default: return true;
  }
}
}  // namespace

int cCond::Load(cRecordReader& file) {
  const int loaded = LoadWhole(*this, file, [&] {
    // Fix-ups go first because the check below expects current numbers: a system operand stored as
    // object 2 must already be 5 when StatusVarExists sees it.
    if (!ApplyFixups(*this, file, kCondFixups)) return false;
    if (VarNumbersExist(*this)) return true;
    Reportf("condition of kind %d names variable %d or %d, beyond the variables: the file is damaged", m_cKind,
            m_nVarIndex, m_nRightVarIndex);
    return false;
  });
  if (loaded) Validate();
  return loaded;
}

// Validation works on this object itself, so saving can change the condition in memory as well.
void cCond::Save(cRecordWriter& file) {
  Validate();
  cRecord::Save(file);
}

void cCond::Validate() {
  if (!InList(m_cKind, kCondKindCount)) {
    // Reported before the assignment, since the message shows the old kind. Kinds 0 to 7 pass; 8
    // or -1 ends up here.
    ReportDataRepair("condition kind %d is unknown; the condition never holds", m_cKind);
    m_cKind = COND_NONE;
  }
}

void cCondList::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_MEMBER(m_bUse)
    REC_MEMBER(m_cMode);
  // clang-format on
}

void cCondList::Blocks(cBlockVisitor& v) {
  // clang-format off
  RECORD_BLOCKS(v)
    BLOCK_RECORDS(m_vCond, EmptyBlock::ClearsNegative, 766);  // lists of 764 and 765 stored none yet
  // clang-format on
}

void cCondList::Validate() {
  for (cCond& c : m_vCond) c.Validate();
}
