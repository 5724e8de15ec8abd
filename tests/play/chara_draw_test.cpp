// Object drawing without pictures: where a picture reference resolves to, which animation overlay
// is shown, when a dead object's picture is gone, and what the gauges hold frame by frame.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "../support/test_world.h"
#include "app/app_state.h"
#include "gamedata/database.h"
#include "gamedata/game_records.h"
#include "gamedata/system_data.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"
#include "play/objects/chara.h"
#include "play/objects/chara_base.h"
#include "play/objects/graphic_src.h"
#include "play/stage/cmd_tables.h"
#include "play/world/db_tables.h"
#include "play/world/stage_world.h"
#include "tiny_stage.h"

namespace {

int Index(const DDSURFACEDATA* sd, const CheckedVector<DDSURFACEDATA>& own) {
  if (!sd) return -1;
  if (sd >= SurfaceTable && sd < SurfaceTable + kSurfaceTableCount) return static_cast<int>(sd - SurfaceTable);
  return 1000 + static_cast<int>(sd - own.data());  // own pictures: 1000 + entry
}

// Sheet sizes as a loaded game has them, without a graphics layer.
class ResolveTest : public ::testing::Test {
 protected:
  cTestWorld world;
  cStageWorld stage{world.Records(), PlayCmdTables()};
  void SetUp() override {
    for (int i = 4; i < 40; ++i) SurfaceTable[i].nWidth = 320, SurfaceTable[i].nHeight = 480;
    // The second character sheet is short: three rows.
    for (int i : {6, 7, 24, 25}) SurfaceTable[i].nHeight = 96;
    stage.m_Pictures.vChara.assign(8, DDSURFACEDATA{});
    for (DDSURFACEDATA& sd : stage.m_Pictures.vChara) sd.nWidth = 256;
    GameRecords().recDatabase.Init();
    GameRecords().recDatabase.m_vBmpCharaExc.resize(3);
    GameRecords().recDatabase.m_vBmpCharaExc[2].m_bOwnCellSize = 1;
    GameRecords().recDatabase.m_vBmpCharaExc[2].m_nCellScale = 2;
  }
};

struct RESOLVECASE {
  const char* what;
  int type, kind, number, sub, frame, dir, rows16;
  int sd, sys, back, backSys, x, y, factor;
};

TEST_F(ResolveTest, PictureReferencesResolveToSheetsAndCells) {
  const RESOLVECASE cases[] = {
      {"character 17, sub 3, frame 2, facing right", 1, 1, 17, 3, 2, 1, 0, 7, 25, 6, 24, 160, 64, 1},
      {"the same facing left", 1, 1, 17, 3, 2, 0, 0, 6, 24, 7, 25, 160, 64, 1},
      {"a block's character picture, sub 23: mirrored sheet, column 3", 0, 1, 17, 23, 0, 0, 0, 7, 25, 7, 25, 96, 64, 1},
      {"an item's, sub 3: plain sheet", 2, 1, 17, 3, 0, 0, 0, 6, 24, 6, 24, 96, 64, 1},
      {"a cell below the short sheet: cell (0, 0) of sheet 1", 1, 1, 19, 0, 0, 1, 0, 4, 22, 4, 22, 0, 0, 1},
      {"a cell left of the sheet: cell (0, 0) of sheet 1", 1, 1, 3, -5, 1, 1, 0, 4, 22, 4, 22, 0, 0, 1},
      {"block sheet, number 17", 0, 0, 17, 0, 0, 0, 0, 2, 3, 2, 3, 32, 64, 1},
      {"item 16, second frame", 2, 2, 16, 0, 1, 0, 0, 40, 41, 40, 41, 96, 32, 1},
      {"centred shot 31 facing left", 1, 3, 31, 0, 0, 0, 0, 64, 64, 65, 65, 64, 32, 1},
      {"own picture 1 (32-pixel cells, 8 a row), sub 9 facing right", 1, 4, 1, 9, 0, 1, 0, 1001, 1003, 1000, 1002, 32,
       32, 1},
      {"own picture 2 of factor 2, rows of 16: 8 cells of 64, sub 9", 1, 4, 2, 9, 0, 0, 1, 1004, 1006, 1005, 1007, 64,
       64, 2},
      {"own picture 2 of factor 2 by the sheet's width: 4 a row, sub 9", 1, 4, 2, 9, 0, 0, 0, 1004, 1006, 1005, 1007,
       64, 128, 2},
      // Cell numbers from a data file at the ends of the int range: offsets beyond it saturate and lie
      // off every sheet, never wrap back onto one.
      {"a frame far right of the sheet: cell (0, 0) of sheet 1", 1, 1, 17, INT_MAX, 1, 1, 0, 4, 22, 4, 22, 0, 0, 1},
      {"a frame far left of the sheet: cell (0, 0) of sheet 1", 1, 1, 17, 3, INT_MIN, 1, 0, 4, 22, 4, 22, 0, 0, 1},
      {"block sheet, the largest number", 0, 0, INT_MAX, 0, 0, 0, 0, 2, 3, 2, 3, INT_MAX, 224, 1},
      {"block sheet, the smallest number", 0, 0, INT_MIN, 0, 0, 0, 0, 2, 3, 2, 3, INT_MIN, -256, 1},
      {"item, the largest number and frame", 2, 2, INT_MAX, 0, INT_MAX, 0, 0, 40, 41, 40, 41, INT_MAX, 224, 1},
      {"centred shot, the largest number", 1, 3, INT_MAX, 0, 0, 0, 0, 64, 64, 65, 65, INT_MAX, 224, 1},
      {"own picture 1, the last sub", 1, 4, 1, INT_MAX, INT_MAX, 1, 0, 1001, 1003, 1000, 1002, 224, INT_MAX, 1},
  };
  for (const RESOLVECASE& c : cases) {
    GameRecords().recSystem.m_bRule986 = c.rows16;
    cObject o;
    o.m_nDir = c.dir;
    GRAPHICSRC g;
    ASSERT_TRUE(g.Resolve(stage, c.type, c.kind, c.number, c.sub, &o, c.frame)) << c.what;
    const CheckedVector<DDSURFACEDATA>& own = stage.m_Pictures.vChara;
    EXPECT_EQ((std::vector<int>{Index(g.lpSD, own), Index(g.lpSysSD, own), Index(g.lpBackSD, own),
                                Index(g.lpBackSysSD, own), g.nSrcX, g.nSrcY, g.cCellFactor}),
              (std::vector<int>{c.sd, c.sys, c.back, c.backSys, c.x, c.y, c.factor}))
        << c.what;
    EXPECT_EQ(g.lpUseSD, g.lpSysSD) << c.what;
  }
}

TEST_F(ResolveTest, ReferencesWithoutAPictureResolveToNothing) {
  GRAPHICSRC g;
  // Character numbers past the eighth sheet would reach the shot sheets.
  EXPECT_FALSE(g.Resolve(stage, 1, 1, 120, 0, nullptr, 0));
  EXPECT_FALSE(g.Resolve(stage, 1, 1, -1, 0, nullptr, 0));
  EXPECT_FALSE(g.Resolve(stage, 1, 5, 0, 0, nullptr, 0));
  EXPECT_EQ(g.lpSD, nullptr);
  // A block's or an item's own picture as its file stores it: a number with no picture (entry 0,
  // past the list or past the pictures loaded for it) draws nothing and stops nothing.
  for (int type : {GRAPHIC_BLOCK, GRAPHIC_ITEM})
    for (int number : {0, 3, 32767, -32768}) EXPECT_FALSE(g.Resolve(stage, type, 4, number, 0, nullptr, 0)) << number;
  for (int number : {0, 3, 32767}) DrawGraphicIcon(stage, nullptr, 0, 0, 4, number, 0);
  stage.m_Pictures.vChara.resize(4);
  EXPECT_FALSE(g.Resolve(stage, GRAPHIC_ITEM, 4, 2, 0, nullptr, 0));
  EXPECT_TRUE(g.Resolve(stage, GRAPHIC_ITEM, 4, 1, 0, nullptr, 0));
  EXPECT_EQ(bQuit, 0);
}

// A character without a world's drawing: only its state is looked at.
class CharaDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stage.world.m_Settings.nTargetFps = 60;
    GameRecords().recDatabase.m_vCharaEffect.resize(3);
    GameRecords().recDatabase.m_vCharaEffect[1].m_nKind = 1;
    GameRecords().recDatabase.m_vCharaEffect[1].m_nParam = {1, 0, 32, 0, 0};
    GameRecords().recDatabase.m_vCharaEffect[2].m_nKind = 99;
    PrepareDatabaseTables(stage.world.m_Tables, GameRecords().recDatabase);
  }
  cTinyStage stage{{"....", "...."}};
};

TEST_F(CharaDrawTest, OverlayChoice) {
  struct OV {
    int scheduled, left, paused;
  };
  const struct {
    const char* what;
    std::vector<OV> list;  // newest first
    int chosen;            // -1: the base animation
  } cases[] = {
      {"no overlay", {}, -1},
      {"the animation command's overlay alone", {{0, 0, 0}}, 0},
      {"a scheduled overlay met after a command's replaces it", {{0, 0, 0}, {1, 5, 0}}, 1},
      {"a scheduled overlay met first keeps its place", {{1, 5, 0}, {0, 0, 0}}, 0},
      {"among scheduled ones the command soonest", {{1, 5, 0}, {1, 3, 0}, {1, 4, 0}}, 1},
      {"two that reached their commands: the later one", {{1, 0, 0}, {1, -2, 0}}, 1},
      {"then one that reached it more recently", {{1, 0, 0}, {1, -2, 0}, {1, -1, 0}}, 2},
      {"then a command's overlay that did", {{1, 0, 0}, {1, -3, 0}, {0, -1, 0}}, 2},
      {"a paused overlay is passed over", {{1, 5, 1}, {0, 0, 0}}, 1},
      {"only paused ones: the base animation", {{1, 5, 1}}, -1},
  };
  for (const auto& c : cases) {
    std::list<ANIMEOVERLAY> list;
    for (const OV& o : c.list) {
      list.emplace_back(1, o.scheduled, o.left, 0, 0);
      list.back().bPaused = o.paused;
    }
    const ANIMEOVERLAY* chosen = ChooseAnimeOverlay(list);
    int index = -1, i = 0;
    for (const ANIMEOVERLAY& o : list) {
      if (&o == chosen) index = i;
      ++i;
    }
    EXPECT_EQ(index, c.chosen) << c.what;
  }
}

TEST_F(CharaDrawTest, AnOverlayEndsInTheCallThatReachesItsEndMark) {
  cChara& c = stage.AddChara(1, 0);
  c.m_AnimeSeq.Build({{{7, 100, 0}, {kStepRestart, 0, 1}}});
  c.m_AnimeSeq.Set(0, 1);
  ANIMEOVERLAY o(3, 1, 5, 2, 11);
  o.Seq.Build({{{1, 1, 0}, {2, 1, 0}, {kStepEnd, 0, 0}}});
  c.m_lstAnime.push_back(o);
  EXPECT_EQ(c.AdvanceAnime(0), 2);
  EXPECT_EQ(c.m_lstAnime.front().nLeft, 4);
  EXPECT_EQ(c.AdvanceAnime(1), 2) << "no-advance shows the same frame";
  EXPECT_EQ(c.AdvanceAnime(0), 7) << "the end mark is never shown";
  EXPECT_TRUE(c.m_lstAnime.empty());
}

TEST_F(CharaDrawTest, OverlayOperationsByFlowAndNumber) {
  cChara& c = stage.AddChara(1, 0);
  auto add = [&](int anime, int left, int hold, int serial) {
    c.m_lstAnime.emplace_back(anime, 1, left, hold, serial);
  };
  add(1, 5, 3, 7);   // its command still to come
  add(2, -4, 3, 7);  // its command has run out (left + hold - 1 < 0)
  add(3, 0, 3, 8);
  c.StopAnimesByFlow(7);
  ASSERT_EQ(c.m_lstAnime.size(), 3u) << "without the older rule every overlay of the flow pauses";
  EXPECT_EQ(c.m_lstAnime.front().bPaused + c.m_lstAnime.back().bPaused, 1);
  c.ResumeAnimesByFlow(7);
  for (const ANIMEOVERLAY& o : c.m_lstAnime) EXPECT_EQ(o.bPaused, 0);
  GameRecords().recSystem.m_bRule904 = 1;
  c.StopAnimesByFlow(7);
  ASSERT_EQ(c.m_lstAnime.size(), 2u) << "the older rule erases the one that ran out";
  EXPECT_EQ(c.m_lstAnime.front().nAnime, 1);
  c.RemoveAnimesByNumber(3);
  c.RemoveAnimesByFlow(7);
  EXPECT_TRUE(c.m_lstAnime.empty());
}

TEST_F(CharaDrawTest, DyingPictureTimings) {
  // Computer-operated, no death effect: gone at its first dying draw.
  cChara& computer = stage.AddChara(1, 0);
  EXPECT_EQ(computer.DrawDying(nullptr, 0), 1);

  // Player-operated, no death effect: gone after nTargetFps + 1 advancing draws, never frozen.
  cChara& player = stage.AddChara(2, 0, 0, 0);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(player.DrawDying(nullptr, 1), 0);
  int draws = 0;
  while (!player.DrawDying(nullptr, 0) && draws < 1000) ++draws;
  EXPECT_EQ(draws + 1, stage.world.m_Settings.nTargetFps + 1);

  // A death effect runs its time first; the picture goes in the call whose step ends it.
  cChara& effect = stage.AddChara(3, 0);
  effect.m_CharaEffect.Start(stage.world.m_Tables, 1, 0, 0);
  CHARAEFFECTSTATE twin = effect.m_CharaEffect;
  int steps = 1;
  while (!twin.Step(stage.world.m_Tables)) ++steps;
  EXPECT_EQ(effect.DrawDying(nullptr, 1), 0) << "frozen, the effect stands still";
  for (int i = 1; i < steps; ++i) ASSERT_EQ(effect.DrawDying(nullptr, 0), 0) << i;
  EXPECT_EQ(effect.DrawDying(nullptr, 0), 1);
  EXPECT_EQ(effect.m_CharaEffect.m_nEffect, 0);

  // An effect record of a kind without a handler ends at once and draws nothing.
  cChara& strange = stage.AddChara(0, 1);
  strange.m_CharaEffect.Start(stage.world.m_Tables, 2, 0, 0);
  EXPECT_EQ(strange.DrawDying(nullptr, 0), 1);
  EXPECT_EQ(strange.m_CharaEffect.m_nEffect, 0);
}

TEST_F(CharaDrawTest, ATransparentCharacterDrawsNothingButItsTimeRuns) {
  cChara& c = stage.AddChara(1, 0);
  c.m_CharaDef.m_bTransparent = 1;
  c.m_AnimeSeq.Build({{{1, 1, 0}, {2, 1, 0}, {kStepRestart, 0, 1}}});
  c.m_AnimeSeq.Set(0, 1);
  c.m_CharaEffect.Start(stage.world.m_Tables, 1, 0, 0);
  const double value = c.m_CharaEffect.m_dValue;
  c.m_rcScreen = RECT{-999, -999, -999, -999};
  c.Draw(nullptr, 0);
  EXPECT_EQ(c.m_AnimeSeq.GetValue(), 2);
  EXPECT_GT(c.m_CharaEffect.m_dValue, value);
  EXPECT_EQ(c.m_rcScreen.left, -999) << "nothing was placed";
}

// The animation set's picture offsets from AnimeSet.dat, at the ends of the int range, added to the
// sub-number of a flying, block and invincible character: the sum saturates, it never wraps.
TEST_F(CharaDrawTest, PictureOffsetsOfTheAnimationSetSaturate) {
  GameRecords().recDatabase.m_vAnimeSet.resize(1);
  cAnimeSet& set = GameRecords().recDatabase.m_vAnimeSet[0];
  cChara& c = stage.AddChara(1, 0);
  c.m_CharaDef.m_cFly = c.m_CharaDef.m_bBlockChara = c.m_CharaDef.m_cInvincible = 1;
  const struct {
    std::int16_t sub;
    std::int32_t offset;
    int picture;
  } cases[] = {{32767, INT_MAX, INT_MAX}, {-32768, INT_MIN, INT_MIN}, {5, 0x40000000, INT_MAX}, {5, 1, 8}};
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.sub << " + 3 x " << k.offset);
    c.m_CharaDef.m_nGraphicSub = k.sub;
    set.m_nFlyingOffset = set.m_nBlockCharaOffset = set.m_nInvincibleOffset = k.offset;
    GRAPHICSRC g;
    EXPECT_EQ(c.GetDrawPicture(g), k.picture);
  }
}

TEST_F(CharaDrawTest, APinnedCharacterIsDrawnAtItsPin) {
  cChara& c = stage.AddChara(1, 0);
  c.m_bFixScreenX = 1;
  c.m_nFixScreenX = 123;
  c.Draw(nullptr, 0);
  EXPECT_EQ(c.m_rcScreen.left, 123);
  EXPECT_EQ(c.m_rcScreen.right, 123 + c.m_nCellW - 1);
}

TEST_F(CharaDrawTest, GaugeLengthsFrameByFrame) {
  cChara& c = stage.AddChara(1, 0);
  c.m_CharaDef.m_nMaxHp = 100;
  c.m_nHp = 60;
  c.StartHpGauge(-40);
  EXPECT_EQ(c.m_HpGauge.nBar, 30);
  EXPECT_DOUBLE_EQ(c.m_HpGauge.dChange, -20.0);
  EXPECT_DOUBLE_EQ(c.m_HpGauge.dStep, -20.0 / 60);
  std::vector<double> change;
  for (int frame = 1; frame <= 121; ++frame) {
    change.push_back(c.m_HpGauge.dChange);
    c.DrawHpGauge(nullptr);
  }
  EXPECT_NEAR(change[29], -20.0 + 29.0 / 3, 1e-9) << "the loss shrinks by a third of a pixel a frame";
  EXPECT_NEAR(change[60], 0.0, 1e-9) << "and is gone after 60 frames";
  EXPECT_EQ(c.m_HpGauge.nFrames, 0) << "the gauge goes after 120";

  // A gain of 10 from 50: a 5-pixel segment over the end of a 30-pixel bar.
  c.StartHpGauge(10);
  EXPECT_EQ(c.m_HpGauge.nBar, 30);
  EXPECT_DOUBLE_EQ(c.m_HpGauge.dChange, 5.0);

  // No change starts nothing; a maximum of 0 starts nothing either.
  GAUGESTATE before = c.m_HpGauge;
  c.StartHpGauge(0);
  EXPECT_EQ(c.m_HpGauge.nFrames, before.nFrames);
  c.m_CharaDef.m_nMaxSp = 0;
  c.m_nSp = 5;
  c.StartSpGauge(5);
  EXPECT_EQ(c.m_SpGauge.nFrames, 0);

  // Lengths are worked out in 64 bits: no wrap for HP far above a small maximum.
  c.m_CharaDef.m_nMaxHp = 3;
  c.m_nHp = INT_MAX;
  c.StartHpGauge(INT_MAX);
  EXPECT_GT(c.m_HpGauge.nBar, 0);
  EXPECT_TRUE(std::isfinite(c.m_HpGauge.dChange));
  for (int i = 0; i < 3; ++i) c.DrawHpGauge(nullptr);
}

}  // namespace
