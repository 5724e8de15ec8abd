// The title: its menu rows, where each item leads, the two slot lists and the new game it starts.
#include <gtest/gtest.h>

#include "../support/raw_bytes.h"
#include "app/game_mode.h"
#include "front_scene_fixture.h"
#include "frontend/title_scene.h"
#include "gamedata/game_records.h"
#include "gamedata/world_map.h"
#include "scene/menu_cursor.h"
#include "scene/scene_state.h"

namespace {

// Takes the title scene through its menu, its two slot lists and the fade to the next scene,
// reading results from SceneMgr and the game records. Many tests set SceneMgr.nGameType first,
// because a new title puts its cursor on that item's row. State 1 is the menu, 2 the slot list of
// a new game, 3 that of continuing, and 4 the fade-out; nNextScene is set when a choice is made,
// but nCurScene changes at the switch that RunToSwitch waits for. Slots count from 0 in the code
// and from 1 in file names, so slot 0 is Story01.dat.
class TitleSceneTest : public FrontSceneTest {
 protected:
  void SetUp() override {
    FrontSceneTest::SetUp();
    GameRecords().recSystem.m_bRule157 = 0;  // text rows: the picture menu needs the game's own picture
  }
  void EnableOnly(std::initializer_list<int> ids) {
    // Clears every item first, so an empty list leaves nothing enabled.
    for (cCmd& c : GameRecords().recSystem.m_vTitleCmd) c.m_bEnabled = 0;
    for (int id : ids) GameRecords().recSystem.m_vTitleCmd.At(id).m_bEnabled = 1;
  }
  // A saved story slot (0-based); one saved inside a stage is in the second part of a stage played
  // in parts.
  void SaveSlot(int slot, int inStage = 0) {
    // A separate record, so writing the slot leaves the progress in memory as it was.
    cSaveData save;
    save.Reset(0);
    save.m_bInStage = inStage;
    if (inStage) {
      // A slot flagged as inside a stage must name a stage part, or the title lists it as empty
      // and refuses it.
      save.SetStage("c01-1.stg4", 0, 0, 0);
      save.m_nStageCounter = save.m_nNextStage = 2;
    }
    save.m_nMapX = 7;
    ASSERT_EQ(save.SaveSlot(slot), 1);
  }
  int Row() const { return MenuCursor.m_lpPos->nY; }
};

TEST_F(TitleSceneTest, ListsTheEnabledItemsAndStartsOnTheLastChosenOne) {
  const struct {
    std::vector<int> enabled;
    int gameType;
    int directToTitle;
    int count, row;
  } kCases[] = {
      {{}, 3, 0, 1, 0},                     // nothing enabled: the first item alone
      {{0, 1, 5, 6}, 5, 0, 4, 2},           // the row of the item chosen last
      {{0, 1, 5, 6}, 9, 0, 4, 3},           // an id no row holds: kept inside the list
      {{0, 1, 2, 3, 4, 5, 6}, 4, 1, 7, 0},  // back from a stage named at start: the first row
  };
  for (const auto& c : kCases) {
    EnableOnly({});
    // EnableOnly takes an initializer list, which a vector does not convert to, so the ids are
    // switched on here.
    for (int id : c.enabled) GameRecords().recSystem.m_vTitleCmd.At(id).m_bEnabled = 1;
    SceneMgr.nGameType = c.gameType;
    SceneMgr.bDirectStartToTitle = c.directToTitle;
    bDirectStart = c.directToTitle;
    cTitleScene title(world.Records(), world.Front());
    // By the end of the first frame the rows and the cursor are set and both direct-start flags
    // are cleared. With items 0, 1, 5 and 6 enabled, type 5 gives row 2, and type 9 ends on the
    // last row, 3.
    Frame(title);
    EXPECT_EQ(title.m_nItemCount, c.count) << c.gameType;
    EXPECT_EQ(Row(), c.row) << c.gameType;
    EXPECT_EQ(SceneMgr.bDirectStartToTitle, 0);
    EXPECT_EQ(bDirectStart.load(), 0);
  }
}

TEST_F(TitleSceneTest, EachItemLeadsWhereItSays) {
  for (cMenuSetting& m : GameRecords().recSystem.m_vRanking) m.m_bEnabled = 0;
  // Rankings are on for play mode 1 alone, so bRankingOn must come out 1 for item 2 and 0 for the
  // others.
  GameRecords().recSystem.m_vRanking.At(1).m_bEnabled = 1;
  const struct {
    int id;
    int state, next, playMode, rankingOn;
  } kCases[] = {
      {0, 2, 0, 0, 0},
      {1, 3, 0, 0, 0},
      {2, 4, SCENE_STAGESELECT, 1, 1},
      {3, 4, SCENE_STAGELIST, 2, 0},
      {4, 4, SCENE_REPLAYLIST, 3, 0},
      {5, 4, SCENE_OPTION, 0, 0},
  };
  for (const auto& c : kCases) {
    // Set back each round: items 0 and 1 open a slot list and must leave it at 0.
    SceneMgr.nNextScene = 0;
    SceneMgr.nPlayMode = PLAYMODE_STORY;
    SceneMgr.nGameType = c.id;
    play.vSystemSound.clear();
    cTitleScene title(world.Records(), world.Front());
    ASSERT_TRUE(RunTo(title, 1));
    Press(title, kDecide);
    EXPECT_EQ(title.m_nState, c.state) << c.id;
    EXPECT_EQ(SceneMgr.nNextScene, c.next) << c.id;
    EXPECT_EQ(SceneMgr.nPlayMode, c.playMode) << c.id;
    EXPECT_EQ(SceneMgr.bRankingOn, c.rankingOn) << c.id;
    EXPECT_EQ(SceneMgr.nGameType, c.id);
    EXPECT_EQ(play.vSystemSound, std::vector<int>{1}) << c.id;
  }
}

TEST_F(TitleSceneTest, TheFadeOutSwitchesToTheChosenSceneWithAFreshCursor) {
  SceneMgr.nGameType = GAMETYPE_OPTION;
  cTitleScene title(world.Records(), world.Front());
  ASSERT_TRUE(RunTo(title, 1));
  Press(title, kDecide);
  ASSERT_TRUE(RunToSwitch(title));
  EXPECT_EQ(SceneMgr.nCurScene, SCENE_OPTION);
  EXPECT_EQ(SceneMgr.nPrevScene, SCENE_TITLE);
  EXPECT_EQ(MenuCursor.Levels(), 1);
  EXPECT_EQ(Row(), 0);
}

TEST_F(TitleSceneTest, ANewGameTakesAnEmptySlotOnly) {
  SaveSlot(1);
  GameRecords().recSystem.m_vStartLives.At(0) = 3;
  GameRecords().recSystem.m_vNoLivesLimit.At(0) = 0;
  GameRecords().recWorldMap.m_nStartX = 4;
  GameRecords().recWorldMap.m_nStartY = 5;
  cTitleScene title(world.Records(), world.Front());
  ASSERT_TRUE(RunTo(title, 1));
  Press(title, kDecide);
  ASSERT_EQ(title.m_nState, 2);
  Move(title, kDown);
  play.vSystemSound.clear();
  Press(title, kDecide);  // slot 2 is used
  EXPECT_EQ(play.vSystemSound, std::vector<int>{3});
  EXPECT_EQ(title.m_nState, 2);
  Move(title, kUp);
  Press(title, kDecide);
  // The sounds run on from the refusal, 3, to the start, 1; the cursor move between them adds
  // nothing to this list.
  EXPECT_EQ(play.vSystemSound, (std::vector<int>{3, 1}));
  EXPECT_EQ(title.m_nState, 4);
  EXPECT_EQ(SceneMgr.nNextScene, SCENE_WORLDMAP);
  EXPECT_EQ(GameRecords().recSave.m_nSlot, 0);
  EXPECT_EQ(GameRecords().recSave.m_nSlotMode, 1);  // saved on every return to the map
  EXPECT_EQ(GameRecords().recSave.m_nStartLives, 3);
  EXPECT_EQ(GameRecords().recSave.m_nLives, 2);
  EXPECT_EQ(GameRecords().recSave.m_nMapX, 4);
  EXPECT_EQ(GameRecords().recSave.m_nMapY, 5);
}

TEST_F(TitleSceneTest, ContinuingTakesAUsedSlotAndResumesAStageSavedInside) {
  SaveSlot(0);
  SaveSlot(2, 1);
  SceneMgr.nGameType = GAMETYPE_CONTINUE;
  cTitleScene title(world.Records(), world.Front());
  ASSERT_TRUE(RunTo(title, 1));
  Press(title, kDecide);
  ASSERT_EQ(title.m_nState, 3);
  Move(title, kDown);
  Press(title, kDecide);  // slot 2 is empty
  EXPECT_EQ(play.vSystemSound, (std::vector<int>{1, 3}));
  EXPECT_EQ(title.m_nState, 3);
  Move(title, kDown);
  Press(title, kDecide);
  EXPECT_EQ(title.m_nState, 4);
  // The slot was saved inside a stage, so play is next and not the map.
  EXPECT_EQ(SceneMgr.nNextScene, SCENE_PLAY);
  EXPECT_EQ(GameRecords().recSave.m_nMapX, 7);
}

TEST_F(TitleSceneTest, ASlotThatCannotBeReadIsRefused) {
  SaveSlot(0);
  RawBytes::WriteFile(dir.Path() / "user_data" / "story" / "Story01.dat", {0xE4, 0x03, 0x00, 0x00, 0x05});
  SceneMgr.nGameType = GAMETYPE_CONTINUE;
  cTitleScene title(world.Records(), world.Front());
  ASSERT_TRUE(RunTo(title, 1));
  Press(title, kDecide);
  // Refreshes the list after the damage; the flag is then forced on, so that the refusal has to
  // come from loading the slot.
  ScanSaveSlots(GameRecords().vecSaveSlot);
  GameRecords().vecSaveSlot[0].m_bExists = 1;  // listed before it was damaged
  Press(title, kDecide);
  EXPECT_EQ(play.vSystemSound.back(), 3);
  EXPECT_EQ(title.m_nState, 3);
}

// A slot whose stage-in-progress flag names no stage part (saved on the world map, then changed)
// is listed empty and refused as a damaged one is: the title stays, and the game goes on.
TEST_F(TitleSceneTest, ASlotInAStageNamingNoPartIsRefused) {
  cSaveData save;
  save.Reset(0);
  save.m_bInStage = 1;
  ASSERT_EQ(save.SaveSlot(0), 1);
  // A known score in the current progress, to show that a refused slot leaves it alone.
  GameRecords().recSave.m_nScore = 55;
  SceneMgr.nGameType = GAMETYPE_CONTINUE;
  cTitleScene title(world.Records(), world.Front());
  ASSERT_TRUE(RunTo(title, 1));
  Press(title, kDecide);
  ASSERT_EQ(title.m_nState, 3);
  EXPECT_EQ(GameRecords().vecSaveSlot[0].m_bExists, 0);
  Press(title, kDecide);
  EXPECT_EQ(play.vSystemSound.back(), 3);
  EXPECT_EQ(title.m_nState, 3);
  EXPECT_EQ(GameRecords().recSave.m_nScore, 55);
  // Listed by mistake (read before the change), it is still refused on loading.
  GameRecords().vecSaveSlot[0].m_bExists = 1;
  // This time the list says the slot is used, so the refusal comes from loading and not from the
  // list.
  Press(title, kDecide);
  EXPECT_EQ(play.vSystemSound.back(), 3);
  EXPECT_EQ(title.m_nState, 3);
  EXPECT_EQ(GameRecords().recSave.m_nScore, 55);
}

TEST_F(TitleSceneTest, CancelLeavesTheListOnTheItemItCameFrom) {
  EnableOnly({0, 1, 6});
  SceneMgr.nGameType = GAMETYPE_CONTINUE;
  cTitleScene title(world.Records(), world.Front());
  ASSERT_TRUE(RunTo(title, 1));
  Press(title, kDecide);
  // Moves within the slot list must not carry over to the menu, whose own row, 1 for item 1, comes
  // back on Cancel.
  Move(title, kDown, 3);
  Press(title, kCancel);
  EXPECT_EQ(title.m_nState, 1);
  EXPECT_EQ(MenuCursor.Levels(), 1);
  EXPECT_EQ(Row(), 1);
}

TEST_F(TitleSceneTest, WithoutSlotsANewGameGoesStraightToTheMap) {
  GameRecords().recSystem.m_bChooseNewGameSlot = 0;
  GameRecords().recSystem.m_vNoLivesLimit.At(0) = 1;
  cTitleScene title(world.Records(), world.Front());
  ASSERT_TRUE(RunTo(title, 1));
  Press(title, kDecide);
  EXPECT_EQ(title.m_nState, 4);
  EXPECT_EQ(SceneMgr.nNextScene, SCENE_WORLDMAP);
  EXPECT_EQ(GameRecords().recSave.m_nSlot, -1);
  // Unlimited lives are stored as they are in both fields, without the one taken off a limited
  // count.
  EXPECT_EQ(GameRecords().recSave.m_nStartLives, kUnlimitedLives);
  EXPECT_EQ(GameRecords().recSave.m_nLives, kUnlimitedLives);
}

TEST_F(TitleSceneTest, MenuAndSlotListGoldens) {
  KX_REQUIRE_PINNED_FONTS();
  SaveSlot(1);
  SceneMgr.nGameType = GAMETYPE_CONTINUE;
  cTitleScene title(world.Records(), world.Front());
  ASSERT_TRUE(RunTo(title, 1));
  Frame(title);
  Check("title_menu");
  Press(title, kDecide);
  // The saved time differs from run to run, so a fixed one is put in before the image is taken.
  for (cSlotInfo& s : GameRecords().vecSaveSlot)
    if (s.m_bExists) s.m_SaveTime = SYSTEMTIME{2026, 12, 2, 15, 1, 30, 0, 0};
  Move(title, kDown);
  Check("title_slots");
}

}  // namespace
