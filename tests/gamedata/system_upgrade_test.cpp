// System.dat files of older data versions: each upgrade step, one case per step, from files written
// byte by byte as that version wrote them.
#include <gtest/gtest.h>

#include "../support/test_world.h"
#include "app/app_state.h"
#include "gamedata/database.h"
#include "gamedata/game_records.h"
#include "gamedata/system_data.h"
#include "records/records_state.h"
#include "system_fixture.h"

namespace {

using sysraw::SystemFile;

// Checks what loading an old System.dat turns it into, one version boundary at a time. The tests
// fill a SystemFile, let sysraw::Write lay it out as a given version stored it, load the bytes
// into a cSystemData and compare its members, lists and texts with the expected result. Many cases
// come in pairs: the last version that an upgrade step still applies to, and the next one, which
// keeps what the file holds. Several steps can touch the same list, so the expected positions
// include the shifts made by later insertions.
class SystemUpgradeTest : public ::testing::Test {
 protected:
  cTestWorld world;
  // Loads into a new record, so whatever the file does not store starts from the defaults. A
  // failed load is reported with EXPECT because GoogleTest's ASSERT macros cannot be used in a
  // function that returns a value; the test then goes on with the record as it is.
  cSystemData Load(std::int32_t version, const SystemFile& file) {
    cSystemData rec;
    EXPECT_EQ(rec.LoadFromBytes(sysraw::Write(version, file)), 1) << version;
    return rec;
  }
};

struct FlagCase {
  std::int32_t version;
  // A pointer to a 32-bit member, so the one-byte m_cTrans members cannot be listed in this table;
  // they are checked in a test of their own.
  std::int32_t cSystemData::*member;
  const char* name;
  std::int32_t expected;
};
// Yields two initialisers from one name: the member pointer and the same name as text. The text is
// the key into SystemFile::values, so the member that is checked and the one that is written
// cannot drift apart.
#define M(x) &cSystemData::x, #x

// The member holds 7 before the load and the file stores 5 wherever its version stores it: 5 means
// read and left alone, 7 not stored and left alone, anything else what the step set.
// clang-format off
const FlagCase kFlagCases[] = {
    {112, M(m_bCmdLoadRule), 0}, {113, M(m_bCmdLoadRule), 5},
    {156, M(m_bRule157), 0}, {157, M(m_bRule157), 5},
    {166, M(m_bStoryMapInfo), 1}, {166, M(m_bStoryShowTotal), 1}, {166, M(m_bChallengeSelectInfo), 1},
    {166, M(m_bChallengeShowTotal), 1}, {167, M(m_bChallengeShowTotal), 5},
    {169, M(m_nDigitSheetMode), 0}, {170, M(m_nDigitSheetMode), 5},
    {183, M(m_bReplayRecord), 1}, {184, M(m_bReplayRecord), 5},
    {184, M(m_bExtraLife), 1}, {185, M(m_bExtraLife), 5},
    {186, M(m_bFullColour), 0}, {187, M(m_bFullColour), 5},
    {187, M(m_bStoryRestoreVars), 1}, {187, M(m_bChallengeRestoreVars), 1}, {187, M(m_bFreeRestoreVars), 1},
    {188, M(m_bFreeRestoreVars), 5},
    {190, M(m_bRetryPrompt), 0}, {190, M(m_bMapShowLives), 0}, {191, M(m_bMapShowLives), 5},
    {191, M(m_bDirectRestoreVars), 1}, {192, M(m_bDirectRestoreVars), 5},
    {204, M(m_nFontFace), 60}, {205, M(m_nFontFace), 5},
    {213, M(m_bRule214), 1}, {214, M(m_bRule214), 5},
    {223, M(m_bStoryRetryMenu), 0}, {223, M(m_bChallengeRetryMenu), 0}, {224, M(m_bChallengeRetryMenu), 5},
    {260, M(m_bRule261), 1}, {261, M(m_bRule261), 5},
    {271, M(m_bRule272), 0}, {272, M(m_bRule272), 5},
    {286, M(m_bRule287), 0}, {287, M(m_bRule287), 5},
    {288, M(m_bPaletteCycle), 1}, {289, M(m_bPaletteCycle), 5},
    {514, M(m_nColorCycleStep), 16}, {515, M(m_nColorCycleStep), 5},
    {524, M(m_bRule525), 1}, {525, M(m_bRule525), 5},
    {554, M(m_bRule555), 1}, {555, M(m_bRule555), 5},
    {616, M(m_bRule637), 1}, {617, M(m_bRule637), 0}, {637, M(m_bRule637), 5},
    {668, M(m_bRule669), 1}, {669, M(m_bRule669), 5},
    {669, M(m_nFullDepth2), 0}, {669, M(m_nFullDepth3), 2}, {670, M(m_nFullDepth3), 5},
    {676, M(m_bRule677), 1}, {694, M(m_bRule695), 1}, {695, M(m_bRule696), 1}, {696, M(m_bRule697), 1},
    {720, M(m_bRule721), 1}, {727, M(m_bRule728), 1}, {732, M(m_bRule733), 1}, {743, M(m_bRule744), 1},
    {748, M(m_bRule749), 1}, {751, M(m_bRule752), 1}, {752, M(m_bRule752), 5},
    {756, M(m_bStoryMapMenu), 0}, {757, M(m_bStoryMapMenu), 5},
    {762, M(m_bRule763A), 1}, {762, M(m_bRule763B), 1}, {763, M(m_bRule763B), 5},
    {767, M(m_bRule768), 1}, {772, M(m_bRule773), 1}, {780, M(m_bRule781), 1}, {781, M(m_bRule782), 1},
    {782, M(m_bRule783), 1}, {792, M(m_bRule793), 1}, {804, M(m_bRule805), 1}, {807, M(m_bRule808), 1},
    {808, M(m_bRule808), 5},
    {817, M(m_bRule818A), 1}, {817, M(m_bRule818B), 1}, {818, M(m_bRule818B), 5},
    {818, M(m_bRule819), 1}, {819, M(m_bRule819), 5},
    {820, M(m_bChooseNewGameSlot), 0}, {821, M(m_bChooseNewGameSlot), 5},
    {821, M(m_bRule822), 1}, {826, M(m_bRule827), 1}, {830, M(m_bRule831), 1}, {831, M(m_bRule831), 5},
    {816, M(m_bRule833), 7}, {817, M(m_bRule833), 1}, {832, M(m_bRule833), 1}, {833, M(m_bRule833), 5},
    {836, M(m_bRule837), 1}, {837, M(m_bRule837), 5},
    {837, M(m_bPauseKey), 1}, {838, M(m_bPauseKey), 5},
    {838, M(m_bRule839), 1}, {840, M(m_bRule841), 1}, {841, M(m_bRule841), 5},
    {844, M(m_bRule845A), 1}, {844, M(m_bRule845B), 1}, {844, M(m_bRule845C), 1}, {844, M(m_bRule845D), 1},
    {655, M(m_bRule845D), 0}, {656, M(m_bRule845D), 1}, {845, M(m_bRule845D), 5},
    {854, M(m_bRule855), 1}, {855, M(m_bRule855), 5},
    {860, M(m_bRule861), 1}, {874, M(m_bRule875), 1}, {875, M(m_bRule875), 5},
    {821, M(m_bRule894), 7}, {822, M(m_bRule894), 1}, {893, M(m_bRule894), 1}, {894, M(m_bRule894), 5},
    {894, M(m_bRule895), 1}, {895, M(m_bRule895), 5},
    {889, M(m_bRule896), 7}, {890, M(m_bRule896), 1}, {895, M(m_bRule896), 1}, {896, M(m_bRule896), 5},
    {896, M(m_bRule897), 1}, {903, M(m_bRule904), 1}, {911, M(m_bRule912), 1}, {912, M(m_bRule913), 1},
    {913, M(m_bRule913), 5},
    {931, M(m_bShowOptionHelp), 0}, {932, M(m_bShowOptionHelp), 5},
    {942, M(m_bReplaySaveDialog), 1}, {943, M(m_bReplaySaveDialog), 5},
    {965, M(m_nTextDecoration), 0}, {966, M(m_nTextDecoration), 5},
    {979, M(m_bRule981), 7}, {980, M(m_bRule981), 1}, {981, M(m_bRule981), 5},
    {985, M(m_bRule986), 1}, {986, M(m_bRule986), 5},
    // Members that no step touches keep the value they had when the file does not store them.
    {988, M(m_nDamageMinPercent), 7}, {990, M(m_nImpactMinAdd), 7}, {879, M(m_bRule880), 7},
    {996, M(m_bRule880), 5},
};
// clang-format on
#undef M

TEST_F(SystemUpgradeTest, RuleSwitchesAndMembersByVersion) {
  for (const FlagCase& c : kFlagCases) {
    SCOPED_TRACE(testing::Message() << c.name << " version " << c.version);
    SystemFile file;
    // Only the member under test gets a value; the others are written as 0. Steps that look at a
    // second member therefore see 0 there, as the palette cycle at 288 does with m_bFullColour.
    file.values[c.name] = 5;
    cSystemData rec;
    // Set before the load, because a load leaves a member alone when neither the file nor a step
    // supplies it. For m_bRule833 this gives 7 at 816, 1 at 817 and 832 where the step runs, and 5
    // at 833 where the file stores it.
    rec.*c.member = 7;
    ASSERT_EQ(rec.LoadFromBytes(sysraw::Write(c.version, file)), 1);
    EXPECT_EQ(rec.*c.member, c.expected);
  }
}

TEST_F(SystemUpgradeTest, ValuesThatDependOnOtherMembers) {
  SystemFile file;
  file.values["m_bFullColour"] = 1;
  file.values["m_cTransGreen"] = 9;
  // With full colour off the same version gives 1, as the table above expects, so the step sets
  // the palette cycle to the opposite of m_bFullColour.
  EXPECT_EQ(Load(288, file).m_bPaletteCycle, 0);
  // Version 186 stores neither the full colour switch nor the three colour bytes, so the 9 set
  // above is not in the file and the step supplies 0, 177, 0.
  cSystemData before187 = Load(186, file);
  EXPECT_EQ(before187.m_cTransRed, 0);
  EXPECT_EQ(before187.m_cTransGreen, 177);
  EXPECT_EQ(before187.m_cTransBlue, 0);
  EXPECT_EQ(Load(187, file).m_cTransGreen, 9);
  // F1/F2 saving follows whether replays were recorded at all.
  file.values["m_bReplayRecord"] = 0;
  // m_bReplayKeySave is first stored at 943, while m_bReplayRecord has been stored since 184. At
  // 942 the step can therefore copy the value just read.
  EXPECT_EQ(Load(942, file).m_bReplayKeySave, 0);
  file.values["m_bReplayRecord"] = 1;
  EXPECT_EQ(Load(942, file).m_bReplayKeySave, 1);
  // The help text of the option screen is the default one for files before it existed.
  file.help = "mine";
  // At 931 Write leaves the help string out, so "mine" is not in the file and the default has to
  // come from the upgrade.
  EXPECT_EQ(Load(931, file).m_strOptionHelp, kDefaultOptionHelp);
  EXPECT_EQ(Load(932, file).m_strOptionHelp, "mine");
}

TEST_F(SystemUpgradeTest, CarriedStatusesGainTheirInsertedFlags) {
  struct Case {
    std::int32_t version;
    std::vector<std::uint8_t> expected;
  };
  std::vector<std::uint8_t> stored;
  // Distinct values from 100 to 124 show where each stored flag ends up and which ones fall off
  // the end; the inserted 0 and 1 cannot be mistaken for them.
  for (int i = 0; i < 25; ++i) stored.push_back(static_cast<std::uint8_t>(100 + i));
  const Case cases[] = {
      // < 168 inserts 1 at 16, < 201 inserts 0 at 14, < 210 inserts 0 at 9.
      {167, {100, 101, 102, 103, 104, 105, 106, 107, 108, 0,   109, 110, 111,
             112, 113, 0,   114, 115, 1,   116, 117, 118, 119, 120, 121}},
      {200, {100, 101, 102, 103, 104, 105, 106, 107, 108, 0,   109, 110, 111,
             112, 113, 0,   114, 115, 116, 117, 118, 119, 120, 121, 122}},
      {209, {100, 101, 102, 103, 104, 105, 106, 107, 108, 0,   109, 110, 111,
             112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123}},
      {210, stored},
  };
  // The insertions run from the oldest step to the newest, and later ones move earlier ones. At
  // 167 the 1 goes in at 16, moves to 17 when the 0 goes in at 14, and to 18 when the other 0 goes
  // in at 9. The list stays 25 long, so 122, 123 and 124 are lost.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    SystemFile file;
    file.carryOver = stored;
    cSystemData rec = Load(c.version, file);
    EXPECT_EQ(std::vector<std::uint8_t>(rec.m_vCarryOver.begin(), rec.m_vCarryOver.end()), c.expected);
  }
  // A shorter list is first made 25 long.
  SystemFile shortFile;
  // Three flags do not reach index 9, where the step for versions below 210 inserts, so the list
  // has to be lengthened before that.
  shortFile.carryOver = {7, 7, 7};
  cSystemData rec = Load(209, shortFile);
  EXPECT_EQ(std::vector<std::uint8_t>(rec.m_vCarryOver.begin(), rec.m_vCarryOver.end()),
            std::vector<std::uint8_t>({7, 7, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// The example of a version-168 file with twelve texts, which every text step touches.
TEST_F(SystemUpgradeTest, SystemTextsOfAVersion168File) {
  SystemFile file;
  for (int i = 0; i < 12; ++i) file.sysText.push_back("t" + std::to_string(i));
  cSystemData rec = Load(168, file);
  // Starts as 39 empty texts, so the slots not filled below, 17 to 21 and 28 to 31, are checked to
  // be empty.
  std::vector<std::string> expected(39);
  for (int i = 0; i < 8; ++i) expected[i] = "t" + std::to_string(i);
  // The two texts inserted at 8 and 9 push the stored ones up by two: t8 is expected at 10 and t11
  // at 13.
  for (int i = 8; i < 12; ++i) expected[i + 2] = "t" + std::to_string(i);
  // The literals hold Shift-JIS bytes. They are split wherever the next character is also a hex
  // digit, such as the c here, because a \x escape takes in all the hex digits that follow it.
  expected[8] =
      "\x8E"
      "c\x82\xE8HP" /* 残りHP */;
  expected[9] =
      "\x8E"
      "c\x82\xE8SP" /* 残りSP */;
  expected[14] = "\x83I\x81[\x83g\x83Z\x81[\x83u\x82n\x82m" /* オートセーブＯＮ */;
  expected[15] =
      "\x83I\x81[\x83g\x83Z\x81[\x83u\x82n\x82"
      "e\x82"
      "e" /* オートセーブＯＦＦ */;
  // 保存先が不明です！一度は「セーブ」して下さい！
  expected[16] =
      "\x95\xDB\x91\xB6\x90\xE6\x82\xAA\x95s\x96\xBE\x82\xC5\x82\xB7\x81I"
      "\x88\xEA\x93x\x82\xCD\x81u\x83Z\x81[\x83u\x81v\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81I";
  // This text is expected twice, here and at 27. The two slots are filled independently, so the
  // repetition is intended.
  expected[22] =
      "\x83}\x83"
      "b\x83v\x82\xD6\x96\xDF\x82\xE9" /* マップへ戻る */;
  expected[23] =
      "\x8E\x9F\x82\xCC\x83\x8A\x83v\x83\x8C\x83"
      "C\x82\xD6" /* 次のリプレイへ */;
  expected[24] =
      "\x91O\x82\xCC\x83\x8A\x83v\x83\x8C\x83"
      "C\x82\xD6" /* 前のリプレイへ */;
  expected[25] =
      "\x83\x8A\x83v\x83\x8C\x83"
      "C\x82\xCC\x91I\x91\xF0\x82\xD6" /* リプレイの選択へ */;
  // Slots 26 and 27 lie beyond the later insertions: three texts go in at 22 and one more at 25,
  // so what once stood at 22 and 23 is found four places further on. The version 755 case below
  // shows the same shift with t22.
  expected[26] =
      "\x83\x8A\x83g\x83\x89\x83"
      "C" /* リトライ */;
  expected[27] =
      "\x83}\x83"
      "b\x83v\x82\xD6\x96\xDF\x82\xE9" /* マップへ戻る */;
  const char* const replayList[7] = {
      "C\x83L\x81[\x81"
      "F\x83\x5C\x81[\x83g\x82\xCC\x90\xD8\x82\xE8\x91\xD6\x82\xA6" /* Cキー：ソートの切り替え */,
      "V\x83L\x81[\x81"
      "F\x83G\x83N\x83X\x83v\x83\x8D\x81[\x83\x89\x81[\x82\xC5\x8AJ\x82\xAD" /* Vキー：エクスプローラーで開く */,
      "A\x83L\x81[\x81"
      "F\x83t\x83@\x83"
      "C\x83\x8B\x8F\xEE\x95\xF1\x82\xCC\x8DX\x90V" /* Aキー：ファイル情報の更新 */,
      "\x8DX\x90V\x93\xFA\x8E\x9E\x8F\x87\x81\xAB\x81i\x90\x84\x8F\xA7\x81j" /* 更新日時順↓（推奨） */,
      "\x8DX\x90V\x93\xFA\x8E\x9E\x8F\x87\x81\xAA" /* 更新日時順↑ */,
      "\x83t\x83@\x83"
      "C\x83\x8B\x96\xBC\x8F\x87\x81\xAB" /* ファイル名順↓ */,
      "\x83t\x83@\x83"
      "C\x83\x8B\x96\xBC\x8F\x87\x81\xAA" /* ファイル名順↑ */};
  // The seven replay list texts take the last slots, 32 to 38, of the 39.
  for (int i = 0; i < 7; ++i) expected[32 + i] = replayList[i];
  EXPECT_EQ(std::vector<std::string>(rec.m_vSysText.begin(), rec.m_vSysText.end()), expected);
}

TEST_F(SystemUpgradeTest, SystemTextsOfLaterVersions) {
  SystemFile file;
  for (int i = 0; i < 39; ++i) file.sysText.push_back("t" + std::to_string(i));
  // Only the replay-list step: "リプレイの選択へ" at 25, then 32..38 set.
  cSystemData at942 = Load(942, file);
  // t24 lies before the insertion point and stays, while t25 to t30 move up by one.
  EXPECT_EQ(at942.m_vSysText[24], "t24");
  EXPECT_EQ(at942.m_vSysText[25],
            "\x83\x8A\x83v\x83\x8C\x83"
            "C\x82\xCC\x91I\x91\xF0\x82\xD6" /* リプレイの選択へ */);
  EXPECT_EQ(at942.m_vSysText[26], "t25");
  EXPECT_EQ(at942.m_vSysText[31], "t30");
  // Slots 32 to 38 are overwritten, not shifted, so t31 to t38 do not survive.
  EXPECT_EQ(at942.m_vSysText[32],
            "C\x83L\x81[\x81"
            "F\x83\x5C\x81[\x83g\x82\xCC\x90\xD8\x82\xE8\x91\xD6\x82\xA6" /* Cキー：ソートの切り替え */);
  EXPECT_EQ(at942.m_vSysText[38],
            "\x83t\x83@\x83"
            "C\x83\x8B\x96\xBC\x8F\x87\x81\xAA" /* ファイル名順↑ */);
  // A list longer than 39 first loses its extra entries.
  file.sysText.push_back("t39");
  // Two steps show here. Three texts go in at 22 to 24, which moves t22 to 25, and the replay list
  // step then inserts at 25 and moves it on to 26.
  cSystemData at755 = Load(755, file);
  ASSERT_EQ(at755.m_vSysText.size(), 39u);
  EXPECT_EQ(at755.m_vSysText[21], "t21");
  EXPECT_EQ(at755.m_vSysText[22],
            "\x83}\x83"
            "b\x83v\x82\xD6\x96\xDF\x82\xE9" /* マップへ戻る */);
  EXPECT_EQ(at755.m_vSysText[23],
            "\x8E\x9F\x82\xCC\x83\x8A\x83v\x83\x8C\x83"
            "C\x82\xD6" /* 次のリプレイへ */);
  EXPECT_EQ(at755.m_vSysText[24],
            "\x91O\x82\xCC\x83\x8A\x83v\x83\x8C\x83"
            "C\x82\xD6" /* 前のリプレイへ */);
  EXPECT_EQ(at755.m_vSysText[26], "t22");
  // No text step applies from 943 on, so even the fortieth text is kept.
  EXPECT_EQ(Load(943, file).m_vSysText.size(), 40u);
}

// Flattens a menu into pairs of enabled state and caption, so that one comparison covers its
// length, order and contents.
std::vector<std::pair<int, std::string>> Entries(const CheckedVector<cCmd>& menu) {
  std::vector<std::pair<int, std::string>> out;
  for (const cCmd& c : menu) out.emplace_back(c.m_bEnabled, c.m_strCaption);
  return out;
}

TEST_F(SystemUpgradeTest, MenusGainTheirInsertedEntries) {
  SystemFile file;
  file.mapMenuCmd = {{1, "a"}, {0, "b"}, {1, "c"}};
  // The enabled states alternate, so an insertion that moved captions without their switches would
  // show up.
  for (int i = 0; i < 7; ++i) file.optionCmd.push_back({i % 2, "o" + std::to_string(i)});
  cSystemData rec = Load(168, file);
  using E = std::vector<std::pair<int, std::string>>;
  // The new entry goes in at 1 and is enabled; b and c move down with their own states.
  EXPECT_EQ(Entries(rec.m_vMapMenuCmd),
            (E{{1, "a"}, {1, "\x83I\x81[\x83g\x83Z\x81[\x83u" /* オートセーブ */}, {0, "b"}, {1, "c"}}));
  // Seven stored entries become ten. One goes in at 1, which puts o4 at 5, and three disabled ones
  // follow at 6 to 8. That leaves room for o5 at 9, and o6 drops off the end.
  EXPECT_EQ(Entries(rec.m_vOptionCmd), (E{{0, "o0"},
                                          {1,
                                           "\x83Q\x81[\x83\x80\x83p\x83"
                                           "b\x83h" /* ゲームパッド */},
                                          {1, "o1"},
                                          {0, "o2"},
                                          {1, "o3"},
                                          {0, "o4"},
                                          {0,
                                           "\x83\x8A\x83v\x83\x8C\x83"
                                           "C\x8E\xA9\x93\xAE\x95\xDB\x91\xB6" /* リプレイ自動保存 */},
                                          {0,
                                           "\x83\x8A\x83v\x83\x8C\x83"
                                           "C\x8D\xC4\x90\xB6\x8F\x87" /* リプレイ再生順 */},
                                          {0,
                                           "\x83\x8A\x83v\x83\x8C\x83"
                                           "C\x82\xCC\x83\x81\x83"
                                           "b\x83Z\x81[\x83W\x8E\xA9\x93\xAE\x90i\x8Ds\x95"
                                           "b\x90\x94" /* リプレイのメッセージ自動進行秒数 */},
                                          {1, "o5"}}));
  // From 952 on the option menu is kept as stored.
  EXPECT_EQ(Entries(Load(952, file).m_vOptionCmd).size(), 7u);
  // A map menu of one entry grows with enabled empty entries first.
  file.mapMenuCmd = {{0, "a"}};
  // The result has four entries, as with the three-entry menu above: the stored one, the inserted
  // one and two blanks.
  EXPECT_EQ(Entries(Load(168, file).m_vMapMenuCmd),
            (E{{0, "a"}, {1, "\x83I\x81[\x83g\x83Z\x81[\x83u" /* オートセーブ */}, {1, ""}, {1, ""}}));
}

// The example of a version-285 file, whose settings list had five entries.
TEST_F(SystemUpgradeTest, SettingsOfAVersion285File) {
  SystemFile file;
  // VSync holds 5 so that the step that limits it has something to change; the other values should
  // arrive as they are.
  file.setting = {{0, 1, "WindowMode", ""},
                  {0, 16, "Bpp", ""},
                  {0, 5, "VSync", ""},
                  {0, 0, "ShowFps", ""},
                  {1, 0, "FreeStage", "x.stg4"}};
  cSystemData rec = Load(285, file);
  std::vector<std::string> names;
  std::vector<int> values;
  for (const cSystemSetting& s : rec.m_vSetting) {
    names.push_back(s.m_strName);
    values.push_back(s.m_nValue);
  }
  EXPECT_EQ(names,
            (std::vector<std::string>{"Direct3D", "WindowMode", "Bpp", "VSync", "D3D_FontCache", "DD_FontCache",
                                      "DD_VideoStretch", "ShowFps", "FreeStage", "English", "Midi_DirectMusic"}));
  // In the order of the names above: VSync went from 5 to 2, while 1, 16 and the two zeros of the
  // stored entries are unchanged. The remaining six values belong to inserted entries.
  EXPECT_EQ(values, (std::vector<int>{1, 1, 16, 2, 0, 1, 0, 0, 0, 0, 1}));
  // FreeStage was stored at 4 and has four new entries before it, so it is found at 8. Its type
  // and text must move along with its name.
  EXPECT_EQ(rec.m_vSetting[8].m_nType, 1);
  EXPECT_EQ(rec.m_vSetting[8].m_strValue, "x.stg4");
  // A VSync below 3 is kept.
  file.setting[2].value = 2;
  // Index 2 in the file is index 3 after the load, because Direct3D is inserted in front.
  EXPECT_EQ(Load(285, file).m_vSetting[3].m_nValue, 2);
  // 672 and 842 overwrite their entries rather than opening the list.
  SystemFile later;
  // Eleven entries is already the full length. Each has its own name and value, so an overwritten
  // entry can be told from a shifted one.
  for (int i = 0; i < 11; ++i) later.setting.push_back({0, i, "s" + std::to_string(i), ""});
  cSystemData at671 = Load(671, later);
  // s8 still at 8 shows that nothing was inserted before it; only 9 and 10 were replaced.
  EXPECT_EQ(at671.m_vSetting[8].m_strName, "s8");
  EXPECT_EQ(at671.m_vSetting[9].m_strName, "English");
  EXPECT_EQ(at671.m_vSetting[10].m_strName, "Midi_DirectMusic");
  // The stored value was 10, so the step replaces the value as well as the name.
  EXPECT_EQ(at671.m_vSetting[10].m_nValue, 1);
  // Both overwriting steps are past at 842, so the last two entries come through as stored.
  cSystemData at842 = Load(842, later);
  EXPECT_EQ(at842.m_vSetting[9].m_strName, "s9");
  EXPECT_EQ(at842.m_vSetting[10].m_strName, "s10");
}

TEST_F(SystemUpgradeTest, PerModeListsAndHeadUpItems) {
  SystemFile file;
  // < 181: the two later ranking kinds start switched off (the list is not in files before 186).
  cSystemData at180 = Load(180, file);
  for (int m = 0; m < 4; ++m) {
    std::vector<std::uint8_t> flags(at180.m_vRanking[m].m_vFlag.begin(), at180.m_vRanking[m].m_vFlag.end());
    // Flags 3 and 4 are cleared in the first three modes, and the fourth mode has all five
    // cleared.
    EXPECT_EQ(flags, m < 3 ? std::vector<std::uint8_t>({1, 1, 1, 0, 0}) : std::vector<std::uint8_t>(5, 0)) << m;
  }
  // At 181 the list is still not in the file, so this 1 is the new record's own default, which the
  // step no longer clears.
  EXPECT_EQ(Load(181, file).m_vRanking[0].m_vFlag[4], 1);
  // < 191: lives are limited except in the fourth mode.
  cSystemData at190 = Load(190, file);
  // Versions before 191 do not store this list, and a new record holds 1 in all four places, so
  // the three zeros come from the step.
  EXPECT_EQ(std::vector<int>(at190.m_vNoLivesLimit.begin(), at190.m_vNoLivesLimit.end()),
            std::vector<int>({0, 0, 0, 1}));
  // < 202: every front-end music flag on; < 501: no per-game value is reset.
  file.frontBgmFlag = {0, 0};
  // Write leaves the flags out below 202, so the two zeros set above play no part here.
  EXPECT_EQ(Load(201, file).m_vFrontBgmFlag, CheckedVector<std::uint8_t>(6, 1));
  EXPECT_EQ(Load(202, file).m_vFrontBgmFlag, CheckedVector<std::uint8_t>(6, 0));  // stored, then made 6 long (< 942)
  // A new record has marks at 11 and 12. Version 500 does not store the list, so the step has to
  // clear them.
  EXPECT_EQ(Load(500, file).m_vResetMark, CheckedVector<std::uint8_t>(25, 0));
  // < 587: the HP and SP gauges show their low state below a third; < 204: numbers over the gauges.
  file.hud = {{1, 1, 4, 0, 0, 0, "a"}, {1, 1, 3, 0, 0, 0, "b"}, {1, 1, 0, 0, 0, 0, "c"}};
  cSystemData at586 = Load(586, file);
  ASSERT_EQ(at586.m_vHudItem.size(), 5u);
  // A mark of 33 in percent means that with a maximum of 100 a value of 33 counts as low and 34
  // does not. Item 3 is not in the file: the list grows from three to five entries and the mark is
  // set on the added one too.
  for (int i : {2, 3}) {
    EXPECT_EQ(at586.m_vHudItem[i].m_nLowMark, 33);
    EXPECT_EQ(at586.m_vHudItem[i].m_bLowPercent, 1);
  }
  EXPECT_EQ(at586.m_vHudItem[0].m_nLowMark, 0);
  // The added entries are blank. The default fifth label would show here if the list had kept the
  // tail of a new record.
  EXPECT_EQ(at586.m_vHudItem[4].m_strLabel, "");
  EXPECT_EQ(at586.m_vHudItem[2].m_bShowNumber, 0);
  // Version 203 does not store showNumber, so the step turns it on; at 586 the stored 0 was kept.
  EXPECT_EQ(Load(203, file).m_vHudItem[2].m_bShowNumber, 1);
  EXPECT_EQ(Load(587, file).m_vHudItem.size(), 3u);
}

TEST_F(SystemUpgradeTest, FrontEndMusicAndSoundSlots) {
  // A load sets music numbers outside the database's list to 0. With the two entries the list
  // starts with, 2 to 6 would all become 0 and the copying below could not be seen.
  GameRecords().recDatabase.m_vBgm.resize(10);
  SystemFile file;
  file.frontBgm = {1, 2, 3, 4, 5, 6};
  file.frontBgmFlag = {9, 8, 7, 6, 5, 4};
  cSystemData at941 = Load(941, file);
  // Below 942 slot 3 is copied into 4 and 5, so the stored 5 and 6 are replaced by 4. The flags
  // follow the same rule.
  EXPECT_EQ(at941.m_vFrontBgm, CheckedVector<std::int32_t>({1, 2, 3, 4, 4, 4}));
  EXPECT_EQ(at941.m_vFrontBgmFlag, CheckedVector<std::uint8_t>({9, 8, 7, 6, 6, 6}));
  EXPECT_EQ(Load(942, file).m_vFrontBgm, CheckedVector<std::int32_t>({1, 2, 3, 4, 5, 6}));
  // The rest against the database as it starts.
  GameRecords().recDatabase.Init();

  for (int i = 0; i < 18; ++i) file.soundFile.push_back("s" + std::to_string(i));
  cSystemData at989 = Load(989, file);
  // One sound is inserted but the list stays 18 long: s7 is doubled into slot 8, s8 to s16 move up
  // by one, and s17 is lost.
  ASSERT_EQ(at989.m_vSoundFile.size(), 18u);
  EXPECT_EQ(at989.m_vSoundFile[7], "s7");
  EXPECT_EQ(at989.m_vSoundFile[8], "s7");
  EXPECT_EQ(at989.m_vSoundFile[9], "s8");
  EXPECT_EQ(at989.m_vSoundFile[17], "s16");
  EXPECT_EQ(Load(990, file).m_vSoundFile[8], "s8");
}

// Between 221 and 259 one more member stood after m_bRule214; it is read and dropped.
TEST_F(SystemUpgradeTest, TheRetiredMemberOf221To259IsSkipped) {
  // The two versions on each side of both ends of the range: the extra member is in the files of
  // 221 and 259 only.
  for (std::int32_t version : {220, 221, 259, 260}) {
    SCOPED_TRACE(version);
    SystemFile file;
    // In those versions it is the last member before the strings, so a load that did not read past
    // it would find 1234 where the number of strings belongs.
    file.values["scratch"] = 1234;
    file.values["m_bRule214"] = 3;
    file.values["m_bRule261"] = 4;
    cSystemData rec;
    // Neither the 9 preset here nor the 4 put in the file may remain: m_bRule261 is not stored at
    // these versions, and the step sets it to 1.
    rec.m_bRule261 = 9;
    ASSERT_EQ(rec.LoadFromBytes(sysraw::Write(version, file)), 1);
    EXPECT_EQ(rec.m_bRule214, 3);
    EXPECT_EQ(rec.m_bRule261, version >= 261 ? 4 : 1);
  }
}

}  // namespace
