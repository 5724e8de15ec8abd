#include "gamedata/key_cond.h"

#include "gamedata/data_refs.h"
#include "gamedata/record_lists.h"
#include "records/record_dump.h"

void cKeyCond::Init() {
  Clear();
  m_vKeyState.assign(kKeyStateCount, KEYSTATE_IGNORE);
}

void cKeyCond::RegisterMembers(unsigned version) {
  RECORD_MEMBERS(version)
    REC_MEMBER(m_bRelativeDir)
    REC_MEMBER(m_nMinFrames)
    REC_MEMBER(m_nMaxFrames)
    REC_MEMBER(m_bAnyLength)
    REC_MEMBER(m_cKeyMode);
}

int cKeyCond::Load(cRecordReader& file) {
  if (!cRecord::Load(file)) return 0;
  // A count of 0 keeps the states the condition had.
  if (!ReadValueBlock(file, m_vKeyState, EmptyBlock::KeepsOld)) return 0;
  // The evaluator reads all 19 entries.
  if (m_vKeyState.size() < kKeyStateCount) {
    ReportDataRepair("key condition with %d key states; the missing ones are not tested",
                     static_cast<int>(m_vKeyState.size()));
    m_vKeyState.resize(kKeyStateCount, KEYSTATE_IGNORE);
  }
  return 1;
}

void cKeyCond::Save(cRecordWriter& file) {
  cRecord::Save(file);
  WriteValueBlock(file, m_vKeyState);
}

int ReadKeyCondList(std::vector<cKeyCond>& list, cRecordReader& file) {
  return ReadRecordList(file, list);
}

void WriteKeyCondList(std::vector<cKeyCond>& list, cRecordWriter& file) { WriteRecordBlock(file, list); }

void cKeyCond::DumpBlocks(cRecordDump& dump) const { dump.Values("m_vKeyState", m_vKeyState); }
