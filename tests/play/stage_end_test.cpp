// The end of a stage: the stage-clear command, the run's values and extra lives, the end wait's
// timing, the ranking registration and its file, and the progress by game type.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>

#include "app/game_mode.h"
#include "flow_fixture.h"
#include "gamedata/flow_cmd.h"
#include "gamedata/game_records.h"
#include "gamedata/item_def.h"
#include "gamedata/ranking_data.h"
#include "gamedata/world_map.h"
#include "platform/file_io.h"
#include "play/objects/item.h"
#include "play/objects/player.h"
#include "play/stage/cmd_tables.h"
#include "play/stage/item_cmds.h"
#include "play/stage/stage_cmds.h"
#include "play/world/play_state.h"
#include "play/world/stage_world.h"
#include "scene/window_requests.h"
#include "stage_scene_fixture.h"

namespace {

constexpr int kSoundKind = 35;

// What each hold asked for.
struct HOLDSEEN {
  int kind, frames, windows;
};
std::vector<HOLDSEEN> gHolds;
int RecordHold(cStageScene& scene) {
  gHolds.push_back(
      {scene.m_MsgRequest.m_nKind, scene.m_MsgRequest.m_nFrames, static_cast<int>(scene.m_lstMsgWnd.size())});
  return 1;
}
int gRankingViews = 0;
int CountRankingView(cStageScene&) {
  ++gRankingViews;
  return 1;
}

// The name the player types when the window thread shows the name entry.
std::string gTypedName;
WINDOWREPLY NameEntryWindow(const WINDOWREQUEST& request) {
  if (request.nTask != WINDOWTASK::EnterRankingName) return WINDOWREPLY::Refused;
  if (cStageScene* scene = LiveTestScene()) scene->m_strRankName = gTypedName;
  return WINDOWREPLY::Chosen;
}

class StageEndTest : public StageSceneTest {
 protected:
  void SetUp() override {
    StageSceneTest::SetUp();
    gHolds.clear();
    gRankingViews = 0;
    cLoggingStageScene::sSeams.pfnHold = RecordHold;
    cLoggingStageScene::sSeams.pfnRankingView = CountRankingView;
    bAppActive = 1;
  }
  void TearDown() override {
    cLoggingStageScene::sSeams = {};
    StageKeys(0);
    plat::SetWriteFaultForTest(plat::WriteFault::None);
    StageSceneTest::TearDown();
  }
  // A stage-clear command with the given parameters (11) and code text.
  static cFlowCmd ClearCmd(std::vector<std::int32_t> params, const std::string& code = "") {
    cFlowCmd cmd;
    cmd.m_cKind = CMD_STAGECLEAR;
    params.resize(11, 0);
    cmd.m_vParam.assign(params.begin(), params.end());
    cmd.m_strCode = code;
    return cmd;
  }
};

TEST_F(StageEndTest, TheStageClearCommandSetsWhereThePlayGoesNext) {
  const struct {
    const char* name;
    std::vector<std::int32_t> params;
    std::string code;
    int nextStage;
    std::string nextFile;
    int boxes;
  } cases[] = {
      {"next part", {0}, "", 4, "", 0},
      {"part by number", {1, 7}, "", 7, "", 0},
      {"world clear", {3}, "", 0, "", 0},
      {"named file, extension cut", {2}, "data\\stg4\\boss.v2.stg4", 3, "data\\stg4\\boss.v2.", 0},
      {"named file without extension", {2}, "data\\stg4.d\\boss", 3, "data\\stg4.d\\boss.", 0},
      {"empty name: the box, and the stage still ends", {2}, "", 3, "", 1},
  };
  cStageWorld world{GameRecords(), PlayCmdTables()};  // no player: nothing here starts facing as the player does
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.Clear();
    GameRecords().recSave.m_nStageCounter = 3;
    GameRecords().recSave.m_strNextStageFile = "old.";
    const cFlowCmd cmd = ClearCmd(c.params, c.code);
    EXPECT_EQ(DoStageClear(world, nullptr, cmd), 1);
    EXPECT_EQ(GameRecords().recSave.m_nNextStage, c.nextStage);
    EXPECT_EQ(GameRecords().recSave.m_strNextStageFile, c.nextFile);
    EXPECT_EQ(boxes.Calls().size(), static_cast<std::size_t>(c.boxes));
  }
}

// Story only: the save request and the map position, limited to the map (never left of or above
// it); any mode: the next start and the cleared flag.
TEST_F(StageEndTest, TheStageClearCommandsMapPositionStartAndSaveRequest) {
  GameRecords().recWorldMap.m_nWidth = 10;
  GameRecords().recWorldMap.m_nHeight = 6;
  cLoggingStageScene scene{world.Records()};
  cPlayer& player = scene.m_World.m_vPlayer.emplace_back();
  player.SetWorld(scene.m_World);
  player.m_nDir = 1;
  const struct {
    int gameType, alwaysSave;
    std::vector<std::int32_t> params;
    int mapX, mapY, saveOnClear, startPos, startDir, cleared;
  } cases[] = {
      {0, 0, {0, 0, 1, 99, -5, 1, 40, 50, 2, 1, 1}, 9, 0, 1, 1, 1, 1},
      {1, 1, {0, 0, 1, -3, 4, 1, 40, 50, 0, 0, 0}, 0, 4, 1, 1, 0, 0},
      {0, 0, {0, 0, 0, 5, 5, 0, 0, 0, 0, 0, 0}, 2, 2, 0, 0, 0, 0},
      {3, 1, {0, 0, 1, 5, 5, 0, 0, 0, 0, 1, 0}, 2, 2, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.gameType << " map " << c.params[3] << "," << c.params[4]);
    scene.m_World.m_Settings.nGameType = c.gameType;
    GameRecords().recSystem.m_bRule915 = c.alwaysSave;
    GameRecords().recSave.m_nMapX = GameRecords().recSave.m_nMapY = 2;
    GameRecords().recSave.m_nMapValue = 7;
    scene.m_bSaveOnClear = 0;
    EXPECT_EQ(DoStageClear(scene.m_World, nullptr, ClearCmd(c.params)), 1);
    EXPECT_EQ(GameRecords().recSave.m_nMapX, c.mapX);
    EXPECT_EQ(GameRecords().recSave.m_nMapY, c.mapY);
    EXPECT_EQ(GameRecords().recSave.m_nMapValue, c.params[2] && IsStoryGame(c.gameType) ? 0 : 7);
    EXPECT_EQ(scene.m_bSaveOnClear, c.saveOnClear);
    EXPECT_EQ(GameRecords().recSave.m_bNextStartPos, c.startPos);
    if (c.startPos) {
      EXPECT_EQ(GameRecords().recSave.m_nNextStartX, 40);
      EXPECT_EQ(GameRecords().recSave.m_nNextStartY, 50);
      EXPECT_EQ(GameRecords().recSave.m_nNextStartValue, c.startDir);
    }
    EXPECT_EQ(GameRecords().recSave.m_bClearSwitch, c.cleared);
  }
}

// An item's stage clear ends the stage and stops its list: the sound after it never plays.
TEST_F(StageEndTest, AnItemsStageClearEndsTheStageAndItsList) {
  cLoggingStageScene scene{world.Records()};
  cPlayer& player = scene.m_World.m_vPlayer.emplace_back();
  player.SetWorld(scene.m_World);
  player.m_nHp = 10;
  cItem item;
  item.SetWorld(scene.m_World);
  // Commands of the item set, as an item's list holds them.
  cFlowCmd clear = ClearCmd({3});
  clear.m_cCmdSet = 1;
  clear.m_cKind = CMD_STAGECLEAR - kItemCmdOffset;
  cFlowCmd sound;
  sound.m_cCmdSet = 1;
  sound.m_cKind = kSoundKind - kItemCmdOffset;
  sound.m_vParam.assign(1, 5);
  item.m_ItemDef.m_vCmd.push_back(clear);
  item.m_ItemDef.m_vCmd.push_back(sound);
  EXPECT_EQ(RunItemCommands(player, item), 1);
  EXPECT_TRUE(services.vDataSound.empty());
}

// The running total and the results add up in 64 bits and stop at the int range; the time left is
// added only while the timer runs.
TEST_F(StageEndTest, ResultsAddUpAndStopAtTheIntRange) {
  cLoggingStageScene scene{world.Records()};
  cPlayer& player = scene.m_World.m_vPlayer.emplace_back();
  player.SetWorld(scene.m_World);
  player.m_nHp = 30;
  player.m_nSp = -4;
  GameRecords().recSystem.m_bExtraLife = 0;
  GameRecords().recSave.m_nResult1 = INT_MAX - 5;
  GameRecords().recSave.m_nScore = 100;
  GameRecords().recSave.m_nResult2 = 10;
  GameRecords().recSave.m_nResult3 = INT_MIN + 1;
  GameRecords().recSave.m_nResult4 = 1;
  GameRecords().recSave.m_nResult5 = 1;
  scene.m_World.m_nTimer = 20;
  scene.m_World.m_nPlayTime = -50;
  scene.m_World.m_bTimerStopped = 0;
  scene.ShowStageEnd();
  EXPECT_EQ(GameRecords().recSave.m_nResult1, INT_MAX);
  EXPECT_EQ(GameRecords().recSave.m_nResult2, 30);
  EXPECT_EQ(GameRecords().recSave.m_nResult3, INT_MIN);
  EXPECT_EQ(GameRecords().recSave.m_nResult4, 31);
  EXPECT_EQ(GameRecords().recSave.m_nResult5, -3);
  scene.m_World.m_bTimerStopped = 1;
  scene.ShowStageEnd();
  EXPECT_EQ(GameRecords().recSave.m_nResult2, 30);
}

// Each multiple of the points per life crossed gives a life, its sound and a 30-frame display of
// its own; lives stop at 99 but the series goes on (a player at 99 still hears and sees each one),
// up to 99 displays for a score that crosses more; unlimited lives get none.
TEST_F(StageEndTest, ExtraLivesForTheScore) {
  const struct {
    const char* name;
    int lives, total, score, perLife, on;
    int livesAfter, given;
  } cases[] = {
      {"two thresholds", 1, 900, 1200, 1000, 1, 3, 2},
      {"none crossed", 1, 100, 800, 1000, 1, 1, 0},
      {"the last below 99", 98, 900, 1200, 1000, 1, 99, 2},
      {"at 99", 99, 900, 1200, 1000, 1, 99, 2},
      {"above 99 none is taken", 120, 900, 1200, 1000, 1, 120, 2},
      {"unlimited", kUnlimitedLives, 900, 1200, 1000, 1, kUnlimitedLives, 0},
      {"switched off", 1, 900, 1200, 1000, 0, 1, 0},
      {"no points per life", 1, 900, 1200, 0, 1, 1, 0},
      {"a huge score: lives stop at 99, displays too", 0, 0, 999999999, 1, 1, 99, 99},
      {"a huge score at 99", 99, 0, 999999999, 1, 1, 99, 99},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cLoggingStageScene scene{world.Records()};
    scene.m_World.m_vPlayer.emplace_back().m_nKey = 77;
    services.vSystemSound.clear();
    gHolds.clear();
    GameRecords().recSave.m_nLives = c.lives;
    GameRecords().recSave.m_nResult1 = c.total;
    GameRecords().recSave.m_nScore = c.score;
    GameRecords().recSystem.m_bExtraLife = c.on;
    GameRecords().recSystem.m_nExtraLifeScore = c.perLife;
    scene.ShowStageEnd();
    EXPECT_EQ(GameRecords().recSave.m_nLives, c.livesAfter);
    EXPECT_EQ(services.vSystemSound, std::vector<int>(static_cast<std::size_t>(c.given), 16));
    ASSERT_EQ(gHolds.size(), static_cast<std::size_t>(c.given));
    for (const HOLDSEEN& h : gHolds) {
      EXPECT_EQ(h.kind, MSGREQ_EXTRALIFE);
      EXPECT_EQ(h.frames, 30);
      EXPECT_EQ(h.windows, 1) << "the display's window is on screen during its hold";
    }
    EXPECT_TRUE(scene.m_lstMsgWnd.empty()) << "each display's window goes with its hold";
  }
}

// With the clear caption the wait takes the decide button (or, skipped, ends by itself) after 50
// frames; without it from the second frame. It then goes to the scene the progress chooses.
TEST_F(StageEndTest, TheEndWaitEndsAfterTheCaption) {
  const struct {
    int caption, skip, endFrame;
    std::vector<int> sounds;
  } cases[] = {
      {1, 0, 51, {1}},
      {0, 0, 2, {1}},
      {1, 1, 51, {}},
      {0, 1, 2, {}},
  };
  SceneMgr.nGameType = GAMETYPE_FREE;
  GameRecords().recSave.m_bSpecialEntry = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "caption " << c.caption << " skip " << c.skip);
    GameRecords().recStageFile.m_bResultPanel = c.caption;
    GameRecords().recStageFile.m_bResultAutoEnd = c.skip;
    services.vSystemSound.clear();
    cLoggingStageScene scene{world.Records()};
    scene.m_nState = STAGE_ENDWAIT;
    scene.m_nStep = 0;
    scene.m_vRank.assign(5, -1);
    int frame = 0;
    while (scene.m_nState == STAGE_ENDWAIT && frame < 300) {
      ++frame;
      // The decide button pressed anew on every frame, unless the wait ends by itself.
      vecKeyState[0].m_bTriggerLatch = 0;
      Input(0, c.skip ? 0 : 1);
      scene.EndWait();
    }
    EXPECT_EQ(frame, c.endFrame);
    EXPECT_EQ(scene.m_nState, STAGE_FADEOUT);
    EXPECT_EQ(SceneMgr.nNextScene, SCENE_PLAY);
    EXPECT_EQ(services.vSystemSound, c.sounds);
    EXPECT_EQ(scene.m_nCaptionCount, 0);
  }
}

// The ranking file as the format lays it out, written by hand: version, the set's empty block,
// five rankings of twenty rows, one row used.
std::string HandWrittenRanking(int kind, int value, const std::string& name) {
  std::string out;
  auto i32 = [&out](std::int32_t v) {
    char b[4];
    std::memcpy(b, &v, 4);
    out.append(b, 4);
  };
  i32(996);
  i32(0);
  i32(0);
  i32(5);
  for (int k = 0; k < 5; ++k) {
    i32(1);
    i32(k == 2 ? 0 : 1);
    i32(0);
    i32(20);
    for (int row = 0; row < 20; ++row) {
      const bool used = k == kind && row == 0;
      i32(2);
      i32(used ? 1 : 0);
      i32(used ? value : 0);
      i32(1);
      if (used) {
        i32(static_cast<std::int32_t>(name.size() + 1));
        out += name;
        out += '\0';
      } else {
        i32(1);
      }
    }
  }
  return out;
}

class RankingRegistrationTest : public StageEndTest {
 protected:
  void SetUp() override {
    StageEndTest::SetUp();
    WriteStage("s1.stg4");
    std::filesystem::create_directories(folder / "user_data" / "free");
    services.fnWindow = NameEntryWindow;
    gTypedName = "ABC";
    SceneMgr.nGameType = GAMETYPE_FREE;
    SceneMgr.nPlayMode = PLAYMODE_FREE;
    SceneMgr.bRankingOn = 1;
    GameRecords().recSystem.m_vRanking.At(2).m_bEnabled = 1;
    GameRecords().recSystem.m_vRanking.At(2).m_vFlag.assign(5, 0);
    GameRecords().recSystem.m_vRanking.At(2).m_vFlag[0] = 1;
    GameRecords().recStageFile.m_vResultSwitch.assign(5, 1);
    GameRecords().recStageFile.m_bResultAutoEnd = 0;
    GameRecords().recSave.SetStage("data\\stg4\\s1.stg4", 0, 0, 0);
    GameRecords().recSave.m_strPlayerName = "aaa";
    GameRecords().recRanking.Reset();
    GameRecords().recOption.m_nRankingMode = 0;
    GameRecords().recSystem.m_bExtraLife = 0;
    bDirectStart = 0;
    SceneMgr.bTestPlay = 0;
  }
  // A clear of the given score, ended and its wait entered.
  void Clear(cLoggingStageScene& scene, int score) {
    GameRecords().recSave.m_nResult1 = 0;
    GameRecords().recSave.m_nScore = score;
    scene.EndStage();
    scene.m_nState = STAGE_ENDWAIT;
    scene.m_nStep = 0;
  }
  std::filesystem::path RankingFile() const { return folder / "user_data" / "free" / "s1.rkg"; }
};

// F3 during the wait: the typed name, sound 17, the row in its table, the file written, the
// ranking view once; a second F3 does nothing.
TEST_F(RankingRegistrationTest, F3WritesTheTypedNameIntoTheRankingFile) {
  cLoggingStageScene scene{world.Records()};
  Clear(scene, 500);
  EXPECT_EQ(scene.m_bRankable, 1);
  EXPECT_EQ(scene.m_vRank.At(0), 0);
  EXPECT_EQ(scene.m_vRank.At(1), -1) << "a kind the play mode does not show";
  StageKeys(STAGEKEY_F3);
  services.vSystemSound.clear();
  scene.EndWait();
  EXPECT_EQ(ReadBytes(RankingFile()), HandWrittenRanking(0, 500, "ABC"));
  EXPECT_EQ(GameRecords().recSave.m_strPlayerName, "ABC");
  EXPECT_EQ(services.vSystemSound, std::vector<int>{17});
  EXPECT_EQ(gRankingViews, 1);
  EXPECT_EQ(scene.m_bRegistered, 1);
  scene.EndWait();
  EXPECT_EQ(gRankingViews, 1);
  EXPECT_EQ(services.vSystemSound, std::vector<int>{17});
}

// Without a rank, in test play, with rankings off or with a next part to come, nothing is
// registered; the fixed name of the option needs no dialog.
TEST_F(RankingRegistrationTest, WhatIsRankedAndUnderWhichName) {
  WriteStage("s1-2.stg4_000");
  const struct {
    const char* name;
    int rankingOn, testPlay, nextPart, mode;
    int registered;
    std::string file;
  } cases[] = {
      {"fixed name", 1, 0, 0, 1, 1, HandWrittenRanking(0, 500, "opt")},
      {"rankings off", 0, 0, 0, 0, 0, ""},
      {"test play", 1, 1, 0, 0, 0, ""},
      {"a next part follows", 1, 0, 2, 0, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(RankingFile());
    GameRecords().recRanking.Reset();
    SceneMgr.bRankingOn = c.rankingOn;
    SceneMgr.bTestPlay = c.testPlay;
    GameRecords().recSave.m_nNextStage = c.nextPart;
    GameRecords().recSave.m_bSpecialEntry = c.nextPart ? 1 : 0;
    GameRecords().recOption.m_nRankingMode = c.mode;
    GameRecords().recOption.m_strRankingName = "opt";
    gTypedName = "XYZ";
    cLoggingStageScene scene{world.Records()};
    Clear(scene, 500);
    StageKeys(STAGEKEY_F3);
    scene.EndWait();
    EXPECT_EQ(scene.m_bRegistered, c.registered);
    EXPECT_EQ(ReadBytes(RankingFile()), c.file);
  }
}

// Automatic registration runs on the decide button at the end of the wait.
TEST_F(RankingRegistrationTest, AutomaticRegistrationRunsOnTheDecideButton) {
  GameRecords().recOption.m_nRankingMode = 3;
  GameRecords().recOption.m_strRankingName = "opt";
  GameRecords().recStageFile.m_bResultPanel = 0;
  cLoggingStageScene scene{world.Records()};
  Clear(scene, 500);
  StageKeys(STAGEKEY_F3);  // F3 means nothing here
  scene.EndWait();
  EXPECT_EQ(scene.m_bRegistered, 0);
  vecKeyState[0].m_bTriggerLatch = 0;
  Input(0, 1);
  scene.EndWait();
  EXPECT_EQ(scene.m_nState, STAGE_FADEOUT);
  EXPECT_EQ(ReadBytes(RankingFile()), HandWrittenRanking(0, 500, "opt"));
  EXPECT_EQ(gRankingViews, 1);
}

// A ranking file that cannot be replaced keeps its old bytes and is named in the report; the wait
// goes on to its end.
TEST_F(RankingRegistrationTest, AFailedWriteKeepsTheOldFileAndPlayGoesOn) {
  {
    std::ofstream old(RankingFile(), std::ios::binary);
    old << "old bytes";
  }
  cReportCapture report;
  GameRecords().recStageFile.m_bResultPanel = 0;
  cLoggingStageScene scene{world.Records()};
  Clear(scene, 500);
  plat::SetWriteFaultForTest(plat::WriteFault::Rename);
  StageKeys(STAGEKEY_F3);
  scene.EndWait();
  StageKeys(0);
  plat::SetWriteFaultForTest(plat::WriteFault::None);
  EXPECT_EQ(ReadBytes(RankingFile()), "old bytes");
  ASSERT_EQ(report.vLines.size(), 1u);
  EXPECT_NE(report.vLines[0].find("s1.rkg"), std::string::npos) << report.vLines[0];
  EXPECT_EQ(scene.m_bRegistered, 1);
  vecKeyState[0].m_bTriggerLatch = 0;
  Input(0, 1);
  scene.EndWait();
  EXPECT_EQ(scene.m_nState, STAGE_FADEOUT);
}

}  // namespace
