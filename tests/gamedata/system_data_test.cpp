// The System record at the current data version: layout, defaults, the music check, damaged files
// and the small routines over its texts and lists.
#include <gtest/gtest.h>

#include <climits>

#include "../support/test_world.h"
#include "app/app_state.h"
#include "gamedata/database.h"
#include "gamedata/game_records.h"
#include "gamedata/system_data.h"
#include "records/records_state.h"
#include "system_fixture.h"

namespace {

using sysraw::SystemFile;
using Bytes = std::vector<std::uint8_t>;

class SystemDataTest : public ::testing::Test {
 protected:
  cTestWorld world;
  Bytes Saved(cSystemData& rec) {
    cRecordWriter w("");
    w.WriteInt32(996);
    rec.Save(w);
    return w.Bytes();
  }
};

// Every member a different value, every block filled: read as written and written back the same.
SystemFile FullFile() {
  SystemFile f;
  int i = 1;
  for (const sysraw::Member& m : sysraw::Members()) f.values[m.name] = i++;
  f.title = "Game";
  f.help = "line 1\nline 2";
  f.carryOver = {1, 0, 1};
  f.resetMark = {0, 1};
  f.hud = {{1, 0, 4, 1, 20, 1, "HP"}, {0, 1, 2, 0, 0, 0, ""}};
  f.startLives = {3, 4};
  f.noLivesLimit = {0, 1, 0};
  f.ranking = {{1, {1, 0, 1}}, {0, {}}};
  f.sysText = {"a", "", "abcde"};
  f.soundFile = {"s.wav"};
  f.frontBgm = {0, 1, 0, 1, 0, 1};
  f.frontBgmFlag = {1, 0};
  f.titleCmd = {{1, "start"}, {0, "end"}};
  f.mapMenuCmd = {{1, "save"}};
  f.optionCmd = {};
  f.rankingModeText = {"m"};
  f.autoSaveText = {"x", "y"};
  f.replayOrderText = {"z"};
  f.setting = {{0, 3, "VSync", ""}, {1, 0, "FreeStage", "a.stg4"}};
  return f;
}

TEST_F(SystemDataTest, CurrentFileLoadsAsWrittenAndSavesTheSameBytes) {
  const RawBytes raw = sysraw::Write(996, FullFile());
  cSystemData rec;
  ASSERT_EQ(rec.LoadFromBytes(raw), 1);
  EXPECT_EQ(rec.m_bExtraLife, 1);
  EXPECT_EQ(rec.m_cTransRed, 39);
  EXPECT_EQ(rec.m_cTransBlue, 41);
  EXPECT_EQ(rec.m_bRule214, 42);
  EXPECT_EQ(rec.m_bRule880, 101);  // numbered after the retired member too
  EXPECT_EQ(rec.m_strOptionHelp, "line 1\nline 2");
  EXPECT_EQ(rec.m_vHudItem[0].m_nLowMark, 20);
  EXPECT_EQ(rec.m_vRanking[0].m_vFlag, CheckedVector<std::uint8_t>({1, 0, 1}));
  // A flag list stored with no flags keeps those of the new entry.
  EXPECT_EQ(rec.m_vRanking[1].m_vFlag, CheckedVector<std::uint8_t>(5, 0));
  EXPECT_EQ(rec.m_vSysText[2], "abcde");
  EXPECT_TRUE(rec.m_vOptionCmd.empty());
  EXPECT_EQ(rec.m_vSetting[1].m_strValue, "a.stg4");
  // The current layout: 100 members in 391 bytes after the version and the count.
  EXPECT_EQ(raw.Get()[4], 100);
  Bytes saved = Saved(rec);
  RawBytes expected = sysraw::Write(996, FullFile());
  // Saving writes the five flags the empty list kept.
  Bytes e = expected.Get();
  EXPECT_EQ(saved.size(), e.size() + 5);
  cSystemData again;
  ASSERT_EQ(again.LoadFromBytes(saved), 1);
  EXPECT_EQ(Saved(again), saved);
}

TEST_F(SystemDataTest, Defaults) {
  cSystemData rec;
  EXPECT_EQ(rec.m_nExtraLifeScore, 100);
  EXPECT_EQ(rec.m_nFontFace, 60);
  EXPECT_EQ(rec.m_nStageCount, 40);
  EXPECT_EQ(rec.m_nFullDepth3, 2);
  EXPECT_EQ(rec.m_bDirectRestoreVars, 0);
  EXPECT_EQ(rec.m_vCarryOver,
            CheckedVector<std::uint8_t>({1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 1, 1, 1, 0, 0, 0}));
  EXPECT_EQ(rec.m_vResetMark[11] + rec.m_vResetMark[12], 2);
  EXPECT_EQ(rec.m_vResetMark.size(), 25u);
  ASSERT_EQ(rec.m_vHudItem.size(), 5u);
  EXPECT_EQ(rec.m_vHudItem[4].m_strLabel, "\x90l" /* 人 */);
  EXPECT_EQ(rec.m_vHudItem[0].m_nDigits, 4);
  EXPECT_EQ(rec.m_vStartLives, CheckedVector<std::int32_t>({5, 5, 5, 99}));
  EXPECT_EQ(rec.m_vNoLivesLimit, CheckedVector<std::int32_t>({1, 1, 1, 1}));
  EXPECT_EQ(rec.CountMenuItems(0), 5);
  EXPECT_EQ(rec.CountMenuItems(3), 0);
  ASSERT_EQ(rec.m_vSysText.size(), 39u);
  EXPECT_EQ(rec.m_vSysText[0], "\x83\x8F\x81[\x83\x8B\x83h" /* ワールド */);
  EXPECT_EQ(rec.m_vSysText[38],
            "\x83t\x83@\x83"
            "C\x83\x8B\x96\xBC\x8F\x87\x81\xAA" /* ファイル名順↑ */);
  EXPECT_EQ(rec.m_vSoundFile.size(), 18u);
  EXPECT_EQ(rec.m_vFrontBgmFlag, CheckedVector<std::uint8_t>(6, 1));
  EXPECT_EQ(rec.m_vTitleCmd.size(), 7u);
  EXPECT_EQ(rec.m_vTitleCmd[6].m_strCaption, "\x82\xB5\x82\xE3\x82\xA4\x82\xE8\x82\xE5\x82\xA4" /* しゅうりょう */);
  EXPECT_EQ(rec.m_vMapMenuCmd.size(), 4u);
  ASSERT_EQ(rec.m_vOptionCmd.size(), 10u);
  EXPECT_EQ(rec.m_vOptionCmd[2].m_strCaption, "BGM");
  EXPECT_EQ(rec.m_vRankingModeText.size(), 4u);
  EXPECT_EQ(rec.m_vReplayOrderText[2],
            "\x93\xAF\x82\xB6\x83\x8A\x83v\x83\x8C\x83"
            "C\x82\xF0\x83\x8A\x83s\x81[\x83g" /* 同じリプレイをリピート */);
  EXPECT_EQ(rec.m_strOptionHelp.substr(rec.m_strOptionHelp.size() - 4),
            "\x82\xB7\x81"
            "B" /* す。 */);
  EXPECT_EQ(std::count(rec.m_strOptionHelp.begin(), rec.m_strOptionHelp.end(), '\n'), 7);

  std::vector<SYSTEMINIENTRY> entries = SystemIniEntries(rec.m_vSetting);
  ASSERT_EQ(entries.size(), 11u);
  EXPECT_EQ(entries[0].strName, "Direct3D");
  EXPECT_EQ(entries[8].strName, "FreeStage");
  SYSTEMINI ini;
  ini.nDirect3D = 0;
  ini.nMidiDevice = 0;
  SetSystemIniDefaults(ini, entries);
  EXPECT_EQ(ini.nDirect3D, 2);
  EXPECT_EQ(ini.nMidiDevice, 1);
  EXPECT_EQ(ini.nVSync, 2);
}

// Zero counts keep the byte and int lists but empty the record and text lists.
TEST_F(SystemDataTest, EmptyBlocksOfACurrentFile) {
  cSystemData rec;
  ASSERT_EQ(rec.LoadFromBytes(sysraw::Write(996, SystemFile())), 1);
  EXPECT_EQ(rec.m_vCarryOver.size(), 25u);
  EXPECT_EQ(rec.m_vResetMark.size(), 25u);
  EXPECT_EQ(rec.m_vStartLives.size(), 4u);
  EXPECT_EQ(rec.m_vNoLivesLimit.size(), 4u);
  EXPECT_EQ(rec.m_vFrontBgm.size(), 6u);
  EXPECT_EQ(rec.m_vFrontBgmFlag.size(), 6u);
  EXPECT_TRUE(rec.m_vHudItem.empty());
  EXPECT_TRUE(rec.m_vRanking.empty());
  EXPECT_TRUE(rec.m_vSysText.empty());
  EXPECT_TRUE(rec.m_vSoundFile.empty());
  EXPECT_TRUE(rec.m_vTitleCmd.empty());
  EXPECT_TRUE(rec.m_vMapMenuCmd.empty());
  EXPECT_TRUE(rec.m_vOptionCmd.empty());
  EXPECT_TRUE(rec.m_vRankingModeText.empty());
  EXPECT_TRUE(rec.m_vAutoSaveText.empty());
  EXPECT_TRUE(rec.m_vSetting.empty());
  EXPECT_EQ(rec.m_nStageCount, 0);
}

TEST_F(SystemDataTest, FrontEndMusicOutsideTheMusicListBecomesNone) {
  ASSERT_EQ(GameRecords().recDatabase.m_vBgm.size(), 2u);
  SystemFile file;
  file.frontBgm = {2, 1, -1, 0, 5, 1};
  cSystemData rec;
  ASSERT_EQ(rec.LoadFromBytes(sysraw::Write(996, file)), 1);
  EXPECT_EQ(rec.m_vFrontBgm, CheckedVector<std::int32_t>({0, 1, 0, 0, 0, 1}));
}

// A record made for another game's database (a builder writing a folder) checks against that one,
// on save and on load; the game's own record keeps checking against the game's database.
TEST_F(SystemDataTest, TheMusicCheckReadsTheDatabaseTheRecordWasMadeFor) {
  cDatabase own;
  own.m_vBgm.resize(8);
  cSystemData rec(own);
  rec.m_vFrontBgm.assign({1, 7, 8, -1, 0, 2});
  const Bytes saved = Saved(rec);
  EXPECT_EQ(rec.m_vFrontBgm, CheckedVector<std::int32_t>({1, 7, 0, 0, 0, 2}));
  cSystemData again(own);
  ASSERT_EQ(again.LoadFromBytes(saved), 1);
  EXPECT_EQ(again.m_vFrontBgm, CheckedVector<std::int32_t>({1, 7, 0, 0, 0, 2}));
  ASSERT_EQ(GameRecords().recDatabase.m_vBgm.size(), 2u);
  cSystemData game;
  ASSERT_EQ(game.LoadFromBytes(saved), 1);
  EXPECT_EQ(game.m_vFrontBgm, CheckedVector<std::int32_t>({1, 0, 0, 0, 0, 0}));
}

TEST_F(SystemDataTest, DamagedOrTooNewFilesLeaveTheRecordAsItWas) {
  const Bytes full = sysraw::Write(996, FullFile());
  // Cut inside the text list, after several blocks were already read.
  std::size_t cut = full.size() - 150;
  cSystemData rec;
  RecordStatus status = RecordStatus::Ok;
  EXPECT_EQ(rec.LoadFromBytes(Bytes(full.begin(), full.begin() + static_cast<long>(cut)), &status), 0);
  EXPECT_EQ(status, RecordStatus::Damaged);
  cSystemData fresh;
  EXPECT_EQ(Saved(rec), Saved(fresh));

  RawBytes tooNew = sysraw::Write(997, FullFile());
  EXPECT_EQ(rec.LoadFromBytes(tooNew, &status), 0);
  EXPECT_EQ(status, RecordStatus::TooNew);
  EXPECT_EQ(Saved(rec), Saved(fresh));

  // A text count that the rest of the file cannot hold.
  SystemFile file;
  file.sysText = {"a"};
  Bytes bytes = sysraw::Write(996, file);
  SystemFile probe;
  Bytes before = sysraw::Write(996, probe);
  // The text list follows the member block, the strings and six empty blocks; find it by difference.
  std::size_t at = 0;
  while (at < before.size() && before[at] == bytes[at]) ++at;
  ASSERT_LT(at + 4, bytes.size());
  std::int32_t huge = 0x10000000;
  std::memcpy(bytes.data() + at, &huge, 4);
  EXPECT_EQ(rec.LoadFromBytes(bytes, &status), 0);
  EXPECT_EQ(status, RecordStatus::Damaged);
}

// The stage count sizes the progress's per-stage list at every start, and a stage number indexes its
// 1000 cleared flags: a count beyond them (or below 0) is no game's, and the file is damaged.
TEST_F(SystemDataTest, AStageCountNoGameHasIsDamage) {
  const struct {
    std::int32_t count;
    bool loads;
  } cases[] = {{0, true},           {40, true},       {1000, true}, {1001, false},
               {0x40000000, false}, {INT_MAX, false}, {-1, false},  {INT_MIN, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    SystemFile file = FullFile();
    file.values["m_nStageCount"] = c.count;
    cSystemData rec;
    RecordStatus status = RecordStatus::Ok;
    EXPECT_EQ(rec.LoadFromBytes(sysraw::Write(996, file), &status), c.loads ? 1 : 0);
    if (c.loads) {
      EXPECT_EQ(rec.m_nStageCount, c.count);
      continue;
    }
    EXPECT_EQ(status, RecordStatus::Damaged);
    EXPECT_EQ(rec.m_nStageCount, 40);
    cSystemData fresh;
    EXPECT_EQ(Saved(rec), Saved(fresh));
  }
}

TEST_F(SystemDataTest, ThresholdsAndCenteredTexts) {
  struct Case {
    std::int32_t mark, percent, value, max, expected;
  };
  const Case cases[] = {
      {33, 1, 33, 100, 1}, {33, 1, 34, 100, 0}, {33, 1, 1, 3, 0}, {34, 1, 1, 3, 1},
      {10, 0, 10, 50, 1},  {10, 0, 11, 50, 0},  {33, 1, 5, 0, 0}, {33, 1, -5, 0, 1},
  };
  cSystemData system;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mark << " " << c.percent << " " << c.value << "/" << c.max);
    system.m_vHudItem.At(2).m_nLowMark = c.mark;
    system.m_vHudItem.At(2).m_bLowPercent = c.percent;
    EXPECT_EQ(CheckStatusThreshold(system, 2, c.value, c.max), c.expected);
  }
  const char* const texts[7] = {"ab",   "\x82\xB5\x82\xE3\x82\xA4\x82\xE8\x82\xE5\x82\xA4" /* しゅうりょう */,
                                "",     "\x82\xA0" /* あ */,
                                "abc",  "x\n",
                                "12345"};
  for (int i = 0; i < 7; ++i) system.m_vSysText.At(19 + i) = texts[i];
  EXPECT_EQ(GetCenteredTextX(system, 320, 19, 7, 1), 264);
  EXPECT_EQ(GetCenteredTextX(system, 320, 19, 7, 0), 272);
  EXPECT_EQ(GetCenteredTextX(system, 320, 19, 0, 1), 312);
}

}  // namespace
