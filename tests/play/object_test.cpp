// The object base: clamping and classifying by range, one step, deceleration, scaling, the screen
// rectangle and the on-screen, range and removal-area tests.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

#include "gamedata/game_records.h"
#include "gamedata/stage_data.h"
#include "play/objects/chara.h"
#include "play/objects/player.h"
#include "play/world/stage_world.h"
#include "tiny_stage.h"
#include "stage_world_access.h"

namespace {

// 40 x 30 empty cells: stage range 320..1600 across and 320..1280 down, world 1920 x 1600;
// scroll range 480..1312 across and 384..992 down.
class ObjectTest : public ::testing::Test {
 protected:
  ObjectTest() : stage(std::vector<std::string>(30, std::string(40, '.'))) {
    stage.world.m_ScrollX.SetLimits(5, 30, 1, 1);
    stage.world.m_ScrollY.SetLimits(2, 20, 1, 1);
  }
  static cObject Box(int w, int h) {
    cObject o;
    o.SetWorld(StageWorld());
    o.m_nBoxW = o.m_nBaseBoxW = w;
    o.m_nBoxH = o.m_nBaseBoxH = h;
    return o;
  }
  cTinyStage stage;
};

TEST_F(ObjectTest, LimitXByModeAndPosition) {
  struct Case {
    int mode;
    double x;
    int code;
    double after;
  };
  const Case cases[] = {
      {2, -5, 3, 0},      {2, 1900, 3, 1896}, {2, 100, 2, 100}, {2, 400, 1, 400}, {2, 600, 0, 600},   {1, -5, 0, 320},
      {1, 1590, 0, 1576}, {1, 400, 1, 400},   {1, 600, 0, 600}, {0, 400, 0, 480}, {0, 1300, 0, 1288}, {5, -7, 0, -7},
  };
  for (const Case& c : cases) {
    cObject o = Box(24, 24);
    o.m_dX = c.x;
    EXPECT_EQ(o.LimitX(c.mode), c.code) << c.mode << " " << c.x;
    EXPECT_EQ(o.m_dX, c.after) << c.mode << " " << c.x;
    EXPECT_EQ(o.m_dRight, o.m_dX + 23);
  }
}

TEST_F(ObjectTest, LimitYByModeAndPosition) {
  struct Case {
    int mode, height;
    double y;
    int code;
    double after;
  };
  const Case cases[] = {
      {2, 24, -3, 3, 0},       {2, 256, -3, 3, 0},   {2, 320, -3, 0, -3},    {2, 24, 1590, 6, 1576},
      {2, 320, 1500, 0, 1500}, {2, 24, 100, 2, 100}, {2, 24, 1270, 5, 1270}, {2, 24, 350, 1, 350},
      {2, 24, 980, 4, 980},    {2, 24, 500, 0, 500}, {1, 24, 350, 1, 350},   {1, 24, 980, 4, 980},
      {1, 24, 100, 0, 320},    {0, 24, 100, 0, 384},
  };
  for (const Case& c : cases) {
    cObject o = Box(24, c.height);
    o.m_dY = c.y;
    EXPECT_EQ(o.LimitY(c.mode), c.code) << c.mode << " " << c.height << " " << c.y;
    EXPECT_EQ(o.m_dY, c.after) << c.mode << " " << c.height << " " << c.y;
  }
}

TEST_F(ObjectTest, TilesTruncateBeforeShifting) {
  cObject o = Box(1, 1);
  o.m_dX = -0.5;
  o.LimitX(5);
  EXPECT_EQ(o.m_nTileLeft, 0);
  o.m_dX = -1.5;
  o.LimitX(5);
  EXPECT_EQ(o.m_nTileLeft, -1);
  o.m_dY = 95.9;
  o.LimitY(5);
  EXPECT_EQ(o.m_nTileTop, 2);
}

TEST_F(ObjectTest, StepBoundsTheSpeedAndDecelerationStopsAtZero) {
  cObject o = Box(24, 24);
  o.m_dX = 600;
  o.m_dSpeedX = 6.0;  // the limit at one sub-step a frame is kept
  o.StepX(2);
  EXPECT_EQ(o.m_dSpeedX, 6.0);
  EXPECT_EQ(o.m_dX, 606);
  o.m_dSpeedX = -6.001;
  o.StepX(2);
  EXPECT_EQ(o.m_dSpeedX, -6.0);
  o.m_dY = 600;
  o.m_dSpeedY = 7;
  EXPECT_EQ(o.StepY(2), 0);
  EXPECT_EQ(o.m_dY, 606);

  o.m_dDecel = 0.1;
  for (double start : {0.05, -0.05}) {
    double v = start;
    o.Decelerate(v, 1);
    EXPECT_EQ(v, 0.0);
  }
  double v = 0.05;
  o.Decelerate(v, 0);
  EXPECT_EQ(v, 0.05);
}

TEST_F(ObjectTest, SetScaleGrowsAroundTheCentre) {
  cChara& c = stage.AddChara(10, 10);
  c.m_nBaseBoxW = 24;
  const double x = c.m_dX;
  const int contactW = c.m_hrContact.nW;
  c.SetScale(2, 1, 1);
  EXPECT_EQ(c.m_dX, x - 12);
  EXPECT_EQ(c.m_nBoxW, 48);
  EXPECT_EQ(c.m_nCellW, 64);
  EXPECT_EQ(c.m_hrContact.nW, 2 * contactW);
  const HITRECT before = c.m_hrContact;
  c.m_hrContact.nW = 99;
  c.SetScale(2, 2, 1);  // equal factors change nothing, not even the hit rectangles
  EXPECT_EQ(c.m_hrContact.nW, 99);
  EXPECT_EQ(c.m_dX, x - 12);
  EXPECT_EQ(before.nH, c.m_hrContact.nH);
}

TEST_F(ObjectTest, ScreenRectangleAndOnScreenEdges) {
  cStageWorld& w = stage.world;
  w.m_ScrollX.m_dPos = 50.9;
  w.m_ScrollY.m_dPos = 50.9;
  struct Case {
    const char* what;
    int flying, autoX, autoY, sync;
    int left, top;
  };
  const Case cases[] = {
      {"walking", 0, 0, 0, 0, -13, -13},
      {"flying", 1, 0, 0, 0, -14, -14},
      {"flying, auto-scroll, following it", 1, 1, 1, 1, -14, -13},
      {"flying, auto-scroll, not following it", 1, 1, 1, 0, -13, -13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w.m_ScrollX.m_dAutoSpeed = c.autoX;
    w.m_ScrollY.m_dAutoSpeed = c.autoY;
    w.m_ScrollX.m_bAtLimit = w.m_ScrollY.m_bAtLimit = 0;
    cObject o = Box(24, 24);
    o.m_nBoxOffsetX = o.m_nBoxOffsetY = 4;
    o.m_nCellW = o.m_nCellH = 32;
    o.m_bFlying = c.flying;
    o.m_nScrollSync = c.sync;
    o.m_dX = o.m_dY = 40.3;
    o.UpdateScreenRect();
    EXPECT_EQ(o.m_rcScreen.left, c.left);
    EXPECT_EQ(o.m_rcScreen.top, c.top);
    EXPECT_EQ(o.m_rcScreen.right, c.left + 31);
  }
  w.m_ScrollX.m_dPos = 480;
  w.m_ScrollY.m_dPos = 400;
  cObject o = Box(24, 24);
  o.m_dX = 457;  // the right edge on the view's left edge
  o.m_dY = 500;
  o.LimitX(5);
  o.LimitY(5);
  EXPECT_TRUE(o.IsOnScreen());
  o.m_dX = 480 + 640;  // the left edge on the view's right edge
  o.LimitX(5);
  EXPECT_FALSE(o.IsOnScreen());
  EXPECT_TRUE(o.IsOnScreenAxes(1, 0));
}

// A position or scroll no int holds (a stage's huge values, or a NaN they made) saturates: the
// rectangle keeps its order and the side it is on, and no sum passes an end of the int range.
TEST_F(ObjectTest, PositionsBeyondTheIntRangeSaturateTheScreenRectangle) {
  cStageWorld& w = stage.world;
  const double kNan = std::numeric_limits<double>::quiet_NaN(), kInf = std::numeric_limits<double>::infinity();
  const struct {
    double pos, scroll;
    int side;  // +1 beyond the right (bottom) end of the int range, -1 the left, 0 near 0
  } cases[] = {{kNan, 50.9, 0},    {40.3, kNan, 0}, {kInf, 50.9, 1},  {-kInf, 50.9, -1},  {1e300, 50.9, 1},
               {-1e300, 50.9, -1}, {3e9, 50.9, 1},  {-3e9, 50.9, -1}, {1e300, -1e300, 1}, {-1e300, 1e300, -1}};
  for (const auto& c : cases) {
    for (int mode = 0; mode < 3; ++mode) {
      SCOPED_TRACE(std::to_string(c.pos) + " at scroll " + std::to_string(c.scroll) + ", mode " + std::to_string(mode));
      w.m_ScrollX.m_dPos = w.m_ScrollY.m_dPos = c.scroll;
      w.m_ScrollX.m_dAutoSpeed = w.m_ScrollY.m_dAutoSpeed = mode == 2 ? 1 : 0;
      w.m_ScrollX.m_bAtLimit = w.m_ScrollY.m_bAtLimit = 0;
      cObject o = Box(24, 24);
      o.m_nBoxOffsetX = o.m_nBoxOffsetY = 4;
      o.m_nCellW = o.m_nCellH = 32;
      o.m_bFlying = mode != 0;
      o.m_nScrollSync = 1;
      o.m_dX = o.m_dY = c.pos;
      o.UpdateScreenRect();
      for (const auto& [low, high] :
           {std::pair{o.m_rcScreen.left, o.m_rcScreen.right}, {o.m_rcScreen.top, o.m_rcScreen.bottom}}) {
        EXPECT_LE(low, high);
        if (c.side > 0) {
          EXPECT_GT(low, INT_MAX - 100);
        } else {
          EXPECT_EQ(high, low + 31);
          EXPECT_TRUE(c.side < 0 ? low == INT_MIN : std::abs(low) < 100) << low;
        }
      }
    }
  }
}

TEST_F(ObjectTest, RemovalAreaAndRangeWindows) {
  cStageWorld& w = stage.world;
  w.m_ScrollX.m_dPos = 480;
  w.m_ScrollY.m_dPos = 400;
  cOutRange none;
  cObject o = Box(24, 24);
  o.m_dX = 0;
  o.m_dY = 500;
  o.LimitX(5);
  o.LimitY(5);
  EXPECT_EQ(o.IsOutsideArea(none), 1);  // the world's edge, even with every switch off
  o.m_bOnScreen = 1;
  EXPECT_EQ(o.IsOutsideArea(none), 0);
  o.m_bOnScreen = 0;

  o.m_dX = 1500;  // right of the view
  o.LimitX(5);
  cOutRange right(0, 0);
  right.m_bRight = 1;
  EXPECT_EQ(o.IsOutsideArea(right), 1);
  right.m_nRight = 12;
  EXPECT_EQ(o.IsOutsideArea(right), 0);
  // Margins of the stage file far beyond the world stand at its size instead of wrapping.
  o.m_dX = 100;
  o.LimitX(5);
  cOutRange left(0, 0);
  left.m_bLeft = 1;
  left.m_nLeft = 100000000;
  EXPECT_EQ(o.IsOutsideArea(left), 0);
  left.m_nLeft = 12;
  EXPECT_EQ(o.IsOutsideArea(left), 0);
  left.m_nLeft = 10;
  EXPECT_EQ(o.IsOutsideArea(left), 1);

  struct Case {
    int size, back, front, flag;
    double nearEdge, farEdge;
  };
  const Case cases[] = {{24, 0, 0, 0, 112, 112},
                        {24, 8, 0, 0, 92, 112},
                        {24, 0, 8, 0, 112, 132},
                        {24, 0, 0, 1, 100, 124},
                        {25, 3, 3, 0, 97, 127}};
  for (const Case& c : cases) {
    double nearEdge, farEdge;
    RangeEdges(nearEdge, farEdge, 100, c.size, c.back, c.front, c.flag);
    EXPECT_EQ(nearEdge, c.nearEdge);
    EXPECT_EQ(farEdge, c.farEdge);
  }
  EXPECT_EQ(o.IsInRange(100, 24, 120, 140, 0, 0, 20, 0, 0, nullptr), 1);
  EXPECT_EQ(o.IsInRange(100, 24, 145, 150, 0, 0, 20, 0, 0, nullptr), 0);
}

// The stage file's box sizes may be any int. A giant character and a giant player built from them
// keep each size and offset at the nearest end of the int range instead of wrapping past it, and
// stand where they were placed.
TEST_F(ObjectTest, StageBoxSizesBeyondTheIntRangeSaturate) {
  cStageData& s = GameRecords().recStageFile;
  const struct {
    int size;
    int offset;        // the body's offset across its cell: (32 - size) / 2, rounded down
    int bottom;        // and down it, at the cell's bottom: 32 - size
    int scaled;        // size × 2
    int scaledOffset;  // offset × 2
  } cases[] = {{INT_MIN, 1073741840, INT_MAX, INT_MIN, INT_MAX},
               {INT_MAX, -1073741808, -2147483615, INT_MAX, -2147483616},
               {0x40000000, -536870896, -1073741792, INT_MAX, -1073741792}};
  StageWorld().MakePlayers(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    s.m_nCharaWalkW = s.m_nCharaWalkH = s.m_nCharaHitW = s.m_nCharaHitH = c.size;
    s.m_nPlayerWalkW = s.m_nPlayerWalkH = s.m_nPlayerHitW = s.m_nPlayerHitH = c.size;
    s.m_nPlayerPickW = s.m_nPlayerPickH = c.size;
    cChara& chara = stage.AddChara(10, 10, 0, 1, 2);
    cCharaDef def;
    def.m_nGraphic = 1;
    def.m_cOperator = 0;
    def.m_cGiant = 2;
    cPlayer& player = StageWorld().m_vPlayer[0];
    player.Init(1, def, cTinyStage::CellX(12), cTinyStage::CellY(10));
    player.SetGraphicMode(0, 1, 0, 0);  // the boxes laid out again and scaled at once
    for (cCharaBase* o : {static_cast<cCharaBase*>(&chara), static_cast<cCharaBase*>(&player)}) {
      EXPECT_EQ(o->m_nBaseBoxOffsetX, c.offset);
      EXPECT_EQ(o->m_nBaseBoxOffsetY, c.bottom);
      EXPECT_EQ(o->m_nBoxOffsetX, c.scaledOffset);
      EXPECT_EQ(o->m_nBoxW, c.scaled);
      EXPECT_EQ(o->m_nBoxH, c.scaled);
      EXPECT_EQ(o->m_hrContact.nW, c.scaled);
      EXPECT_EQ(o->m_hrContact.nH, c.scaled);
      EXPECT_TRUE(std::isfinite(o->m_dX) && std::isfinite(o->m_dY));
    }
    EXPECT_EQ(player.m_hrPickup.nW, c.scaled);
  }
}

}  // namespace
