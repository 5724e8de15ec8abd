// The stored file of a stage's next part: the newest numbered file of the part's name, by the stage's
// name or the one the stage-clear command named.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "../support/raw_bytes.h"
#include "../support/test_world.h"
#include "gamedata/game_records.h"
#include "gamedata/save_data.h"
#include "gamedata/system_data.h"
#include "play/stage/stage_files.h"

namespace {

TEST(StageFilesTest, NextPartFileNames) {
  cTestWorld world;
  TempDir dir;
  const auto previous = std::filesystem::current_path();
  std::filesystem::create_directories(dir.Path() / "data" / "stg4");
  std::filesystem::current_path(dir.Path());
  for (const char* name :
       {"data/stg4/c03-2.stg4_000", "data/stg4/c03-2.stg4_005", "data/stg4/other.stg4_001", "-2.stg4_000", ".stg4_000"})
    RawBytes().I32(996).WriteTo(dir.Path() / name);

  struct Case {
    int multiPart, part;
    const char* stage;
    const char* nextFile;
    int keepName;
    int built;
    const char* out;
  } cases[] = {
      {1, 2, "data\\stg4\\c03.", "", 0, 1, "data\\stg4\\c03-2.stg4_005"},
      {1, 2, "data\\stg4\\c03.", "data\\stg4\\other.", 0, 1, "data\\stg4\\other.stg4_001"},
      {1, 3, "data\\stg4\\c03.", "", 0, 0, ""},
      {1, 3, "data\\stg4\\c03.", "", 1, 0, "data\\stg4\\c03-3.stg4"},
      {0, 2, "data\\stg4\\c03.", "", 1, 0, ""},
      {1, 0, "data\\stg4\\c03.", "", 1, 0, ""},
      // A stage without a name has no parts, whatever lies in the game folder.
      {1, 2, "", "", 1, 0, ""},
      {1, 2, "data\\stg4\\c03.", ".", 1, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stage << " " << c.nextFile << " part " << c.part);
    GameRecords().recSave.m_bSpecialEntry = c.multiPart;
    GameRecords().recSave.m_nNextStage = c.part;
    GameRecords().recSave.m_strStage = c.stage;
    GameRecords().recSave.m_strNextStageFile = c.nextFile;
    std::string out = "previous";
    EXPECT_EQ(BuildStageFileName(GameRecords().recSave, out, c.part, c.keepName), c.built);
    EXPECT_EQ(out, c.out);
  }
  std::filesystem::current_path(previous);
}

// A new game's lives in a mode: unlimited when the mode says so, else its start lives (the System
// record's, any int) with one already taken.
TEST(StageFilesTest, StartingLivesOfAMode) {
  cTestWorld world;
  const struct {
    int unlimited;
    std::int32_t start, startLives, lives;
  } cases[] = {{0, 5, 5, 4}, {1, 5, kUnlimitedLives, kUnlimitedLives}, {0, 0, 0, -1}, {0, INT_MIN, INT_MIN, INT_MIN}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    GameRecords().recSystem.m_vNoLivesLimit.At(2) = c.unlimited;
    GameRecords().recSystem.m_vStartLives.At(2) = c.start;
    SetStartingLives(world.Records(), 2);
    EXPECT_EQ(GameRecords().recSave.m_nStartLives, c.startLives);
    EXPECT_EQ(GameRecords().recSave.m_nLives, c.lives);
  }
}

}  // namespace
