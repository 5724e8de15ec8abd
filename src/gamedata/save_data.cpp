/*
 * Holds a game's progress and moves it between memory and the numbered slot files or the single
 * challenge file. A load resets the object, reads the record, repairs what older versions lack and
 * then fits the result to the current game; slots and the challenge are read into a temporary
 * first and copied over only on success. Fitting, the lives rule and the slot's score total read
 * the world map and system record from GameRecords(), so those must be loaded before any save is.
 * The remaining code works on the object in memory: stage keys and best scores, variable
 * snapshots, carried-over character items and the ranking choice.
 */
#include "gamedata/save_data.h"

#include <chrono>
#include <cstdio>
#include <mutex>

#include "app/game_mode.h"
#include "app/saturate.h"
#include "app/report.h"
#include "gamedata/game_records.h"
#include "gamedata/system_data.h"
#include "gamedata/world_map.h"
#include "platform/fs.h"
#include "records/data_path.h"
#include "records/record_blocks.h"

namespace {

// Guards timeSource, which is called while the lock is held: a source must not call GetLocalTime
// or SetLocalTimeSource itself, since the mutex is not recursive.
std::mutex timeSourceLock;
std::function<SYSTEMTIME()> timeSource;

// Day of the week of a Gregorian date, 0 = Sunday.
int DayOfWeek(int y, int m, int d) {
  // One offset per month, added to the year's days and leap days. 1 March 2024 gives 2024 + 506 -
  // 20 + 5 + 2 + 1 = 2518, and 2518 % 7 = 5, a Friday.
  static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the year before, so a leap day only shifts the dates after it.
  if (m < 3) y -= 1;
  return (y + y / 4 - y / 100 + y / 400 + t[(m - 1) % 12] + d) % 7;
}

void RegisterTime(cMemberTable& table, SYSTEMTIME& t) {
  table.Member(t.wYear, "wYear")
      .Member(t.wMonth, "wMonth")
      .Member(t.wDayOfWeek, "wDayOfWeek")
      .Member(t.wDay, "wDay")
      .Member(t.wHour, "wHour")
      .Member(t.wMinute, "wMinute")
      .Member(t.wSecond, "wSecond")
      .Member(t.wMilliseconds, "wMilliseconds");
}

// A mode outside the list reads as 0, so a short or empty list means limited lives and a start
// count of 0.
std::int32_t ModeValue(const CheckedVector<std::int32_t>& list, int mode) {
  return mode >= 0 && static_cast<std::size_t>(mode) < list.size() ? list[mode] : 0;
}

// The lives rule of a continued game: the mode may have become unlimited, or stopped being so.
void ApplyLivesRule(cSaveData& save, int mode) {
  // Unlimited lives overwrite both counts. In a limited mode only a save that still holds
  // kUnlimitedLives is changed; an ordinary count passes through as it was loaded.
  if (ModeValue(GameRecords().recSystem.m_vNoLivesLimit, mode)) {
    save.m_nStartLives = save.m_nLives = kUnlimitedLives;
  } else if (save.m_nLives == kUnlimitedLives) {
    save.m_nLives = ModeValue(GameRecords().recSystem.m_vStartLives, mode);
  }
}

// A negative count becomes 0 here, because Validate casts the result to an unsigned size.
int StageCount() { return GameRecords().recSystem.m_nStageCount > 0 ? GameRecords().recSystem.m_nStageCount : 0; }

// Values for members that older files do not hold, each beside a data version. Most of these
// versions are the ones at which the member is registered below, such as 166 for m_nBgmParam, so a
// new member whose default is not what Reset leaves needs an entry here as well.
const RecordFixup<cSaveData> kSaveFixups[] = {
    {166, [](cSaveData& s) { s.m_nBgmParam = 1; }},
    {169, [](cSaveData& s) { s.m_nSlotMode = 0; }},
    {182, [](cSaveData& s) { s.m_nResult4 = s.m_nResult5 = 0; }},
    {190, [](cSaveData& s) { s.m_nCheckpoint1 = 0; }},
    {191, [](cSaveData& s) { s.m_nCheckpoint2 = s.m_nCheckpoint3 = 0; }},
    {194, [](cSaveData& s) { s.m_nMapValue = 0; }},
    {501, [](cSaveData& s) { s.m_vCarryOverFlag.assign(kCarryOverItems, 1); }},
    {754,
     [](cSaveData& s) {
       // The variables that were read are kept and only the length is set, while the snapshot
       // starts as zeros of that same length.
       s.m_vCommonVar.resize(kCommonVarCount - 1, 0);
       s.m_vVarSnapshot.assign(kCommonVarCount - 1, 0);
     }},
    {804,
     [](cSaveData& s) {
       // The list may have been read empty, so entry 0 is made before it is set. Reset and
       // StartNextLap keep the same rule: entry 0 is 1.
       if (s.m_vStageClear.empty()) s.m_vStageClear.resize(1);
       s.m_vStageClear[0] = 1;
     }},
};

}  // namespace

void GetLocalTime(SYSTEMTIME* out) {
  {
    // The inner braces release the lock before the system clock path, which does not use
    // timeSource.
    std::lock_guard<std::mutex> lock(timeSourceLock);
    if (timeSource) {
      *out = timeSource();
      return;
    }
  }
  using namespace std::chrono;
  auto now = system_clock::now().time_since_epoch();
  // Whole seconds and the rest are split because the file time conversion takes them apart:
  // 12.345678 s becomes 12 and 345678000 ns, which gives 345 milliseconds below.
  auto secs = duration_cast<seconds>(now);
  auto nanos = duration_cast<nanoseconds>(now - secs);
  plat::LocalTimeFields f;
  plat::FileTimeToLocal(plat::UnixNanosToFileTime(secs.count(), nanos.count()), f);
  out->wYear = static_cast<std::uint16_t>(f.year);
  out->wMonth = static_cast<std::uint16_t>(f.month);
  out->wDay = static_cast<std::uint16_t>(f.day);
  // A zero year skips the calculation and stands as 0; a zero month would index the offset table
  // with -1.
  out->wDayOfWeek = static_cast<std::uint16_t>(f.year ? DayOfWeek(f.year, f.month, f.day) : 0);
  out->wHour = static_cast<std::uint16_t>(f.hour);
  out->wMinute = static_cast<std::uint16_t>(f.minute);
  out->wSecond = static_cast<std::uint16_t>(f.second);
  out->wMilliseconds = static_cast<std::uint16_t>(nanos.count() / 1000000);
}

// An empty function puts GetLocalTime back on the system clock.
void SetLocalTimeSource(std::function<SYSTEMTIME()> source) {
  std::lock_guard<std::mutex> lock(timeSourceLock);
  timeSource = std::move(source);
}

// cStageScore ---------------------------------------------------------------------------------

void cStageScore::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_STRING(m_strStage)
    REC_STRING(m_strKey, 759)
    REC_MEMBER(m_bVariation, 759)
    REC_MEMBER(m_nVariationVar, 759)
    REC_MEMBER(m_nVariationValue, 759)
    REC_MEMBER(m_nScore);
  // clang-format on
}

int cStageScore::Load(cRecordReader& file) {
  int ok = cRecord::Load(file);
  // Files before 759 have no key. The stage name serves, as it is also the key SetStage forms for
  // a stage without variation, so GetStageScore and SetStageScore still find the old entry.
  if (file.Version() < 759) {
    m_strKey = m_strStage;
    m_bVariation = 0;
  }
  return ok;
}

// cCarryOver, cSaveIntPair, cSlotInfo ---------------------------------------------------------

void cCarryOver::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_MEMBER(m_nValue11)
    REC_MEMBER(m_nValue12)
    REC_MEMBER(m_nValue22)
    REC_MEMBER(m_nValue23)
    REC_MEMBER(m_nValue24);
  // clang-format on
}

void cCarryOver::Blocks(cBlockVisitor& v) {
  // clang-format off
  RECORD_BLOCKS(v)
    BLOCK_RECORD(m_CharaDef);
  // clang-format on
}

void cSaveIntPair::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_MEMBER(m_nValue1)
    REC_MEMBER(m_nValue2);
  // clang-format on
}

// The table is opened by hand so that RegisterTime can add the fields of the nested time to it,
// beside m_bExists.
void cSlotInfo::RegisterMembers(unsigned version) {
  ClearRegistration();
  cMemberTable table(*this, version);
  table.Member(m_bExists, "m_bExists");
  RegisterTime(table, m_SaveTime);
}

// Only the existence and the time are taken over; the list of slots never holds the saves
// themselves.
void cSlotInfo::SetFrom(const cSaveData& save) {
  m_bExists = 1;
  m_SaveTime = save.m_SaveTime;
}

std::string FormatSlotDate(const cSlotInfo& slot) {
  const SYSTEMTIME& t = slot.m_SaveTime;
  char buf[64];
  // Seconds are left out and the text ends in a line break: "2024/03/01 09:05" and a newline.
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d\n", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute);
  return buf;
}

// cSaveData -----------------------------------------------------------------------------------

cSaveData::cSaveData() { Reset(0); }

// The number after a member is the data version that introduced it; an older file leaves such a
// member at its Reset value unless kSaveFixups sets another. m_nRetiredMapValue ends at 916, where
// m_nMapEntryValue begins, so a file carries one or the other.
void cSaveData::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_MEMBER(m_bCarryOver)
    REC_MEMBER(m_nMapX)
    REC_MEMBER(m_nMapY)
    REC_MEMBER(m_nRetiredMapValue, 0, 916)
    REC_MEMBER(m_nMapEntryValue, 916)
    REC_MEMBER(m_nLap)
    REC_MEMBER(m_bInStage, 915)
    REC_MEMBER(m_bVariation, 758)
    REC_MEMBER(m_nVariationVar, 758)
    REC_MEMBER(m_nVariationValue, 758)
    REC_MEMBER(m_nSelectStage)
    REC_MEMBER(m_nStageCounter)
    REC_MEMBER(m_nStartLives)
    REC_MEMBER(m_nLives)
    REC_MEMBER(m_nScore)
    REC_MEMBER(m_nResult1)
    REC_MEMBER(m_nTotalScore)
    REC_MEMBER(m_nResult2)
    REC_MEMBER(m_nResult3)
    REC_MEMBER(m_nResult4, 182)
    REC_MEMBER(m_nResult5, 182)
    REC_MEMBER(m_bSpecialEntry)
    REC_MEMBER(m_nNextStage, 915)
    REC_MEMBER(m_nBgm)
    REC_MEMBER(m_nBgmParam, 166)
    REC_MEMBER(m_nMapValue, 194)
    REC_MEMBER(m_nCheckpoint1, 190)
    REC_MEMBER(m_nCheckpoint2, 191)
    REC_MEMBER(m_nCheckpoint3, 191)
    REC_MEMBER(m_nSelectIndex)
    REC_MEMBER(m_nLivesSnapshot, 915)
    REC_MEMBER(m_nResult1Snapshot, 915)
    REC_MEMBER(m_nSlot)
    REC_MEMBER(m_nSlotMode, 169)
    REC_MEMBER(m_nMenuCursor)
    REC_MEMBER(m_nRankingKind)
    REC_MEMBER(m_bNextStartPos, 678)
    REC_MEMBER(m_nNextStartX, 678)
    REC_MEMBER(m_nNextStartY, 678)
    REC_MEMBER(m_nNextStartValue, 679)
    REC_MEMBER(m_bClearSwitch, 944)
    REC_STRING(m_strStage)
    REC_STRING(m_strStageKey, 724)
    REC_STRING(m_strNextStageFile, 915)
    REC_STRING(m_strPlayerName);
  // clang-format on
}

void cSaveData::Reset(int stageCount) {
  Clear();
  // Zeroed by hand, as it is registered only for versions before 916.
  m_nRetiredMapValue = 0;
  m_SaveTime = SYSTEMTIME{};
  m_vCarryOverFlag.assign(kCarryOverItems, 0);
  // One entry to begin with; StoreCarryOver adds more as higher entries are stored.
  m_vCarryOver.assign(1, cCarryOver());
  m_vStageClear.assign(kStageClearFlags, 0);
  m_vStageClear[0] = 1;
  m_vCommonVar.assign(kCommonVarCount, 0);
  // Stays empty until SnapshotVariables fills it.
  m_vVarSnapshot.clear();
  m_vStageScore.clear();
  m_vStagePair.assign(static_cast<std::size_t>(stageCount > 0 ? stageCount : 0), cSaveIntPair());
  m_nSelectIndex = 1;
  // Slots count from 0, so -1 names none.
  m_nSlot = -1;
  m_strPlayerName = "aaa";
}

void cSaveData::Blocks(cBlockVisitor& v) {
  // clang-format off
  RECORD_BLOCKS(v)
    BLOCK_FIXED(m_SaveTime)
    BLOCK_VALUES(m_vCarryOverFlag, EmptyBlock::KeepsOld, 501)
    BLOCK_RECORDS(m_vCarryOver)
    BLOCK_RECORDS(m_vStageScore)
    BLOCK_RECORDS(m_vStagePair)
    BLOCK_VALUES(m_vStageClear, EmptyBlock::KeepsOld)
    BLOCK_VALUES(m_vCommonVar, EmptyBlock::KeepsOld)
    BLOCK_VALUES(m_vVarSnapshot, EmptyBlock::KeepsOld, 915);
  // clang-format on
}

int cSaveData::Load(cRecordReader& file) {
  // The lists are read with KeepsOld, so whatever the file leaves out must already hold the
  // defaults and not the previous game's values.
  Reset(0);
  // The fixups follow the read because they replace what it left, and Validate comes last so that
  // it sees the final values. A failure returns with the object partly filled, which is why
  // LoadSlot and LoadChallenge read into a temporary.
  if (!cRecord::Load(file) || !ApplyFixups(*this, file, kSaveFixups)) return 0;
  Validate();
  return 1;
}

void cSaveData::Save(cRecordWriter& file) {
  // Saving can therefore change the live object too, for instance by moving a position that is off
  // the map.
  Validate();
  cRecord::Save(file);
}

void cSaveData::Validate() {
  const cWorldMap& map = GameRecords().recWorldMap;
  // Off the map on either side: negative cells are no more a place on it than those past its edge.
  if (m_nMapX < 0 || m_nMapY < 0 || m_nMapX >= map.m_nWidth || m_nMapY >= map.m_nHeight) {
    // Both coordinates go to the start cell even if only one was outside. On a map 20 wide, an x
    // of 20 is already off, since cells run from 0 to 19.
    m_nMapX = map.m_nStartX;
    m_nMapY = map.m_nStartY;
  }
  const int count = StageCount();
  // Pairs beyond the current stage count are dropped and absent ones are added with default
  // values, so the list can be indexed by any stage below the count.
  m_vStagePair.resize(static_cast<std::size_t>(count));
  // With 5 stages an index of 8 becomes 5; with none, the 1 that Reset sets becomes 0.
  if (m_nSelectIndex > count) m_nSelectIndex = count;
}

void MakeSlotFileName(std::string& out, int slot) {
  char buf[32];
  // File numbers start at 1: slot 0 is "01.dat". The width is a minimum, so slot 99 gives
  // "100.dat".
  std::snprintf(buf, sizeof buf, "%02d.dat", slot + 1);
  out = DataPath[DP_STORYSLOT] + buf;
}

int cSaveData::SaveSlot(int slot, RecordStatus* status) {
  // The total and the time are set before writing, so that the file holds them. The total is
  // rebuilt from the single scores, which drops stages that are no longer on the map.
  SumStageScores(GameRecords().recWorldMap);
  GetLocalTime(&m_SaveTime);
  std::string name;
  MakeSlotFileName(name, slot);
  RecordStatus st = RecordStatus::Ok;
  int ok = SaveToFile(name, &st);
  if (status) *status = st;
  if (!ok) {
    // The report has the line already; the box tells the player at once.
    ErrorBoxf("%s: %s", name.c_str(), RecordStatusText(st));
    return 0;
  }
  // The slot list follows only a successful write, so it does not show a time the file lacks. A
  // slot beyond the list is written all the same, just not listed.
  if (slot >= 0 && static_cast<std::size_t>(slot) < GameRecords().vecSaveSlot.size())
    GameRecords().vecSaveSlot[slot].SetFrom(*this);
  return 1;
}

namespace {

// A slot saved inside a stage resumes the stage part it names; one whose flag says a stage is in
// progress while it names none (set on a slot saved on the world map) cannot be played.
int LoadSlotFile(cSaveData& into, const std::string& name, RecordStatus* status) {
  // When the check below fails, the object already holds the file's data, so callers pass a
  // temporary.
  if (!into.LoadFromFile(name, status)) return 0;
  if (!into.m_bInStage || into.NamesStagePart()) return 1;
  if (status) *status = RecordStatus::Damaged;
  return 0;
}

}  // namespace

int cSaveData::LoadSlot(int slot, RecordStatus* status) {
  std::string name;
  MakeSlotFileName(name, slot);
  // Loaded aside, so a damaged file leaves the live game as it was.
  cSaveData loaded;
  if (!LoadSlotFile(loaded, name, status)) return 0;
  *this = loaded;
  // Has to follow the copy, as it works on the live object. Slots use entry 0 of the lives lists,
  // the challenge entry 1.
  ApplyLivesRule(*this, 0);
  return 1;
}

int cSaveData::LoadChallenge(RecordStatus* status) {
  cSaveData loaded;
  // Kept in a local so that the damaged case is noticed even when the caller passes no status.
  RecordStatus st = RecordStatus::Ok;
  const int ok = loaded.LoadFromFile(DataPath[DP_CHALLENGE], &st);
  if (status) *status = st;
  // The caller starts a new challenge, whose first clear writes over the damaged file: said so.
  if (st == RecordStatus::Damaged)
    Reportf("%s: damaged; a new challenge takes its place", DataPath[DP_CHALLENGE].c_str());
  if (!ok) return 0;
  *this = loaded;
  ApplyLivesRule(*this, 1);
  return 1;
}

int cSaveData::SaveChallenge(RecordStatus* status) {
  RecordStatus st = RecordStatus::Ok;
  // Unlike SaveSlot, this neither rebuilds the score total nor stamps the time: both are written
  // as they stand.
  int ok = SaveToFile(DataPath[DP_CHALLENGE], &st);
  if (status) *status = st;
  if (!ok) ErrorBoxf("%s: %s", DataPath[DP_CHALLENGE].c_str(), RecordStatusText(st));
  return ok;
}

// The caller sizes the list, and that size decides how many slot files are looked at. Each file is
// loaded in full, so a slot is shown as existing only if LoadSlot's own file check would accept
// it.
void ScanSaveSlots(CheckedVector<cSlotInfo>& slots) {
  for (std::size_t i = 0; i < slots.size(); ++i) {
    std::string name;
    MakeSlotFileName(name, static_cast<int>(i));
    cSaveData temp;
    RecordStatus st = RecordStatus::Ok;
    // Cleared before the load, so a slot that fails for whatever reason is left empty and not with
    // its earlier date.
    slots[i].Clear();
    if (LoadSlotFile(temp, name, &st)) {
      slots[i].SetFrom(temp);
    } else if (st != RecordStatus::Missing && st != RecordStatus::TooNew) {
      // A slot that exists but cannot be read is listed empty, and said so in the report.
      Reportf("%s: %s", name.c_str(), RecordStatusText(st));
    }
  }
}

// Stage names ---------------------------------------------------------------------------------

void AppendVariationSuffix(std::string& s, int variation, int var, int value) {
  if (!variation) return;
  // A trailing dot is taken off and put back behind the suffix: "castle." with variable 5 and
  // value 2 becomes "castle_c005_2.". Text without the dot simply gets the suffix at its end.
  bool dot = !s.empty() && s.back() == '.';
  if (dot) s.pop_back();
  char buf[48];
  std::snprintf(buf, sizeof buf, "_c%03d_%d", var, value);
  s += buf;
  if (dot) s += '.';
}

bool cSaveData::NamesStagePart() const {
  // The explicit next stage file goes first, and m_strStage stands in when there is none.
  const std::string& name = m_strNextStageFile.empty() ? m_strStage : m_strNextStageFile;
  // The length test rejects a bare ".", which SetStage leaves when nothing stands before the "-1"
  // or the dot.
  return m_bSpecialEntry && m_nNextStage && name.size() > 1;
}

// Splits a file name into the stage's common stem and a flag: "castle-1.dat" gives "castle." with
// m_bSpecialEntry 1, and "castle.dat" gives the same stem with 0. The dot stays as the last
// character, where AppendVariationSuffix expects it. A name with neither mark is kept whole.
void cSaveData::SetStage(const std::string& name, int variation, int var, int value) {
  m_strStage = name;
  m_bVariation = variation;
  m_nVariationVar = var;
  m_nVariationValue = value;
  m_bSpecialEntry = 0;
  std::size_t mark = m_strStage.rfind("-1");
  if (mark != std::string::npos) {
    m_bSpecialEntry = 1;
    m_strStage.resize(mark);
    m_strStage += '.';
  } else {
    std::size_t dot = m_strStage.rfind('.');
    if (dot != std::string::npos) m_strStage.resize(dot + 1);
  }
  // The key equals the stem for a plain stage; a variation gets its own key and so its own best
  // score.
  m_strStageKey = m_strStage;
  if (variation) AppendVariationSuffix(m_strStageKey, variation, var, value);
}

// Scores --------------------------------------------------------------------------------------

void cSaveData::SetStageScore(const std::string& name, const std::string& key, int variation, int var, int value,
                              int score) {
  // Keeps one best score for each key and moves the total by the difference: a best of 300 beaten
  // by 500 turns a total of 1000 into 1200. An equal or lower score changes nothing.
  for (cStageScore& s : m_vStageScore) {
    if (s.m_strKey != key) continue;
    if (s.m_nScore >= score) return;
    // Taken in 64 bits: a stored best and total can be any int.
    m_nTotalScore = SaturateToInt(std::int64_t{m_nTotalScore} + score - s.m_nScore);
    s.m_nScore = score;
    return;
  }
  // The first score under a key is stored whatever its value, and counts in full towards the
  // total.
  cStageScore s;
  s.m_strStage = name;
  s.m_strKey = key;
  s.m_bVariation = variation;
  s.m_nVariationVar = var;
  s.m_nVariationValue = value;
  s.m_nScore = score;
  m_vStageScore.push_back(s);
  m_nTotalScore = SaturateToInt(std::int64_t{m_nTotalScore} + score);
}

int cSaveData::GetStageScore(const std::string& key) const {
  for (const cStageScore& s : m_vStageScore)
    if (s.m_strKey == key) return s.m_nScore;
  // A stage without an entry reads the same as one whose best is 0.
  return 0;
}

void cSaveData::SumStageScores(const cWorldMap& map) {
  // Summed in 64 bits and limited once at the end, so the order of the entries cannot affect the
  // result.
  std::int64_t total = 0;
  for (const cStageScore& s : m_vStageScore)
    if (map.FindStage(s.m_strStage, s.m_bVariation, s.m_nVariationVar, s.m_nVariationValue)) total += s.m_nScore;
  m_nTotalScore = SaturateToInt(total);
}

// Variables -----------------------------------------------------------------------------------

void cSaveData::SnapshotVariables() {
  // Has to run before RestoreVariables: after a Reset the snapshot is empty, and restoring that
  // would empty m_vCommonVar.
  m_vVarSnapshot = m_vCommonVar;
  m_nLivesSnapshot = m_nLives;
  m_nResult1Snapshot = m_nResult1;
}

// Goes back to the last snapshot. With all set, variables and lives both return; otherwise the
// lives stay and the system record's switches decide about the variables. m_nResult1 returns in
// either case and is also the result.
int cSaveData::RestoreVariables(const cSystemData& system, int all, int playMode, int directStart) {
  if (all) {
    m_vCommonVar = m_vVarSnapshot;
    m_nLives = m_nLivesSnapshot;
  } else {
    int restore = 1;
    // A direct start is asked first and overrides the play mode. A mode that matches none of the
    // tests restores the variables.
    if (directStart) restore = system.m_bDirectRestoreVars;
    else if (playMode == PLAYMODE_STORY) restore = system.m_bStoryRestoreVars;
    else if (playMode == PLAYMODE_CHALLENGE) restore = system.m_bChallengeRestoreVars;
    else if (playMode == PLAYMODE_FREE) restore = system.m_bFreeRestoreVars;
    if (restore) m_vCommonVar = m_vVarSnapshot;
  }
  m_nResult1 = m_nResult1Snapshot;
  return m_nResult1Snapshot;
}

// Carry-over ----------------------------------------------------------------------------------

namespace {
// Items whose values the caller passes and gets back, beside the definition.
struct VALUEITEM {
  // Pairs an item number with its place in the stored record and in the caller's values, so that
  // storing and applying run through the same table and cannot drift apart.
  int item;
  std::int32_t cCarryOver::*stored;
  std::int32_t CARRYOVERVALUES::*value;
};
const VALUEITEM kValueItems[] = {
    {11, &cCarryOver::m_nValue11, &CARRYOVERVALUES::nValue11},
    {12, &cCarryOver::m_nValue12, &CARRYOVERVALUES::nValue12},
    {22, &cCarryOver::m_nValue22, &CARRYOVERVALUES::nValue22},
    {23, &cCarryOver::m_nValue23, &CARRYOVERVALUES::nValue23},
    {24, &cCarryOver::m_nValue24, &CARRYOVERVALUES::nValue24},
};
// Null means the item is no separate value; callers then treat it as item 4 or as part of the
// character definition.
const VALUEITEM* FindValueItem(int k) {
  for (const VALUEITEM& v : kValueItems)
    if (v.item == k) return &v;
  return nullptr;
}

// A switch list shorter than the item number counts as off.
bool ItemOn(const CheckedVector<std::uint8_t>& switches, int k) {
  return static_cast<std::size_t>(k) < switches.size() && switches[k] != 0;
}

// Copies item k from `from` to `to` (the stored definition or the character's).
void CopyItem(int k, const cCharaDef& from, cCharaDef& to) {
  // Storing and applying both come through here with the arguments swapped, so a field added to a
  // case travels both ways. The numbers absent below (4, 11, 12, 22 and up) are handled by the
  // callers.
  switch (k) {
    case 0:
      to.m_cGraphicKind = from.m_cGraphicKind;
      to.m_nGraphic = from.m_nGraphic;
      to.m_nGraphicSub = from.m_nGraphicSub;
      break;
    case 1: to.m_nAnimeSet = from.m_nAnimeSet; break;
    case 2: to.m_cZ = from.m_cZ; break;
    case 3: to.m_bTransparent = from.m_bTransparent; break;
    case 5: to.m_bTurn = from.m_bTurn; break;
    case 6: to.m_cFly = from.m_cFly; break;
    case 7: to.m_cInvincible = from.m_cInvincible; break;
    case 8: to.m_cGiant = from.m_cGiant; break;
    case 9: to.m_bScrollSync = from.m_bScrollSync; break;
    case 10:
      to.m_cSightShape = from.m_cSightShape;
      to.m_cSight = from.m_cSight;
      break;
    case 13: to.m_nMaxHp = from.m_nMaxHp; break;
    case 14: to.m_nMaxSp = from.m_nMaxSp; break;
    case 15: to.m_cHitBox = from.m_cHitBox; break;
    case 16: to.m_nPower = from.m_nPower; break;
    case 17: to.m_cImpact = from.m_cImpact; break;
    case 18: to.m_nDefence = from.m_nDefence; break;
    case 19: to.m_cImpactResist = from.m_cImpactResist; break;
    case 20: to.m_nStop = from.m_nStop; break;
    case 21: to.m_vFlow = from.m_vFlow; break;
    default: break;
  }
}
}  // namespace

void cSaveData::StoreCarryOver(const cSystemData& system, int entry, const cCharaDef& def,
                               const CARRYOVERVALUES& values) {
  if (entry < 0) return;
  // Growing comes before the reference c is taken, since a resize may move the entries and leave
  // it dangling.
  if (static_cast<std::size_t>(entry) >= m_vCarryOver.size()) m_vCarryOver.resize(static_cast<std::size_t>(entry) + 1);
  if (m_vCarryOverFlag.size() < static_cast<std::size_t>(kCarryOverItems)) m_vCarryOverFlag.resize(kCarryOverItems, 0);
  cCarryOver& c = m_vCarryOver[entry];
  for (int k = 0; k < kCarryOverItems; ++k) {
    // An item that is switched off keeps whatever was stored for it earlier, along with its flag.
    if (!ItemOn(system.m_vCarryOver, k)) continue;
    if (const VALUEITEM* v = FindValueItem(k)) {
      c.*v->stored = values.*v->value;
    } else if (k == 4) {
      // The caller's values are wider than the definition's fields, so they are narrowed to 16 and
      // 8 bits here.
      c.m_CharaDef.m_nAppearEffect = static_cast<std::int16_t>(values.nAppearEffect);
      c.m_CharaDef.m_cAppearEffectMode = static_cast<std::int8_t>(values.nAppearEffectMode);
      c.m_CharaDef.m_bAppearEffectLoop = static_cast<std::int8_t>(values.bAppearEffectLoop);
    } else {
      CopyItem(k, def, c.m_CharaDef);
    }
    // Flags belong to the item, not to the entry: storing item 13 for one entry marks it for all
    // of them.
    m_vCarryOverFlag[k] = 1;
  }
  m_bCarryOver = 1;
}

// The counterpart of StoreCarryOver. It goes by the flags saved with the game and not by the
// system record's switches, and leaves def and values alone where no flag is set.
void cSaveData::ApplyCarryOver(int entry, cCharaDef& def, CARRYOVERVALUES* values) const {
  if (!m_bCarryOver || entry < 0 || static_cast<std::size_t>(entry) >= m_vCarryOver.size()) return;
  const cCarryOver& c = m_vCarryOver[entry];
  for (int k = 0; k < kCarryOverItems && static_cast<std::size_t>(k) < m_vCarryOverFlag.size(); ++k) {
    if (!m_vCarryOverFlag[k]) continue;
    if (const VALUEITEM* v = FindValueItem(k)) {
      // A caller that passes no values still gets the definition's items.
      if (values) values->*v->value = c.*v->stored;
    } else if (k == 4) {
      def.m_nAppearEffect = c.m_CharaDef.m_nAppearEffect;
      def.m_cAppearEffectMode = c.m_CharaDef.m_cAppearEffectMode;
      def.m_bAppearEffectLoop = c.m_CharaDef.m_bAppearEffectLoop;
    } else {
      CopyItem(k, c.m_CharaDef, def);
      // A stored graphic number of 0 is not passed on: the character gets 1 instead.
      if (k == 0 && def.m_nGraphic == 0) def.m_nGraphic = 1;
    }
  }
}

// The outputs are written only when there is something to bring back, so the caller sets its
// defaults beforehand. Either pointer may be null.
void cSaveData::GetCarryOverValues(int entry, std::int32_t* value11, std::int32_t* value12) const {
  if (!m_bCarryOver || entry < 0 || static_cast<std::size_t>(entry) >= m_vCarryOver.size()) return;
  // As Apply does: only a value that was stored, and not reset by a death since, comes back. An item
  // never switched on holds 0, which would start the player dead.
  auto flagged = [this](int k) { return static_cast<std::size_t>(k) < m_vCarryOverFlag.size() && m_vCarryOverFlag[k]; };
  if (value11 && flagged(11)) *value11 = m_vCarryOver[entry].m_nValue11;
  if (value12 && flagged(12)) *value12 = m_vCarryOver[entry].m_nValue12;
}

// Only the flags are cleared. The stored values remain but are ignored until StoreCarryOver marks
// the item again.
void cSaveData::ResetMarkedVariables(const cSystemData& system) {
  for (std::size_t k = 0; k < m_vCarryOverFlag.size(); ++k)
    if (ItemOn(system.m_vResetMark, static_cast<int>(k))) m_vCarryOverFlag[k] = 0;
}

// Clears the stage flags and returns to the map's start cell; scores, lives, variables and
// carried-over items go on into the new lap.
void cSaveData::StartNextLap(const cWorldMap& map) {
  ++m_nLap;
  for (auto& f : m_vStageClear) f = 0;
  if (m_vStageClear.empty()) m_vStageClear.resize(1);
  m_vStageClear[0] = 1;
  m_nMapX = map.m_nStartX;
  m_nMapY = map.m_nStartY;
}

// Ranking kinds -------------------------------------------------------------------------------

void cSaveData::MoveRankingKind(const cSystemData& system, int playMode, int steps) {
  if (playMode < 0 || static_cast<std::size_t>(playMode) >= system.m_vRanking.size()) return;
  const auto& flags = system.m_vRanking[static_cast<std::size_t>(playMode)].m_vFlag;
  const int n = static_cast<int>(flags.size());
  // At least one kind has to be on, or the searches below would never end. It also ensures that n
  // is above 0 for the remainder in wrap.
  bool any = false;
  for (auto f : flags) any = any || f;
  if (!any) return;
  auto on = [&](int k) { return flags[static_cast<std::size_t>(k)] != 0; };
  // The remainder of a negative number is negative in C++, hence the added n: with 5 kinds, -1
  // gives (-1 + 5) % 5 = 4.
  auto wrap = [&](int k) { return ((k % n) + n) % n; };
  int cur = wrap(m_nRankingKind);
  // No step only repairs the choice: a kind that is on stays, otherwise the next one that is on is
  // taken.
  if (steps == 0) {
    while (!on(cur)) cur = wrap(cur + 1);
  } else {
    const int dir = steps > 0 ? 1 : -1;
    // Each step moves at least one place and then skips the kinds that are off. With flags 1, 0,
    // 0, 1, 1, two steps from 0 lead to 3 and then 4, and one step back from 0 also leads to 4. If
    // a single kind is on, every step returns to it.
    for (int i = 0; i < (steps > 0 ? steps : -steps); ++i) {
      do cur = wrap(cur + dir);
      while (!on(cur));
    }
  }
  m_nRankingKind = cur;
}
