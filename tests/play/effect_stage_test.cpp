// Character and screen effects on the fixture stage in each display configuration: the gallery
// sheets of every kind, and how the screen effects run, end and stand still.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "gamedata/database.h"
#include "gamedata/game_records.h"
#include "gamedata/system_data.h"
#include "gfx/dd_present.h"
#include "gfx/gfx_state.h"
#include "play/objects/chara.h"
#include "play/world/db_tables.h"
#include "play/world/stage_world.h"
#include "stage_draw_fixture.h"
#include "stage_world_access.h"

namespace {

using FRAMES = std::vector<std::vector<std::uint32_t>>;
using PARAMS = std::array<std::int32_t, 5>;

// Every character kind over 2 tenths of a second (12 frames): first value, last value, and the
// third and fourth parameters.
const PARAMS kCharaParams[kCharaEffectKinds] = {
    {0, 0, 0, 0, 0},   {2, 0, 16, 0, 0},  {2, 0, 12, 4, 0},   {2, 0, 12, 4, 0}, {2, 0, 6, 1, 4},  {2, 0, 6, 1, 4},
    {2, 3, 0, 0, 0},   {2, 0, 90, 0, 0},  {2, 0, 90, 0, 0},   {2, 0, 90, 0, 0}, {2, 24, 8, 2, 0}, {2, 32, 64, 0, 0},
    {2, 60, 20, 4, 0}, {2, 1, 4, 200, 0}, {2, 9999, 0, 0, 0}, {2, 1, 8, 0, 0},  {2, 1, 4, 0, 0},
};

// Every screen kind (entry 14 is a second kind 0: entry 0 stands for no effect).
const PARAMS kScrParams[kScrEffectKinds] = {
    {0, 0, 0, 0, 0},     {2, 0, 0, 80, 40},    {2, 16, 2, 0, 0},    {2, 16, 2, 0, 0}, {2, 0, 40, 6, 0},
    {2, 0, 40, 6, 0},    {2, 0, 12, 2, 8},     {2, 0, 12, 2, 8},    {2, 10, 0, 0, 0}, {2, 0, 60, 0, 0},
    {2, 400, 100, 4, 0}, {2, 640, 1280, 0, 0}, {2, 200, 60, 16, 0}, {2, 1, 16, 0, 0},
};

class EffectStageTest : public StageDrawTest {
 protected:
  void SetUp() override {
    StageDrawTest::SetUp();
    if (HasFatalFailure()) return;
    auto& chara = GameRecords().recDatabase.m_vCharaEffect;
    chara.resize(kCharaEffectKinds);
    for (int k = 0; k < kCharaEffectKinds; ++k) {
      chara[static_cast<std::size_t>(k)].m_nKind = k;
      chara[static_cast<std::size_t>(k)].m_nParam = kCharaParams[k];
    }
    auto& scr = GameRecords().recDatabase.m_vScrEffect;
    scr.resize(kScrEffectKinds + 1);
    for (int k = 0; k < kScrEffectKinds; ++k) {
      scr[static_cast<std::size_t>(k)].m_nKind = k;
      scr[static_cast<std::size_t>(k)].m_nParam = kScrParams[k];
    }
    scr[kScrEffectKinds] = scr[0];
    PrepareDatabaseTables(scene->m_World.m_Tables, GameRecords().recDatabase);
  }

  // Blocks, the player and two characters: something to transform. The far layer stands still, so
  // that frames can be compared.
  void Scenery() {
    GameRecords().recStageFile.m_vBgLayer[0].m_bAutoMoveX = 0;
    for (int c = 0; c < 20; ++c) PutBlock(c, 12, 1 + c % 2 * 15, 0);
    for (int r = 8; r < 12; ++r) PutBlock(15, r, 16, 0);
    PlacePlayer(6, 11);
    AddChara(0, 10, 11);
    AddChara(1, 3, 4, 0, 2);
  }

  // The frame as the present shows it: while a screen effect runs on Direct3D the stage is drawn
  // into the virtual back buffer, which the present copies to the screen.
  std::vector<std::uint32_t> Shown() {
    if (lpDTCon && lpDTCon->bVirtualBackBuffer) DDCopyVirtualBackBuffer(&BackBuffer, &VirBackBuffer);
    return Frame();
  }
  // Starts screen effect `index` and draws `frames` play frames.
  void RunScreen(int index, int frames, int mode = 0, int loop = 0) {
    scene->m_World.m_ScrEffect.Start(scene->m_World.m_Tables, index, mode, loop);
    for (int i = 0; i < frames; ++i) scene->Draw(1, 0, 0, 0);
  }
  int ScreenFramesToEnd(int limit) {
    for (int i = 1; i <= limit; ++i) {
      scene->Draw(1, 0, 0, 0);
      if (scene->m_World.m_ScrEffect.m_nEffect == 0) return i;
    }
    return limit + 1;
  }
};

// Each character kind at g 1 (two rows) and g 2 (three rows) at the effect's first, middle and
// last frame; the second g-1 row is tinted where the back end tints. Direct3D draws the same again
// without the characters' batch.
TEST_P(EffectStageTest, CharacterEffectsGallery) {
  NoLayers();
  for (int c = 0; c < 20; ++c) PutBlock(c, 14, 1 + c % 2 * 15, 0);
  GameRecords().recSystem.m_bRule287 = 1;
  auto place = [&] {
    StageWorld().m_lstChara.clear();
    for (int k = 0; k < kCharaEffectKinds; ++k) {
      cChara& small = AddChara(k % 2, 1 + 2 * (k % 9), 1 + 2 * (k / 9));
      small.m_CharaEffect.Start(scene->m_World.m_Tables, k, 0, 0);
      if (k >= 9) {
        small.m_CharaDef.m_cInvincible = 1;
        small.m_CharaDef.m_cInvincibleDraw = 3;
      }
      cChara& giant = AddChara(k % 2, 1 + 3 * (k % 6), 6 + 3 * (k / 6), 0, 2);
      giant.m_CharaEffect.Start(scene->m_World.m_Tables, k, 0, 0);
    }
  };
  FRAMES frames;
  for (int unbatched : {0, 1}) {
    if (unbatched && !lpDTCon) break;
    GameRecords().recSystem.m_bRule855 = unbatched;
    place();
    for (int f = 1; f <= 13; ++f) {
      scene->Draw(1, 0, 0, 0);
      if (f == 1 || f == 7 || f == 13) frames.push_back(Shown());
    }
  }
  CheckSheet("effects_chara", frames);
}

// Each screen kind at its sixth frame (the blink still hidden), kind 0 as the plain stage.
TEST_P(EffectStageTest, ScreenEffectsGallery) {
  Scenery();
  FRAMES frames;
  for (int k = 0; k < kScrEffectKinds; ++k) {
    RunScreen(k == 0 ? kScrEffectKinds : k, 6);
    frames.push_back(Shown());
    scene->m_World.m_ScrEffect.m_nEffect = 0;
    scene->Draw(1, 1, 0, 0);
  }
  CheckSheet("effects_screen", frames);
}

TEST_P(EffectStageTest, ScreenEffectsEndAtTheirTimeOrValue) {
  Scenery();
  const struct {
    int index, frames;
  } cases[] = {
      // Counting time in steps of 1/6 up to P0 + 1: eighteen sixths add up to just under 3, so
      // the end comes on the nineteenth frame.
      {1, 19},
      {2, 19},
      {3, 19},
      {8, 19},
      // From P1 to P2 in P0 x 6 frames: the end is passed on the frame after.
      {4, 13},
      {6, 13},
      {9, 13},
      {10, 13},
      {11, 13},
      {13, 13},
  };
  for (const auto& c : cases) {
    scene->m_World.m_ScrEffect.Start(scene->m_World.m_Tables, c.index, 0, 0);
    EXPECT_EQ(ScreenFramesToEnd(100), c.frames) << "entry " << c.index;
  }
  // Equal start and end count time; a loop and back-and-forth start again.
  GameRecords().recDatabase.m_vScrEffect[13].m_nParam = {2, 8, 8, 0, 0};
  PrepareDatabaseTables(scene->m_World.m_Tables, GameRecords().recDatabase);
  scene->m_World.m_ScrEffect.Start(scene->m_World.m_Tables, 13, 0, 0);
  EXPECT_EQ(ScreenFramesToEnd(100), 13);
  EXPECT_EQ(scene->m_World.m_ScrEffect.m_dValue, 8);
  scene->m_World.m_ScrEffect.Start(scene->m_World.m_Tables, 4, 2, 0);
  EXPECT_EQ(ScreenFramesToEnd(100), 26);
  scene->m_World.m_ScrEffect.Start(scene->m_World.m_Tables, 4, 0, 1);
  EXPECT_EQ(ScreenFramesToEnd(100), 101);
  scene->m_World.m_ScrEffect.m_nEffect = 0;
  // A kind 0 effect never ends.
  scene->m_World.m_ScrEffect.Start(scene->m_World.m_Tables, kScrEffectKinds, 0, 0);
  EXPECT_EQ(ScreenFramesToEnd(50), 51);
}

TEST_P(EffectStageTest, ScreenEffectsStandStillFrozenAndLeaveNoTrace) {
  Scenery();
  scene->m_World.m_bTimerStopped = 1;
  scene->Draw(1, 1, 0, 0);
  const auto plain = Shown();
  // Zoom 640 is the plain picture.
  GameRecords().recDatabase.m_vScrEffect[11].m_nParam = {2, 640, 640, 0, 0};
  PrepareDatabaseTables(scene->m_World.m_Tables, GameRecords().recDatabase);
  scene->m_World.m_ScrEffect.Start(scene->m_World.m_Tables, 11, 0, 0);
  scene->Draw(1, 1, 0, 0);
  EXPECT_TRUE(Shown() == plain) << "zoom 640";
  // A shake with no shakes (P2 = 0) keeps the picture in place.
  GameRecords().recDatabase.m_vScrEffect[2].m_nParam = {2, 16, 0, 0, 0};
  PrepareDatabaseTables(scene->m_World.m_Tables, GameRecords().recDatabase);
  scene->m_World.m_ScrEffect.Start(scene->m_World.m_Tables, 2, 0, 0);
  for (int i = 0; i < 5; ++i) scene->Draw(1, 0, 0, 0);
  EXPECT_EQ(scene->m_World.m_ScrEffect.m_dWork, 0);
  // A frozen frame draws the effect and advances nothing.
  scene->m_World.m_ScrEffect.Start(scene->m_World.m_Tables, 9, 0, 0);
  scene->Draw(1, 0, 0, 0);
  const SCREFFECTSTATE before = scene->m_World.m_ScrEffect;
  scene->Draw(1, 1, 0, 0);
  const auto turned = Shown();
  scene->Draw(1, 1, 0, 0);
  EXPECT_TRUE(Shown() == turned);
  EXPECT_FALSE(turned == plain);
  EXPECT_EQ(scene->m_World.m_ScrEffect.m_dValue, before.m_dValue);
  // After the end, the next frame is the plain one.
  EXPECT_LT(ScreenFramesToEnd(100), 100);
  scene->Draw(1, 1, 0, 0);
  EXPECT_TRUE(Shown() == plain) << "after the end";
}

INSTANTIATE_TEST_SUITE_P(Configs, EffectStageTest, ::testing::ValuesIn(kGfxConfigs),
                         [](const ::testing::TestParamInfo<GfxConfig>& info) { return std::string(info.param.name); });

}  // namespace
