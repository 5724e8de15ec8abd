// Character effects by their arguments: how long each kind runs, what its counters do frame by
// frame, and the strips and bands the geometric kinds cut (their blits recorded, no device).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <vector>

#include "../support/test_world.h"
#include "gamedata/database.h"
#include "gamedata/game_records.h"
#include "gfx/gfx_state.h"
#include "play/objects/chara.h"
#include "play/objects/chara_effect.h"
#include "play/objects/graphic_src.h"
#include "play/stage/cmd_tables.h"
#include "play/world/db_tables.h"
#include "play/world/stage_world.h"

namespace {

struct STRIPBLIT {
  int x, y, w, h;
};
std::vector<STRIPBLIT> gBlits;

int RecBlt(DDSURFACEDATA*, int x, int y, int w, int h, DDSURFACEDATA*, int, int, int) {
  gBlits.push_back({x, y, w, h});
  return 0;
}
int RecStretch(DDSURFACEDATA*, int x, int y, int w, int h, DDSURFACEDATA*, int, int, int, int, int) {
  gBlits.push_back({x, y, w, h});
  return 0;
}
void RecBegin(int) {}
void RecEnd() {}

class CharaEffectTest : public ::testing::Test {
 protected:
  cTestWorld world;
  cStageWorld stage{world.Records(), PlayCmdTables()};
  cChara c;
  DDSURFACEDATA screen, sheet, work;

  void SetUp() override {
    c.SetWorld(stage);
    gBlits.clear();
    StripBlits = {&RecBlt, &RecStretch, &RecBegin, &RecEnd};
    screen.nWidth = 640, screen.nHeight = 480;
    sheet.nWidth = sheet.nHeight = 512;
    work.nWidth = work.nHeight = 1024;
    stage.m_Pictures.lpCellWork = stage.m_Pictures.lpEffectWork = &work;
    Cell(1);
  }
  // The only entry of the effect list (index 1): kind with its five parameters.
  void Use(int kind, std::array<std::int32_t, 5> p, int mode = 0, int loop = 0) {
    GameRecords().recDatabase.m_vCharaEffect.resize(2);
    GameRecords().recDatabase.m_vCharaEffect[1].m_nKind = kind;
    GameRecords().recDatabase.m_vCharaEffect[1].m_nParam = p;
    PrepareDatabaseTables(stage.m_Tables, GameRecords().recDatabase);
    c.m_CharaEffect.Start(stage.m_Tables, 1, mode, loop);
  }
  // A 32-pixel cell at (100, 50) on the screen, g times as large.
  void Cell(int g) {
    c.m_CharaDef.m_cGiant = static_cast<std::int8_t>(g);
    c.m_nBaseCellW = c.m_nBaseCellH = 32;
    c.m_nCellW = c.m_nCellH = 32 * g;
    c.m_rcScreen = {100, 50, 100 + 32 * g - 1, 50 + 32 * g - 1};
  }
  GRAPHICSRC Picture() {
    GRAPHICSRC g;
    g.lpSD = g.lpSysSD = g.lpBackSD = g.lpBackSysSD = g.lpUseSD = g.lpUseBackSD = &sheet;
    g.nSrcX = 64;
    g.nSrcY = 32;
    return g;
  }
  // One drawn frame (draw 1 with the picture, or draw 0 without); 1 when the effect ended.
  int Frame(int draw = 0, int noAdvance = 0) {
    GRAPHICSRC g = Picture();
    return c.RunCharaEffect(&screen, draw ? &g : nullptr, noAdvance, draw);
  }
  // A counter of the effect as each of `frames` drawn frames finds it.
  std::vector<int> Watch(int CHARAEFFECTSTATE::*counter, int frames) {
    std::vector<int> seen;
    for (int i = 0; i < frames; ++i) {
      seen.push_back(c.m_CharaEffect.*counter);
      Frame(1);
    }
    return seen;
  }
  // Frames until the effect ends (limit + 1 when it has not).
  int FramesToEnd(int limit, int draw = 0) {
    for (int i = 1; i <= limit; ++i)
      if (Frame(draw)) return i;
    return limit + 1;
  }
};

TEST_F(CharaEffectTest, EveryKindRunsItsTimeOutWithoutDrawingAndStandsStillUnderNoAdvance) {
  // Time 1 tenth: a range of 0..12 moves by 2 a frame and ends on frame 7; so do time-counting
  // kinds (6 and 14) and p1 = p2.
  for (int kind = 1; kind < kCharaEffectKinds; ++kind) {
    Use(kind, {1, 0, 12, 4, 4});
    const double v = c.m_CharaEffect.m_dValue;
    for (int i = 0; i < 20; ++i) ASSERT_EQ(Frame(0, 1), 0) << "kind " << kind;
    EXPECT_EQ(c.m_CharaEffect.m_dValue, v) << "kind " << kind;
    EXPECT_EQ(FramesToEnd(50), 7) << "kind " << kind;
    EXPECT_EQ(c.m_CharaEffect.m_nEffect, 0) << "kind " << kind;
  }
  // Kind 0 never ends.
  Use(0, {1, 0, 12, 0, 0});
  EXPECT_EQ(FramesToEnd(1000, 1), 1001);
  EXPECT_EQ(c.m_CharaEffect.m_nEffect, 1);
}

TEST_F(CharaEffectTest, WavePhaseRunsRoundTheCircleAndStaysUnderNoAdvance) {
  Use(4, {1000, 0, 10, 2, 8});
  const std::vector<int> phase = Watch(&CHARAEFFECTSTATE::m_nWork1, 361);
  EXPECT_EQ(phase[1], 1);
  EXPECT_EQ(phase[359], 359);
  EXPECT_EQ(phase[360], 0);
  Frame(1, 1);
  EXPECT_EQ(c.m_CharaEffect.m_nWork1, 1);
}

TEST_F(CharaEffectTest, BlinkAndTranslucencyFlipTheirFlagByTheInterval) {
  // Blink, interval 1: hidden, hidden, shown, hidden, shown.
  Use(6, {10, 1, 0, 0, 0});
  EXPECT_EQ(Watch(&CHARAEFFECTSTATE::m_nWork2, 5), (std::vector<int>{0, 0, 1, 0, 1}));
  // Translucency with its default interval of 9999 is translucent (flag 0) to its end.
  Use(14, {10, 9999, 0, 0, 0});
  std::set<int> flags;
  int frames = 0;
  do {
    flags.insert(c.m_CharaEffect.m_nWork2);
    ++frames;
  } while (!Frame(1) && frames < 1000);
  EXPECT_EQ(frames, 61);
  EXPECT_EQ(flags, std::set<int>{0});
}

TEST_F(CharaEffectTest, SplitStripsAreTheCellOverTheCountTakenUp) {
  const struct {
    int count, thickness;
  } cases[] = {{4, 8}, {3, 11}, {0, 32}, {-5, 32}};  // a count below 1 (damaged record) is one strip
  for (const auto& k : cases) {
    for (int kind : {2, 3}) {
      Use(kind, {10, 0, 0, k.count, 0});
      gBlits.clear();
      Frame(1);
      ASSERT_FALSE(gBlits.empty()) << k.count;
      const STRIPBLIT& b = gBlits.front();
      EXPECT_EQ(kind == 2 ? b.h : b.w, k.thickness) << "kind " << kind << ", count " << k.count;
    }
  }
}

TEST_F(CharaEffectTest, AGiantsCircleAndWaveScaleTheirLengths) {
  // g 2: radius 32 and band 2 become 64 and 4 on the 64 x 64 cell.
  Cell(2);
  Use(10, {10, 32, 32, 2, 0});
  Frame(1);
  ASSERT_FALSE(gBlits.empty());
  int top = 1 << 30, bottom = -(1 << 30), widest = 0;
  for (const STRIPBLIT& b : gBlits) {
    EXPECT_LE(b.h, 4);
    top = std::min(top, b.y);
    bottom = std::max(bottom, b.y + b.h);
    widest = std::max(widest, b.w);
  }
  // The whole 64 x 64 cell lies inside a radius of 64 about its centre.
  EXPECT_EQ(top, 50);
  EXPECT_EQ(bottom, 50 + 64);
  EXPECT_EQ(widest, 64);
  // The wave's thickness 8 becomes 16: 64 / 16 strips.
  Use(5, {10, 4, 4, 1, 8});
  gBlits.clear();
  Frame(1);
  EXPECT_EQ(gBlits.size(), 4u);
}

TEST_F(CharaEffectTest, ValuesThatCannotBeDrawnDrawNothingAndStillRun) {
  // A spread beyond every coordinate: nothing is blitted, and the effect runs on.
  Use(1, {1, 2000000000, 0, 0, 0});
  c.m_CharaEffect.m_dValue = 1e300;
  EXPECT_EQ(Frame(1), 0);
  EXPECT_TRUE(gBlits.empty());
  EXPECT_EQ(c.m_CharaEffect.m_nEffect, 1);
}

}  // namespace
