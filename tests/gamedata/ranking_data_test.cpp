// Ranking tables: where a result ranks and how it is inserted, the ranking file byte for byte, old
// and damaged files, file names by play mode, and loads and saves through the game folder.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "app/report.h"
#include "gamedata/ranking_data.h"
#include "save_fixture.h"

namespace {

using saveraw::GameFolder;
using Bytes = std::vector<std::uint8_t>;

struct RawRow {
  std::int32_t used;
  std::string name;
  std::int32_t value;
};

// One ranking as the file holds it: its record block, the row count and each row's block.
void PutRanking(RawBytes& b, std::int32_t descending, const std::vector<RawRow>& rows, int count = kRankingRows) {
  b.I32(1).I32(descending).I32(0).I32(count);
  for (int i = 0; i < count; ++i) {
    const RawRow row = static_cast<std::size_t>(i) < rows.size() ? rows[static_cast<std::size_t>(i)] : RawRow{0, "", 0};
    b.I32(2).I32(row.used).I32(row.value).I32(1).Str(row.name);
  }
}

// A set file; kind k gets rows[k] (none when the list is shorter).
RawBytes RankingFile(std::int32_t version, const std::vector<std::int32_t>& descending,
                     const std::vector<std::vector<RawRow>>& rows = {}) {
  RawBytes b;
  b.I32(version).I32(0).I32(0).I32(static_cast<std::int32_t>(descending.size()));
  for (std::size_t k = 0; k < descending.size(); ++k)
    PutRanking(b, descending[k], k < rows.size() ? rows[k] : std::vector<RawRow>{});
  return b;
}

cRanking RankingOf(int descending, const std::vector<int>& values) {
  cRanking r;
  r.m_bDescending = descending;
  for (std::size_t i = 0; i < values.size(); ++i) {
    r.m_vEntry[i].m_bUsed = 1;
    r.m_vEntry[i].m_strEntryName = "p" + std::to_string(i);
    r.m_vEntry[i].m_nRankValue = values[i];
  }
  return r;
}

std::vector<int> RankValues(const cRanking& r) {
  std::vector<int> v;
  for (const cRankEntry& e : r.m_vEntry) v.push_back(e.m_bUsed ? e.m_nRankValue : -999);
  return v;
}

TEST(RankingTest, WhereAResultRanks) {
  const std::vector<int> full = [] {
    std::vector<int> v;
    for (int i = 0; i < kRankingRows; ++i) v.push_back(200 - 10 * i);  // ... 20, 10
    return v;
  }();
  struct Case {
    int descending;
    std::vector<int> held;
    int value;
    int row;
  } cases[] = {
      {1, {100, 80, 80, 50}, 80, 3},  // a tie goes after the results already there
      {1, {100, 80, 80, 50}, 90, 1},
      {1, {100, 80, 80, 50}, 10, 4},  // the first empty row
      {0, {6000, 7000}, 6000, 1},     // clear time: smaller first
      {0, {6000, 7000}, 5999, 0},
      {1, full, 10, -1},
      {1, full, 11, 19},
      {1, {}, INT_MIN, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " into " << c.held.size() << " rows");
    EXPECT_EQ(RankingOf(c.descending, c.held).FindRank(c.value), c.row);
  }
}

TEST(RankingTest, InsertKeepsTwentyRows) {
  cRanking r = RankingOf(1, {100, 80, 80, 50});
  r.Insert("new", 80);
  EXPECT_EQ(r.m_vEntry.size(), static_cast<std::size_t>(kRankingRows));
  EXPECT_EQ(r.m_vEntry[3].m_strEntryName, "new");
  EXPECT_EQ(r.m_vEntry[4].m_nRankValue, 50);
  r.Insert("", 7);
  EXPECT_EQ(r.m_vEntry[5].m_bUsed, 1);
  EXPECT_EQ(r.m_vEntry[5].m_strEntryName, "");

  std::vector<int> full;
  for (int i = 0; i < kRankingRows; ++i) full.push_back(200 - 10 * i);
  cRanking f = RankingOf(1, full);
  f.Insert("tie", 10);
  EXPECT_EQ(RankValues(f), full) << "a result that does not enter changes nothing";
  f.Insert("late", 11);
  EXPECT_EQ(f.m_vEntry.size(), static_cast<std::size_t>(kRankingRows));
  EXPECT_EQ(f.m_vEntry[19].m_strEntryName, "late");
  EXPECT_EQ(f.m_vEntry[18].m_nRankValue, 20);

  cRanking reset = RankingOf(1, {5});
  reset.m_vEntry.resize(25);
  reset.Reset();
  EXPECT_EQ(reset.m_bDescending, 0);
  EXPECT_EQ(reset.m_vEntry.size(), static_cast<std::size_t>(kRankingRows));
  EXPECT_EQ(reset.m_vEntry[0].m_nRankValue, 5) << "existing rows stay";
}

class RankingFileTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(folder.Path() / "user_data" / "free"); }
  std::filesystem::path Host(const std::string& name) const { return folder.Path() / "user_data" / name; }

  GameFolder folder;
};

TEST_F(RankingFileTest, EmptyAndNamedSetsSaveByteForByte) {
  const RawBytes empty = RankingFile(996, {1, 1, 0, 1, 1});
  ASSERT_EQ(empty.Size(), 2096u);
  cRankingData fresh;
  Bytes saved;
  ASSERT_EQ(fresh.SaveToBytes(saved), 1);
  EXPECT_EQ(saved, empty.Get());

  // A Shift-JIS name ("あ"), a used row with an empty name, negative and extreme values.
  const RawBytes named = RankingFile(996, {1, 1, 0, 1, 0},
                                     {{{1, "\x82\xA0", 500}, {1, "", 400}, {1, "bob", -3}},
                                      {},
                                      {{1, "abc", 6000}, {1, "z", INT_MAX}},
                                      {},
                                      {{0, "left", 9}}});
  cRankingData set;
  ASSERT_EQ(set.LoadFromBytes(named), 1);
  EXPECT_EQ(set.m_vRanking[0].m_vEntry[0].m_strEntryName, "\x82\xA0");
  EXPECT_EQ(set.m_vRanking[0].m_vEntry[2].m_nRankValue, -3);
  EXPECT_EQ(set.m_vRanking[2].m_bDescending, 0);
  EXPECT_EQ(set.m_vRanking[2].m_vEntry[1].m_nRankValue, INT_MAX);
  ASSERT_EQ(set.SaveToBytes(saved), 1);
  EXPECT_EQ(saved, named.Get());
}

TEST_F(RankingFileTest, OldAndShortSetsReadAsFiveKindsOfTwentyRows) {
  struct Case {
    const char* what;
    RawBytes file;
    std::vector<std::int32_t> descending;  // of the five kinds after the load
  } cases[] = {
      // Before the HP and SP kinds: three rankings, kinds 3 and 4 added descending.
      {"version 150", RankingFile(150, {1, 0, 1}, {{{1, "a", 9}}, {}, {{1, "c", 70}, {1, "d", 80}}}), {1, 0, 1, 1, 1}},
      {"version 180, kinds 3 and 4 stored ascending",
       RankingFile(180, {1, 1, 0, 0, 0}, {{{1, "a", 9}}}),
       {1, 1, 0, 1, 1}},
      // Later files as they are, missing kinds as a fresh set has them, extra ones dropped.
      {"version 996, two rankings", RankingFile(996, {0, 0}, {{{1, "a", 9}}}), {0, 0, 0, 1, 1}},
      {"version 996, seven rankings", RankingFile(996, {1, 1, 0, 1, 1, 0, 0}, {{{1, "a", 9}}}), {1, 1, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cRankingData set;
    ASSERT_EQ(set.LoadFromBytes(c.file), 1);
    ASSERT_EQ(set.m_vRanking.size(), static_cast<std::size_t>(kRankingKinds));
    for (int k = 0; k < kRankingKinds; ++k) {
      EXPECT_EQ(set.m_vRanking[k].m_bDescending, c.descending[k]) << k;
      EXPECT_EQ(set.m_vRanking[k].m_vEntry.size(), static_cast<std::size_t>(kRankingRows)) << k;
    }
    EXPECT_EQ(set.m_vRanking[0].m_vEntry[0].m_strEntryName, "a");
    EXPECT_EQ(set.m_vRanking[4].m_vEntry[0].m_bUsed, 0);
  }
  cRankingData old;
  ASSERT_EQ(old.LoadFromBytes(cases[0].file), 1);
  EXPECT_EQ(old.m_vRanking[2].m_vEntry[1].m_nRankValue, 80);

  // Rankings of 3 and of 30 rows come back with 20.
  RawBytes rows;
  rows.I32(996).I32(0).I32(0).I32(2);
  PutRanking(rows, 1, {{1, "x", 5}}, 3);
  PutRanking(rows, 1, {{1, "y", 6}}, 30);
  cRankingData set;
  ASSERT_EQ(set.LoadFromBytes(rows), 1);
  EXPECT_EQ(set.m_vRanking[0].m_vEntry.size(), static_cast<std::size_t>(kRankingRows));
  EXPECT_EQ(set.m_vRanking[1].m_vEntry.size(), static_cast<std::size_t>(kRankingRows));
  EXPECT_EQ(set.m_vRanking[1].m_vEntry[0].m_strEntryName, "y");
}

// A row's used flag and a ranking's order are 1 or 0, as every ranking this program writes has them:
// any other value is damage, and the set is read as empty (LoadRanking, with its report line). The
// value ranked loads whatever it is.
TEST_F(RankingFileTest, FlagsOtherThanOneOrZeroAreDamageAndValuesOfAnyIntLoad) {
  struct Case {
    std::int32_t descending, used, value;
    bool loads;
  };
  const Case cases[] = {
      {1, 1, INT_MIN, true},  {0, 1, INT_MAX, true},           {2, 1, 5, false}, {-1, 0, 0, false}, {1, 2, 5, false},
      {1, INT_MIN, 5, false}, {INT_MAX, 1, 0x40000000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.descending << " " << c.used << " " << c.value);
    cRankingData set;
    RecordStatus status = RecordStatus::Ok;
    EXPECT_EQ(set.LoadFromBytes(RankingFile(996, {1, 1, c.descending, 1, 1}, {{}, {}, {{c.used, "a", c.value}}}),
                                &status),
              c.loads ? 1 : 0);
    EXPECT_EQ(status, c.loads ? RecordStatus::Ok : RecordStatus::Damaged);
    if (c.loads) {
      EXPECT_EQ(set.m_vRanking[2].m_vEntry[0].m_nRankValue, c.value);
    }
  }
}

TEST_F(RankingFileTest, FileNamesByPlayMode) {
  struct Case {
    int mode;
    const char* stage;
    int variation;
    const char* name;  // empty: no ranking file
  } cases[] = {
      {0, "stage01.", 1, "user_data\\story\\stage01_c005_3.rkg"},
      {0, "stage01.", 0, "user_data\\story\\stage01.rkg"},
      {1, "stage01.", 1, "user_data\\challenge\\stage01.rkg"},  // the variation names story files only
      {2, "data\\stg4\\free\\stage01.", 0, "user_data\\free\\stage01.rkg"},
      {0, "data\\stg4\\w.", 1, "user_data\\story\\w_c005_3.rkg"},
      {2, "data/stg4/x.", 0, "user_data\\free\\x.rkg"},
      {2, "..\\", 0, "user_data\\free\\rkg"},  // never out of the mode's folder
      {3, "stage01.", 0, ""},
      {-1, "stage01.", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.stage);
    std::string out = "previous";
    EXPECT_EQ(MakeRankingFileName(out, c.mode, c.stage, c.variation, 5, 3), c.name[0] != 0);
    EXPECT_EQ(out, c.name);
  }
}

TEST_F(RankingFileTest, LoadsAndSavesThroughTheGameFolder) {
  ReportOpen((folder.Path() / "report.txt").string().c_str());
  std::vector<std::string> lines;
  SetReportHook([&](const std::string& line) { lines.push_back(line); });

  cRankingData set;
  set.m_vRanking[0].Insert("me", 120);
  ASSERT_EQ(SaveRanking(set, 0, "stage01.", 1, 5, 3), 1);
  EXPECT_EQ(RawBytes::ReadFile(Host("story/stage01_c005_3.rkg")).size(), 2096u + 3);

  cRankingData read;
  ASSERT_EQ(LoadRanking(read, 0, "stage01.", 1, 5, 3), 1);
  EXPECT_EQ(read.m_vRanking[0].m_vEntry[0].m_strEntryName, "me");

  // Replay mode keeps no file; a missing file is a stage without results: both empty, no report.
  EXPECT_EQ(LoadRanking(read, 3, "stage01.", 1, 5, 3), 0);
  EXPECT_EQ(read.m_vRanking[0].m_vEntry[0].m_bUsed, 0);
  EXPECT_EQ(SaveRanking(set, 3, "stage01.", 1, 5, 3), 0);
  read = set;
  EXPECT_EQ(LoadRanking(read, 1, "stage02.", 0, 0, 0), 0);
  EXPECT_EQ(read.m_vRanking[0].m_vEntry[0].m_bUsed, 0);
  EXPECT_TRUE(lines.empty());

  // Short or too new: an empty set and a report line naming the file.
  const Bytes whole = RawBytes::ReadFile(Host("story/stage01_c005_3.rkg"));
  RawBytes::WriteFile(Host("challenge/short.rkg"), Bytes(whole.begin(), whole.end() - 1));
  RankingFile(997, {1, 1, 0, 1, 1}).WriteTo(Host("free/new.rkg"));
  for (auto [mode, stage] : {std::pair{1, "short."}, {2, "new."}}) {
    read = set;
    lines.clear();
    EXPECT_EQ(LoadRanking(read, mode, stage, 0, 0, 0), 0);
    ASSERT_EQ(read.m_vRanking.size(), static_cast<std::size_t>(kRankingKinds));
    EXPECT_EQ(read.m_vRanking[0].m_vEntry[0].m_bUsed, 0);
    EXPECT_EQ(read.m_vRanking[2].m_bDescending, 0);
    ASSERT_EQ(lines.size(), 1u) << stage;
    EXPECT_NE(lines[0].find(std::string(stage) + "rkg"), std::string::npos) << lines[0];
  }

  // The too-new file again, and a result registered on it: the file stays as the newer version left
  // it, the run reads back what it registered, and the report named the file once, as above.
  lines.clear();
  const Bytes newer = RawBytes::ReadFile(Host("free/new.rkg"));
  EXPECT_EQ(LoadRanking(read, 2, "new.", 0, 0, 0), 0);
  read.m_vRanking[0].Insert("me", 7);
  EXPECT_EQ(SaveRanking(read, 2, "new.", 0, 0, 0), 1);
  EXPECT_EQ(RawBytes::ReadFile(Host("free/new.rkg")), newer);
  cRankingData again;
  EXPECT_EQ(LoadRanking(again, 2, "new.", 0, 0, 0), 1);
  EXPECT_EQ(again.m_vRanking[0].m_vEntry[0].m_strEntryName, "me");
  EXPECT_TRUE(lines.empty());

  // A file that cannot be replaced keeps its bytes, and the report says so.
  const auto target = Host("story/stage01_c005_3.rkg");
  std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  lines.clear();
  set.m_vRanking[1].Insert("other", 3);
  EXPECT_EQ(SaveRanking(set, 0, "stage01.", 1, 5, 3), 0);
  EXPECT_EQ(RawBytes::ReadFile(target), whole);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("stage01_c005_3.rkg"), std::string::npos);

  // After a fatal error nothing is written, and nothing more reported.
  std::filesystem::permissions(target, std::filesystem::perms::owner_all);
  lines.clear();
  bQuit = 1;
  EXPECT_EQ(SaveRanking(set, 0, "stage01.", 1, 5, 3), 0);
  bQuit = 0;
  EXPECT_EQ(RawBytes::ReadFile(target), whole);
  EXPECT_TRUE(lines.empty());
  SetReportHook({});
}

}  // namespace
