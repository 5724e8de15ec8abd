// The world map's menu: saving into a slot after a confirmation, switching auto-saving, and what a
// slot that cannot be written leaves behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/message_box.h"
#include "front_scene_fixture.h"
#include "frontend/world_map_menu_scene.h"
#include "gamedata/game_records.h"
#include "scene/scene_state.h"

namespace {

enum { ITEM_SAVE, ITEM_AUTOSAVE, ITEM_BACK, ITEM_TITLE };

class WorldMapMenuTest : public FrontSceneTest {
 protected:
  void SetUp() override {
    FrontSceneTest::SetUp();
    SetMessageBoxHost(&boxes);
    GameRecords().recSave.m_nTotalScore = 1200;
  }
  void TearDown() override {
    SetMessageBoxHost(nullptr);
    FrontSceneTest::TearDown();
  }
  void Open(cWorldMapMenuScene& scene, int item) {
    ASSERT_TRUE(RunTo(scene, 1));
    Frame(scene);
    Move(scene, kDown, item);
    Press(scene, kDecide);
  }
  // The story folder made unwritable: a plain file stands where the slot files go.
  void BlockSlotFolder() {
    std::filesystem::remove_all(dir.Path() / "user_data" / "story");
    RawFile(dir.Path() / "user_data" / "story");
  }
  static void RawFile(const std::filesystem::path& p) { WriteFile(p, {1, 2, 3}); }
  bool SlotFile(int n) const {
    return std::filesystem::exists(dir.Path() / "user_data" / "story" / ("Story0" + std::to_string(n) + ".dat"));
  }

  cScriptedMessageBoxHost boxes;
};

TEST_F(WorldMapMenuTest, SavingAsksFirstAndMakesTheSlotTheProgresssOwn) {
  cWorldMapMenuScene scene(world.Records(), world.Front());
  Open(scene, ITEM_SAVE);
  ASSERT_EQ(scene.m_nState, 2);
  Move(scene, kDown);     // slot 2
  Press(scene, kDecide);  // the confirmation opens on "やっぱりやめる"
  Press(scene, kDecide);
  EXPECT_FALSE(SlotFile(2));
  Press(scene, kDecide);
  Move(scene, kUp);
  play.vSystemSound.clear();
  Press(scene, kDecide);
  EXPECT_EQ(play.vSystemSound, std::vector<int>{5});
  EXPECT_TRUE(SlotFile(2));
  EXPECT_EQ(GameRecords().recSave.m_nSlot, 1);
  EXPECT_EQ(GameRecords().recSave.m_nSlotMode, 0);  // saving does not switch auto-saving on
  EXPECT_TRUE(GameRecords().vecSaveSlot[1].m_bExists);
}

TEST_F(WorldMapMenuTest, AFailedSlotWriteIsRefusedAndChangesNothing) {
  BlockSlotFolder();
  GameRecords().recSave.m_nSlot = 4;
  cWorldMapMenuScene scene(world.Records(), world.Front());
  Open(scene, ITEM_SAVE);
  Press(scene, kDecide);
  Move(scene, kUp);
  play.vSystemSound.clear();
  Press(scene, kDecide);
  EXPECT_EQ(play.vSystemSound, std::vector<int>{3});
  EXPECT_EQ(GameRecords().recSave.m_nSlot, 4);
  EXPECT_FALSE(GameRecords().vecSaveSlot[4].m_bExists);
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_NE(boxes.Calls()[0].strText.find("Story05.dat"), std::string::npos) << boxes.Calls()[0].strText;
  EXPECT_EQ(scene.m_nState, 2);
}

// Switching auto-saving on writes the slot at once, then sets the flag in memory: the slot holds the
// flag as it was (the next return from play to the map writes it again, with the flag on).
TEST_F(WorldMapMenuTest, AutoSaveOnWritesTheSlotThenSetsTheFlag) {
  for (const int before : {0, 1}) {
    SCOPED_TRACE(before);
    GameRecords().recSave.m_nSlot = 0;
    GameRecords().recSave.m_nSlotMode = before;
    cWorldMapMenuScene scene(world.Records(), world.Front());
    Open(scene, ITEM_AUTOSAVE);
    ASSERT_EQ(scene.m_nState, 3);
    if (!before) Move(scene, kUp);  // to "オートセーブＯＮ", where a switch already on opens
    play.vSystemSound.clear();
    Press(scene, kDecide);
    EXPECT_EQ(play.vSystemSound, std::vector<int>{1});
    EXPECT_EQ(GameRecords().recSave.m_nSlotMode, 1);
    EXPECT_EQ(scene.m_nState, 1);
    cSaveData saved;
    ASSERT_EQ(saved.LoadSlot(0), 1);
    EXPECT_EQ(saved.m_nSlotMode, before);
  }
}

// The write that switching on makes fails (the box and the failure sound say so); auto-saving is on
// all the same, so the next return from play writes the slot again.
TEST_F(WorldMapMenuTest, AutoSaveOnWithAFailedWriteStaysOn) {
  GameRecords().recSave.m_nSlot = 0;
  BlockSlotFolder();
  cWorldMapMenuScene scene(world.Records(), world.Front());
  Open(scene, ITEM_AUTOSAVE);
  Move(scene, kUp);
  play.vSystemSound.clear();
  Press(scene, kDecide);
  EXPECT_EQ(play.vSystemSound, std::vector<int>{3});
  EXPECT_EQ(GameRecords().recSave.m_nSlotMode, 1);
  EXPECT_EQ(boxes.Calls().size(), 1u);
}

TEST_F(WorldMapMenuTest, WithoutASlotAutoSaveOnlyTellsToSaveFirst) {
  cWorldMapMenuScene scene(world.Records(), world.Front());
  Open(scene, ITEM_AUTOSAVE);
  EXPECT_EQ(scene.m_nStep, 2);
  Press(scene, kDecide);
  EXPECT_EQ(scene.m_nState, 1);
  EXPECT_EQ(GameRecords().recSave.m_nSlotMode, 0);
  EXPECT_FALSE(SlotFile(1));
}

TEST_F(WorldMapMenuTest, TheTitleIsReachedWithoutSavingAndCancelGoesBackToTheMap) {
  GameRecords().recSave.m_nSlot = 0;
  GameRecords().recSave.m_nSlotMode = 1;
  {
    cWorldMapMenuScene scene(world.Records(), world.Front());
    Open(scene, ITEM_TITLE);
    Press(scene, kDecide);  // "やっぱりやめる" preselected
    EXPECT_EQ(scene.m_nState, 1);
    Press(scene, kDecide);
    Move(scene, kUp);
    Press(scene, kDecide);
    EXPECT_EQ(SceneMgr.nNextScene, SCENE_TITLE);
    SceneMgr.nCurScene = SCENE_WORLDMAPMENU;
    ASSERT_TRUE(RunToSwitch(scene));
    EXPECT_EQ(SceneMgr.nPrevScene, SCENE_WORLDMAPMENU);
    EXPECT_EQ(scene.m_nState, SCENESTATE_INIT);
    EXPECT_FALSE(SlotFile(1));
  }
  cWorldMapMenuScene scene(world.Records(), world.Front());
  ASSERT_TRUE(RunTo(scene, 1));
  Press(scene, kCancel);
  EXPECT_EQ(SceneMgr.nNextScene, SCENE_WORLDMAP);
}

TEST_F(WorldMapMenuTest, ConfirmationGolden) {
  KX_REQUIRE_PINNED_FONTS();
  for (cSlotInfo& s : GameRecords().vecSaveSlot) s.m_bExists = 0;
  cWorldMapMenuScene scene(world.Records(), world.Front());
  Open(scene, ITEM_SAVE);
  Move(scene, kDown, 2);
  Press(scene, kDecide);
  Check("map_menu_confirm");
}

}  // namespace
