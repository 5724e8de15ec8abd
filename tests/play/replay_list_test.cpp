// The replay list as the list scene and playback use it: which files it keeps, its four orders by
// local write time and by name, and playback's step from one listed replay to the next.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../gfx/gfx_fixture.h"
#include "../support/test_world.h"
#include "app/app_state.h"
#include "gamedata/game_records.h"
#include "gamedata/system_data.h"
#include "records/option_data.h"
#include "records/records_state.h"
#include "scene/replay_list.h"

namespace {

namespace fs = std::filesystem;

// Local time is UTC while a test runs, so that the write times below read back as written.
class ReplayListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    m_bHadTz = tz != nullptr;
    if (tz) m_strTz = tz;
    setenv("TZ", "UTC", 1);
    tzset();
    fs::create_directories(dir.Path() / "user_data" / "rpl4");
  }
  void TearDown() override {
    if (m_bHadTz) setenv("TZ", m_strTz.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  // A replay file written at the UTC calendar time given.
  void File(const std::string& name, int year, int mon, int day, int h, int m, int s) {
    const fs::path p = dir.Path() / "user_data" / "rpl4" / name;
    std::ofstream(p, std::ios::binary) << "r";
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = mon - 1;
    tm.tm_mday = day;
    tm.tm_hour = h;
    tm.tm_min = m;
    tm.tm_sec = s;
    const struct timespec times[2] = {{timegm(&tm), 0}, {timegm(&tm), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
  }
  static std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const REPLAYENTRY& e : vecReplayFile) out.push_back(e.strName);
    return out;
  }

  cTestWorld world;
  TempGameDir dir;
  bool m_bHadTz = false;
  std::string m_strTz;
};

TEST_F(ReplayListTest, FourOrdersByLocalWriteTimeAndByName) {
  File("b.rpl4", 2021, 3, 4, 10, 0, 0);
  File("B.rpl4", 2021, 3, 4, 9, 59, 59);  // the same name but for case: the bytes decide
  File("a_CLEAR_.rpl4", 2021, 3, 6, 23, 0, 0);
  File("c.rpl4", 2021, 3, 5, 0, 0, 0);
  File("notes.txt", 2021, 1, 1, 0, 0, 0);
  const struct {
    int order;
    std::vector<std::string> names;
  } kOrders[] = {
      {0, {"B.rpl4", "b.rpl4", "c.rpl4", "a_CLEAR_.rpl4"}},
      {1, {"a_CLEAR_.rpl4", "c.rpl4", "b.rpl4", "B.rpl4"}},
      {2, {"a_CLEAR_.rpl4", "B.rpl4", "b.rpl4", "c.rpl4"}},
      {3, {"c.rpl4", "b.rpl4", "B.rpl4", "a_CLEAR_.rpl4"}},
  };
  for (const auto& o : kOrders) {
    GameRecords().recReplayList.m_nSortOrder = o.order;
    BuildReplayList(GameRecords());
    EXPECT_EQ(Names(), o.names) << "order " << o.order;
  }
  GameRecords().recReplayList.m_nSortOrder = 0;
  BuildReplayList(GameRecords());
  EXPECT_EQ(vecReplayFile[0].strPath, "user_data\\rpl4\\B.rpl4");
  EXPECT_EQ(vecReplayFile[0].nDate, 20210304);
  EXPECT_EQ(vecReplayFile[0].nTime, 95959);
  EXPECT_EQ(vecReplayFile[1].nTime, 100000);
}

TEST_F(ReplayListTest, TheClearedOnlyOptionKeepsTheClearedStagesReplays) {
  File("2020_0101_120000_stage1_CLEAR_.rpl4_996", 2020, 1, 1, 12, 0, 0);
  File("2020_0101_120000_stage1.rpl4_996", 2020, 1, 1, 12, 0, 0);
  File("_CLEAR_x.rpl4", 2020, 1, 1, 12, 0, 0);
  GameRecords().recOption.m_nReplayOrder = 1;
  BuildReplayList(GameRecords());
  EXPECT_EQ(Names(), std::vector<std::string>{"2020_0101_120000_stage1_CLEAR_.rpl4_996"});
  GameRecords().recOption.m_nReplayOrder = 0;
  BuildReplayList(GameRecords());
  EXPECT_EQ(vecReplayFile.size(), 3u);
}

TEST_F(ReplayListTest, PlaybackStepsOverVanishedFilesAndWraps) {
  File("a.rpl4", 2020, 1, 1, 0, 0, 1);
  File("b.rpl4", 2020, 1, 1, 0, 0, 2);
  File("c.rpl4", 2020, 1, 1, 0, 0, 3);
  BuildReplayList(GameRecords());
  fs::remove(dir.Path() / "user_data" / "rpl4" / "b.rpl4");
  std::string path;
  const struct {
    int manual, step, from;
    const char* next;
  } kSteps[] = {
      {0, 0, 0, "user_data\\rpl4\\c.rpl4"},   // the order option's +1, over the missing b
      {1, 1, 2, "user_data\\rpl4\\a.rpl4"},   // past the end to the first
      {1, -1, 0, "user_data\\rpl4\\c.rpl4"},  // below the first to the last
  };
  for (const auto& s : kSteps) {
    GameRecords().recReplayList.m_nLastRow = s.from;
    AdvanceReplay(GameRecords(), s.manual, s.step);
    ASSERT_TRUE(TakePendingReplay(path));
    EXPECT_EQ(path, s.next);
  }
  EXPECT_EQ(GameRecords().recReplayList.m_nLastRow, 2);
  EXPECT_EQ(GameRecords().recReplayList.m_strLastFile, "c.rpl4");
  EXPECT_FALSE(TakePendingReplay(path));  // taken once

  GameRecords().recOption.m_nReplayOrder = 2;  // the same replay again
  AdvanceReplay(GameRecords(), 0, 0);
  EXPECT_FALSE(TakePendingReplay(path));
  GameRecords().recOption.m_nReplayOrder = 0;
  GameRecords().recSystem.m_bReplaySaveDialog = 1;  // no list with file dialogs
  AdvanceReplay(GameRecords(), 1, 1);
  EXPECT_FALSE(TakePendingReplay(path));
  GameRecords().recSystem.m_bReplaySaveDialog = 0;

  for (const char* n : {"a.rpl4", "c.rpl4"}) fs::remove(dir.Path() / "user_data" / "rpl4" / n);
  AdvanceReplay(GameRecords(), 1, 1);
  EXPECT_FALSE(TakePendingReplay(path));
  EXPECT_EQ(bQuit.load(), 1);
  bQuit = 0;
}

}  // namespace
