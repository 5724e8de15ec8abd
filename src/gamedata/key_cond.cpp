#include "gamedata/key_cond.h"

#include "gamedata/data_refs.h"
#include "records/record_blocks.h"

void cKeyCond::Init() {
  Clear();
  m_vKeyState.assign(kKeyStateCount, KEYSTATE_IGNORE);
}

void cKeyCond::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_MEMBER(m_bRelativeDir)
    REC_MEMBER(m_nMinFrames)
    REC_MEMBER(m_nMaxFrames)
    REC_MEMBER(m_bAnyLength)
    REC_MEMBER_IN(m_cKeyMode, 0, 2);  // all, at least one, exactly one
  // clang-format on
}

void cKeyCond::Blocks(cBlockVisitor& v) {
  // clang-format off
  RECORD_BLOCKS(v)
    BLOCK_VALUES(m_vKeyState, EmptyBlock::KeepsOld);  // a count of 0 keeps the states the condition had
  // clang-format on
}

int cKeyCond::Load(cRecordReader& file) {
  if (!cRecord::Load(file)) return 0;
  // The evaluator reads all 19 entries.
  if (m_vKeyState.size() < kKeyStateCount) {
    ReportDataRepair("key condition with %d key states; the missing ones are not tested",
                     static_cast<int>(m_vKeyState.size()));
    m_vKeyState.resize(kKeyStateCount, KEYSTATE_IGNORE);
  }
  return 1;
}
