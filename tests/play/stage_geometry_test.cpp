// The numbers and geometry of a stage start: conversions and comparisons, scroll axes, the world's
// extent and the block map.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "app/app_state.h"
#include "play/world/map_block.h"
#include "play/world/play_math.h"
#include "play/world/scroll_axis.h"
#include "play/world/stage_geometry.h"
#include "play/world/stage_world.h"
#include "tiny_stage.h"
#include "stage_world_access.h"

namespace {

// The rows show operators 0 to 5 as equal, not equal, at least, at most, greater and less.
// Operator 6 is true when b divides a, and 7 is its opposite, so -7 and 2 give false and true. A
// divisor of 0 counts as dividing. INT_MIN with -1 needs the wider type, as that division
// overflows in 32 bits.
TEST(PlayMathTest, CompareByOpInSixtyFourBits) {
  struct Case {
    std::int64_t a, b;
    bool expected[8];  // operators 0..7
  };
  const Case cases[] = {
      {INT_MIN, -1, {false, true, false, true, false, true, true, false}},
      {INT_MIN, 0, {false, true, false, true, false, true, true, false}},
      {0, -1, {false, true, true, false, true, false, true, false}},
      {-1, -1, {true, false, true, true, false, false, true, false}},
      {-7, 2, {false, true, false, true, false, true, false, true}},
      {0, 0, {true, false, true, true, false, false, true, false}},
  };
  for (const Case& c : cases)
    for (int op = 0; op < 8; ++op)
      EXPECT_EQ(CompareByOp(c.a, c.b, op), c.expected[op]) << c.a << " op " << op << " " << c.b;
  // An operator outside 0 to 7 is false even for equal numbers.
  EXPECT_FALSE(CompareByOp(1, 1, 8));
}

TEST(PlayMathTest, TruncToIntAsTheProcessorConverts) {
  EXPECT_EQ(TruncToInt(-0.5), 0);
  EXPECT_EQ(TruncToInt(-1.5), -1);
  // The fraction is dropped before the range matters, so this still fits. One step further,
  // 2147483648.0 gives INT_MIN, as do NaN and infinity, whatever the sign of the overflow.
  EXPECT_EQ(TruncToInt(2147483647.9), INT_MAX);
  EXPECT_EQ(TruncToInt(-2147483648.9), INT_MIN);
  EXPECT_EQ(TruncToInt(2147483648.0), INT_MIN);
  EXPECT_EQ(TruncToInt(std::numeric_limits<double>::quiet_NaN()), INT_MIN);
  EXPECT_EQ(TruncToInt(-std::numeric_limits<double>::infinity()), INT_MIN);
}

// An axis with a border of 10 cells of 32 pixels on both sides. For 40 cells the stage runs from
// 320 to 1600 in a world of 1920 pixels.
cScrollAxis Axis(int stageCells, int view) {
  cScrollAxis a;
  a.m_nView = view;
  a.m_nBorder = 10;
  a.m_nStageStart = 320;
  a.m_nStageEnd = (stageCells + 10) * 32;
  a.m_nWorldPixels = (stageCells + 20) * 32;
  return a;
}

// The far stop is the maximum less the view: 1600 - 640 = 960. If that lies below the minimum, the
// minimum wins. Cell limits include the border and the whole last cell: first 5 gives (5 + 10) x
// 32 = 480, last 30 gives (30 + 11) x 32 = 1312. Last 3 would give 448, below first 12's 704, so
// it is raised to 704. Standing exactly on a stop counts as being at the limit.
TEST(ScrollAxisTest, ClampAndLimits) {
  struct Case {
    const char* what;
    int cells, first, last, useFirst, useLast;
    double pos;
    int min, max;
    double clamped;
    int atLimit;
  };
  const Case cases[] = {
      {"inside", 40, 0, 0, 0, 0, 500, 320, 1600, 500, 0},
      {"at the minimum", 40, 0, 0, 0, 0, 320, 320, 1600, 320, 1},
      {"past the far edge", 40, 0, 0, 0, 0, 1500, 320, 1600, 960, 1},
      {"a stage narrower than the view sticks to the stage start", 10, 0, 0, 0, 0, 400, 320, 640, 320, 1},
      {"limits by cell", 40, 5, 30, 1, 1, 100, 480, 1312, 480, 1},
      {"a last cell before the first pins the view", 40, 12, 3, 1, 1, 900, 704, 704, 704, 1},
      // Cells far outside the world stand at its edges instead of overflowing.
      {"huge cells", 40, 100000000, INT_MAX, 1, 1, 900, 1920, 1920, 1920, 1},
      {"huge negative cells", 40, INT_MIN, INT_MIN, 1, 1, 900, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cScrollAxis a = Axis(c.cells, 640);
    a.SetLimits(c.first, c.last, c.useFirst, c.useLast);
    EXPECT_EQ(a.m_nMin, c.min);
    EXPECT_EQ(a.m_nMax, c.max);
    a.m_dPos = c.pos;
    a.Clamp();
    EXPECT_EQ(a.m_dPos, c.clamped);
    EXPECT_EQ(a.m_bAtLimit, c.atLimit);
  }
}

TEST(ScrollAxisTest, AutoScrollMovesTenthsOfAPixelPerFrameAtAnyLevel) {
  // n is the number of steps in a frame. Each step moves a share of 2.5 pixels, so four frames add
  // 10 for any n tested here.
  for (int n : {1, 5, 10}) {
    SCOPED_TRACE(n);
    cScrollAxis a = Axis(100, 640);
    a.SetLimits(0, 0, 0, 0);
    a.m_dPos = 320;
    a.SetAutoScroll(1, 25, n);  // 2.5 pixels a frame
    for (int frame = 0; frame < 4; ++frame)
      for (int e = 0; e < n; ++e) a.Step();
    EXPECT_NEAR(a.m_dPos, 330.0, 1e-9);
    EXPECT_TRUE(a.IsAutoScrolling());
    // Switching off clears the stored speed, although 25 is passed again.
    a.SetAutoScroll(0, 25, n);
    EXPECT_EQ(a.m_dAutoSpeed, 0.0);
    EXPECT_EQ(a.m_bAuto, 0);
  }
}

TEST(StageGeometryTest, AxesAndMapOfAStage) {
  cTinyStage stage({"....", "..#.", "a..."}, 13);
  const cStageWorld& w = stage.world;
  EXPECT_EQ(w.m_nSubSteps, 3);
  EXPECT_DOUBLE_EQ(w.m_dSpeedLimitStep, 20.0);
  EXPECT_EQ(w.m_nAirStepLimit, 24);
  EXPECT_EQ(w.m_ScrollX.m_nWorldCells, 24);
  EXPECT_EQ(w.m_ScrollX.m_nPitch, 32);  // the smallest power of two above 4 + 19
  EXPECT_EQ(w.m_ScrollX.m_nShift, 5);
  EXPECT_EQ(w.m_ScrollX.m_nWorldPixels, 24 * 32);
  EXPECT_EQ(w.m_ScrollX.m_nStageEnd, 14 * 32);
  // Only the column pitch is rounded up to a power of two, matching the shift of 5. The rows stay
  // at 3 + 20 = 23.
  EXPECT_EQ(w.m_ScrollY.m_nPitch, 23);
  EXPECT_EQ(w.m_ScrollY.m_nWorldPixels, 23 * 32);
  EXPECT_EQ(StageWorld().m_MapBlock.vecCells.size(), 32u * 23u);
  EXPECT_EQ(stage.Cell(2, 1).m_cHitKind, BLOCKHIT_SOLID);
  EXPECT_EQ(stage.Cell(0, 2).m_nGraphic, 1);
  EXPECT_EQ(stage.Cell(1, 1).m_nGraphic, 0);
  // Stage cells are offset by the 10 border cells, so cell (2, 1) is tile (12, 11).
  EXPECT_EQ(&stage.world.Tile(12, 11), &stage.Cell(2, 1));

  // A stage one cell wide and high still has a world of 21 x 21 cells and a pitch of 32.
  cTinyStage one({"."});
  // 1 + 20 border cells make 21, and the next power of two is again 32.
  EXPECT_EQ(one.world.m_ScrollX.m_nWorldCells, 21);
  EXPECT_EQ(one.world.m_ScrollX.m_nPitch, 32);
  EXPECT_EQ(one.world.m_ScrollY.m_nWorldCells, 21);
}

// Tiles outside the map, including columns that would wrap into the next row, are empty.
TEST(StageGeometryTest, TilesOutsideTheMapAreEmptyAndQuiet) {
  cTinyStage stage({"##", "##"});
  cStageWorld& w = stage.world;
  // The world is 22 x 22 cells with a pitch of 32. Unchecked, column -1 of row 11 would give index
  // 351, the end of row 10, and column 32 would land in row 12. The last pair would overflow the
  // index calculation.
  for (auto [column, row] : {std::pair{-1, 11}, {32, 11}, {11, -1}, {11, 22}, {INT_MIN, INT_MAX}}) {
    EXPECT_EQ(w.TileIndex(column, row), -1);
    EXPECT_EQ(w.HitKindAt(column, row, 0), 0);
    EXPECT_EQ(w.Tile(column, row).m_nGraphic, 0);
  }
  EXPECT_EQ(w.HitKindAt(10, 11, 0), BLOCKHIT_SOLID);
  // A lookup outside the map is ordinary and must not ask the program to close.
  EXPECT_EQ(bQuit.load(), 0);
}

TEST(StageGeometryTest, ConditionalBlocksAskTheWorldsTest) {
  cTinyStage stage({"#"});
  cMapBlock& cell = stage.Cell(0, 0);
  cell.m_vCond.resize(1);
  EXPECT_EQ(stage.world.HitKind(cell, 1), 0);  // nothing installed: the block is not there
  // Stands in for the condition check and accepts everything, so the block's own kind shows
  // through.
  stage.world.fnBlockConds = [](cStageWorld&, const std::vector<cCond>&, std::uint8_t) { return true; };
  EXPECT_EQ(stage.world.HitKind(cell, 1), BLOCKHIT_SOLID);
  // The pass side now matches the 1 given to HitKind, so the block lets it through although its
  // condition still holds.
  cell.m_cPassSide = 1;
  EXPECT_EQ(stage.world.HitKind(cell, 1), 0);
}

}  // namespace
