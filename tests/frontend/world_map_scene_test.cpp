// The world map: which node an area offers, where the marker may walk, the prompt that enters a
// stage, the auto-save on return from play, and the screen with a node's title and the lives.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "app/message_box.h"
#include "front_scene_fixture.h"
#include "frontend/frontend_state.h"
#include "frontend/world_map_scene.h"
#include "gamedata/chara_def.h"
#include "gamedata/game_records.h"
#include "gamedata/stage_data.h"
#include "gamedata/world_map.h"
#include "scene/menu_cursor.h"
#include "scene/scene_state.h"

namespace {

constexpr int kStart = 5;  // the marker starts at (5, 5)

cWorldMapStage Node(int stageNo, const char* file = "data\\stg4\\s1.stg4") {
  cWorldMapStage s;
  s.m_nStageNo = stageNo;
  s.m_strTitle = "Stage";
  s.m_strFile = file;
  return s;
}

class WorldMapSceneTest : public FrontSceneTest {
 protected:
  void SetUp() override {
    FrontSceneTest::SetUp();
    SetMessageBoxHost(&boxes);
    dir.Write("bmp/WorldMapChip.bmp", MakeBmp8(160, 32, TestColors(), Sheet(160, 32, 20)));
    dir.Write("bmp/WorldEvent.bmp", MakeBmp8(64, 32, TestColors(), Sheet(64, 32, 60)));
    dir.Write("bmp/Accessory.bmp", MakeBmp8(128, 224, TestColors(), Sheet(128, 224, 120)));
    GameRecords().recWorldMap.Init();
    GameRecords().recWorldMap.SetSize(12, 10);
    // Terrain 0 open ground, terrain 1 a wall; column 8 is wall.
    GameRecords().recWorldMap.m_vTerrain.resize(2);
    GameRecords().recWorldMap.m_vTerrain[1].m_nCell = 1;
    GameRecords().recWorldMap.m_vTerrain[1].m_bNoWalk = 1;
    for (int y = 0; y < 10; ++y)
      GameRecords().recWorldMap.m_vTile.at((y << GameRecords().recWorldMap.m_nPitch_Shift) + 8) = 1;
    GameRecords().recSave.Reset(0);
    GameRecords().recSave.m_nMapX = GameRecords().recSave.m_nMapY = kStart;
    GameRecords().recSave.m_nSlot = -1;
    SceneMgr.nPrevScene = SCENE_TITLE;
  }
  void TearDown() override {
    SetMessageBoxHost(nullptr);
    FrontSceneTest::TearDown();
  }
  static std::vector<std::uint8_t> Sheet(int w, int h, int seed) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        px[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(seed + x / 16 + y / 16);
    return px;
  }
  cWorldMapArea& Area(int x, int y, std::vector<cWorldMapStage> nodes) {
    cWorldMapArea& a = GameRecords().recWorldMap.m_vArea.emplace_back();
    a.m_nX = x;
    a.m_nY = y;
    a.m_vStage.clear();
    for (cWorldMapStage& n : nodes) a.m_vStage.push_back(n);
    return a;
  }
  // A playable stage file, the newest numbered one of data\stg4\s1.stg4.
  void WriteStage() {
    std::filesystem::create_directories(dir.Path() / "data" / "stg4");
    cStageData stage;
    stage.m_strName = "s1";
    cCharaDef player;
    player.m_nGraphic = 1;
    player.m_cOperator = OPERATOR_PLAYER;
    stage.m_vPlacedChara.push_back(player);
    ASSERT_EQ(stage.SaveToHostFile((dir.Path() / "data" / "stg4" / "s1.stg4_000").string()), 1);
  }
  // The scene walking, after its fade-in.
  void Walking(cWorldMapScene& map) { ASSERT_TRUE(RunTo(map, 1)); }
  CURSORPOS Marker() const { return *MenuCursor.m_lpPos; }

  cScriptedMessageBoxHost boxes;
};

TEST_F(WorldMapSceneTest, AnAreaOffersItsFirstNodeWhoseConditionsHold) {
  GameRecords().recSave.m_vStageClear.At(4) = 1;
  GameRecords().recSave.m_nTotalScore = 999;
  const struct {
    int needClear, var, varValue, op, value, minTotal;
    bool offered;
  } kCases[] = {
      {4, 0, 0, 0, 0, 0, true},                                     // stage 4 cleared
      {5, 0, 0, 0, 0, 0, false},                                    // stage 5 not
      {5000, 0, 0, 0, 0, 0, false},                                 // a clear switch past the list is not set
      {0, 5, 3, 2, 3, 0, true},                                     // C5 >= 3 with C5 = 3
      {0, 5, 2, 2, 3, 0, false},                                    // ... and with C5 = 2
      {0, 5, 7, 6, 0, 0, true},                                     // divisible by 0: always
      {0, 5, 7, 7, 0, 0, false},                                    // not divisible by 0: never
      {0, 5, INT_MIN, 6, -1, 0, true},                              // |INT_MIN| by -1 in 64 bits
      {0, 5, INT_MIN, 7, -1, 0, false}, {0, 5, 0, 8, 0, 0, false},  // an unknown operator fails
      {0, 5000, 0, 0, 0, 0, false},                                 // a variable past the list fails
      {0, 0, 0, 0, 0, 1000, false},                                 // a total of 999 is short of 1000
      {0, 0, 0, 0, 0, 999, true},
  };
  for (const auto& c : kCases) {
    GameRecords().recSave.m_vCommonVar.At(5) = c.varValue;
    cWorldMapArea area;
    area.m_vStage.clear();
    cWorldMapStage first = Node(1);
    first.m_nNeedStage = c.needClear;
    first.m_nNeedVar = c.var;
    first.m_nNeedOp = c.op;
    first.m_nNeedValue = c.value;
    first.m_nNeedScore = c.minTotal;
    area.m_vStage.push_back(first);
    area.m_vStage.push_back(Node(2));
    const cWorldMapStage* found = cWorldMapScene::FindStage(world.Records().recSave, &area);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->m_nStageNo, c.offered ? 1 : 2) << c.needClear << " " << c.var << " " << c.op;
  }
  EXPECT_EQ(cWorldMapScene::FindStage(world.Records().recSave, nullptr), nullptr);
  // A node number past the cleared list is simply not cleared.
  EXPECT_FALSE(cWorldMapScene::IsCleared(world.Records().recSave, Node(-3)));
  EXPECT_FALSE(cWorldMapScene::IsCleared(world.Records().recSave, Node(100000)));
}

TEST_F(WorldMapSceneTest, CellIndexesStayInsideTheMap) {
  const int shift = GameRecords().recWorldMap.m_nPitch_Shift;
  const struct {
    int x, y, index;
  } kCases[] = {{3, 2, 3 + (2 << shift)}, {-4, 2, 2 << shift}, {40, 0, 11}, {6, -1, 6}, {6, 99, 6 + (9 << shift)}};
  for (const auto& c : kCases)
    EXPECT_EQ(MapCellIndex(world.Records().recWorldMap, c.x, c.y), c.index) << c.x << "," << c.y;
}

TEST_F(WorldMapSceneTest, WallsBordersAndClosedNodesKeepTheMarkerButTurnIt) {
  GameRecords().recSave.m_nMapX = 7;
  GameRecords().recSave.m_nMapY = 0;
  Area(6, 0, {[] {
         cWorldMapStage closed;
         closed.m_nKind = 2;
         return closed;
       }()});
  cWorldMapScene map(world.Records(), world.Front());
  Walking(map);
  const struct {
    std::uint16_t dir;
    int x, y, facing;
  } kSteps[] = {
      {kRight, 7, 0, 3},  // column 8 is wall
      {kUp, 7, 0, 1},     // the top border
      {kLeft, 7, 0, 2},   // a closed node
      {kDown, 7, 1, 0},   // open ground
  };
  for (const auto& s : kSteps) {
    Move(map, s.dir);
    EXPECT_EQ(Marker().nX, s.x);
    EXPECT_EQ(Marker().nY, s.y);
    EXPECT_EQ(map.m_nFacing, s.facing);
  }
  EXPECT_EQ(Marker().nPosX, 288);
  EXPECT_EQ(Marker().nPosY, 224);
  EXPECT_EQ(map.m_nViewX, 7 - 9);
  EXPECT_EQ(map.m_nViewY, 1 - 7);
}

// A terrain's chip and a node's picture row come from the map data as any int. A row far below its
// sheet draws nothing there, as a negative one does, also where 32 rows of it would wrap an int to 0.
TEST_F(WorldMapSceneTest, AChipOrNodeRowFarBelowItsSheetDrawsNothing) {
  cWorldMapStage node = Node(1);
  node.m_bPassable = 1;
  Area(kStart + 1, kStart, {node});
  auto frame = [&](int cell, int row) {
    GameRecords().recWorldMap.m_vTerrain[1].m_nCell = cell;
    GameRecords().recWorldMap.m_vArea[0].m_vStage[0].m_nEntryValue = row;
    world.Front().bMapViewRendered = false;
    MenuCursor.Reset();
    cWorldMapScene map(world.Records(), world.Front());
    Walking(map);
    Frame(map);
    return CaptureFrame();
  };
  const auto none = frame(-1, -1);
  ASSERT_FALSE(frame(1, 0) == none);
  for (std::int32_t far : {5 << 27, 0x40000000, INT_MAX}) {
    EXPECT_TRUE(frame(far, -1) == none) << "chip " << far;
    EXPECT_TRUE(frame(-1, far / 5) == none) << "node row " << far / 5;
    EXPECT_TRUE(frame(-1, far) == none) << "node row " << far;
  }
}

// Every node an area offers is drawn from its row of WorldEvent.bmp, roads and walls as well as
// stages: the left cell while its stage is not cleared, the right one once it is. An area whose
// entries all fail their conditions shows the ground.
TEST_F(WorldMapSceneTest, StagesRoadsAndWallsShowTheirPictureClearedOrNot) {
  // Every 16-pixel block of the sheet its own colour: column x / 16, row y / 16.
  std::vector<std::uint8_t> sheet(64 * 96);
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 64; ++x)
      sheet[static_cast<std::size_t>(y) * 64 + x] = static_cast<std::uint8_t>(60 + x / 16 + 4 * (y / 16));
  dir.Write("bmp/WorldEvent.bmp", MakeBmp8(64, 96, TestColors(), sheet));
  GameRecords().recSave.m_vStageClear.At(4) = 1;
  const struct {
    int kind, stageNo, row, x, y;
    int sheetX;  // -1: the ground shows
  } kCases[] = {
      {0, 5, 0, 1, 1, 0},  {0, 4, 0, 3, 1, 32},  // a stage, then a cleared one
      {1, 5, 1, 1, 3, 0},  {1, 4, 1, 3, 3, 32},  // a road
      {2, 5, 2, 1, 6, 0},  {2, 4, 2, 3, 6, 32},  // a wall
      {2, 5, 2, 6, 1, -1},                       // a wall offered only once stage 5 is cleared
  };
  for (const auto& c : kCases) {
    cWorldMapStage node = Node(c.stageNo);
    node.m_nKind = c.kind;
    node.m_nEntryValue = c.row;
    if (c.sheetX < 0) node.m_nNeedStage = 5;
    Area(c.x, c.y, {node});
  }
  cWorldMapScene map(world.Records(), world.Front());
  Walking(map);
  Frame(map);
  const std::vector<std::uint32_t> screen = CaptureFrame();
  auto at = [&](int x, int y) { return screen[static_cast<std::size_t>(y) * 640 + x] & 0xFFFFFF; };
  // Cell (6, 3) holds no area.
  auto ground = [&](int dx, int dy) { return at(32 * (6 - kStart + 9) + dx, 32 * (3 - kStart + 7) + dy); };
  for (const auto& c : kCases) {
    // The view's corner is the marker's cell less (9, 7).
    const int left = 32 * (c.x - kStart + 9), top = 32 * (c.y - kStart + 7);
    for (int k = 0; k < 2; ++k) {
      const int dx = 8 + 16 * k, dy = 8 + 16 * k;
      const std::uint32_t want = c.sheetX < 0 ? ground(dx, dy)
                                              : TestColors()[60 + (c.sheetX + dx) / 16 + 4 * ((32 * c.row + dy) / 16)];
      EXPECT_EQ(at(left + dx, top + dy), want)
          << "kind " << c.kind << " stage " << c.stageNo << " at " << c.x << "," << c.y;
    }
  }
}

// Back from a stage's menu onto an uncleared node, the marker returns to the cell before it, which the
// slot keeps as two ints: whatever they hold, the marker stays on the map.
TEST_F(WorldMapSceneTest, TheCellBeforeANodeIsKeptOnTheMap) {
  cWorldMapStage node = Node(1);
  node.m_bPassable = 1;
  Area(kStart, kStart, {node});
  const struct {
    int x, y, wantX, wantY;
  } kCases[] = {{4, 6, 4, 6}, {INT_MIN, INT_MAX, 0, 9}, {-1, -100000, 0, 0}, {100000, 3, 11, 3}};
  for (const auto& c : kCases) {
    GameRecords().recSave.m_nMapX = GameRecords().recSave.m_nMapY = kStart;
    GameRecords().recSave.m_nCheckpoint1 = 1;
    GameRecords().recSave.m_nCheckpoint2 = c.x;
    GameRecords().recSave.m_nCheckpoint3 = c.y;
    MenuCursor.Reset();
    cWorldMapScene map(world.Records(), world.Front());
    Walking(map);
    EXPECT_EQ(Marker().nX, c.wantX) << c.x;
    EXPECT_EQ(Marker().nY, c.wantY) << c.y;
    EXPECT_EQ(map.m_nViewX, c.wantX - 9);
    EXPECT_EQ(map.m_nViewY, c.wantY - 7);
  }
}

TEST_F(WorldMapSceneTest, AClosedWayOpensThePromptAtOnceAndNoGoesBack) {
  Area(kStart + 1, kStart, {Node(1)});  // neither passable nor cleared; its file is missing
  cWorldMapScene map(world.Records(), world.Front());
  Walking(map);
  Move(map, kRight);
  ASSERT_EQ(map.m_nState, 2);
  Frame(map);  // the prompt loads the stage: missing, so the box and no way in
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_NE(boxes.Calls()[0].strText.find("s1.stg4"), std::string::npos);
  EXPECT_EQ(map.bNodeLoaded, 0);
  Move(map, kUp);  // "yes" does nothing without the stage
  Press(map, kDecide);
  EXPECT_EQ(map.m_nState, 1);
  EXPECT_EQ(SceneMgr.nNextScene, SCENE_TITLE);
  EXPECT_EQ(Marker().nX, kStart);
  EXPECT_EQ(Marker().nY, kStart);
  EXPECT_EQ(MenuCursor.Levels(), 1);
}

TEST_F(WorldMapSceneTest, DecideEntersACleardNodeOnlyWhenRepeatable) {
  GameRecords().recSave.m_vStageClear.At(1) = 1;
  for (int repeatable : {0, 1}) {
    GameRecords().recWorldMap.m_vArea.clear();
    cWorldMapStage node = Node(1);
    node.m_bReplayable = repeatable;
    Area(kStart, kStart, {node});
    MenuCursor.Reset();
    cWorldMapScene map(world.Records(), world.Front());
    Walking(map);
    Press(map, kDecide);
    EXPECT_EQ(map.m_nState, repeatable ? 2 : 1);
  }
}

TEST_F(WorldMapSceneTest, YesPreparesTheStageAndFadesToPlay) {
  WriteStage();
  cWorldMapStage node = Node(7);
  node.m_bPassable = 1;
  node.m_nClearAction = 2;
  Area(kStart, kStart, {node});
  GameRecords().recSystem.m_vStartLives.At(0) = 4;
  GameRecords().recSystem.m_vNoLivesLimit.At(0) = 0;
  // Carried lives are the lives left plus one, however many the slot held.
  const struct {
    int carry;
    std::int32_t lives, startLives;
  } kCases[] = {{0, 2, 4}, {1, 2, 3}, {1, INT_MAX, INT_MAX}};
  for (const auto& c : kCases) {
    GameRecords().recSystem.m_bRule296 = c.carry;
    GameRecords().recSave.m_nLives = c.lives;
    MenuCursor.Reset();
    SceneMgr.nCurScene = SCENE_WORLDMAP;
    cWorldMapScene map(world.Records(), world.Front());
    Walking(map);
    Press(map, kDecide);
    ASSERT_EQ(map.m_nState, 2);
    Frame(map);
    EXPECT_EQ(map.bNodeLoaded, 1);
    Move(map, kUp);
    Press(map, kDecide);
    EXPECT_EQ(map.m_nState, 3);
    EXPECT_EQ(SceneMgr.nNextScene, SCENE_PLAY);
    EXPECT_EQ(GameRecords().recSave.m_nSelectStage, 7);
    EXPECT_EQ(GameRecords().recSave.m_nStageCounter, 1);
    EXPECT_EQ(GameRecords().recSave.m_nMapEntryValue, 2);
    EXPECT_EQ(GameRecords().recSave.m_nStartLives, c.startLives);
    EXPECT_EQ(GameRecords().recSave.m_nLives, c.lives);
    EXPECT_EQ(GameRecords().recSave.m_strStage, "data\\stg4\\s1.");
    EXPECT_TRUE(RunToSwitch(map));
    EXPECT_EQ(SceneMgr.nCurScene, SCENE_PLAY);
    EXPECT_EQ(SceneMgr.nPrevScene, SCENE_WORLDMAP);
  }
  EXPECT_TRUE(boxes.Calls().empty());
}

TEST_F(WorldMapSceneTest, ReturningFromPlayAutoSavesAndFromTheMenuDoesNot) {
  GameRecords().recSave.m_nSlot = 0;
  GameRecords().recSave.m_nSlotMode = 1;
  const auto slot = dir.Path() / "user_data" / "story" / "Story01.dat";
  for (int from : {SCENE_WORLDMAPMENU, SCENE_PLAY}) {
    SceneMgr.nPrevScene = from;
    cWorldMapScene map(world.Records(), world.Front());
    Frame(map);
    EXPECT_EQ(std::filesystem::exists(slot), from == SCENE_PLAY) << from;
  }
  cSaveData saved;
  ASSERT_EQ(saved.LoadSlot(0), 1);
  EXPECT_EQ(saved.m_nSlotMode, 1);
  EXPECT_EQ(saved.m_nMapX, kStart);
}

TEST_F(WorldMapSceneTest, CancelOpensTheMenuWithTheMarkerStored) {
  cWorldMapScene map(world.Records(), world.Front());
  Walking(map);
  Move(map, kDown);
  play.vSystemSound.clear();
  Press(map, kCancel);
  EXPECT_EQ(play.vSystemSound, std::vector<int>{4});
  EXPECT_EQ(SceneMgr.nNextScene, SCENE_WORLDMAPMENU);
  EXPECT_EQ(GameRecords().recSave.m_nMapY, kStart + 1);
}

TEST_F(WorldMapSceneTest, TheMapShowsTheNodeTitleScoreAndUnlimitedLives) {
  GameRecords().recSystem.m_bMapShowLives = 1;
  GameRecords().recSystem.m_bStoryMapInfo = 1;
  GameRecords().recSave.m_nLives = kUnlimitedLives;
  cWorldMapStage node = Node(1);
  node.m_bPassable = 1;
  Area(kStart, kStart, {node});
  Area(kStart + 2, kStart + 1, {node});
  GameRecords().recSave.SetStage(node.m_strFile, 0, 0, 0);
  GameRecords().recSave.SetStageScore(GameRecords().recSave.m_strStage, GameRecords().recSave.m_strStageKey, 0, 0, 0,
                                      1500);
  cWorldMapScene map(world.Records(), world.Front());
  Walking(map);
  EXPECT_EQ(map.m_nBestScore, 1500);
  Frame(map);
  Check("world_map_node");
}

}  // namespace
