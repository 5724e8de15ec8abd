// The progress after a stage by game type: the scene chosen, the next part, the story's cleared
// flags and scores, the challenge file, a slot save, and what is carried over.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/game_mode.h"
#include "flow_fixture.h"
#include "gamedata/game_records.h"
#include "platform/file_io.h"
#include "play/objects/player.h"
#include "play/world/stage_world.h"
#include "scene/menu_cursor.h"
#include "stage_scene_fixture.h"

namespace {

using CALL = cLoggingStageScene::CALL;

class StageProgressTest : public StageSceneTest {
 protected:
  void SetUp() override {
    StageSceneTest::SetUp();
    SetLocalTimeSource([] {
      SYSTEMTIME t;
      t.wYear = 2026;
      t.wMonth = 12;
      t.wDay = 15;
      return t;
    });
    GameRecords().recSystem.m_nStageCount = 5;
    GameRecords().recSave.Reset(5);
    WriteStage("s1.stg4");
    // The numbered files of part 2 of c03: the newest is taken.
    WriteStage("c03-2.stg4_000");
    WriteStage("c03-2.stg4_005");
    for (const char* d : {"story", "challenge", "free"}) std::filesystem::create_directories(folder / "user_data" / d);
    bDirectStart = 0;
  }
  void TearDown() override {
    SetLocalTimeSource({});
    StageSceneTest::TearDown();
  }
  // The stage part 1 of c03, whose clear command asked for part 2.
  static void PlayingPartsOfC03() {
    GameRecords().recSave.SetStage("data\\stg4\\c03-1.stg4", 0, 0, 0);
    GameRecords().recSave.m_nStageCounter = 1;
    GameRecords().recSave.m_nNextStage = 2;
  }
  // The record as it is now, written as a file of its own.
  std::string BytesOf(const cSaveData& save) {
    cSaveData copy = save;
    const std::filesystem::path p = folder / "expected.dat";
    EXPECT_EQ(copy.SaveToHostFile(p.string()), 1);
    return ReadBytes(p);
  }
};

TEST_F(StageProgressTest, StoryMarksTheClearAndGoesByTheClearAction) {
  SceneMgr.nGameType = GAMETYPE_NEWGAME;
  const struct {
    int action, scene, lap;
  } cases[] = {{0, SCENE_WORLDMAP, 0}, {1, SCENE_WORLDMAP, 1}, {2, SCENE_TITLE, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "action " << c.action);
    GameRecords().recSave.Reset(5);
    GameRecords().recSave.SetStage("data\\stg4\\s1.stg4", 1, 4, 2);
    GameRecords().recSave.m_nSelectStage = 3;
    GameRecords().recSave.m_nStageCounter = 1;
    GameRecords().recSave.m_nResult1 = 700;
    GameRecords().recSave.m_nMapEntryValue = c.action;
    MenuCursor.m_lpPos->nY = 5;
    cLoggingStageScene scene{world.Records()};
    EXPECT_EQ(scene.UpdateProgress(), c.scene);
    EXPECT_EQ(GameRecords().recSave.m_nLap, c.lap);
    // A new lap starts with no stage cleared.
    EXPECT_EQ(GameRecords().recSave.m_vStageClear.At(3), c.lap ? 0 : 1);
    EXPECT_EQ(GameRecords().recSave.GetStageScore("data\\stg4\\s1_c004_2."), 700);
    EXPECT_EQ(GameRecords().recSave.m_nStageCounter, 1);
    EXPECT_EQ(MenuCursor.m_lpPos->nY, c.action == 2 ? 0 : 5);
  }
}

// A stage number outside the cleared flags marks nothing and says so; the scene is chosen as ever.
TEST_F(StageProgressTest, AStoryStageOutsideItsFlagsIsReported) {
  SceneMgr.nGameType = GAMETYPE_CONTINUE;
  GameRecords().recSave.SetStage("data\\stg4\\s1.stg4", 0, 0, 0);
  GameRecords().recSave.m_nSelectStage = 5000;
  cReportCapture report;
  cLoggingStageScene scene{world.Records()};
  EXPECT_EQ(scene.UpdateProgress(), SCENE_WORLDMAP);
  EXPECT_EQ(report.vLines.size(), 1u);
}

// The next part of a story stage loads its newest numbered file, empties the replays and saves the
// slot when the clear command asked for it and the progress saves by itself.
TEST_F(StageProgressTest, AStoryStagesNextPartLoadsAndSavesTheSlot) {
  SceneMgr.nGameType = GAMETYPE_NEWGAME;
  PlayingPartsOfC03();
  GameRecords().recSave.m_nSlot = 4;
  GameRecords().recSave.m_nSlotMode = 1;
  GameRecords().recSave.m_nSelectStage = 2;
  GameRecords().recReplay.m_bClear = 1;
  cLoggingStageScene scene{world.Records()};
  scene.m_bSaveOnClear = 1;
  EXPECT_EQ(scene.UpdateProgress(), SCENE_PLAY);
  EXPECT_EQ(GameRecords().recStageFile.m_strName, "c03-2.stg4_005");
  EXPECT_EQ(GameRecords().recSave.m_nStageCounter, 2);
  EXPECT_EQ(GameRecords().recReplay.m_bClear, 0);
  EXPECT_EQ(ReadBytes(folder / "user_data" / "story" / "Story05.dat"), BytesOf(GameRecords().recSave));
  EXPECT_EQ(GameRecords().recSave.m_vStageClear.At(2), 0) << "a part is not a clear";

  // Without the request no slot is written.
  std::filesystem::remove(folder / "user_data" / "story" / "Story05.dat");
  PlayingPartsOfC03();
  scene.m_bSaveOnClear = 0;
  EXPECT_EQ(scene.UpdateProgress(), SCENE_PLAY);
  EXPECT_FALSE(std::filesystem::exists(folder / "user_data" / "story" / "Story05.dat"));
}

// A challenge clear marks its stage, keeps the best total (the challenge total grows by the
// difference), opens the next stage up to the last, and writes the challenge file.
TEST_F(StageProgressTest, AChallengeClearWritesTheChallengeFile) {
  SceneMgr.nGameType = GAMETYPE_CHALLENGE;
  const struct {
    int stage, open, best, total, result;
    int openAfter, bestAfter, totalAfter;
  } cases[] = {
      {2, 2, 300, 1000, 700, 3, 700, 1400},
      {2, 4, 900, 1000, 700, 4, 900, 1000},
      {5, 5, 0, 0, 50, 5, 50, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "stage " << c.stage << " result " << c.result);
    GameRecords().recSave.Reset(5);
    GameRecords().recSave.SetStage("data\\stg4\\s1.stg4", 0, 0, 0);
    GameRecords().recSave.m_nSelectStage = c.stage;
    GameRecords().recSave.m_nSelectIndex = c.open;
    GameRecords().recSave.m_vStagePair.At(c.stage - 1).m_nValue2 = c.best;
    GameRecords().recSave.m_nTotalScore = c.total;
    GameRecords().recSave.m_nResult1 = c.result;
    cLoggingStageScene scene{world.Records()};
    EXPECT_EQ(scene.UpdateProgress(), SCENE_STAGESELECT);
    const cSaveIntPair& entry = GameRecords().recSave.m_vStagePair.At(c.stage - 1);
    EXPECT_EQ(entry.m_nValue1, 1);
    EXPECT_EQ(entry.m_nValue2, c.bestAfter);
    EXPECT_EQ(GameRecords().recSave.m_nTotalScore, c.totalAfter);
    EXPECT_EQ(GameRecords().recSave.m_nSelectIndex, c.openAfter);
    EXPECT_EQ(ReadBytes(folder / "user_data" / "challenge" / "Challenge.dat"), BytesOf(GameRecords().recSave));
  }
}

// A challenge file that cannot be replaced keeps its bytes, says so, and the stage select follows.
TEST_F(StageProgressTest, AFailedChallengeWriteKeepsTheOldFile) {
  SceneMgr.nGameType = GAMETYPE_CHALLENGE;
  const std::filesystem::path file = folder / "user_data" / "challenge" / "Challenge.dat";
  {
    std::ofstream old(file, std::ios::binary);
    old << "old";
  }
  GameRecords().recSave.m_nSelectStage = 1;
  cReportCapture report;
  plat::SetWriteFaultForTest(plat::WriteFault::Rename);
  cLoggingStageScene scene{world.Records()};
  const int next = scene.UpdateProgress();
  plat::SetWriteFaultForTest(plat::WriteFault::None);
  EXPECT_EQ(next, SCENE_STAGESELECT);
  EXPECT_EQ(ReadBytes(file), "old");
  ASSERT_EQ(report.vLines.size(), 1u);
  EXPECT_NE(report.vLines[0].find("Challenge.dat"), std::string::npos) << report.vLines[0];
}

TEST_F(StageProgressTest, FreePlayReplaysAndOtherTypes) {
  const struct {
    const char* name;
    int gameType, parts, direct;
    int scene, counter;
    std::vector<CALL> nextReplay;
    std::string loaded;
  } cases[] = {
      {"free: the same file again", 3, 0, 0, SCENE_PLAY, 1, {}, ""},
      {"free in parts: the next part", 3, 1, 0, SCENE_PLAY, 2, {}, "c03-2.stg4_005"},
      {"free in parts, named at start: the same file", 3, 1, 1, SCENE_PLAY, 1, {}, ""},
      {"replay: the next of the list", 4, 0, 0, SCENE_PLAY, 1, {{0, 0}}, ""},
      {"another type", 5, 0, 0, SCENE_STAGESELECT, 1, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SceneMgr.nGameType = c.gameType;
    bDirectStart = c.direct;
    GameRecords().recStageFile.m_strName.clear();
    PlayingPartsOfC03();
    if (!c.parts) GameRecords().recSave.m_bSpecialEntry = 0;
    GameRecords().recSave.m_bNextStartPos = 1;
    GameRecords().recSave.m_nNextStartX = 9;
    cLoggingStageScene scene{world.Records()};
    EXPECT_EQ(scene.UpdateProgress(), c.scene);
    EXPECT_EQ(GameRecords().recSave.m_nStageCounter, c.counter);
    EXPECT_EQ(scene.vNextReplay, c.nextReplay);
    EXPECT_EQ(GameRecords().recStageFile.m_strName, c.loaded);
    if (c.gameType == GAMETYPE_FREE && (!c.parts || c.direct)) {
      EXPECT_EQ(GameRecords().recSave.m_bNextStartPos, 0) << "the restart point is cleared";
      EXPECT_EQ(GameRecords().recSave.m_nNextStartX, 0);
    }
  }
  // The last part of a free stage in parts goes to the title.
  SceneMgr.nGameType = GAMETYPE_FREE;
  bDirectStart = 0;
  PlayingPartsOfC03();
  GameRecords().recSave.m_nNextStage = 3;
  cLoggingStageScene scene{world.Records()};
  EXPECT_EQ(scene.UpdateProgress(), SCENE_TITLE);
  EXPECT_EQ(GameRecords().recSave.m_nStageCounter, 1);
}

// The stage that hands statuses over stores the player's HP and SP for the next stage.
TEST_F(StageProgressTest, HandingStatusesOverStoresThePlayers) {
  SceneMgr.nGameType = GAMETYPE_FREE;
  GameRecords().recStageFile.m_bCarryOut = 1;
  GameRecords().recSystem.m_vCarryOver.assign(25, 1);
  cLoggingStageScene scene{world.Records()};
  cPlayer& player = scene.m_World.m_vPlayer.emplace_back();
  player.SetWorld(scene.m_World);
  player.m_nHp = 33;
  player.m_nSp = 4;
  scene.UpdateProgress();
  EXPECT_EQ(GameRecords().recSave.m_bCarryOver, 1);
  std::int32_t hp = 0, sp = 0;
  GameRecords().recSave.GetCarryOverValues(0, &hp, &sp);
  EXPECT_EQ(hp, 33);
  EXPECT_EQ(sp, 4);
}

}  // namespace
