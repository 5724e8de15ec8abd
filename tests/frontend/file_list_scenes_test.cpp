// The free-play stage list and the replay list: the rows and the scroll bar, the row remembered
// across runs, the refusals, the replay list's orders and keys, and what decide starts.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/message_box.h"
#include "app/report.h"
#include "front_scene_fixture.h"
#include "frontend/replay_list_scene.h"
#include "frontend/stage_list_scene.h"
#include "gamedata/chara_def.h"
#include "gamedata/game_records.h"
#include "gamedata/replay_data.h"
#include "gamedata/stage_data.h"
#include "records/option_data.h"
#include "records/records_state.h"
#include "scene/menu_cursor.h"
#include "scene/scene_state.h"

namespace {

namespace fs = std::filesystem;
// Single bits of the button word, following kDecide (1) and kCancel (2), so Press can send them
// the same way.
constexpr std::uint16_t kSortKey = 4, kOpenKey = 8, kRefreshKey = 0x10;

cStageData PlayableStage() {
  cStageData stage;
  cCharaDef player;
  player.m_nGraphic = 1;
  player.m_cOperator = OPERATOR_PLAYER;
  stage.m_vPlacedChara.push_back(player);
  return stage;
}

// Adds to the base fixture what both lists need: a scripted message box host, the accessory
// bitmap, the two folders and fresh list records.
class FileListSceneTest : public FrontSceneTest {
 protected:
  void SetUp() override {
    FrontSceneTest::SetUp();
    SetMessageBoxHost(&boxes);
    std::vector<std::uint8_t> px(128 * 64);
    // Each 16 by 16 cell gets one palette index, 90 plus its column plus its row, so neighbouring
    // cells differ by one. Pixel (40, 20) lies in column 2, row 1 and gets 93; the range is 90 to
    // 100.
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>(90 + (i % 128) / 16 + (i / 128) / 16);
    dir.Write("bmp/Accessory.bmp", MakeBmp8(128, 64, TestColors(), px));
    fs::create_directories(dir.Path() / "data" / "stg4");
    fs::create_directories(dir.Path() / "user_data" / "rpl4");
    // The records are global and outlive a test. Without this reset, a row or sort order
    // remembered by an earlier test would change where the next list opens.
    GameRecords().recFreeList = cFreeListData();
    GameRecords().recReplayList = cReplayListData();
    SceneMgr.nPrevScene = SCENE_TITLE;
    SceneMgr.nCurScene = SCENE_STAGELIST;
  }
  void TearDown() override {
    // boxes is a member of the fixture, so the global host pointer must be cleared before the
    // fixture is destroyed.
    SetMessageBoxHost(nullptr);
    FrontSceneTest::TearDown();
  }
  // The temporary stream closes at the end of the statement, so the file is on disk when this
  // returns. Its single byte is enough for a file that only has to be listed.
  void Touch(const fs::path& p) { std::ofstream(p, std::ios::binary) << "x"; }
  // n stage files s00.stg4_000 ... in data\stg4.
  void StageFiles(int n) {
    for (int i = 0; i < n; ++i) {
      char name[32];
      // Two digits keep name order equal to number order (s09 before s10), so file i can be
      // expected on row i.
      std::snprintf(name, sizeof name, "s%02d.stg4_000", i);
      Touch(dir.Path() / "data" / "stg4" / name);
    }
  }
  int Row() const { return MenuCursor.m_lpPos->nY; }

  cScriptedMessageBoxHost boxes;
};

using StageListSceneTest = FileListSceneTest;

TEST_F(StageListSceneTest, FortyFiveFilesShowTwentyRowsPageAndWrap) {
  StageFiles(45);
  Touch(dir.Path() / "data" / "stg4" / "s00.stg4_001");  // another version of the same stage
  Touch(dir.Path() / "data" / "stg4" / "notes.txt");
  cStageListScene s(world.Records(), world.Front());
  ASSERT_TRUE(RunTo(s, 1));
  // 45 stages and the second version make 46 entries; notes.txt is left out.
  ASSERT_EQ(s.Files().size(), 46u);
  EXPECT_EQ(s.Files()[0].strName, "s00.stg4_000");
  EXPECT_EQ(s.Files()[1].strName, "s00.stg4_001");
  EXPECT_EQ(s.Files()[0].strPath, "data\\stg4\\s00.stg4_000");
  EXPECT_EQ(s.m_nVisibleRows, 20);
  Move(s, kRight);
  // A page moves by 19, one less than the 20 visible rows, so the last row of the old page becomes
  // the first of the new one.
  EXPECT_EQ(s.m_nScroll, 19);
  EXPECT_EQ(Row(), 19);
  Move(s, kLeft);
  Move(s, kUp);  // from the first entry to the last
  EXPECT_EQ(Row(), 45);
  // The largest scroll is 46 entries less 20 visible rows, which is 26.
  EXPECT_EQ(s.m_nScroll, 26);
  Move(s, kDown);
  EXPECT_EQ(Row(), 0);
  EXPECT_EQ(s.m_nScroll, 0);
}

TEST_F(StageListSceneTest, ThePlayedFileIsChosenAgainUntilItIsRenamed) {
  StageFiles(44);
  cStageData stage = PlayableStage();
  // Replaces the one-byte s29 with a stage that can be loaded, since decide is pressed on that
  // row.
  ASSERT_EQ(stage.SaveToHostFile((dir.Path() / "data" / "stg4" / "s29.stg4_000").string()), 1);
  {
    cStageListScene s(world.Records(), world.Front());
    ASSERT_TRUE(RunTo(s, 1));
    Move(s, kDown, 29);
    // The moves may have logged sounds of their own; clearing leaves just the one decide makes.
    // These tests expect 1 for an accepted key and 3 for a refusal.
    play.vSystemSound.clear();
    Press(s, kDecide);
    EXPECT_EQ(play.vSystemSound, std::vector<int>{1});
    EXPECT_EQ(SceneMgr.nNextScene, SCENE_PLAY);
    // The save record keeps the path only up to the dot, without the version extension, while the
    // list record below keeps the full file name.
    EXPECT_EQ(GameRecords().recSave.m_strStage, "data\\stg4\\s29.");
    EXPECT_EQ(GameRecords().recFreeList.m_nLastRow, 29);
    EXPECT_EQ(GameRecords().recFreeList.m_strLastFile, "s29.stg4_000");
    EXPECT_TRUE(RunToSwitch(s));
  }
  // What the next run reads back from Free.dat.
  ASSERT_EQ(GameRecords().recFreeList.SaveListFile("user_data\\Free.dat"), 1);
  // Emptied before loading, so the row found below can only have come from the file.
  GameRecords().recFreeList = cFreeListData();
  ASSERT_EQ(GameRecords().recFreeList.LoadListFile("user_data\\Free.dat"), 1);
  {
    cStageListScene s(world.Records(), world.Front());
    ASSERT_TRUE(RunTo(s, 1));
    EXPECT_EQ(Row(), 29);
    // With 44 files the scroll ends at 44 - 20 = 24, so row 29 appears as the sixth visible row.
    EXPECT_EQ(s.m_nScroll, 24);  // the last page
  }
  // s29b sorts into the same place, between s28 and s30, so row 29 still exists. Only the name
  // differs, which shows that the remembered row counts only while its file name matches.
  fs::rename(dir.Path() / "data" / "stg4" / "s29.stg4_000", dir.Path() / "data" / "stg4" / "s29b.stg4_000");
  cStageListScene s(world.Records(), world.Front());
  ASSERT_TRUE(RunTo(s, 1));
  EXPECT_EQ(Row(), 0);
  EXPECT_EQ(GameRecords().recFreeList.m_nLastRow, 0);
  EXPECT_EQ(GameRecords().recFreeList.m_strLastFile, "");
}

TEST_F(StageListSceneTest, AnEmptyFolderShowsDashesAndAVanishedFileIsRefused) {
  {
    cStageListScene s(world.Records(), world.Front());
    ASSERT_TRUE(RunTo(s, 1));
    Frame(s);
    Check("stage_list_empty");
    play.vSystemSound.clear();
    Press(s, kDecide);
    EXPECT_EQ(play.vSystemSound, std::vector<int>{3});
  }
  StageFiles(2);
  cStageListScene s(world.Records(), world.Front());
  ASSERT_TRUE(RunTo(s, 1));
  // Removed after the scene has read the folder, so the row is still listed and decide itself has
  // to notice. The scene stays in state 1 and still takes cancel.
  fs::remove(dir.Path() / "data" / "stg4" / "s00.stg4_000");
  play.vSystemSound.clear();
  Press(s, kDecide);
  EXPECT_EQ(play.vSystemSound, std::vector<int>{3});
  EXPECT_EQ(s.m_nState, 1);
  Press(s, kCancel);
  EXPECT_TRUE(RunToSwitch(s));
  EXPECT_EQ(SceneMgr.nCurScene, SCENE_TITLE);
}

class ReplayListSceneTest : public FileListSceneTest {
 protected:
  fs::path Replay(const char* name) { return dir.Path() / "user_data" / "rpl4" / name; }
  // A replay of a playable stage, as the play scene saves it.
  void WriteReplay(const char* name) {
    // Saves under the game's own relative path with backslashes; Replay() gives the host path of
    // the same file.
    cStageData stage = PlayableStage(), settings;
    cReplayData replay;
    const std::uint16_t frame[2] = {0, 0};  // a replay is saved with a frame at least
    replay.RecordFrame(frame);
    cSaveData save;
    save.Reset(0);
    ASSERT_EQ(replay.SaveFile(std::string("user_data\\rpl4\\") + name, stage, settings, save), 1);
  }
};

TEST_F(ReplayListSceneTest, TheSortKeyCyclesTheOrdersBackToTheFirstOnRowZero) {
  for (const char* n : {"a.rpl4", "b.rpl4", "c.rpl4"}) Touch(Replay(n));
  cReplayListScene s(world.Records(), world.Front());
  ASSERT_TRUE(RunTo(s, 1));
  // Leaves row 0 first, so that the check after the sorting proves the cursor was sent back.
  Move(s, kDown);
  play.vSystemSound.clear();
  std::vector<int> orders;
  for (int i = 0; i < 4; ++i) {
    Press(s, kSortKey);
    orders.push_back(GameRecords().recReplayList.m_nSortOrder);
  }
  EXPECT_EQ(orders, (std::vector<int>{1, 2, 3, 0}));
  EXPECT_EQ(play.vSystemSound, (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(Row(), 0);
  EXPECT_EQ(s.m_nScroll, 0);
  // The refresh key lists a file that arrived since, from row 0.
  Move(s, kDown);
  Touch(Replay("d.rpl4"));
  Press(s, kRefreshKey);
  EXPECT_EQ(vecReplayFile.size(), 4u);
  EXPECT_EQ(Row(), 0);
}

TEST_F(ReplayListSceneTest, TheOpenKeyShowsTheFileInAWindowAndDoesNothingFullScreen) {
  Touch(Replay("a.rpl4"));
  {
    cReplayListScene s(world.Records(), world.Front());
    ASSERT_TRUE(RunTo(s, 1));
    Press(s, kOpenKey);
    EXPECT_EQ(front.vOpened, std::vector<std::string>{"user_data\\rpl4\\a.rpl4"});
    // The list still shows the file, but the key now plays the refusal sound and sends no second
    // open request.
    fs::remove(Replay("a.rpl4"));
    play.vSystemSound.clear();
    Press(s, kOpenKey);
    EXPECT_EQ(play.vSystemSound, std::vector<int>{3});
    EXPECT_EQ(front.vOpened.size(), 1u);
  }
  // The file is put back so that full-screen mode is the only reason left for the key to do
  // nothing. The count of 1 below is the request from the windowed part.
  Touch(Replay("a.rpl4"));
  nDDWindowMode = 0;
  cReplayListScene s(world.Records(), world.Front());
  ASSERT_TRUE(RunTo(s, 1));
  play.vSystemSound.clear();
  Press(s, kOpenKey);
  EXPECT_TRUE(play.vSystemSound.empty());
  EXPECT_EQ(front.vOpened.size(), 1u);
  // The mode is a global that the next test would inherit.
  nDDWindowMode = 1;
}

TEST_F(ReplayListSceneTest, FullScreenMovesTheRefreshHintUp) {
  for (const char* n : {"2020_0101_120000_stage1_CLEAR_.rpl4_996", "2020_0102_080000_stage2.rpl4_996"})
    Touch(Replay(n));
  nDDWindowMode = 0;
  cReplayListScene s(world.Records(), world.Front());
  ASSERT_TRUE(RunTo(s, 1));
  Frame(s);
  Check("replay_list_fullscreen");
  nDDWindowMode = 1;
}

TEST_F(ReplayListSceneTest, DecideLoadsTheReplayAndADamagedOneIsSaidAndTheListStays) {
  WriteReplay("good.rpl4");
  std::ofstream(Replay("junk.rpl4"), std::ios::binary) << "not a replay";
  // Order 2 puts good.rpl4 on row 0 and junk.rpl4 on row 1; both decides below rely on that.
  GameRecords().recReplayList.m_nSortOrder = 2;
  cReplayListScene s(world.Records(), world.Front());
  ASSERT_TRUE(RunTo(s, 1));
  ASSERT_EQ(vecReplayFile.size(), 2u);
  Press(s, kDecide);
  EXPECT_EQ(bQuit.load(), 0);
  EXPECT_EQ(GameRecords().recStageFile.m_strPath, "user_data\\rpl4\\good.rpl4");
  EXPECT_EQ(GameRecords().recReplayList.m_strLastFile, "good.rpl4");
  EXPECT_EQ(SceneMgr.nNextScene, SCENE_PLAY);
  EXPECT_TRUE(boxes.Calls().empty());

  // The player's bad file: said in a box and in the report; nothing loaded or remembered, and the list
  // stays for another choice.
  SceneMgr.nNextScene = SCENE_REPLAYLIST;
  cReplayListScene again(world.Records(), world.Front());
  ASSERT_TRUE(RunTo(again, 1));
  EXPECT_EQ(Row(), 0);
  Move(again, kDown);
  ASSERT_EQ(ReportOpen("Report_Game.txt"), 1);
  std::vector<std::string> lines;
  SetReportHook([&](const std::string& line) { lines.push_back(line); });
  Press(again, kDecide);
  // The hook holds a reference to the local lines, so it must be removed before the test returns.
  SetReportHook({});
  ReportOpen("");
  EXPECT_EQ(bQuit.load(), 0);
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].strText, "user_data\\rpl4\\junk.rpl4: damaged");
  EXPECT_EQ(lines, std::vector<std::string>{"user_data\\rpl4\\junk.rpl4: damaged"});
  EXPECT_EQ(again.m_nState, SCENESTATE_FIRST);
  EXPECT_EQ(SceneMgr.nNextScene, SCENE_REPLAYLIST);
  EXPECT_EQ(GameRecords().recStageFile.m_strPath, "user_data\\rpl4\\good.rpl4");
  EXPECT_EQ(GameRecords().recReplayList.m_strLastFile, "good.rpl4");
}

}  // namespace
