// Save data: slot files from a new game to the slot list and back, old files with their fix-ups,
// failed and unreadable slots, stage names, best scores, variables, carry-over and cursors.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <limits>

#include "app/app_state.h"
#include "app/report.h"
#include "gamedata/game_records.h"
#include "save_fixture.h"
#include "stored_floats.h"

namespace {

using saveraw::GameFolder;
using saveraw::SaveBlocks;

class SaveDataTest : public ::testing::Test {
 protected:
  GameFolder folder;
};

std::filesystem::path SlotPath(const GameFolder& f, int n) {
  char name[32];
  std::snprintf(name, sizeof name, "Story%02d.dat", n);
  return f.Path() / "user_data" / "story" / name;
}

TEST_F(SaveDataTest, NewGameSavedListedAndLoadedByteForByte) {
  GameRecords().recSystem.m_nStageCount = 3;
  GameRecords().recSystem.m_vNoLivesLimit.assign(3, 0);
  cSaveData game;
  game.Reset(3);
  game.m_nSlot = 4;
  game.m_nScore = 1234;
  game.m_vCommonVar[1000] = -5;
  game.SetStage("c01.stg4_996", 1, 5, 3);
  game.SetStageScore(game.m_strStage, game.m_strStageKey, 1, 5, 3, 300);
  ASSERT_EQ(game.SaveSlot(4), 1);
  ASSERT_TRUE(std::filesystem::exists(SlotPath(folder, 5)));
  EXPECT_EQ(GameRecords().vecSaveSlot[4].m_bExists, 1);

  CheckedVector<cSlotInfo> slots(kSaveSlotCount);
  ScanSaveSlots(slots);
  for (int i = 0; i < kSaveSlotCount; ++i) EXPECT_EQ(slots[i].m_bExists, i == 4 ? 1 : 0) << i;
  EXPECT_EQ(FormatSlotDate(slots[4]), "2024/01/05 09:30\n");
  EXPECT_EQ(slots[4].m_SaveTime.wMilliseconds, 250);

  const auto first = RawBytes::ReadFile(SlotPath(folder, 5));
  cSaveData other;  // held another game: nothing of it may survive the load
  other.m_nLives = 77;
  other.m_strNextStageFile = "left over";
  other.m_vCommonVar.assign(3, 9);
  ASSERT_EQ(other.LoadSlot(4), 1);
  EXPECT_EQ(other.m_nLives, 0);
  EXPECT_EQ(other.m_strNextStageFile, "");
  EXPECT_EQ(other.m_vCommonVar.size(), 1001u);
  EXPECT_EQ(other.m_strStageKey, "c01_c005_3.");
  EXPECT_EQ(other.GetStageScore("c01_c005_3."), 300);
  ASSERT_EQ(other.SaveSlot(4), 1);
  EXPECT_EQ(RawBytes::ReadFile(SlotPath(folder, 5)), first);
}

TEST_F(SaveDataTest, SlotNamesAreOneBased) {
  const struct {
    int slot;
    const char* name;
  } kNames[] = {{0, "user_data\\story\\Story01.dat"},
                {8, "user_data\\story\\Story09.dat"},
                {98, "user_data\\story\\Story99.dat"}};
  for (const auto& c : kNames) {
    std::string out;
    MakeSlotFileName(out, c.slot);
    EXPECT_EQ(out, c.name);
  }
}

TEST_F(SaveDataTest, FailedSaveIsNotListedAndUnreadableSlotIsReported) {
  cSaveData game;
  std::filesystem::remove_all(folder.Path() / "user_data" / "story");
  RecordStatus status;
  EXPECT_EQ(game.SaveSlot(0, &status), 0);
  EXPECT_EQ(status, RecordStatus::WriteFailed);
  EXPECT_EQ(GameRecords().vecSaveSlot[0].m_bExists, 0);

  std::filesystem::create_directories(folder.Path() / "user_data" / "story");
  bQuit = 1;
  EXPECT_EQ(game.SaveSlot(0), 0);
  EXPECT_EQ(GameRecords().vecSaveSlot[0].m_bExists, 0);
  bQuit = 0;

  // A slot cut short is listed empty with a report line; loading it fails and keeps the game.
  auto whole = saveraw::SaveFile(996);
  RawBytes::WriteFile(SlotPath(folder, 2), std::vector<std::uint8_t>(whole.Get().begin(), whole.Get().end() - 3));
  ReportOpen((folder.Path() / "report.txt").string().c_str());
  std::vector<std::string> lines;
  SetReportHook([&](const std::string& line) { lines.push_back(line); });
  CheckedVector<cSlotInfo> slots(kSaveSlotCount);
  ScanSaveSlots(slots);
  SetReportHook({});
  EXPECT_EQ(slots[1].m_bExists, 0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Story02.dat"), std::string::npos);
  game.m_nScore = 55;
  EXPECT_EQ(game.LoadSlot(1, &status), 0);
  EXPECT_EQ(status, RecordStatus::Damaged);
  EXPECT_EQ(game.m_nScore, 55);
  EXPECT_EQ(game.LoadSlot(7, &status), 0);
  EXPECT_EQ(status, RecordStatus::Missing);

  // A too-new slot counts as missing, without a report line.
  RawBytes().I32(997).WriteTo(SlotPath(folder, 3));
  ScanSaveSlots(slots);
  EXPECT_EQ(slots[2].m_bExists, 0);
}

// A slot saved inside a stage resumes the stage part it names. One whose stage-in-progress flag is
// set with no part named (saved on the world map, then changed) could not be played: it is listed
// empty and refused as a damaged slot is, and loading it keeps the game.
TEST_F(SaveDataTest, ASlotInAStageNamingNoPartIsRefused) {
  const struct {
    const char* name;
    int inStage;
    const char* stage;
    int nextPart;
    const char* nextFile;
    bool usable;
  } cases[] = {
      {"on the map", 0, "", 0, "", true},
      {"in a stage, none named", 1, "", 0, "", false},
      {"in a stage not played in parts", 1, "c01.stg4", 2, "", false},
      {"in a part with no next part", 1, "c01-1.stg4", 0, "", false},
      {"in a part", 1, "c01-1.stg4", 2, "", true},
      {"in a part the clear named by file", 1, "c01-1.stg4", 2, "other.", true},
  };
  ReportOpen((folder.Path() / "report.txt").string().c_str());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cSaveData saved;
    saved.SetStage(c.stage, 0, 0, 0);
    saved.m_bInStage = c.inStage;
    saved.m_nNextStage = c.nextPart;
    saved.m_strNextStageFile = c.nextFile;
    ASSERT_EQ(saved.SaveSlot(0), 1);
    std::vector<std::string> lines;
    SetReportHook([&](const std::string& line) { lines.push_back(line); });
    CheckedVector<cSlotInfo> slots(kSaveSlotCount);
    ScanSaveSlots(slots);
    SetReportHook({});
    EXPECT_EQ(slots[0].m_bExists, c.usable ? 1 : 0);
    EXPECT_EQ(lines.size(), c.usable ? 0u : 1u);
    cSaveData game;
    game.m_nScore = 55;
    RecordStatus status = RecordStatus::Ok;
    EXPECT_EQ(game.LoadSlot(0, &status), c.usable ? 1 : 0);
    EXPECT_EQ(status, c.usable ? RecordStatus::Ok : RecordStatus::Damaged);
    EXPECT_EQ(game.m_nScore, c.usable ? 0 : 55);
  }
  ReportOpen("");
}

// The marker's cell as a slot keeps it: one off the map on any side (below 0 too) continues at the
// map's start; one on it stays.
TEST_F(SaveDataTest, AMarkerOffTheMapContinuesAtTheStart) {
  const cWorldMap& map = GameRecords().recWorldMap;
  ASSERT_EQ(std::vector<int>({map.m_nWidth, map.m_nHeight, map.m_nStartX, map.m_nStartY}),
            std::vector<int>({20, 15, 9, 7}));
  const struct {
    std::int32_t x, y, wantX, wantY;
  } kCases[] = {{INT_MIN, 3, 9, 7}, {3, INT_MIN, 9, 7}, {-1, 3, 9, 7},    {4, -100000, 9, 7},
                {INT_MAX, 3, 9, 7}, {20, 3, 9, 7},      {19, 14, 19, 14}, {0, 0, 0, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    std::vector<std::uint8_t> bytes = saveraw::SaveFile(996).Get();
    // The version word, the member count and the carry-over flag come first.
    std::memcpy(bytes.data() + 12, &c.x, 4);
    std::memcpy(bytes.data() + 16, &c.y, 4);
    RawBytes::WriteFile(SlotPath(folder, 1), bytes);
    cSaveData game;
    ASSERT_EQ(game.LoadSlot(0), 1);
    EXPECT_EQ(game.m_nMapX, c.wantX);
    EXPECT_EQ(game.m_nMapY, c.wantY);
  }
}

// A character carried over in the save holds flows, and their move commands a double: a stored NaN
// or infinity there makes the slot unreadable, as any damage does.
TEST_F(SaveDataTest, ANonFiniteDoubleInACarriedCharacterIsDamage) {
  cSaveData game;
  game.m_vCarryOver.resize(1);
  cFlowCmd move;
  move.m_cKind = 2;
  move.m_spMove.emplace();
  move.m_spMove->m_dTurnFactor = 2.5;
  game.m_vCarryOver[0].m_CharaDef.m_vFlow.resize(1);
  game.m_vCarryOver[0].m_CharaDef.m_vFlow[0].m_vCmd.push_back(move);
  std::vector<std::uint8_t> bytes;
  ASSERT_EQ(game.SaveToBytes(bytes), 1);
  const auto at = StoredDoubleOffsets("m_dTurnFactor", [&] { return cSaveData().LoadFromBytes(bytes); });
  ASSERT_EQ(at.size(), 1u);
  ReportOpen((folder.Path() / "report.txt").string().c_str());
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(bad);
    std::vector<std::uint8_t> damaged = bytes;
    PutDouble(damaged, at[0], bad);
    RawBytes::WriteFile(SlotPath(folder, 1), damaged);
    std::vector<std::string> lines;
    SetReportHook([&](const std::string& line) { lines.push_back(line); });
    CheckedVector<cSlotInfo> slots(kSaveSlotCount);
    ScanSaveSlots(slots);
    SetReportHook({});
    EXPECT_EQ(slots[0].m_bExists, 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Story01.dat"), std::string::npos);
    cSaveData loaded;
    loaded.m_nScore = 55;
    RecordStatus status;
    EXPECT_EQ(loaded.LoadSlot(0, &status), 0);
    EXPECT_EQ(status, RecordStatus::Damaged);
    EXPECT_EQ(loaded.m_nScore, 55);
  }
  ReportOpen("");
}

struct FixupCase {
  std::int32_t version;
  std::int32_t cSaveData::*member;
  const char* name;
  std::int32_t expected;
};
#define M(x) &cSaveData::x, #x

TEST_F(SaveDataTest, OldFilesLoadWithTheirFixups) {
  // Member i of the file holds 100 + i; members the version lacks keep the new-game value or get
  // the fix-up's.
  const FixupCase kCases[] = {
      {165, M(m_nBgmParam), 1},          {166, M(m_nBgmParam), 123},      {168, M(m_nSlotMode), 0},
      {169, M(m_nSlotMode), 132},        {181, M(m_nResult5), 0},         {182, M(m_nResult5), 119},
      {189, M(m_nCheckpoint1), 0},       {190, M(m_nCheckpoint1), 125},   {190, M(m_nCheckpoint3), 0},
      {193, M(m_nMapValue), 0},          {194, M(m_nMapValue), 124},      {915, M(m_nMapEntryValue), 0},
      {915, M(m_nRetiredMapValue), 103}, {916, M(m_nMapEntryValue), 103}, {943, M(m_bClearSwitch), 0},
      {944, M(m_bClearSwitch), 139},     {677, M(m_nNextStartX), 0},      {757, M(m_nVariationVar), 0},
  };
  for (const auto& c : kCases) {
    cSaveData save;
    ASSERT_EQ(save.LoadFromBytes(saveraw::SaveFile(c.version)), 1) << c.version;
    EXPECT_EQ(save.*c.member, c.expected) << c.version << " " << c.name;
  }

  // Vectors: before 501 all 25 carry-over flags are set; before 754 exactly 1000 variables and a
  // zeroed snapshot; before 804 the first cleared flag is set whatever the file held.
  SaveBlocks blocks;
  blocks.commonVar = std::vector<std::int32_t>(1001, 4);
  blocks.stageClear = {0, 1};
  cSaveData old;
  ASSERT_EQ(old.LoadFromBytes(saveraw::SaveFile(500, blocks)), 1);
  EXPECT_EQ(old.m_vCarryOverFlag, CheckedVector<std::int32_t>(25, 1));
  EXPECT_EQ(old.m_vCommonVar, CheckedVector<std::int32_t>(1000, 4));
  EXPECT_EQ(old.m_vVarSnapshot, CheckedVector<std::int32_t>(1000, 0));
  EXPECT_EQ(old.m_vStageClear, (CheckedVector<std::int32_t>{1, 1}));
  EXPECT_EQ(old.m_strStageKey, "");
  EXPECT_EQ(old.m_strPlayerName, "s3");

  blocks.commonVar = {7, 8};
  blocks.snapshot = {1};
  cSaveData current;
  ASSERT_EQ(current.LoadFromBytes(saveraw::SaveFile(996, blocks)), 1);
  EXPECT_EQ(current.m_vCommonVar, (CheckedVector<std::int32_t>{7, 8}));
  EXPECT_EQ(current.m_vStageClear, (CheckedVector<std::int32_t>{0, 1}));
  // A count of 0 keeps the new game's vector.
  blocks.commonVar.clear();
  ASSERT_EQ(current.LoadFromBytes(saveraw::SaveFile(996, blocks)), 1);
  EXPECT_EQ(current.m_vCommonVar, CheckedVector<std::int32_t>(1001, 0));

  // Stage scores before 759 take their stage name as key and no variation.
  blocks.scores = 2;
  ASSERT_EQ(current.LoadFromBytes(saveraw::SaveFile(758, blocks)), 1);
  ASSERT_EQ(current.m_vStageScore.size(), 2u);
  EXPECT_EQ(current.m_vStageScore[1].m_strKey, "k1");
  EXPECT_EQ(current.GetStageScore("k1"), 10);
  // A save without scores empties the list.
  blocks.scores = 0;
  ASSERT_EQ(current.LoadFromBytes(saveraw::SaveFile(996, blocks)), 1);
  EXPECT_TRUE(current.m_vStageScore.empty());
}

TEST_F(SaveDataTest, StageNamesAndVariationSuffix) {
  const struct {
    const char* name;
    int variation, var, value;
    const char* base;
    const char* key;
    int special;
  } kCases[] = {
      {"c01-1.stg4", 0, 0, 0, "c01.", "c01.", 1},
      {"abc.stg4", 0, 0, 0, "abc.", "abc.", 0},
      {"stage.stg4_996", 1, 5, 3, "stage.", "stage_c005_3.", 0},
      {"a.b-1", 1, 12, -2, "a.b.", "a.b_c012_-2.", 1},
      {"noext", 0, 0, 0, "noext", "noext", 0},
  };
  for (const auto& c : kCases) {
    cSaveData save;
    save.SetStage(c.name, c.variation, c.var, c.value);
    EXPECT_EQ(save.m_strStage, c.base) << c.name;
    EXPECT_EQ(save.m_strStageKey, c.key) << c.name;
    EXPECT_EQ(save.m_bSpecialEntry, c.special) << c.name;
  }
  std::string s = "nodot";
  AppendVariationSuffix(s, 1, 1, 0);
  EXPECT_EQ(s, "nodot_c001_0");
}

TEST_F(SaveDataTest, BestScoresAndTheirTotal) {
  cSaveData save;
  save.SetStageScore("a.", "a.", 0, 0, 0, 100);
  save.SetStageScore("b.", "b.", 0, 0, 0, 50);
  EXPECT_EQ(save.m_nTotalScore, 150);
  save.SetStageScore("a.", "a.", 0, 0, 0, 80);  // lower: nothing changes
  EXPECT_EQ(save.m_nTotalScore, 150);
  EXPECT_EQ(save.GetStageScore("a."), 100);
  save.SetStageScore("a.", "a.", 0, 0, 0, 130);
  EXPECT_EQ(save.m_nTotalScore, 180);
  EXPECT_EQ(save.GetStageScore("A."), 0);  // keys compare case-sensitively

  // The sum counts only stages still on the map.
  cWorldMapArea area;
  area.m_vStage[0].m_strFile = "a.stg4";
  GameRecords().recWorldMap.m_vArea.assign(1, area);
  save.SumStageScores(GameRecords().recWorldMap);
  EXPECT_EQ(save.m_nTotalScore, 130);
}

// Best scores and totals read from a file can be any int: the total moves by the difference and stops
// at the ends of the range.
TEST_F(SaveDataTest, TotalsOfStoredScoresAtTheEndsOfTheRangeSaturate) {
  struct Case {
    std::int32_t best, total, score, wantTotal;
  };
  const Case cases[] = {
      {INT_MIN, 0, 100, INT_MAX}, {INT_MIN, INT_MIN, 1, 1},
      {-1, INT_MAX, 5, INT_MAX},  {INT_MAX - 1, INT_MIN, INT_MAX, INT_MIN + 1},
      {100, 150, 130, 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.best << " " << c.total << " " << c.score);
    cSaveData save;
    save.SetStageScore("a.", "a.", 0, 0, 0, c.best);
    save.m_nTotalScore = c.total;
    save.SetStageScore("a.", "a.", 0, 0, 0, c.score);
    EXPECT_EQ(save.m_nTotalScore, c.wantTotal);
    save.m_nTotalScore = INT_MAX;
    save.SetStageScore("b.", "b.", 0, 0, 0, 1);
    EXPECT_EQ(save.m_nTotalScore, INT_MAX);
  }
  // The sum of every best on the map, INT_MAX twice.
  cSaveData save;
  save.SetStageScore("a.", "a.", 0, 0, 0, INT_MAX);
  save.SetStageScore("b.", "b.", 0, 0, 0, INT_MAX);
  cWorldMapArea a, b;
  a.m_vStage[0].m_strFile = "a.stg4";
  b.m_vStage[0].m_strFile = "b.stg4";
  GameRecords().recWorldMap.m_vArea.assign({a, b});
  save.SumStageScores(GameRecords().recWorldMap);
  EXPECT_EQ(save.m_nTotalScore, INT_MAX);
}

TEST_F(SaveDataTest, LivesRuleOnContinue) {
  GameRecords().recSystem.m_vNoLivesLimit.assign(3, 0);
  GameRecords().recSystem.m_vStartLives.assign(3, 5);
  cSaveData game;
  game.m_nLives = kUnlimitedLives;
  ASSERT_EQ(game.SaveSlot(0), 1);
  cSaveData loaded;
  ASSERT_EQ(loaded.LoadSlot(0), 1);
  EXPECT_EQ(loaded.m_nLives, 5);

  GameRecords().recSystem.m_vNoLivesLimit[1] = 1;
  ASSERT_EQ(game.SaveChallenge(), 1);
  ASSERT_EQ(loaded.LoadChallenge(), 1);
  EXPECT_EQ(loaded.m_nLives, kUnlimitedLives);
  EXPECT_EQ(loaded.m_nStartLives, kUnlimitedLives);
}

// A damaged Challenge.dat is refused and named in the report (the title then starts a new challenge,
// whose first clear writes over it); the record keeps what it held.
TEST_F(SaveDataTest, ADamagedChallengeFileIsReportedAndLeavesTheRecord) {
  auto whole = saveraw::SaveFile(996);
  RawBytes::WriteFile(folder.Path() / "user_data" / "challenge" / "Challenge.dat",
                      std::vector<std::uint8_t>(whole.Get().begin(), whole.Get().end() - 3));
  ReportOpen((folder.Path() / "report.txt").string().c_str());
  std::vector<std::string> lines;
  SetReportHook([&](const std::string& line) { lines.push_back(line); });
  cSaveData game;
  game.m_nScore = 55;
  RecordStatus status = RecordStatus::Ok;
  EXPECT_EQ(game.LoadChallenge(&status), 0);
  SetReportHook({});
  ReportOpen("");
  EXPECT_EQ(status, RecordStatus::Damaged);
  EXPECT_EQ(game.m_nScore, 55);
  EXPECT_EQ(lines,
            std::vector<std::string>{"user_data\\challenge\\Challenge.dat: damaged; a new challenge takes its place"});
}

TEST_F(SaveDataTest, VariablesRestoredByModeAndSwitch) {
  GameRecords().recSystem.m_bStoryRestoreVars = 1;
  GameRecords().recSystem.m_bChallengeRestoreVars = 0;
  GameRecords().recSystem.m_bFreeRestoreVars = 0;
  GameRecords().recSystem.m_bDirectRestoreVars = 1;
  const struct {
    int all, mode, direct, restored;
  } kCases[] = {{1, 1, 0, 1}, {0, 0, 0, 1}, {0, 1, 0, 0}, {0, 2, 0, 0}, {0, 1, 1, 1}, {0, 7, 0, 1}};
  for (const auto& c : kCases) {
    cSaveData save;
    save.m_vCommonVar[3] = 1;
    save.m_nLives = 4;
    save.m_nResult1 = 10;
    save.SnapshotVariables();
    save.m_vCommonVar[3] = 2;
    save.m_nLives = 1;
    save.m_nResult1 = 20;
    EXPECT_EQ(save.RestoreVariables(GameRecords().recSystem, c.all, c.mode, c.direct), 10);
    EXPECT_EQ(save.m_nResult1, 10);
    EXPECT_EQ(save.m_vCommonVar[3], c.restored ? 1 : 2) << c.all << c.mode << c.direct;
    EXPECT_EQ(save.m_nLives, c.all ? 4 : 1);
  }
}

TEST_F(SaveDataTest, CarryOverStoresOnlySwitchedItems) {
  GameRecords().recSystem.m_vCarryOver.assign(25, 0);
  GameRecords().recSystem.m_vCarryOver[0] = GameRecords().recSystem.m_vCarryOver[13] =
      GameRecords().recSystem.m_vCarryOver[11] = 1;
  GameRecords().recSystem.m_vCarryOver[4] = 1;
  GameRecords().recSystem.m_vResetMark.assign(25, 0);
  GameRecords().recSystem.m_vResetMark[11] = 1;
  cCharaDef def;
  def.m_nGraphic = 0;
  def.m_cGraphicKind = 2;
  def.m_nMaxHp = 99;
  def.m_nPower = 7;
  CARRYOVERVALUES values;
  values.nValue11 = 42;
  values.nAppearEffect = 3;
  cSaveData save;
  save.StoreCarryOver(GameRecords().recSystem, 0, def, values);
  EXPECT_EQ(save.m_bCarryOver, 1);

  cCharaDef target;
  target.m_nPower = 1;
  CARRYOVERVALUES back;
  save.ApplyCarryOver(0, target, &back);
  EXPECT_EQ(target.m_nMaxHp, 99);
  EXPECT_EQ(target.m_cGraphicKind, 2);
  EXPECT_EQ(target.m_nGraphic, 1);  // a picture number of 0 comes back as 1
  EXPECT_EQ(target.m_nPower, 1);    // not switched on
  EXPECT_EQ(target.m_nAppearEffect, 3);
  EXPECT_EQ(back.nValue11, 42);
  // The HP comes back; the SP, never stored, leaves the player's own (before, it came back as 0).
  std::int32_t v11 = 0, v12 = -1;
  save.GetCarryOverValues(0, &v11, &v12);
  EXPECT_EQ(v11, 42);
  EXPECT_EQ(v12, -1);

  // A death resets the marked HP: the player's own stands from then on.
  save.ResetMarkedVariables(GameRecords().recSystem);
  EXPECT_EQ(save.m_vCarryOverFlag[11], 0);
  EXPECT_EQ(save.m_vCarryOverFlag[13], 1);
  v11 = 7;
  save.GetCarryOverValues(0, &v11, &v12);
  EXPECT_EQ(v11, 7);
  EXPECT_EQ(v12, -1);
}

// The ranking panel's kind moves over the kinds the play mode keeps switched on.
TEST_F(SaveDataTest, RankingKindSkipsKindsThatAreOff) {
  cSaveData save;
  GameRecords().recSystem.m_vRanking.resize(3);
  GameRecords().recSystem.m_vRanking[0].m_vFlag = {0, 1, 0, 1, 0};
  const struct {
    int from, steps, to;
  } kMoves[] = {{0, 0, 1}, {1, 1, 3}, {3, 1, 1}, {1, 2, 1}, {1, -1, 3}, {3, -3, 1}, {2, 0, 3}};
  for (const auto& m : kMoves) {
    save.m_nRankingKind = m.from;
    save.MoveRankingKind(GameRecords().recSystem, 0, m.steps);
    EXPECT_EQ(save.m_nRankingKind, m.to) << m.from << " " << m.steps;
  }
  GameRecords().recSystem.m_vRanking[1].m_vFlag = {0, 0};
  save.m_nRankingKind = 1;
  save.MoveRankingKind(GameRecords().recSystem, 1, 1);
  EXPECT_EQ(save.m_nRankingKind, 1);
}

TEST_F(SaveDataTest, NextLap) {
  cSaveData save;
  save.m_vStageClear[5] = 1;
  save.m_nMapX = 3;
  save.StartNextLap(GameRecords().recWorldMap);
  EXPECT_EQ(save.m_nLap, 1);
  EXPECT_EQ(save.m_vStageClear[5], 0);
  EXPECT_EQ(save.m_vStageClear[0], 1);
  EXPECT_EQ(save.m_nMapX, GameRecords().recWorldMap.m_nStartX);
}

}  // namespace
