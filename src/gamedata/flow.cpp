#include "gamedata/flow.h"

#include "gamedata/data_refs.h"
#include "records/record_blocks.h"

void cFlow::Init() {
  Clear();
  m_vCond.clear();
  m_vKeyCond.clear();
  m_vCmd.clear();
  m_cKeyFrames = 3;
}

void cFlow::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_STRING(m_strMemo, 676)
    REC_MEMBER_IN(m_cFlowNum, 0, 26)  // none, or A to Z
    // None, or a to z. Before 163 the ID meant something only to a flow that always runs: the fix-up
    // clears it for the others, whatever it held.
    REC_MEMBER_IN_AFTER(m_cFlowID, 0, 26, 163)
    REC_MEMBER(m_bTestPlayOnly)
    REC_MEMBER(m_cCondMode)
    REC_MEMBER(m_bCondOnce)
    REC_MEMBER(m_cTrigger)
    REC_MEMBER(m_bPartnerToTarget, 762)
    REC_MEMBER_IN(m_cPartnerSlot, 0, 3, 767)
    REC_MEMBER(m_cKeyFrames)
    REC_MEMBER(m_bKeyHold);
  // clang-format on
}

namespace {
void RaiseTrigger(cFlow& f, int from, int n) {
  if (f.m_cTrigger >= from) f.m_cTrigger = static_cast<std::int8_t>(f.m_cTrigger + n);
}

// Triggers were inserted at several versions; each step sees the result of the one before.
const RecordFixup<cFlow> kTriggerFixups[] = {
    {132, [](cFlow& f) { RaiseTrigger(f, 11, 1); }},
    {163,
     [](cFlow& f) {
       if (f.m_cTrigger != TRIGGER_ALWAYS) f.m_cFlowID = 0;
     }},
    {164, [](cFlow& f) { RaiseTrigger(f, 5, 2); }},
    {762, [](cFlow& f) { RaiseTrigger(f, 18, 3); }},
    {900,
     [](cFlow& f) {
       RaiseTrigger(f, 2, 1);
       RaiseTrigger(f, 4, 1);
       RaiseTrigger(f, 21, 1);
       RaiseTrigger(f, 23, 1);
     }},
};
}  // namespace

void cFlow::Blocks(cBlockVisitor& v) {
  // clang-format off
  RECORD_BLOCKS(v)
    BLOCK_RECORDS(m_vCond, EmptyBlock::ClearsNegative)
    BLOCK_RECORDS(m_vKeyCond, EmptyBlock::ClearsNegative)
    BLOCK_RECORDS(m_vCmd, EmptyBlock::ClearsNegative);
  // clang-format on
}

int cFlow::Load(cRecordReader& file) {
  // The lists change only once the whole flow has been read and its old triggers renumbered.
  if (!LoadWhole(*this, file, [&] { return ApplyFixups(*this, file, kTriggerFixups); })) return 0;
  m_strMemo.clear();
  Validate();
  return 1;
}

void cFlow::Save(cRecordWriter& file) {
  Validate();
  cRecord::Save(file);
}

void cFlow::Validate() {
  // The interpreter keeps its flows by trigger; one outside the table must never reach it.
  if (!InList(m_cTrigger, kFlowTriggerCount)) {
    ReportDataRepair("flow trigger %d is unknown; the flow starts only by the flow operation", m_cTrigger);
    m_cTrigger = TRIGGER_NONE;
  }
  for (cCond& c : m_vCond) c.Validate();
  for (cFlowCmd& cmd : m_vCmd) cmd.ValidateRefs();
}

void cFlow::ValidatePaletteRefs() {
  for (cFlowCmd& cmd : m_vCmd) cmd.ValidatePaletteRefs();
}

void RemoveTestPlayFlows(std::vector<cFlow>& list) {
  std::erase_if(list, [](const cFlow& f) { return f.m_bTestPlayOnly != 0; });
}
