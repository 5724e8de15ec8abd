// Option.dat and the two list files: default bytes, old-version fix-ups, the value tables.
#include "records/option_data.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>

#include "../support/raw_bytes.h"
#include "../support/test_world.h"
#include "app/app_state.h"
#include "app/report.h"
#include "records/data_path.h"
#include "records/records_state.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint64_t Inode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_ino) : 0;
}

class OptionDataTest : public ::testing::Test {
 protected:
  cTestWorld world;
  TempDir dir;
};

TEST_F(OptionDataTest, DefaultOptionFileHasItsExactBytes) {
  cOptionData rec;
  std::string path = dir / "Option.dat";
  ASSERT_EQ(rec.SaveToHostFile(path), 1);
  Bytes expected =
      RawBytes().I32(996).I32(8).I32(1).I32(0).I32(7).I32(7).I32(0).I32(0).I32(0).I32(21).I32(1).Str("aaa");
  ASSERT_EQ(expected.size(), 52u);
  EXPECT_EQ(RawBytes::ReadFile(path), expected);
}

// The state resets make fresh records before start-up sets the program's version: members that
// came in later versions are cleared all the same, not left as whatever the memory held.
TEST_F(OptionDataTest, ARecordMadeBeforeTheVersionIsSetHasEveryMemberCleared) {
  nDataVersion = 0;
  alignas(cOptionData) unsigned char raw[sizeof(cOptionData)];
  std::memset(raw, 0xA5, sizeof raw);
  cOptionData* rec = new (raw) cOptionData();
  EXPECT_EQ(std::vector<int>({rec->m_nGamepad, rec->m_nBlendTable, rec->m_nBgmLevel, rec->m_nSeLevel,
                              rec->m_nRankingMode, rec->m_nReplayAutoSave, rec->m_nReplayOrder, rec->m_nMsgAutoSec}),
            std::vector<int>({1, 0, 7, 7, 0, 0, 0, 21}));
  rec->~cOptionData();
}

TEST_F(OptionDataTest, MissingFileLeavesTheDefaults) {
  cOptionData rec;
  EXPECT_EQ(rec.LoadFromHostFile(dir / "Option.dat"), 0);
  EXPECT_EQ(std::vector<int>({rec.m_nGamepad, rec.m_nBlendTable, rec.m_nBgmLevel, rec.m_nSeLevel, rec.m_nRankingMode,
                              rec.m_nReplayAutoSave, rec.m_nReplayOrder, rec.m_nMsgAutoSec}),
            std::vector<int>({1, 0, 7, 7, 0, 0, 0, 21}));
  EXPECT_EQ(rec.m_strRankingName, "aaa");
}

// An option file as an older version wrote it: the members that version stored, then the name.
Bytes OldOptionFile(std::int32_t version, int bgm, int se, int blend = 3) {
  RawBytes b;
  b.I32(version);
  int members = 4 + (version >= 952) + 2 * (version >= 932) + (version >= 934);
  b.I32(members);
  if (version >= 952) b.I32(0);  // gamepad
  b.I32(blend).I32(bgm).I32(se).I32(1);
  if (version >= 932) b.I32(2).I32(1);
  if (version >= 934) b.I32(4);
  b.I32(1).Str("bob");
  return b;
}

TEST_F(OptionDataTest, OlderFilesGetTheirFixups) {
  struct Case {
    std::int32_t version;
    int bgm, se;
    int wantGamepad, wantBgm, wantSe, wantAutoSave, wantOrder, wantMsg;
  };
  const Case cases[] = {
      {996, 3, 8, 0, 3, 8, 2, 1, 4},         // current: nothing changes
      {986, 3, 8, 0, 3, 8, 2, 1, 4},         // the level fix-up is for files before 986
      {985, 3, 8, 0, 7, 9, 2, 1, 4},         // music on becomes full, sound 4+ moves up one
      {985, 0, 10, 0, 0, 10, 2, 1, 4},       // music off stays off, sound stops at 10
      {985, 5, 3, 0, 7, 3, 2, 1, 4},         // sound below 4 stays
      {985, 1, INT_MAX, 0, 7, 10, 2, 1, 4},  // any stored level, however large
      {985, INT_MIN, 3, 0, 7, 3, 2, 1, 4},   // any music level but 0 is on
      {933, 1, 4, 1, 7, 5, 2, 1, 21},        // no message progress stored: off
      {931, 1, 4, 1, 7, 5, 0, 2, 21},        // no replay options stored
      {951, 1, 4, 1, 7, 5, 2, 1, 4},         // no gamepad stored: keeps its default 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << c.version << " bgm " << c.bgm << " se " << c.se);
    cOptionData rec;
    ASSERT_EQ(rec.LoadFromBytes(OldOptionFile(c.version, c.bgm, c.se)), 1);
    EXPECT_EQ(rec.m_nGamepad, c.wantGamepad);
    EXPECT_EQ(rec.m_nBlendTable, 3);
    EXPECT_EQ(rec.m_nBgmLevel, c.wantBgm);
    EXPECT_EQ(rec.m_nSeLevel, c.wantSe);
    EXPECT_EQ(rec.m_nRankingMode, 1);
    EXPECT_EQ(rec.m_nReplayAutoSave, c.wantAutoSave);
    EXPECT_EQ(rec.m_nReplayOrder, c.wantOrder);
    EXPECT_EQ(rec.m_nMsgAutoSec, c.wantMsg);
    EXPECT_EQ(rec.m_strRankingName, "bob");
  }
}

// Each option holds one of the choices the option screen offers; any other value was never written by
// it, and the file is damaged: the record keeps what it held (the defaults at start-up). The message
// auto-advance is the exception: the screen shows any value above its last choice as "OFF".
TEST_F(OptionDataTest, AnOptionOutsideItsChoicesIsDamage) {
  struct Case {
    int member;  // 0 gamepad ... 7 message progress, in file order
    std::int32_t value;
    bool loads;
  };
  const Case cases[] = {
      {0, 1, true},  {0, 2, false},       {0, -1, false},      {1, 23, true},  {1, 24, false}, {2, 7, true},
      {2, 8, false}, {3, 10, true},       {3, 11, false},      {3, -1, false}, {4, 3, true},   {4, 4, false},
      {5, 2, true},  {5, INT_MAX, false}, {5, INT_MIN, false}, {6, 2, true},   {6, 3, false},  {7, 21, true},
      {7, 22, true}, {7, INT_MAX, true},  {7, -1, false},
  };
  const cOptionData defaults;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "member " << c.member << " = " << c.value);
    std::int32_t v[8] = {0, 3, 5, 5, 1, 1, 1, 4};
    v[c.member] = c.value;
    RawBytes b;
    b.I32(996).I32(8);
    for (std::int32_t x : v) b.I32(x);
    b.I32(1).Str("bob");
    cOptionData rec;
    RecordStatus status = RecordStatus::Ok;
    EXPECT_EQ(rec.LoadFromBytes(b, &status), c.loads ? 1 : 0);
    const std::vector<int> loaded = {rec.m_nGamepad,     rec.m_nBlendTable,     rec.m_nBgmLevel,    rec.m_nSeLevel,
                                     rec.m_nRankingMode, rec.m_nReplayAutoSave, rec.m_nReplayOrder, rec.m_nMsgAutoSec};
    if (c.loads) {
      EXPECT_EQ(loaded, std::vector<int>(v, v + 8));
    } else {
      EXPECT_EQ(status, RecordStatus::Damaged);
      EXPECT_EQ(loaded, std::vector<int>({1, 0, 7, 7, 0, 0, 0, 21}));
      EXPECT_EQ(rec.m_strRankingName, "aaa");
    }
  }
  // Files older than 986 counted the volumes on other scales, which their fix-up converts; a negative
  // sound level is on no scale.
  cOptionData old;
  RecordStatus status = RecordStatus::Ok;
  EXPECT_EQ(old.LoadFromBytes(OldOptionFile(985, -3, -1), &status), 0);
  EXPECT_EQ(status, RecordStatus::Damaged);
  EXPECT_EQ(old.m_nSeLevel, defaults.m_nSeLevel);
}

TEST_F(OptionDataTest, ListFilesHaveTheirLayout) {
  cReplayListData replay;
  replay.m_nLastRow = 5;
  replay.m_nSortOrder = 3;
  replay.m_strLastFile = "x.rpl4_996";
  ASSERT_EQ(replay.SaveToHostFile(dir / "Replay.dat"), 1);
  EXPECT_EQ(RawBytes::ReadFile(dir / "Replay.dat"),
            Bytes(RawBytes().I32(996).I32(2).I32(5).I32(3).I32(1).Str("x.rpl4_996")));

  cFreeListData free;
  ASSERT_EQ(free.LoadFromBytes(RawBytes().I32(996).I32(2).I32(9).I32(4).I32(1).Str("a.stg4")), 1);
  EXPECT_EQ(free.m_nLastRow, 9);
  EXPECT_EQ(free.m_nUnused, 4);
  EXPECT_EQ(free.m_strLastFile, "a.stg4");
}

// The replay list's button turns its order through four sorts: any other order was never written, and
// the file is damaged. The rows of both lists load whatever they hold (each list keeps a row only when
// it lies on the list), as does the free list's unused word.
TEST_F(OptionDataTest, AReplayOrderOutsideItsFourSortsIsDamageAndRowsOfAnyIntLoad) {
  struct Case {
    std::int32_t row, order;
    bool loads;
  };
  const Case cases[] = {{INT_MIN, 0, true}, {INT_MAX, 3, true}, {-1, 4, false}, {0, -1, false}, {2, INT_MIN, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << ", order " << c.order);
    cReplayListData replay;
    RecordStatus status = RecordStatus::Ok;
    EXPECT_EQ(replay.LoadFromBytes(RawBytes().I32(996).I32(2).I32(c.row).I32(c.order).I32(1).Str("x"), &status),
              c.loads ? 1 : 0);
    EXPECT_EQ(status, c.loads ? RecordStatus::Ok : RecordStatus::Damaged);
    EXPECT_EQ(replay.m_nLastRow, c.loads ? c.row : 0);
    cFreeListData free;
    EXPECT_EQ(free.LoadFromBytes(RawBytes().I32(996).I32(2).I32(c.row).I32(c.order).I32(1).Str("x")), 1);
    EXPECT_EQ(free.m_nLastRow, c.row);
    EXPECT_EQ(free.m_nUnused, c.order);
  }
}

// At the close a list file is written back, except one a newer version wrote: that stays as it
// is, the list is held for the run, and the report says so. A damaged one is reported when it is
// read and replaced when the list is written.
TEST_F(OptionDataTest, ListFilesOfNewerVersionsAreKeptAndDamagedOnesReportedAndReplaced) {
  const std::string report = dir / "Report_Game.txt", path = dir / "Free.dat";
  ASSERT_EQ(ReportOpen(report.c_str()), 1);
  const Bytes tooNew = RawBytes().I32(997).I32(2).I32(9).I32(4).I32(1).Str("a.stg4");
  const Bytes damaged = RawBytes().I32(996).I32(2).I32(9);
  const Bytes defaults = RawBytes().I32(996).I32(2).I32(0).I32(0).I32(1).Str("");
  struct Case {
    const char* what;
    Bytes bytes;
    int saved;
    Bytes after;
    std::string line;
  };
  const Case cases[] = {
      {"too new", tooNew, 1, tooNew,
       path + ": written by a newer version; this version leaves it as it is "
              "and keeps its changes until the run ends\r\n"},
      {"damaged", damaged, 1, defaults, path + ": damaged; the defaults take its place\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ForgetHeldSaves();
    RawBytes::WriteFile(report, {});
    RawBytes::WriteFile(path, c.bytes);
    cFreeListData list;
    EXPECT_EQ(list.LoadListFile(path), 0);
    EXPECT_EQ(list.SaveListFile(path), c.saved);
    EXPECT_EQ(RawBytes::ReadFile(path), c.after);
    const Bytes line = RawBytes::ReadFile(report);
    EXPECT_EQ(std::string(line.begin(), line.end()), c.line);
  }
  ReportOpen("");
}

// The close writes a list back only when its bytes differ from the file's: an unchanged list keeps
// its file (the same inode, nothing renamed over it); a changed, shorter, longer or missing one is
// written.
TEST_F(OptionDataTest, AListIsWrittenBackOnlyWhenTheFileDiffers) {
  const std::string path = dir / "Replay.dat";
  const Bytes same = RawBytes().I32(996).I32(2).I32(5).I32(3).I32(1).Str("x.rpl4_996");
  const Bytes longer = RawBytes().I32(996).I32(2).I32(5).I32(3).I32(1).Str("x.rpl4_996").I32(0);
  const Bytes otherRow = RawBytes().I32(996).I32(2).I32(6).I32(3).I32(1).Str("x.rpl4_996");
  struct Case {
    const char* what;
    std::optional<Bytes> before;
    bool kept;
  };
  const Case cases[] = {
      {"unchanged", same, true},
      {"changed", otherRow, false},
      {"shorter on disk", Bytes(same.begin(), same.end() - 4), false},
      {"longer on disk", longer, false},
      {"missing", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(path);
    if (c.before) RawBytes::WriteFile(path, *c.before);
    const std::uint64_t was = c.before ? Inode(path) : 0;
    cReplayListData list;
    list.m_nLastRow = 5;
    list.m_nSortOrder = 3;
    list.m_strLastFile = "x.rpl4_996";
    EXPECT_EQ(list.SaveListFile(path), 1);
    EXPECT_EQ(RawBytes::ReadFile(path), same);
    EXPECT_EQ(Inode(path) == was, c.kept);
  }
}

TEST_F(OptionDataTest, TheOptionRecordUsesItsGamePath) {
  auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  std::filesystem::create_directory("user_data");
  cOptionData option;
  option.m_nSeLevel = 3;
  EXPECT_EQ(option.SaveToFile(DataPath[DP_OPTION]), 1);
  option.m_nSeLevel = 7;
  EXPECT_EQ(option.LoadFromFile(DataPath[DP_OPTION]), 1);
  EXPECT_EQ(option.m_nSeLevel, 3);
  EXPECT_TRUE(std::filesystem::exists("user_data/Option.dat"));
  std::filesystem::current_path(previous);
}

TEST_F(OptionDataTest, ValueTables) {
  EXPECT_EQ(MsgAutoSecLabels[0], "0.0");
  EXPECT_EQ(MsgAutoSecLabels[20], "10.0");
  EXPECT_EQ(MsgAutoSecLabels[21], "OFF");
  EXPECT_EQ(MsgAutoSecLabels[22], "");
}

}  // namespace
