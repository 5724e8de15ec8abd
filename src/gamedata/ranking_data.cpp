#include "gamedata/ranking_data.h"

#include "app/game_mode.h"
#include "app/path_utils.h"
#include "app/report.h"
#include "gamedata/save_data.h"
#include "records/data_path.h"
#include "records/record_blocks.h"
#include "records/record_dump.h"

namespace {

// Files up to this version were written before the HP and SP kinds existed.
constexpr std::int32_t kLastVersionWithoutHpSp = 180;
constexpr std::int32_t kDescendingByKind[kRankingKinds] = {1, 1, 0, 1, 1};

}  // namespace

// cRankEntry ----------------------------------------------------------------------------------

void cRankEntry::RegisterMembers(unsigned version) {
  // clang-format off
  // A row holds a result (1) or not (0); the value ranked is any int (the tables draw any).
  RECORD_MEMBERS(version)
    REC_MEMBER_IN(m_bUsed, 0, 1)
    REC_STRING(m_strEntryName)
    REC_MEMBER(m_nRankValue);
  // clang-format on
}

// cRanking ------------------------------------------------------------------------------------

void cRanking::RegisterMembers(unsigned version) {
  // clang-format off
  // Larger values rank higher (1) or smaller ones (0).
  RECORD_MEMBERS(version)
    REC_MEMBER_IN(m_bDescending, 0, 1);
  // clang-format on
}

void cRanking::Blocks(cBlockVisitor& v) {
  // clang-format off
  RECORD_BLOCKS(v)
    BLOCK_RECORDS(m_vEntry);
  // clang-format on
}

int cRanking::FindRank(int value) const {
  for (std::size_t i = 0; i < m_vEntry.size(); ++i) {
    const cRankEntry& e = m_vEntry[i];
    if (!e.m_bUsed) return static_cast<int>(i);
    if (m_bDescending ? value > e.m_nRankValue : value < e.m_nRankValue) return static_cast<int>(i);
  }
  return -1;
}

void cRanking::Insert(const std::string& name, int value) {
  const int row = FindRank(value);
  cRankEntry entry;
  entry.m_bUsed = 1;
  entry.m_strEntryName = name;
  entry.m_nRankValue = value;
  if (row >= 0 && static_cast<std::size_t>(row) < m_vEntry.size()) m_vEntry.insert(m_vEntry.begin() + row, entry);
  else m_vEntry.push_back(entry);
  m_vEntry.pop_back();
}

void cRanking::Reset() {
  Clear();
  FitRows();
}

void cRanking::FitRows() { m_vEntry.resize(kRankingRows); }

// cRankingData --------------------------------------------------------------------------------

void cRankingData::RegisterMembers(unsigned version) { RECORD_MEMBERS(version); }

cRanking cRankingData::FreshRanking(int kind) {
  cRanking r;
  r.m_bDescending = kind >= 0 && kind < kRankingKinds ? kDescendingByKind[kind] : 0;
  return r;
}

void cRankingData::Reset() {
  m_vRanking.clear();
  for (int kind = 0; kind < kRankingKinds; ++kind) m_vRanking.push_back(FreshRanking(kind));
}

void cRankingData::Blocks(cBlockVisitor& v) {
  // clang-format off
  RECORD_BLOCKS(v)
    BLOCK_RECORDS(m_vRanking);
  // clang-format on
}

int cRankingData::Load(cRecordReader& file) {
  if (!cRecord::Load(file)) return 0;
  // Whatever the file held, every kind has its ranking of twenty rows afterwards: the drawing and
  // the stage end index them without asking. Files before the HP and SP kinds had three.
  if (m_vRanking.size() > static_cast<std::size_t>(kRankingKinds)) m_vRanking.resize(kRankingKinds);
  while (m_vRanking.size() < static_cast<std::size_t>(kRankingKinds))
    m_vRanking.push_back(FreshRanking(static_cast<int>(m_vRanking.size())));
  if (file.Version() <= kLastVersionWithoutHpSp) m_vRanking[3].m_bDescending = m_vRanking[4].m_bDescending = 1;
  for (cRanking& r : m_vRanking) r.FitRows();
  return 1;
}

// Files ---------------------------------------------------------------------------------------

int MakeRankingFileName(std::string& out, int playMode, const std::string& stage, int variation, int var, int value) {
  out.clear();
  if (playMode < PLAYMODE_STORY || playMode > PLAYMODE_FREE) return 0;
  std::string name = stage;
  if (playMode == PLAYMODE_STORY) AppendVariationSuffix(name, variation, var, value);
  // Only the file-name part, a trailing separator included: a name from the data never leads the
  // file out of the mode's folder.
  if (const std::size_t sep = FindLastSeparator(name); sep != std::string::npos) name.erase(0, sep + 1);
  out = DataPath[static_cast<std::size_t>(DP_STORYFOLDER + playMode)] + name + DataExt[kRankingExt];
  return 1;
}

int LoadRanking(cRankingData& set, int playMode, const std::string& stage, int variation, int var, int value) {
  std::string path;
  if (!MakeRankingFileName(path, playMode, stage, variation, var, value)) {
    set.Reset();
    return 0;
  }
  // Read aside, so that a damaged file leaves nothing of itself behind.
  cRankingData loaded;
  RecordStatus status = RecordStatus::Ok;
  if (!loaded.LoadFromFile(path, &status)) {
    if (status == RecordStatus::TooNew) ReportNewerVersionFile(path);
    else if (status != RecordStatus::Missing) Reportf("%s: %s", path.c_str(), RecordStatusText(status));
    set.Reset();
    return 0;
  }
  set = loaded;
  return 1;
}

int SaveRanking(cRankingData& set, int playMode, const std::string& stage, int variation, int var, int value) {
  std::string path;
  if (!MakeRankingFileName(path, playMode, stage, variation, var, value)) return 0;
  return set.SaveToFile(path);
}
