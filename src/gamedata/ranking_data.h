// The high-score tables of one stage in one play mode (user_data\story|challenge|free\NAME.rkg):
// five rankings, one per ranking kind, of twenty rows each. The game records' recRanking holds the
// set of the stage being looked at or played.
#pragma once

#include <cstdint>
#include <string>

#include "app/checked.h"
#include "records/record.h"

// Kinds: 0 score, 1 time left, 2 clear time (1/100 s, smaller first), 3 HP left, 4 SP left.
inline constexpr int kRankingKinds = 5;
inline constexpr int kRankingRows = 20;

// One row of a ranking.
class cRankEntry : public cRecord {
 public:
  cRankEntry() { Clear(); }
  void RegisterMembers(unsigned version) override;

  std::int32_t m_bUsed = 0;  // the row holds a result
  std::string m_strEntryName;
  std::int32_t m_nRankValue = 0;
};

// The ranking of one kind: exactly kRankingRows rows, best first, empty rows after the used ones.
class cRanking : public cRecord {
 public:
  cRanking() { Reset(); }
  void RegisterMembers(unsigned version) override;
  void Blocks(cBlockVisitor& v) override;

  // The row a value would take: the first empty row or the first row it beats strictly (ties go
  // after the results already there); -1 when it does not enter.
  int FindRank(int value) const;
  // Registers a result; the row it pushes past the end is dropped.
  void Insert(const std::string& name, int value);
  // m_bDescending 0 and exactly kRankingRows rows, the existing ones kept.
  void Reset();
  // Exactly kRankingRows rows: extra ones dropped, missing ones appended empty.
  void FitRows();

  std::int32_t m_bDescending = 0;  // 1: larger values rank higher
  CheckedVector<cRankEntry> m_vEntry;
};

// The set of one stage and play mode.
class cRankingData : public cRecord {
 public:
  cRankingData() { Reset(); }
  void RegisterMembers(unsigned version) override;
  void Blocks(cBlockVisitor& v) override;
  int Load(cRecordReader& file) override;

  // Five empty rankings, descending but for the clear time.
  void Reset();
  // Ranking `kind` as Reset makes it.
  static cRanking FreshRanking(int kind);

  CheckedVector<cRanking> m_vRanking;
};

// The ranking file of a stage: the play mode's folder (0 story, 1 challenge, 2 free), the file-name
// part of the stage name (in story mode with its variation suffix) and "rkg". 0 and an empty out
// for any other mode (replays keep no rankings).
int MakeRankingFileName(std::string& out, int playMode, const std::string& stage, int variation, int var, int value);
// 1 when the file was read. Otherwise the set is reset: a missing file is a stage without results
// yet; a damaged or too new one is also named in the report.
int LoadRanking(cRankingData& set, int playMode, const std::string& stage, int variation, int var, int value);
// 1 when the file was written. A failed write leaves the previous file and is named in the report;
// nothing is written after a fatal error.
int SaveRanking(cRankingData& set, int playMode, const std::string& stage, int variation, int var, int value);
