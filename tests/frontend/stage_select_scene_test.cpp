// The challenge stage select: how many stages it lists, the scrolling rows, the stage it starts and
// the row it comes back to, the refusal of a missing stage file, and the marks, scores and ranking
// panel on its screen.
#include <gtest/gtest.h>

#include <climits>

#include <filesystem>

#include "app/game_mode.h"
#include "app/message_box.h"
#include "front_scene_fixture.h"
#include "frontend/frontend_state.h"
#include "frontend/stage_select_scene.h"
#include "gamedata/chara_def.h"
#include "gamedata/game_records.h"
#include "gamedata/ranking_data.h"
#include "gamedata/stage_data.h"
#include "scene/menu_cursor.h"
#include "scene/scene_state.h"

namespace {

// Runs the challenge stage select against a test folder and checks its list, scrolling, start of a
// stage and ranking panel. The fixture sets up 25 stages and a reset progress, and its stage
// folder stays empty until WriteStage puts a file there. The selected row and the first row shown
// pass between scenes through SceneMgr's nSelectCursor and nSelectTop, while MenuCursor holds the
// row of the running scene. Selecting must come before the key presses, since it brings a scene to
// state 1, where the list answers them.
constexpr std::uint16_t kRankKey = 4, kKindKey = 8;

class StageSelectSceneTest : public FrontSceneTest {
 protected:
  void SetUp() override {
    FrontSceneTest::SetUp();
    SetMessageBoxHost(&boxes);
    dir.Write("bmp/Accessory.bmp", MakeBmp8(128, 64, TestColors(), Sheet()));
    std::filesystem::create_directories(dir.Path() / "data" / "stg4");
    GameRecords().recSystem.m_nStageCount = 25;
    // Comes after the stage count is set, since the reset takes that count.
    GameRecords().recSave.Reset(GameRecords().recSystem.m_nStageCount);
    SceneMgr.nPlayMode = PLAYMODE_CHALLENGE;
    GameRecords().recSystem.m_bStageSelectAll = 0;
    SceneMgr.nPrevScene = SCENE_TITLE;
    SceneMgr.nCurScene = SCENE_STAGESELECT;
    // SceneMgr is shared between scenes, so a scroll position left in it would change the rows a
    // new scene opens with.
    SceneMgr.nSelectCursor = SceneMgr.nSelectTop = 0;
  }
  void TearDown() override {
    // The host is a member of this fixture, so its pointer is taken back before the fixture goes
    // away.
    SetMessageBoxHost(nullptr);
    FrontSceneTest::TearDown();
  }
  // One palette index for each 16 by 16 block, from 100 at the top left to 100 + 7 + 3 = 110 at
  // the bottom right.
  static std::vector<std::uint8_t> Sheet() {
    std::vector<std::uint8_t> px(128 * 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 128; ++x)
        px[static_cast<std::size_t>(y) * 128 + x] = static_cast<std::uint8_t>(100 + x / 16 + y / 16);
    return px;
  }
  // A playable challenge stage s, as its newest numbered file.
  void WriteStage(int s) {
    cStageData stage;
    cCharaDef player;
    player.m_nGraphic = 1;
    player.m_cOperator = OPERATOR_PLAYER;
    stage.m_vPlacedChara.push_back(player);
    char name[32];
    std::snprintf(name, sizeof name, "c%02d-1.stg4_000", s);
    ASSERT_EQ(stage.SaveToHostFile((dir.Path() / "data" / "stg4" / name).string()), 1);
  }
  void Selecting(cStageSelectScene& s) { ASSERT_TRUE(RunTo(s, 1)); }
  int Row() const { return MenuCursor.m_lpPos->nY; }

  cScriptedMessageBoxHost boxes;
};

TEST_F(StageSelectSceneTest, AFreshProgressListsOneStageUnlessAllAreOpen) {
  cStageSelectScene s(world.Records(), world.Front());
  Selecting(s);
  EXPECT_EQ(s.m_nEntryCount, 1);
  EXPECT_EQ(s.m_nVisibleRows, 1);
  GameRecords().recSystem.m_bStageSelectAll = 1;
  // The open-all flag is set after the scene was entered, so the count is taken again by hand; 25
  // stages still show as 10 rows.
  s.UpdateCount();
  EXPECT_EQ(s.m_nEntryCount, 25);
  EXPECT_EQ(s.m_nVisibleRows, 10);
}

// Challenge.dat's index is read as stored: one below 0 opens no stage, and the list (scrolled down
// by an earlier start of the run) counts its rows from there without passing the end of the int range.
TEST_F(StageSelectSceneTest, AStoredIndexBelowZeroOpensNoStage) {
  for (const std::int32_t index : {-1, INT_MIN}) {
    SCOPED_TRACE(index);
    GameRecords().recSave.m_nSelectIndex = index;
    SceneMgr.nSelectTop = 3;
    cStageSelectScene s(world.Records(), world.Front());
    Selecting(s);
    EXPECT_EQ(s.m_nEntryCount, 0);
    // No entries less a top row of 3 gives -3; INT_MIN - 3 would overflow if the stored index were
    // used as it is.
    EXPECT_EQ(s.m_nVisibleRows, -3);
    Move(s, kDown);
    EXPECT_EQ(Row(), 0);
    EXPECT_EQ(s.m_nScroll, 0);
  }
}

TEST_F(StageSelectSceneTest, TwentyFiveStagesScrolledTo20ShowFiveRowsAndWrap) {
  GameRecords().recSystem.m_bStageSelectAll = 1;
  SceneMgr.nSelectCursor = 24;
  SceneMgr.nSelectTop = 20;
  cStageSelectScene s(world.Records(), world.Front());
  Selecting(s);
  EXPECT_EQ(s.m_nVisibleRows, 5);
  EXPECT_EQ(GameRecords().recSave.m_strStage, "data\\stg4\\c25.");  // the row's stage is selected at once
  Move(s, kDown);
  EXPECT_EQ(Row(), 0);
  EXPECT_EQ(s.m_nScroll, 0);
  EXPECT_EQ(s.m_nVisibleRows, 10);
  EXPECT_EQ(GameRecords().recSave.m_strStage, "data\\stg4\\c01.");
  Move(s, kRight);  // a page
  // A page moves the row and the scroll by 9 alike, so the last of the ten rows shown becomes the
  // first.
  EXPECT_EQ(Row(), 9);
  EXPECT_EQ(s.m_nScroll, 9);
}

TEST_F(StageSelectSceneTest, DecideStartsTheStageAndTheRowIsChosenAgainOnReturn) {
  GameRecords().recSystem.m_bStageSelectAll = 1;
  GameRecords().recSystem.m_vStartLives.At(PLAYMODE_CHALLENGE) = 3;
  GameRecords().recSystem.m_vNoLivesLimit.At(PLAYMODE_CHALLENGE) = 0;
  WriteStage(12);
  cStageSelectScene s(world.Records(), world.Front());
  Selecting(s);
  Move(s, kDown, 11);
  ASSERT_EQ(Row(), 11);
  // Ten rows fit, so row 11 needs the list scrolled by 11 - 9 = 2.
  ASSERT_EQ(s.m_nScroll, 2);
  play.vSystemSound.clear();
  Press(s, kDecide);
  EXPECT_EQ(play.vSystemSound, std::vector<int>{1});
  EXPECT_EQ(SceneMgr.nNextScene, SCENE_PLAY);
  EXPECT_EQ(GameRecords().recSave.m_nSelectStage, 12);
  EXPECT_EQ(GameRecords().recSave.m_nStageCounter, 1);
  EXPECT_EQ(GameRecords().recSave.m_nStartLives, 3);
  // The life in play is taken off the start lives: 3 - 1 = 2.
  EXPECT_EQ(GameRecords().recSave.m_nLives, 2);
  EXPECT_EQ(GameRecords().recSave.m_bSpecialEntry, 1);
  EXPECT_EQ(GameRecords().recSave.m_strStage, "data\\stg4\\c12.");
  EXPECT_TRUE(RunToSwitch(s));
  EXPECT_EQ(SceneMgr.nPrevScene, SCENE_STAGESELECT);

  cStageSelectScene back(world.Records(), world.Front());
  Selecting(back);
  EXPECT_EQ(Row(), 11);
  EXPECT_EQ(back.m_nScroll, 2);
  // Row 11 less the scroll of 2 is the tenth row on screen, index 9, at 160 + 288 = 448.
  EXPECT_EQ(MenuCursor.m_lpPos->nPosY, 160 + 32 * 9);
}

TEST_F(StageSelectSceneTest, AMissingStageFileIsRefusedWithItsName) {
  // Opens two stages, so one Down reaches stage 2, whose file was never written.
  GameRecords().recSave.m_nSelectIndex = 2;
  cStageSelectScene s(world.Records(), world.Front());
  Selecting(s);
  Move(s, kDown);
  play.vSystemSound.clear();
  Press(s, kDecide);
  EXPECT_EQ(play.vSystemSound, std::vector<int>{3});
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_NE(boxes.Calls()[0].strText.find("data\\stg4\\c02-1.stg4"), std::string::npos);
  EXPECT_EQ(s.m_nState, 1);
  Press(s, kCancel);
  EXPECT_TRUE(RunToSwitch(s));
  EXPECT_EQ(SceneMgr.nCurScene, SCENE_TITLE);
}

TEST_F(StageSelectSceneTest, WithoutRankingsTheRankingKeyHidesThePanelSilently) {
  GameRecords().recSystem.m_vRanking.At(PLAYMODE_CHALLENGE).m_bEnabled = 0;
  // Starts as shown, so the 0 checked at the end proves a change.
  world.Front().bShowRanking = 1;
  cStageSelectScene s(world.Records(), world.Front());
  Selecting(s);
  play.vSystemSound.clear();
  Press(s, kRankKey);
  Press(s, kKindKey);
  EXPECT_TRUE(play.vSystemSound.empty());
  EXPECT_EQ(world.Front().bShowRanking, 0);
}

// A cleared stage with its mark and best score, the total, and the ranking panel shown and moved on
// to the next kind.
TEST_F(StageSelectSceneTest, TheScreenShowsMarksScoresTotalAndTheRankingPanel) {
  GameRecords().recSystem.m_bChallengeSelectInfo = 1;
  GameRecords().recSystem.m_bChallengeShowTotal = 1;
  cMenuSetting& ranking = GameRecords().recSystem.m_vRanking.At(PLAYMODE_CHALLENGE);
  ranking.m_bEnabled = 1;
  // Kinds 0 and 1 are on, so the kind key takes 0 to 1, the ranking filled below.
  ranking.m_vFlag = {1, 1, 0, 0, 0};
  SceneMgr.bRankingOn = 1;
  GameRecords().recSave.m_nSelectIndex = 3;
  GameRecords().recSave.m_vStagePair.At(0).m_nValue1 = 1;
  GameRecords().recSave.m_vStagePair.At(0).m_nValue2 = 4200;
  GameRecords().recSave.m_nTotalScore = 4200;
  GameRecords().recSave.m_nRankingKind = 0;
  cStageSelectScene s(world.Records(), world.Front());
  Selecting(s);
  // Filled in after the scene has opened, so nothing done on the way in can replace the entries.
  GameRecords().recRanking.m_vRanking.At(1).Insert("ann", 700);
  GameRecords().recRanking.m_vRanking.At(1).Insert("bob", 900);
  play.vSystemSound.clear();
  Press(s, kRankKey);
  Press(s, kKindKey);
  EXPECT_EQ(play.vSystemSound, (std::vector<int>{6, 6}));
  EXPECT_EQ(world.Front().bShowRanking, 1);
  EXPECT_EQ(GameRecords().recSave.m_nRankingKind, 1);
  Check("stage_select_ranking");
}

}  // namespace
