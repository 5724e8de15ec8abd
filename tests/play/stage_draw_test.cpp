// Stage drawing's arithmetic without pictures: the screen colour's alpha, the background layers'
// source offsets, and the block count.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gamedata/game_records.h"
#include "gamedata/stage_data.h"
#include "play/stage/screen_color.h"
#include "play/stage/stage_layers.h"
#include "play/stage/stage_scene.h"
#include "play/world/map_block.h"
#include "play/world/stage_geometry.h"
#include "play/world/stage_world.h"
#include "tiny_stage.h"
#include "stage_world_access.h"

namespace {

// Each test sets fields directly, calls one calculation and compares whole numbers, so no picture
// has to be loaded. The colour and background tests run tables of cases, each on a fresh object so
// that no state carries over, and print the case's text on failure. The colour's Set test and the
// block count instead build up state step by step, so the order of their calls matters.
TEST(ScreenColorTest, AlphaOfAFrame) {
  const struct {
    const char* what;
    int strength, ret, durationFrames, counter, prevAlpha;
    int alpha;
  } cases[] = {
      {"fading in, first frame", 80, 0, 60, 0, 255, 255},
      {"half way", 80, 0, 60, 30, 255, 153},
      {"at full strength", 80, 0, 60, 60, 255, 51},
      {"duration 0: full strength at once", 50, 0, 0, 0, 255, 127},
      {"returning half way from 51", 80, 1, 60, 30, 51, 153},
      {"returning, done", 80, 1, 60, 60, 51, 255},
      {"a strength over 100 stops at an opaque colour", 150, 0, 0, 0, 255, 0},
      {"a negative strength shows nothing", -20, 0, 0, 0, 255, 255},
  };
  // Alpha runs from 255, nothing shown, down to 0, opaque. Strength 80 ends at 255 - 204 = 51, so
  // frame 30 of 60 gives 255 - 102 = 153. Returning climbs from the previous alpha: 51 + 204 * 30
  // / 60 = 153.
  for (const auto& c : cases) {
    cScreenColor s;
    s.m_nStrength = c.strength;
    s.m_bReturn = c.ret;
    s.m_nDuration = c.durationFrames;
    s.m_nCounter = c.counter;
    s.m_nPrevAlpha = c.prevAlpha;
    EXPECT_EQ(s.FrameAlpha(), c.alpha) << c.what;
  }
}

TEST(ScreenColorTest, SetKeepsThePreviousColourAndReturnsOnlyFromOne) {
  cScreenColor s;
  s.Set(10, 20, 30, 40, 1, 5, 0, 0);
  EXPECT_EQ(s.m_bActive, 0) << "no colour to return from";
  s.Set(10, 20, 30, 40, 0, 5, 0, 0);
  EXPECT_EQ(s.m_bActive, 1);
  // 5 tenths of a second times 6 gives 30 frames.
  EXPECT_EQ(s.m_nDuration, 30);
  // Stands in for a fade stopped part way, which the return must pick up without a jump.
  s.m_nAlpha = 120;
  s.Set(200, 0, 0, 90, 1, 2, 0, 0);
  // Returning draws the colour it returns from, from where it stood.
  EXPECT_EQ(s.m_cRed, 10);
  // The return ignores the 90 passed with it, as it does the new colour.
  EXPECT_EQ(s.m_nStrength, 40);
  EXPECT_EQ(s.m_nPrevAlpha, 120);
  EXPECT_EQ(s.FrameAlpha(), 120);
  s.Set(1, 1, 1, 1, 0, 2000000000, 0, 0);
  EXPECT_EQ(s.m_nDuration, std::numeric_limits<std::int32_t>::max()) << "tenths of a second times 6 do not wrap";
}

TEST(BackgroundTest, SourceOffsets) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    double scrollX, scrollY, rateX, rateY, autoX;
    int autoMoveX;
    int x, y;
    int width = 160, height = 120;
  } cases[] = {
      {"parallax of the stage position", 420.4, 370.9, 0.5, 0.25, 0, 0, 50, 12},
      {"x rounds the view to the nearest pixel", 420.5, 370, 1, 1, 0, 0, 101, 50},
      {"its own movement added", 420, 370, 0.5, 0.25, 7.9, 1, 57, 12},
      {"an offset of a layer standing still is not", 420, 370, 0.5, 0.25, 7.9, 0, 50, 12},
      {"negative offsets wrap into the picture", 310, 0, 1, 1, 0, 0, 150, 40},
      {"a parallax that is not a number counts as 0", 420, 370, nan, inf, 0, 0, 0, 0},
      {"an offset past any int counts as 0", 420, 370, 1e300, -1e300, 0, 0, 0, 0},
      {"a picture of no size", 420.4, 370.9, 0.5, 0.25, 0, 0, 0, 0, 0, 0},
  };
  // The expected values measure both axes from 320: scroll 420 at rate 0.5 gives (420 - 320) * 0.5
  // = 50, and 310 at rate 1 gives -10, which wraps in a width of 160 to 150.
  for (const auto& c : cases) {
    cBgLayer layer;
    layer.m_dScrollRateX = c.rateX;
    layer.m_dScrollRateY = c.rateY;
    layer.m_bAutoMoveX = c.autoMoveX;
    layer.m_dAutoOffsetX = c.autoX;
    // No case expects -1, so an output left unwritten fails, even where 0 is expected.
    int x = -1, y = -1;
    BackgroundSourceOffset(layer, c.scrollX, c.scrollY, c.width, c.height, x, y);
    EXPECT_EQ(x, c.x) << c.what;
    EXPECT_EQ(y, c.y) << c.what;
  }
}

TEST(BlockCountTest, CountsTheStageBlocksThatAppear) {
  cTinyStage stage({"a..b", ".##.", "...."});
  cStageScene scene{GameRecords(), TestSceneHost()};
  ASSERT_EQ(SetupStageGeometry(scene.m_World, GameRecords().recStageFile, StageWorld().m_MapBlock), 1);
  // A block whose conditions fail is not counted; the border holds nothing.
  StageWorld().m_MapBlock.Cell(3, 0).m_vCond.resize(1);
  // Four cells are filled, and the one just given a condition drops out.
  EXPECT_EQ(scene.CountBlocks(), 3);
  // With every condition now passing, the same cell counts again.
  scene.m_World.fnBlockConds = [](cStageWorld&, const std::vector<cCond>&, std::uint8_t) { return true; };
  EXPECT_EQ(scene.CountBlocks(), 4);
  // Locals are destroyed in reverse order, so scene goes before stage; the current world is set to
  // the one that lives longer.
  SetStageWorld(&stage.world);
}

}  // namespace
