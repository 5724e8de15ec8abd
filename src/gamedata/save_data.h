// A game's progress: the live game (recSave), the 99 story slots (user_data\story\StoryNN.dat), the
// challenge file, and the snapshot each replay file carries. Also the slot list of the menus.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/checked.h"
#include "gamedata/chara_def.h"
#include "gamedata/var_counts.h"
#include "records/record.h"

class cFont;
class cSystemData;
class cWorldMap;
struct DDSURFACEDATA;

// A calendar time as the save files store it: eight 16-bit values, day of week 0 = Sunday.
struct SYSTEMTIME {
  std::uint16_t wYear = 0;
  std::uint16_t wMonth = 0;
  std::uint16_t wDayOfWeek = 0;
  std::uint16_t wDay = 0;
  std::uint16_t wHour = 0;
  std::uint16_t wMinute = 0;
  std::uint16_t wSecond = 0;
  std::uint16_t wMilliseconds = 0;
};
static_assert(sizeof(SYSTEMTIME) == 16);
// Stored as its eight values, with no count.
template <>
struct RecordArray<SYSTEMTIME> {
  using Element = std::uint16_t;
  static constexpr int kCount = 8;
};

// The local time of day; tests fix it with SetLocalTimeSource (an empty function restores the clock).
void GetLocalTime(SYSTEMTIME* out);
void SetLocalTimeSource(std::function<SYSTEMTIME()> source);

inline constexpr int kSaveSlotCount = 99;
inline constexpr int kCarryOverItems = 25;
inline constexpr int kStageClearFlags = 1000;
inline constexpr std::int32_t kUnlimitedLives = 999999;

class cStageScore : public cRecord {
 public:
  cStageScore() { Clear(); }
  void RegisterMembers(unsigned version) override;
  int Load(cRecordReader& file) override;

  std::string m_strStage;
  std::string m_strKey;  // the stage name with its variation suffix
  std::int32_t m_bVariation = 0;
  std::int32_t m_nVariationVar = 0;
  std::int32_t m_nVariationValue = 0;
  std::int32_t m_nScore = 0;  // the best score
};

// Statuses of one character carried from stage to stage.
class cCarryOver : public cRecord {
 public:
  cCarryOver() { Clear(); }
  void RegisterMembers(unsigned version) override;
  void Blocks(cBlockVisitor& v) override;

  std::int32_t m_nValue11 = 0;
  std::int32_t m_nValue12 = 0;
  std::int32_t m_nValue22 = 0;
  std::int32_t m_nValue23 = 0;
  std::int32_t m_nValue24 = 0;
  cCharaDef m_CharaDef;
};

class cSaveIntPair : public cRecord {
 public:
  cSaveIntPair() { Clear(); }
  void RegisterMembers(unsigned version) override;

  std::int32_t m_nValue1 = 0;
  std::int32_t m_nValue2 = 0;
};

class cSaveData;

// One line of the slot list (not stored).
class cSlotInfo : public cRecord {
 public:
  cSlotInfo() { Clear(); }
  void RegisterMembers(unsigned version) override;
  void SetFrom(const cSaveData& save);

  std::int32_t m_bExists = 0;
  SYSTEMTIME m_SaveTime;
};

// Values the carry-over takes from and gives back to the stage play besides the definition.
struct CARRYOVERVALUES {
  std::int32_t nValue11 = 0, nValue12 = 0;
  std::int32_t nAppearEffect = 0, nAppearEffectMode = 0, bAppearEffectLoop = 0;
  std::int32_t nValue22 = 0, nValue23 = 0, nValue24 = 0;
};

class cSaveData : public cRecord {
 public:
  cSaveData();
  void RegisterMembers(unsigned version) override;
  void Blocks(cBlockVisitor& v) override;
  int Load(cRecordReader& file) override;
  void Save(cRecordWriter& file) override;

  void Reset(int stageCount);
  void Validate();

  // Writes the slot file atomically; the slot list shows the save only when it was written.
  int SaveSlot(int slot, RecordStatus* status = nullptr);
  // 0 when the slot file is missing, too new or damaged (the record is then left as it was). A slot
  // that says a stage is in progress without naming a stage part to resume counts as damaged.
  int LoadSlot(int slot, RecordStatus* status = nullptr);
  // 0 when Challenge.dat is missing, too new or damaged (the record is then left as it was; a
  // damaged one is named in the report).
  int LoadChallenge(RecordStatus* status = nullptr);
  int SaveChallenge(RecordStatus* status = nullptr);

  // Whether a stage part's file can be named from the progress: a stage played in parts, a next
  // part, and a stage name (or the file the clear named) with more than its final dot.
  bool NamesStagePart() const;
  void SetStage(const std::string& name, int variation, int var, int value);
  void SetStageScore(const std::string& name, const std::string& key, int variation, int var, int value, int score);
  int GetStageScore(const std::string& key) const;
  // The total of the scores of the stages the map still holds.
  void SumStageScores(const cWorldMap& map);

  void SnapshotVariables();
  // playMode 0 story, 1 challenge, 2 free; directStart: the stage was started directly at start-up.
  // The System record says, per mode, whether a retry restores the variables.
  int RestoreVariables(const cSystemData& system, int all, int playMode, int directStart);

  // Stores the items the System record carries over.
  void StoreCarryOver(const cSystemData& system, int entry, const cCharaDef& def, const CARRYOVERVALUES& values);
  // Gives back the caller's values of the items that were stored (others keep what they hold).
  void ApplyCarryOver(int entry, cCharaDef& def, CARRYOVERVALUES* values = nullptr) const;
  // The HP and SP (items 11 and 12) of the entry, each only when its item was stored and not reset
  // since; otherwise the out value keeps what it holds.
  void GetCarryOverValues(int entry, std::int32_t* value11, std::int32_t* value12) const;
  void ResetMarkedVariables(const cSystemData& system);
  // The next lap starts at the map's start.
  void StartNextLap(const cWorldMap& map);
  // Moves m_nRankingKind by steps over the kinds switched on for playMode (0 story, 1 challenge,
  // 2 free), wrapping; 0 steps settles it on the first kind switched on from where it stands.
  void MoveRankingKind(const cSystemData& system, int playMode, int steps);

  // Members in file order.
  std::int32_t m_bCarryOver = 0;  // statuses were stored
  std::int32_t m_nMapX = 0;
  std::int32_t m_nMapY = 0;
  std::int32_t m_nMapEntryValue = 0;  // files before 916 keep a retired value here
  std::int32_t m_nLap = 0;
  std::int32_t m_bInStage = 0;
  std::int32_t m_bVariation = 0;
  std::int32_t m_nVariationVar = 0;
  std::int32_t m_nVariationValue = 0;
  std::int32_t m_nSelectStage = 0;
  std::int32_t m_nStageCounter = 0;
  std::int32_t m_nStartLives = 0;
  std::int32_t m_nLives = 0;
  std::int32_t m_nScore = 0;
  std::int32_t m_nResult1 = 0;
  std::int32_t m_nTotalScore = 0;
  std::int32_t m_nResult2 = 0;
  std::int32_t m_nResult3 = 0;
  std::int32_t m_nResult4 = 0;
  std::int32_t m_nResult5 = 0;
  std::int32_t m_bSpecialEntry = 0;
  std::int32_t m_nNextStage = 0;
  std::int32_t m_nBgm = 0;
  std::int32_t m_nBgmParam = 0;
  std::int32_t m_nMapValue = 0;
  std::int32_t m_nCheckpoint1 = 0;
  std::int32_t m_nCheckpoint2 = 0;
  std::int32_t m_nCheckpoint3 = 0;
  std::int32_t m_nSelectIndex = 0;
  std::int32_t m_nLivesSnapshot = 0;
  std::int32_t m_nResult1Snapshot = 0;
  std::int32_t m_nSlot = 0;  // 0-based, -1 none
  std::int32_t m_nSlotMode = 0;
  std::int32_t m_nMenuCursor = 0;
  std::int32_t m_nRankingKind = 0;
  std::int32_t m_bNextStartPos = 0;
  std::int32_t m_nNextStartX = 0;
  std::int32_t m_nNextStartY = 0;
  std::int32_t m_nNextStartValue = 0;
  std::int32_t m_bClearSwitch = 0;
  std::string m_strStage;
  std::string m_strStageKey;
  std::string m_strNextStageFile;
  std::string m_strPlayerName;

  std::int32_t m_nRetiredMapValue = 0;  // read from files before 916, never used

  SYSTEMTIME m_SaveTime;
  CheckedVector<std::int32_t> m_vCarryOverFlag;
  CheckedVector<cCarryOver> m_vCarryOver;
  CheckedVector<cStageScore> m_vStageScore;
  CheckedVector<cSaveIntPair> m_vStagePair;
  CheckedVector<std::int32_t> m_vStageClear;
  CheckedVector<std::int32_t> m_vCommonVar;
  CheckedVector<std::int32_t> m_vVarSnapshot;
};

// "user_data\story\StoryNN.dat", NN = slot + 1.
void MakeSlotFileName(std::string& out, int slot);
void ScanSaveSlots(CheckedVector<cSlotInfo>& slots);
void AppendVariationSuffix(std::string& s, int variation, int var, int value);
// "%04d/%02d/%02d %02d:%02d\n", the date a slot line shows.
std::string FormatSlotDate(const cSlotInfo& slot);
