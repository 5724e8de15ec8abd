#include "records/option_data.h"

#include "app/report.h"

const std::array<std::string, 23> MsgAutoSecLabels = {"0.0", "0.5", "1.0", "1.5", "2.0",  "2.5", "3.0", "3.5",
                                                      "4.0", "4.5", "5.0", "5.5", "6.0",  "6.5", "7.0", "7.5",
                                                      "8.0", "8.5", "9.0", "9.5", "10.0", "OFF", ""};

cOptionData::cOptionData() {
  Clear();
  m_nGamepad = 1;
  m_nBgmLevel = 7;
  m_nSeLevel = 7;
  m_nMsgAutoSec = 21;
  m_strRankingName = "aaa";
}

void cOptionData::RegisterMembers(unsigned version) {
  // clang-format off
  // Each option holds one of the choices the option screen offers (System.ini's overrides are cut to
  // them too); a value outside them was never written, and the file is damaged. Files older than 986
  // counted both volumes on other scales: the levels their fix-up gives are checked. The message
  // auto-advance shows any value above its last choice as that choice, "OFF", and play reads it so.
  RECORD_MEMBERS(version)
    REC_MEMBER_IN(m_nGamepad, 0, 1, 952)
    REC_MEMBER_IN(m_nBlendTable, 0, 23)
    REC_MEMBER_IN_AFTER(m_nBgmLevel, 0, 7, 986)
    REC_MEMBER_IN_AFTER(m_nSeLevel, 0, 10, 986)
    REC_MEMBER_IN(m_nRankingMode, 0, 3)
    REC_MEMBER_IN(m_nReplayAutoSave, 0, 2, 932)
    REC_MEMBER_IN(m_nReplayOrder, 0, 2, 932)
    REC_MEMBER_IN(m_nMsgAutoSec, 0, INT32_MAX, 934)
    REC_STRING(m_strRankingName);
  // clang-format on
}

namespace {
const RecordFixup<cOptionData> kOptionFixups[] = {
    {932,
     [](cOptionData& o) {
       o.m_nReplayAutoSave = 0;
       o.m_nReplayOrder = 2;
     }},
    {934, [](cOptionData& o) { o.m_nMsgAutoSec = 21; }},
    // Older files counted both volumes on other scales.
    {986,
     [](cOptionData& o) {
       if (o.m_nBgmLevel != 0) o.m_nBgmLevel = 7;
       // One up, at most 10; written so that no stored value can overflow.
       if (o.m_nSeLevel >= 4) o.m_nSeLevel = o.m_nSeLevel >= 10 ? 10 : o.m_nSeLevel + 1;
     }},
};
}  // namespace

int cOptionData::Load(cRecordReader& file) { return cRecord::Load(file) && ApplyFixups(*this, file, kOptionFixups); }

int LoadUserFile(cRecord& record, const std::string& path) {
  RecordStatus status = RecordStatus::Ok;
  const int ok = record.LoadFromFile(path, &status);
  if (status == RecordStatus::Damaged) Reportf("%s: damaged; the defaults take its place", path.c_str());
  return ok;
}

int cListFileData::SaveListFile(const std::string& path) {
  // The close writes both lists every time: one the run left as the file has it is not written again.
  std::vector<std::uint8_t> bytes;
  if (SaveToBytes(bytes) && RecordFileHolds(path, bytes)) return 1;
  return SaveToFile(path);
}

cReplayListData::cReplayListData() { Clear(); }

void cReplayListData::RegisterMembers(unsigned version) {
  // clang-format off
  // The list's button turns the order through its four sorts; the row is checked against the list
  // it is used on.
  RECORD_MEMBERS(version)
    REC_MEMBER(m_nLastRow)
    REC_MEMBER_IN(m_nSortOrder, 0, 3)
    REC_STRING(m_strLastFile);
  // clang-format on
}

cFreeListData::cFreeListData() { Clear(); }

void cFreeListData::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_MEMBER(m_nLastRow)
    REC_MEMBER(m_nUnused)
    REC_STRING(m_strLastFile);
  // clang-format on
}
