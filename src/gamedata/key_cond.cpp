#include "gamedata/key_cond.h"

#include "gamedata/data_refs.h"
#include "gamedata/record_list.h"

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
  std::int32_t count;
  if (!ReadListCount(file, count, 1)) return 0;
  // A count of 0 keeps the states the condition had.
  if (count > 0) {
    std::vector<std::int8_t> states(static_cast<std::size_t>(count));
    if (!file.Read(states.data(), states.size())) return 0;
    m_vKeyState = std::move(states);
  }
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
  file.WriteInt32(static_cast<std::int32_t>(m_vKeyState.size()));
  file.Write(m_vKeyState.data(), m_vKeyState.size());
}

int ReadKeyCondList(std::vector<cKeyCond>& list, cRecordReader& file) {
  return ReadRecordList(file, list, cKeyCond(), kMinKeyCondBytes);
}

void WriteKeyCondList(std::vector<cKeyCond>& list, cRecordWriter& file) { WriteRecordList(file, list); }
