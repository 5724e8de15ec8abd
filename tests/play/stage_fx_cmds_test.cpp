/*
 * Runs the effect, background, music and picture commands directly on a small stage world and
 * checks the lists, records and service calls they leave behind. The picture loader is replaced by
 * a fake that logs each file and surface address, and the database entries are filled before the
 * world's tables are prepared from them. A second fixture adds a live scene over the same world
 * and records each hold instead of running it, so a test can read what a command would wait for.
 * The logs are globals, cleared whenever a fixture is built.
 */
#include "play/stage/stage_fx_cmds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "flow_fixture.h"
#include "gamedata/flow_cmd.h"
#include "gamedata/game_records.h"
#include "gamedata/stage_data.h"
#include "gamedata/system_data.h"
#include "gfx/dd_surface.h"
#include "play/objects/effect_obj.h"
#include "play/objects/picture_obj.h"
#include "play/objects/player.h"
#include "play/stage/stage_pictures.h"
#include "play/stage/stage_scene.h"
#include "play/world/db_tables.h"
#include "play/world/stage_world.h"
#include "stage_world_access.h"

namespace {

// Fills the parameters from the front. Values beyond the command's parameter count are dropped,
// and parameters not given keep what MakeCmd set.
cFlowCmd Cmd(int kind, std::vector<std::int32_t> params) {
  cFlowCmd c = MakeCmd(kind);
  for (std::size_t i = 0; i < params.size() && i < c.m_vParam.size(); ++i) c.m_vParam[i] = params[i];
  return c;
}

// Both logs grow once per load, failed ones included, so the same index in each means the same
// call.
std::vector<std::string> gLoads;
std::vector<const DDSURFACEDATA*> gLoadedAt;
// Pictures load as 40 x 30 surfaces, except "bad.bmp".
int FakeLoad(DDSURFACEDATA* surface, const std::string& file) {
  gLoads.push_back(file);
  gLoadedAt.push_back(surface);
  // The failure is returned before a size is set, but after the call has been logged.
  if (file == "bad.bmp") return DDSR_LOADIMAGE;
  surface->nWidth = 40;
  surface->nHeight = 30;
  return DDSR_OK;
}

class StageFxTest : public FlowTest {
 protected:
  StageFxTest() {
    gLoads.clear();
    gLoadedAt.clear();
    stage.world.m_Seams.pfnLoadPicture = FakeLoad;
    // Entry 0 gets no file, because the commands treat entry 0 as a request to close pictures.
    GameRecords().recDatabase.m_vPicture.resize(4);
    GameRecords().recDatabase.m_vPicture[1].m_strFile = "a.bmp";
    GameRecords().recDatabase.m_vPicture[2].m_strFile = "b.bmp";
    GameRecords().recDatabase.m_vPicture[3].m_strFile = "bad.bmp";
    GameRecords().recDatabase.m_vEffect.resize(2);
    // The odd width makes a half: 50 percent of 33 is 16.5, which tells rounding from truncation.
    GameRecords().recDatabase.m_vEffect[1].m_nCellW = 33;
    GameRecords().recDatabase.m_vEffect[1].m_nCellH = 20;
    // Has to follow the entries above, since the tables are prepared from them. A test that
    // changes an effect later prepares them again.
    PrepareDatabaseTables(stage.world.m_Tables, GameRecords().recDatabase);
  }
  // The picture command: entry, and an ID when id is not 0.
  static cFlowCmd Picture(int entry, int id) {
    cFlowCmd c = Cmd(32, {entry});
    c.m_vParam[7] = 100;
    // With id 0 the ID switch stays off, so a later command cannot address this picture by ID.
    c.m_vParam[12] = id != 0;
    c.m_vParam[13] = id;
    return c;
  }

  cRecordingPlayServices services;
};

TEST_F(StageFxTest, AnEffectIsSizedByItsPercentRoundedHalfAway) {
  DoEffect(stage.world, nullptr, Cmd(29, {1, 0, 0, 0, 0, 0, 1, 50}));
  ASSERT_EQ(stage.world.m_lstHitEffect.size(), 1u);
  const cEffectObj& e = stage.world.m_lstHitEffect.front();
  EXPECT_EQ(e.m_nWidth, 17);
  EXPECT_EQ(e.m_nHeight, 10);
  EXPECT_EQ(e.m_nEffectArg, 1);
  // The effect is centred with whole numbers: 17 / 2 gives 8, not 8.5.
  EXPECT_DOUBLE_EQ(e.m_dX, stage.world.m_ScrollX.m_dPos + 320 - 8);
  // Entry 0 shows nothing new and empties the effect list.
  DoEffect(stage.world, nullptr, Cmd(29, {0}));
  EXPECT_TRUE(stage.world.m_lstHitEffect.empty());
}

TEST_F(StageFxTest, BackgroundLayersOutsideTheStageAreLeftAlone) {
  GameRecords().recStageFile.m_vBgLayer.resize(2);
  for (cBgLayer& l : GameRecords().recStageFile.m_vBgLayer) l.m_bVisible = 1;
  // The flags are not reset between rows, so order matters. Layers count from 1, which makes 0, 3
  // and -1 miss the two layers. Mode 1 hides, mode 0 shows and mode 2 toggles: layer 2 goes to 0
  // and back to 1, then layer 1 goes to 0 and back to 1.
  struct CASE {
    int layer, mode, first, second;
  } cases[] = {{0, 1, 1, 1}, {3, 1, 1, 1}, {-1, 1, 1, 1}, {2, 1, 1, 0}, {2, 2, 1, 1}, {1, 2, 0, 1}, {1, 0, 1, 1}};
  for (const CASE& c : cases) {
    DoBackground(stage.world, nullptr, Cmd(34, {c.layer, c.mode}));
    EXPECT_EQ(GameRecords().recStageFile.m_vBgLayer[0].m_bVisible, c.first) << c.layer << " " << c.mode;
    EXPECT_EQ(GameRecords().recStageFile.m_vBgLayer[1].m_bVisible, c.second) << c.layer << " " << c.mode;
  }
}

TEST_F(StageFxTest, MusicGoesToTheStageSlotWithItsLoopFlag) {
  DoBgm(stage.world, nullptr, Cmd(36, {5, 1}));
  ASSERT_EQ(services.vBgm.size(), 1u);
  EXPECT_EQ(services.vBgm[0].slot, 6);
  EXPECT_EQ(services.vBgm[0].number, 5);
  EXPECT_EQ(services.vStageBgmLoop, std::vector<int>{1});
  // The number and loop flag are also kept in the save record, not just handed to the service.
  EXPECT_EQ(GameRecords().recSave.m_nBgm, 5);
  EXPECT_EQ(GameRecords().recSave.m_nBgmParam, 1);
}

TEST_F(StageFxTest, PicturesWithAnIdAreReusedReplacedAndClosed) {
  DoPicture(stage.world, nullptr, Picture(1, 7));
  DoPicture(stage.world, nullptr, Picture(2, 0));
  DoPicture(stage.world, nullptr, Picture(1, 7));  // same file: the surface stays
  // Three commands made two loads, as the third found ID 7 already showing a.bmp.
  EXPECT_EQ(gLoads, (std::vector<std::string>{"a.bmp", "b.bmp"}));
  ASSERT_EQ(stage.world.m_lstPicture.size(), 2u);
  DoPicture(stage.world, nullptr, Picture(2, 7));  // another file in the same place
  EXPECT_EQ(gLoads.back(), "b.bmp");
  EXPECT_EQ(stage.world.m_lstPicture.size(), 2u);
  // The replacement keeps the front position, so the drawing list's order does not change when a
  // file is swapped.
  EXPECT_EQ(stage.world.m_lstPicture.front().m_nPicture, 2);
  EXPECT_EQ(stage.world.m_lstPicture.front().m_nWidth, 40);
  EXPECT_EQ(stage.world.m_lstPictureSurface.size(), 2u);
  EXPECT_STREQ(stage.world.m_lstPictureSurfaceDef.front().szFileName, "b.bmp");
  // Entry 0 with an ID closes that picture alone, and its surface goes with it.
  DoPicture(stage.world, nullptr, Picture(0, 7));
  EXPECT_EQ(stage.world.m_lstPicture.size(), 1u);
  EXPECT_EQ(stage.world.m_lstPictureSurface.size(), 1u);
  // Entry 0 without an ID closes what is left. Pictures, surfaces and surface definitions must
  // shrink together.
  DoPicture(stage.world, nullptr, Picture(0, 0));
  EXPECT_TRUE(stage.world.m_lstPicture.empty());
  EXPECT_TRUE(stage.world.m_lstPictureSurfaceDef.empty());
}

// The graphics layer registers a surface by the address it was loaded at: each picture's surface
// must be loaded in its place in the list, not in a copy that goes out of scope.
TEST_F(StageFxTest, PicturesLoadInTheirPlaceInTheSurfaceList) {
  DoPicture(stage.world, nullptr, Picture(1, 7));
  DoPicture(stage.world, nullptr, Picture(2, 0));
  DoPicture(stage.world, nullptr, Picture(2, 7));  // replaced in place
  ASSERT_EQ(stage.world.m_lstPictureSurface.size(), 2u);
  ASSERT_EQ(gLoadedAt.size(), 3u);
  EXPECT_EQ(gLoadedAt[1], &stage.world.m_lstPictureSurface.back());
  // This address was logged before the second picture was added, so the check also fails if
  // growing the list moves its earlier surfaces.
  EXPECT_EQ(gLoadedAt[0], &stage.world.m_lstPictureSurface.front());
  EXPECT_EQ(gLoadedAt[2], &stage.world.m_lstPictureSurface.front());
}

// A picture on its character (placement 1) or on the player (2) is centred on the owner's cell
// when it is made. Without the System switch that makes it follow, it stays there.
TEST_F(StageFxTest, APictureOnACharacterIsPlacedOnItWhenItIsMade) {
  GameRecords().recSystem.m_bRule833 = 0;
  cChara& c = stage.AddChara(6, 4);
  // Offsets other than 0 show that the cell is found by subtracting them from the position.
  c.m_nBoxOffsetX = 5;
  c.m_nBoxOffsetY = 3;
  cPlayer& p = StageWorld().m_vPlayer.front();
  p.m_dX = cTinyStage::CellX(2) + 7.5;
  p.m_dY = cTinyStage::CellY(8) + 1.0;
  p.m_nCellW = p.m_nCellH = 32;
  for (int place : {1, 2}) {
    const cCharaBase& owner = place == 1 ? static_cast<cCharaBase&>(c) : p;
    // Closes the picture of the previous round, so that front() below is the new one.
    DoPicture(stage.world, nullptr, Picture(0, 0));
    cFlowCmd cmd = Picture(1, 0);
    cmd.m_vParam[1] = place;
    cmd.m_vParam[4] = 3;   // X offset
    cmd.m_vParam[5] = -2;  // Y offset
    DoPicture(stage.world, &c, cmd);
    ASSERT_EQ(stage.world.m_lstPicture.size(), 1u);
    const cPictureObj& picture = stage.world.m_lstPicture.front();
    // The 40 x 30 picture centred on the owner's cell, then moved by the offsets.
    const double cx = owner.m_dX - owner.m_nBoxOffsetX + owner.m_nCellW / 2;
    const double cy = owner.m_dY - owner.m_nBoxOffsetY + owner.m_nCellH / 2;
    // 20 and 15 are half of 40 x 30. The cast drops the fraction, such as the half pixel in the
    // player's 7.5, and the whole offsets are added afterwards.
    EXPECT_EQ(picture.m_nPlaceX, static_cast<int>(cx - 20) + 3) << place;
    EXPECT_EQ(picture.m_nPlaceY, static_cast<int>(cy - 15) - 2) << place;
    EXPECT_EQ(picture.m_nOwnerKey, owner.m_nKey) << place;
  }
}

TEST_F(StageFxTest, APictureThatCannotBeLoadedClosesTheProgram) {
  // Entry 3 is the file the fake loader refuses. Neither a picture nor a surface may stay behind,
  // and the quit flag reports the failure.
  DoPicture(stage.world, nullptr, Picture(3, 0));
  EXPECT_TRUE(stage.world.m_lstPicture.empty());
  EXPECT_TRUE(stage.world.m_lstPictureSurface.empty());
  EXPECT_EQ(bQuit.load(), 1);
}

// What the hold loop was asked for, and what the stage showed when it was.
struct HELD {
  int kind, wait, frames;
  std::size_t effects, pictures;
  // Compares member by member, so a whole log can be checked at once and an extra or missing hold
  // fails too.
  bool operator==(const HELD&) const = default;
};
std::vector<HELD> gHeld;

int RecordFxHold(cStageScene& scene) {
  const cMsgRequest& r = scene.m_MsgRequest;
  // The list sizes are read during the call, which proves whether the new object was already
  // listed when the hold began.
  gHeld.push_back(
      {r.m_nKind, r.m_bWaitDecide, r.m_nFrames, StageWorld().m_lstHitEffect.size(), StageWorld().m_lstPicture.size()});
  return 1;
}

// A live play scene over the tiny stage's world (the world is played in the scene, which holds the
// stage for it), with its holds recorded instead of run.
class StageFxHoldTest : public StageFxTest {
 protected:
  StageFxHoldTest() : wasActive(bAppActive.load()) {
    scene = std::make_unique<cStageScene>(GameRecords(), TestSceneHost());
    SetStageWorld(&stage.world);
    // Commands run on stage.world and find the scene through this pointer, while the recorder is
    // set on the scene's own m_World.
    stage.world.m_lpScene = scene.get();
    scene->m_World.m_Seams.pfnHold = RecordFxHold;
    bAppActive = 1;
    gHeld.clear();
  }
  ~StageFxHoldTest() override {
    // The scene goes first, while the active flag is still set and the base fixture's stage still
    // exists.
    scene.reset();
    bAppActive = wasActive;
  }
  // Taken in the initialiser list, before the constructor body sets the flag to 1.
  int wasActive;
  std::unique_ptr<cStageScene> scene;
};

TEST_F(StageFxHoldTest, AHeldEffectHoldsForAllItsFramesOnceItIsShown) {
  GameRecords().recDatabase.m_vEffect[1].m_vFrame.resize(2);
  GameRecords().recDatabase.m_vEffect[1].m_vFrame[0].m_nTime = 2;
  GameRecords().recDatabase.m_vEffect[1].m_vFrame[1].m_nTime = 3;
  // The frame times were changed after the base fixture prepared the tables, so they are prepared
  // again.
  PrepareDatabaseTables(stage.world.m_Tables, GameRecords().recDatabase);
  DoEffect(stage.world, nullptr, Cmd(29, {1, 0, 0, 0, 0, 0, 0, 100, 0}));
  EXPECT_TRUE(gHeld.empty());
  DoEffect(stage.world, nullptr, Cmd(29, {1, 0, 0, 0, 0, 0, 0, 100, 1}));
  // The times 2 and 3 add up to 5, and at 6 frames each that is 30. Two effects are counted
  // because the first is still listed and the held one is added before the hold.
  EXPECT_EQ(gHeld, (std::vector<HELD>{{MSGREQ_EFFECT, 0, 30, 2, 0}}));
  EXPECT_TRUE(stage.world.m_lstHitEffect.back().m_bAnimateWhileHeld);

  gHeld.clear();
  scene->m_bCloseRequest = 1;  // closing: nothing is shown, nothing holds
  DoEffect(stage.world, nullptr, Cmd(29, {1, 0, 0, 0, 0, 0, 0, 100, 1}));
  EXPECT_TRUE(gHeld.empty());
  scene->m_bCloseRequest = 0;
}

TEST_F(StageFxHoldTest, AHeldPictureWaitsForDecideOrItsTime) {
  // Mode 0 waits for decide with no frame count, mode 2 waits for the time (5 x 6 = 30 frames) and
  // mode 1 does not hold even when asked. With noLimit set, the timed hold shrinks to 1 frame.
  struct CASE {
    const char* name;
    int mode, time, noLimit, id, hold;
    std::vector<HELD> held;
  };
  const CASE cases[] = {
      {"not held", 0, 5, 0, 0, 0, {}},
      {"until decide", 0, 5, 0, 0, 1, {{MSGREQ_PICTURE, 1, 0, 0, 1}}},
      {"for a time", 2, 5, 0, 0, 1, {{MSGREQ_PICTURE, 0, 30, 0, 1}}},
      {"for a time without limit", 2, 5, 1, 0, 1, {{MSGREQ_PICTURE, 0, 1, 0, 1}}},
      {"replacing a picture of the same ID", 2, 5, 0, 7, 1, {{MSGREQ_PICTURE, 0, 30, 0, 1}}},
      {"until the stage ends: nothing to wait for", 1, 5, 0, 0, 1, {}},
  };
  for (const CASE& c : cases) {
    // Also removes the picture with ID 7 left by an earlier row, or the count of 1 below would
    // fail.
    DoPicture(stage.world, nullptr, Picture(0, 0));
    if (c.id) DoPicture(stage.world, nullptr, Picture(2, c.id));
    // Cleared after the setup pictures, so only the command under test can add a hold.
    gHeld.clear();
    cFlowCmd cmd = Picture(1, c.id);
    cmd.m_vParam[8] = c.mode;
    cmd.m_vParam[9] = c.time;
    cmd.m_vParam[10] = c.hold;
    cmd.m_vParam[14] = c.noLimit;
    DoPicture(stage.world, nullptr, cmd);
    EXPECT_EQ(gHeld, c.held) << c.name;
    EXPECT_EQ(stage.world.m_lstPicture.size(), 1u) << c.name;
  }
  gHeld.clear();
  cFlowCmd bad = Picture(3, 0);
  bad.m_vParam[10] = 1;
  DoPicture(stage.world, nullptr, bad);  // a picture that failed to load is not waited for
  EXPECT_TRUE(gHeld.empty());
}

}  // namespace
