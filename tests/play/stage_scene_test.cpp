// The play scene's states and transitions: the pause key and menu, the retry prompt, captions, game
// over, the end of the player's death, the fade-out, Init, and the scene's lifetime.
#include <atomic>
#include <thread>
#include <type_traits>

#include "app/app_state.h"
#include "app/game_mode.h"
#include "gamedata/game_records.h"
#include "play/world/play_state.h"
#include "play/world/stage_world.h"
#include "scene/menu_cursor.h"
#include "scene/scene_state.h"
#include "stage_scene_fixture.h"
#include "stage_world_access.h"

namespace {

using CALL = cLoggingStageScene::CALL;

// Which pause entries are enabled: by play mode, the System's retry and map settings and the clear
// flags of the stage being played.
TEST_F(StageSceneTest, PauseMenuEnablesItsEntriesByPlayModeSettingsAndClearFlags) {
  const struct {
    int playMode;
    int retrySetting, mapSetting;  // story: retry and map return of cleared stages; challenge: retry
    int cleared;
    std::vector<int> enabled;
  } cases[] = {
      {0, 1, 1, 1, {1, 1, 1, 1, 0, 0, 0}},
      {0, 1, 1, 0, {1, 1, 0, 0, 0, 0, 0}},
      {0, 0, 1, 1, {1, 1, 0, 1, 0, 0, 0}},
      {0, 1, 0, 1, {1, 1, 1, 0, 0, 0, 0}},
      {1, 1, 0, 1, {1, 1, 1, 0, 0, 0, 0}},
      {1, 1, 0, 0, {1, 1, 0, 0, 0, 0, 0}},
      {1, 0, 0, 1, {1, 1, 0, 0, 0, 0, 0}},
      {2, 0, 0, 0, {1, 1, 1, 0, 0, 0, 0}},
      // Replay mode with an empty replay list: no replay steps.
      {3, 0, 0, 0, {1, 1, 1, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.playMode << " settings " << c.retrySetting << c.mapSetting
                                    << " cleared " << c.cleared);
    SceneMgr.nPlayMode = c.playMode;
    GameRecords().recSystem.m_bStoryRetryMenu = c.playMode == PLAYMODE_STORY && c.retrySetting;
    GameRecords().recSystem.m_bStoryMapMenu = c.mapSetting;
    GameRecords().recSystem.m_bChallengeRetryMenu = c.playMode == PLAYMODE_CHALLENGE && c.retrySetting;
    GameRecords().recSave.m_nSelectStage = 3;
    GameRecords().recSave.m_vStageClear.At(3) = c.playMode == PLAYMODE_STORY && c.cleared;
    GameRecords().recSave.m_vStagePair.At(2).m_nValue1 = c.playMode == PLAYMODE_CHALLENGE && c.cleared;
    cLoggingStageScene scene{world.Records()};
    scene.BuildPauseMenu();
    ASSERT_EQ(scene.m_vPauseCmd.size(), 7u);
    std::vector<int> enabled;
    for (const cCmd& e : scene.m_vPauseCmd) enabled.push_back(e.m_bEnabled);
    EXPECT_EQ(enabled, c.enabled);
  }
  cLoggingStageScene scene{world.Records()};
  GameRecords().recSystem.m_vSysText.At(20).clear();
  scene.BuildPauseMenu();
  EXPECT_EQ(scene.m_vPauseCmd[0].m_strCaption, "\x82\xB5\x82\xE3\x82\xA4\x82\xE8\x82\xE5\x82\xA4");  // しゅうりょう
  EXPECT_EQ(scene.m_vPauseCmd[1].m_strCaption, "");
  EXPECT_EQ(scene.m_vPauseCmd[1].m_bEnabled, 1);
}

// What each entry does when it is decided.
TEST_F(StageSceneTest, DecidingAPauseEntrySetsStateNextSceneHeldButtonsAndSetUp) {
  const struct {
    int entry;
    int direct;  // a stage named at start
    int state, step, nextScene, hold;
    std::vector<CALL> setup, nextReplay;
    int closes, mapFlag;
  } cases[] = {
      {PAUSE_QUIT, 0, STAGE_FADEOUT, 0, SCENE_TITLE, 0, {}, {}, 0, 0},
      {PAUSE_QUIT, 1, STAGE_FADEOUT, 0, SCENE_PLAY, 0, {}, {}, 1, 0},
      {PAUSE_RESUME, 0, STAGE_ENDWAIT, 9, SCENE_PLAY, 1, {}, {}, 0, 0},
      {PAUSE_RETRY, 0, STAGE_CAPTION, 0, SCENE_PLAY, 1, {{1, 0}}, {}, 0, 0},
      {PAUSE_TO_MAP, 0, STAGE_FADEOUT, 0, SCENE_WORLDMAP, 1, {}, {}, 0, 1},
      {PAUSE_NEXT_REPLAY, 0, STAGE_CAPTION, 0, SCENE_PLAY, 1, {{1, 1}}, {{1, 1}}, 0, 0},
      {PAUSE_PREV_REPLAY, 0, STAGE_CAPTION, 0, SCENE_PLAY, 1, {{1, 1}}, {{1, -1}}, 0, 0},
      {PAUSE_REPLAY_LIST, 0, STAGE_FADEOUT, 0, SCENE_REPLAYLIST, 1, {}, {}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "entry " << c.entry << " direct " << c.direct);
    bDirectStart = c.direct;
    SceneMgr.nNextScene = SCENE_PLAY;
    SceneMgr.nGameType = GAMETYPE_CHALLENGE;
    GameRecords().recSave.m_nCheckpoint1 = 0;
    services.vSystemSound.clear();
    cLoggingStageScene scene{world.Records()};
    scene.m_nState = STAGE_PAUSE;
    scene.m_nSavedState = STAGE_ENDWAIT;
    scene.m_nSavedStep = 9;
    scene.DecidePause(c.entry);
    EXPECT_EQ(services.vSystemSound, std::vector<int>{1});
    EXPECT_EQ(scene.m_nState, c.state);
    EXPECT_EQ(scene.m_nStep, c.step);
    EXPECT_EQ(SceneMgr.nNextScene, c.nextScene);
    EXPECT_EQ(scene.m_bHoldButtons, c.hold);
    EXPECT_EQ(scene.vSetup, c.setup);
    EXPECT_EQ(scene.vNextReplay, c.nextReplay);
    EXPECT_EQ(Closes(), c.closes);
    EXPECT_EQ(GameRecords().recSave.m_nCheckpoint1, c.mapFlag);
    if (c.entry == PAUSE_QUIT && !c.direct) {
      EXPECT_EQ(MenuCursor.m_lpPos->nY, 2) << "the title opens on the game type";
    }
  }
}

// The menu as a player works it: it opens on "resume", moves with key repeat, takes decide and cancel
// once per press, and cancel returns to the paused state with the buttons held off.
TEST_F(StageSceneTest, PauseMenuOpensOnResumeMovesAndCancelsBackToThePausedState) {
  GameRecords().recSystem.m_bPauseKey = 1;
  cLoggingStageScene scene{world.Records()};
  scene.m_nState = STAGE_PLAY;
  scene.m_nStep = 4;
  StageKeys(STAGEKEY_SPACE);
  scene.Play();
  StageKeys(0);
  EXPECT_EQ(scene.m_nState, STAGE_PAUSE);
  EXPECT_EQ(scene.m_nStep, 0);
  EXPECT_EQ(services.vSystemSound, std::vector<int>{4});
  EXPECT_TRUE(scene.vDraw.empty()) << "the frame that pauses draws nothing";

  Input(0, 0);
  scene.PauseMenu();
  EXPECT_EQ(MenuCursor.m_lpPos->nY, 1);
  EXPECT_EQ(MenuCursor.m_lpPos->nPosY, 272 + 16);
  // Free play shows three entries of up to 6 characters: a window 112 wide centred on 320.
  EXPECT_EQ(MenuCursor.m_lpPos->nPosX, 320 - 56);
  EXPECT_EQ(scene.vDraw, (std::vector<CALL>{{0, 1}}));
  Input(4, 0);  // up, held for two frames: one move
  scene.PauseMenu();
  scene.PauseMenu();
  EXPECT_EQ(MenuCursor.m_lpPos->nY, 0);
  EXPECT_EQ(services.nCursorSounds, 1);
  Input(0, 2);  // cancel
  scene.PauseMenu();
  EXPECT_EQ(scene.m_nState, STAGE_PLAY);
  EXPECT_EQ(scene.m_nStep, 4);
  EXPECT_EQ(scene.m_bHoldButtons, 1);
  EXPECT_EQ(services.vSystemSound.back(), 2);
}

TEST_F(StageSceneTest, ADecideHeldIntoTheMenuCountsOnceAndAStepPastOneWaits) {
  cLoggingStageScene scene{world.Records()};
  scene.m_nState = STAGE_PAUSE;
  scene.m_nSavedState = STAGE_PLAY;
  Input(0, 0);
  scene.PauseMenu();
  Input(0, 1);  // decide on "resume"
  scene.PauseMenu();
  EXPECT_EQ(scene.m_nState, STAGE_PLAY);
  scene.m_nState = STAGE_PAUSE;
  scene.m_nStep = 1;
  scene.PauseMenu();  // still held: no second decide
  EXPECT_EQ(scene.m_nState, STAGE_PAUSE);
  scene.m_nStep = 2;
  const std::size_t draws = scene.vDraw.size();
  scene.PauseMenu();
  EXPECT_EQ(scene.vDraw.size(), draws);
}

// Space opens the pause menu in play, game over and (unless the result wait is skipped) the end wait,
// when the System allows pausing or a replay plays.
TEST_F(StageSceneTest, PauseKeyFiresWhereAndWhenItIsAllowed) {
  const struct {
    int state, allowed, gameType, skipResultWait, pauses;
  } cases[] = {
      {STAGE_PLAY, 1, 3, 0, 1},     {STAGE_PLAY, 0, 3, 0, 0},    {STAGE_PLAY, 0, 4, 0, 1},
      {STAGE_GAMEOVER, 1, 3, 0, 1}, {STAGE_ENDWAIT, 1, 3, 0, 1}, {STAGE_ENDWAIT, 1, 3, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " allowed " << c.allowed << " type " << c.gameType
                                    << " skip " << c.skipResultWait);
    GameRecords().recSystem.m_bPauseKey = c.allowed;
    SceneMgr.nGameType = c.gameType;
    GameRecords().recStageFile.m_bResultAutoEnd = c.skipResultWait;
    Input(0, 0);
    cLoggingStageScene scene{world.Records()};
    scene.m_nState = c.state;
    scene.m_nStep = 3;
    StageKeys(STAGEKEY_SPACE);
    if (c.state == STAGE_PLAY) scene.Play();
    else if (c.state == STAGE_GAMEOVER) scene.GameOver();
    else scene.EndWait();
    StageKeys(0);
    EXPECT_EQ(scene.m_nState == STAGE_PAUSE, c.pauses == 1);
    if (c.pauses) {
      EXPECT_EQ(scene.m_nSavedState, c.state);
      EXPECT_EQ(scene.m_nSavedStep, 3);
    }
  }
}

// A caption shows on 79 frames and state 1 ends on the 80th; without one it ends on its first frame.
// With both stage-start captions the second follows the first on its own counter (79 + 79 frames);
// a replay shows its own caption alone.
TEST_F(StageSceneTest, CaptionsLastEightyFramesOrOne) {
  const struct {
    int gameType, caption1, caption2, testPlayDirect, frames;
  } cases[] = {
      {3, 1, 0, 0, 80}, {3, 0, 1, 0, 80}, {3, 1, 1, 0, 159}, {4, 0, 0, 0, 80},
      {4, 1, 1, 0, 80}, {3, 0, 0, 0, 1},  {3, 1, 1, 1, 1},   {4, 0, 0, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.gameType << " captions " << c.caption1 << c.caption2
                                    << " test play " << c.testPlayDirect);
    SceneMgr.nGameType = c.gameType;
    GameRecords().recStageFile.m_bCaption1 = c.caption1;
    GameRecords().recStageFile.m_bCaption2 = c.caption2;
    SceneMgr.bTestPlay = c.testPlayDirect;
    bDirectStart = c.testPlayDirect;
    cLoggingStageScene scene{world.Records()};
    scene.m_nState = STAGE_CAPTION;
    int frames = 0;
    while (scene.m_nState == STAGE_CAPTION && frames < 1000) {
      scene.StartCaption();
      ++frames;
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(scene.m_nState, STAGE_PLAY);
    EXPECT_EQ(scene.m_nCaptionCount + scene.m_nCaptionCount2, 0);
  }
}

// The end of the player's death: the next replay in playback, else a life; game over without one,
// the retry prompt in story play when the System asks for it, else the stage again.
TEST_F(StageSceneTest, EveryPathOfTheEndOfTheDeath) {
  const struct {
    int gameType, playMode, lives, direct, retryPrompt;
    int state, livesAfter;
    std::vector<CALL> setup, nextReplay;
  } cases[] = {
      {4, 3, 2, 0, 1, STAGE_CAPTION, 2, {{1, 1}}, {{0, 0}}},
      {0, 0, 0, 0, 1, STAGE_GAMEOVER, 0, {}, {}},
      {3, 2, 0, 0, 0, STAGE_GAMEOVER, 0, {}, {}},
      {0, 0, 2, 0, 1, STAGE_RETRY, 1, {}, {}},
      {0, 0, 2, 0, 0, STAGE_CAPTION, 1, {{1, 0}}, {}},
      {3, 2, 2, 0, 1, STAGE_CAPTION, 1, {{1, 0}}, {}},
      // Unlimited lives and a stage named at start never come to game over.
      {0, 0, kUnlimitedLives, 0, 0, STAGE_CAPTION, kUnlimitedLives, {{1, 0}}, {}},
      {3, 2, 0, 1, 0, STAGE_CAPTION, 0, {{1, 0}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.gameType << " lives " << c.lives << " direct " << c.direct);
    SceneMgr.nGameType = c.gameType;
    SceneMgr.nPlayMode = c.playMode;
    bDirectStart = c.direct;
    GameRecords().recSystem.m_bRetryPrompt = c.retryPrompt;
    GameRecords().recSave.m_nLives = c.lives;
    cLoggingStageScene scene{world.Records()};
    scene.m_nState = STAGE_PLAY;
    scene.m_nStep = 7;
    scene.CompletePlayerDeath();
    EXPECT_EQ(scene.m_nState, c.state);
    EXPECT_EQ(GameRecords().recSave.m_nLives, c.livesAfter);
    EXPECT_EQ(scene.vSetup, c.setup);
    EXPECT_EQ(scene.vNextReplay, c.nextReplay);
    if (c.state == STAGE_RETRY) {
      EXPECT_EQ(scene.m_nStep, 0);
    }
  }
}

// A story stage lost twice with one life left: the first death offers the retry, with the common
// variables and the running total back at their values of the stage's start, and retrying starts
// the stage again; the second death takes no life it does not have and ends the game at the title.
TEST_F(StageSceneTest, ARetryStartsFromTheStageStartAndTheLastLifeEndsTheGame) {
  SceneMgr.nGameType = GAMETYPE_NEWGAME;
  SceneMgr.nPlayMode = PLAYMODE_STORY;
  GameRecords().recSystem.m_bRetryPrompt = 1;
  GameRecords().recSystem.m_bStoryRestoreVars = 1;
  GameRecords().recSave.m_vCommonVar.assign(10, 0);
  GameRecords().recSave.m_vCommonVar[3] = 5;
  GameRecords().recSave.m_nResult1 = 100;
  GameRecords().recSave.m_nLives = 1;
  GameRecords().recSave.SnapshotVariables();
  GameRecords().recSave.m_vCommonVar[3] = 9;
  GameRecords().recSave.m_nResult1 = 700;
  cLoggingStageScene scene{world.Records()};
  scene.m_nState = STAGE_PLAY;
  scene.CompletePlayerDeath();
  ASSERT_EQ(scene.m_nState, STAGE_RETRY);
  EXPECT_EQ(GameRecords().recSave.m_vCommonVar[3], 5);
  EXPECT_EQ(GameRecords().recSave.m_nResult1, 100);
  EXPECT_EQ(GameRecords().recSave.m_nLives, 0);
  Input(0, 0);
  scene.RetryPrompt();
  Input(0, 1);
  scene.RetryPrompt();
  EXPECT_EQ(scene.vSetup, (std::vector<CALL>{{1, 1}}));
  ASSERT_EQ(scene.m_nState, STAGE_CAPTION);

  scene.m_nState = STAGE_PLAY;
  scene.CompletePlayerDeath();
  ASSERT_EQ(scene.m_nState, STAGE_GAMEOVER);
  EXPECT_EQ(GameRecords().recSave.m_nLives, 0);
  Input(0, 0);
  scene.GameOver();
  Input(0, 1);
  scene.GameOver();
  EXPECT_EQ(scene.m_nState, STAGE_FADEOUT);
  EXPECT_EQ(SceneMgr.nNextScene, SCENE_TITLE);
}

TEST_F(StageSceneTest, RetryPromptStartsAgainOrLeavesForTheMap) {
  for (int row : {0, 1}) {
    SCOPED_TRACE(row);
    SceneMgr.nNextScene = SCENE_PLAY;
    GameRecords().recSave.m_nCheckpoint1 = 0;
    cLoggingStageScene scene{world.Records()};
    scene.m_nState = STAGE_RETRY;
    Input(0, 2);  // no cancel here
    scene.RetryPrompt();
    EXPECT_EQ(scene.m_nState, STAGE_RETRY);
    EXPECT_EQ(MenuCursor.m_lpPos->nY, 0);
    Input(row ? 8 : 0, 0);
    scene.RetryPrompt();
    Input(0, 1);
    scene.RetryPrompt();
    EXPECT_EQ(scene.m_nStep, 0);
    if (row == 0) {
      EXPECT_EQ(scene.vSetup, (std::vector<CALL>{{1, 1}}));
      EXPECT_EQ(scene.m_nState, STAGE_CAPTION);
    } else {
      EXPECT_TRUE(scene.vSetup.empty());
      EXPECT_EQ(scene.m_nState, STAGE_FADEOUT);
      EXPECT_EQ(SceneMgr.nNextScene, SCENE_WORLDMAP);
      EXPECT_EQ(GameRecords().recSave.m_nCheckpoint1, 1);
    }
  }
}

TEST_F(StageSceneTest, GameOverWaitsForDecideThenFadesToTheTitle) {
  cLoggingStageScene scene{world.Records()};
  scene.m_nState = STAGE_GAMEOVER;
  Input(0, 0);
  scene.GameOver();
  EXPECT_EQ(scene.m_nState, STAGE_GAMEOVER);
  EXPECT_EQ(scene.vDraw.size(), 1u);
  Input(0, 1);
  scene.GameOver();
  EXPECT_EQ(scene.m_nState, STAGE_FADEOUT);
  EXPECT_EQ(SceneMgr.nNextScene, SCENE_TITLE);
  EXPECT_EQ(services.vSystemSound, std::vector<int>{1});
}

// Free play's fade-out starts the stage file again from a fresh progress, even on the way to the title.
TEST_F(StageSceneTest, FreePlayFadeOutReloadsTheStageEvenForTheTitle) {
  GameRecords().recStageFile.m_strPath = WriteStage("Free.stg4_000");
  GameRecords().recSystem.m_vNoLivesLimit.At(2) = 0;
  SceneMgr.nGameType = GAMETYPE_FREE;
  SceneMgr.nNextScene = SCENE_TITLE;
  GameRecords().recSave.m_nScore = 1234;
  GameRecords().recSave.m_nStageCounter = 3;
  cLoggingStageScene scene{world.Records()};
  scene.m_nState = STAGE_FADEOUT;
  int frames = 0;
  while (scene.m_nState == STAGE_FADEOUT && frames < 100) {
    scene.FadeOut();
    ++frames;
  }
  EXPECT_EQ(frames, 10);
  EXPECT_EQ(scene.m_nState, -1);
  EXPECT_EQ(SceneMgr.nCurScene, SCENE_TITLE);
  EXPECT_EQ(SceneMgr.nPrevScene, SCENE_PLAY);
  EXPECT_EQ(SceneMgr.nTargetFps, 60);
  EXPECT_EQ(bQuit.load(), 0) << testing::PrintToString(boxes.Calls().size());
  EXPECT_EQ(GameRecords().recStageFile.m_strName, "Free.stg4_000");
  EXPECT_EQ(GameRecords().recSave.m_nScore, 0);
  EXPECT_EQ(GameRecords().recSave.m_nStageCounter, 1);
  EXPECT_EQ(GameRecords().recSave.m_nStartLives, 5);  // the free mode's lives, one of them in play
  EXPECT_EQ(GameRecords().recSave.m_nLives, 4);
  EXPECT_EQ(GameRecords().recSave.m_strStage, "data\\stg4\\Free.");

  // Story play keeps its progress and leaves the stage.
  SceneMgr.nGameType = GAMETYPE_NEWGAME;
  SceneMgr.nNextScene = SCENE_WORLDMAP;
  GameRecords().recSave.m_bInStage = 1;
  GameRecords().recSave.m_nScore = 77;
  cLoggingStageScene story{world.Records()};
  story.m_nState = STAGE_FADEOUT;
  while (story.m_nState == STAGE_FADEOUT) story.FadeOut();
  EXPECT_EQ(GameRecords().recSave.m_nScore, 77);
  EXPECT_EQ(GameRecords().recSave.m_bInStage, 0);
  EXPECT_EQ(SceneMgr.nCurScene, SCENE_WORLDMAP);
}

TEST_F(StageSceneTest, InitResetsTheStageAndTakesALife) {
  SceneMgr.nGameType = GAMETYPE_FREE;
  GameRecords().recSave.m_nStartLives = 5;
  GameRecords().recSave.m_nLives = 1;
  GameRecords().recSave.m_nScore = 300;
  GameRecords().recSave.m_nResult1 = 9;
  GameRecords().recSave.m_bNextStartPos = 1;
  GameRecords().recReplay.m_bClear = 1;
  cLoggingStageScene scene{world.Records()};
  scene.Run();
  EXPECT_EQ(GameRecords().recSave.m_nLives, 4);
  EXPECT_EQ(GameRecords().recSave.m_nScore, 0);
  EXPECT_EQ(GameRecords().recSave.m_nResult1, 0);
  EXPECT_EQ(GameRecords().recSave.m_bNextStartPos, 0);
  EXPECT_EQ(GameRecords().recReplay.m_bClear, 0);
  EXPECT_EQ(scene.vSetup, (std::vector<CALL>{{0, 1}}));
  EXPECT_EQ(scene.m_vRank.size(), 5u);
  EXPECT_EQ(scene.m_vResult.size(), 5u);
  EXPECT_EQ(scene.m_nState, STAGE_FADEIN);
}

// A story progress saved in part 2 of the stage whose base name is given.
void SavedInsideStage(int gameType, const char* stage) {
  SceneMgr.nGameType = gameType;
  SceneMgr.nPlayMode = PLAYMODE_STORY;
  GameRecords().recSave.m_bInStage = 1;
  GameRecords().recSave.m_bSpecialEntry = 1;
  GameRecords().recSave.m_nNextStage = 2;
  GameRecords().recSave.m_nStageCounter = 2;
  GameRecords().recSave.m_strStage = stage;
}

// A story slot saved inside a stage resumes that stage's part without charging a life.
TEST_F(StageSceneTest, ASlotSavedInsideAStageResumesWithoutChargingALife) {
  WriteStage("Story1-2.stg4_003");
  SavedInsideStage(1, "data\\stg4\\Story1.");
  GameRecords().recSave.m_nStartLives = 5;
  GameRecords().recSave.m_nLives = 3;
  GameRecords().recSave.m_nScore = 40;
  cLoggingStageScene scene{world.Records()};
  scene.Run();
  EXPECT_EQ(bQuit.load(), 0);
  EXPECT_EQ(GameRecords().recStageFile.m_strName, "Story1-2.stg4_003");
  EXPECT_EQ(GameRecords().recSave.m_nLives, 3);
  EXPECT_EQ(GameRecords().recSave.m_nScore, 40) << "no new-stage reset either";
  EXPECT_EQ(scene.vSetup, (std::vector<CALL>{{0, 1}}));
}

// A stage that cannot be loaded stops the program, and nothing is set up from it.
TEST_F(StageSceneTest, AFailedLoadRunsNoSetUp) {
  WriteStage("Other.stg4_000");
  SavedInsideStage(0, "data\\stg4\\Missing.");
  GameRecords().recSave.m_nLives = 3;
  cLoggingStageScene scene{world.Records()};
  scene.Run();
  EXPECT_TRUE(scene.vSetup.empty());
  EXPECT_EQ(bQuit.load(), 1);
  EXPECT_EQ(Closes(), 1);
  EXPECT_EQ(GameRecords().recSave.m_nLives, 3);
  ASSERT_EQ(boxes.Calls().size(), 1u);
  // "ステージファイル data\stg4\Missing-2.stg4 が読み込めません！"
  EXPECT_NE(boxes.Calls()[0].strText.find("data\\stg4\\Missing-2.stg4 \x82\xAA\x93\xC7\x82\xDD"), std::string::npos)
      << boxes.Calls()[0].strText;
  bQuit = 0;
  scene.Run();
  EXPECT_EQ(scene.m_nState, STAGE_FADEIN);
  EXPECT_TRUE(scene.vSetup.empty());
}

cScene* CreateForTest(int slot) {
  if (slot == SCENE_PLAY) return new cLoggingStageScene(GameRecords());
  struct cQuiet : cScene {};
  return new cQuiet();
}

// The scene switch makes the play scene the live one; fading out into slot 6 keeps the same object,
// which initialises again; leaving slot 6 deletes it and nothing refers to it afterwards.
TEST_F(StageSceneTest, ThePlaySceneIsLiveWhileItExistsAndAFadeIntoItselfRerunsInit) {
  SceneServices.pfnCreateScene = CreateForTest;
  SceneMgr.nGameType = GAMETYPE_NEWGAME;
  SceneMgr.ChangeScene(SCENE_PLAY);
  auto* scene = static_cast<cLoggingStageScene*>(SceneMgr.Scene(SCENE_PLAY));
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(LiveTestScene(), scene);
  ASSERT_TRUE(HasStageWorld());
  EXPECT_EQ(&StageWorld(), &scene->m_World);
  scene->Run();
  scene->m_nState = STAGE_FADEOUT;
  SceneMgr.nNextScene = SCENE_PLAY;
  while (scene->m_nState == STAGE_FADEOUT) scene->FadeOut();
  SceneMgr.ChangeScene(SceneMgr.nCurScene);
  EXPECT_EQ(SceneMgr.Scene(SCENE_PLAY), scene);
  scene->Run();
  EXPECT_EQ(scene->vSetup, (std::vector<CALL>{{0, 1}, {1, 1}}));
  SceneMgr.ChangeScene(SCENE_TITLE);
  EXPECT_EQ(LiveTestScene(), nullptr);
  EXPECT_FALSE(HasStageWorld());
  SceneMgr.DeleteAllScenes();

  // A scene deleted after a newer one was made leaves the newer one live.
  auto* older = new cLoggingStageScene(world.Records());
  auto* newer = new cLoggingStageScene(world.Records());
  delete older;
  EXPECT_EQ(LiveTestScene(), newer);
  EXPECT_EQ(&StageWorld(), &newer->m_World);
  delete newer;
  EXPECT_EQ(LiveTestScene(), nullptr);
}

// The window thread asks for the close while the game thread plays; the next play frame posts it and
// draws nothing.
TEST_F(StageSceneTest, ACloseRequestFromTheWindowThreadEndsThePlayFrame) {
  static_assert(std::is_same_v<decltype(cStageScene::m_bCloseRequest), std::atomic<bool>>);
  cLoggingStageScene scene{world.Records()};
  scene.m_nState = STAGE_PLAY;
  std::atomic<bool> asked{false};
  // As the window thread reaches the live play scene (the shell's RequestStageClose).
  std::thread window([&] {
    LiveTestScene()->m_bCloseRequest = 1;
    asked = true;
  });
  int frames = 0;
  while (!asked.load() || frames == 0) {
    scene.Play();
    ++frames;
  }
  window.join();
  const std::size_t draws = scene.vDraw.size();
  DrainMessages();
  scene.Play();
  EXPECT_EQ(scene.vDraw.size(), draws);
  EXPECT_EQ(Closes(), 1);
}

}  // namespace
