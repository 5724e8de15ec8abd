// Block-map collision: walls with the push-out, floors and ceilings, deadly blocks, the fly modes,
// the probes of giant objects, the foot tile, the ground stick and the free-place test, and tiles
// outside the map.
#include <gtest/gtest.h>

#include <climits>

#include "app/app_state.h"
#include "gamedata/game_records.h"
#include "play/objects/block_collision.h"
#include "play/objects/chara.h"
#include "play/objects/player.h"
#include "play/world/map_block.h"
#include "play/world/stage_world.h"
#include "tiny_stage.h"
#include "stage_world_access.h"

namespace {

class BlockCollisionTest : public ::testing::Test {
 protected:
  BlockCollisionTest() : stage(std::vector<std::string>(15, std::string(20, '.'))) {
    GameRecords().recStageFile.m_nCharaWalkW = 24;
    GameRecords().recStageFile.m_nCharaFlyW = 24;
  }
  // World tile (column, row) made a block of that kind.
  void SetTile(int column, int row, int kind, int graphic = 1) {
    cMapBlock& t = stage.world.Tile(column, row);
    t.m_nGraphic = static_cast<std::int16_t>(graphic);
    t.m_cHitKind = static_cast<std::uint8_t>(kind);
  }
  // A character whose box's top-left is at (x, y).
  cChara& At(double x, double y, int fly = 0, int operation = 1, int giant = 1) {
    cChara& c = stage.AddChara(5, 5, fly, operation, giant);
    c.m_dX = x;
    c.m_dY = y;
    c.OnMovedX();
    c.OnMovedY();
    stage.world.m_vTriggerLog.clear();
    return c;
  }
  std::vector<int> Triggers() {
    std::vector<int> out;
    for (const TRIGGERLOG& t : stage.world.m_vTriggerLog) out.push_back(t.nTrigger);
    return out;
  }
  cTinyStage stage;
};

TEST_F(BlockCollisionTest, WallsPushOutByTheRules) {
  struct Case {
    const char* what;
    int operation, fly, kind, oldPush;
    double x, speedX;
    int wallColumn;  // tiles of rows 3 and 4
    int result;
    double after;
    int contactL, contactR;
    std::vector<int> triggers;
  };
  const Case cases[] = {
      {"right wall: seven tenths out", 1, 0, 1, 0, 105.6, 1, 4, 0, 104.9, 0, 1, {11, 12, 14}},
      {"right wall, older rules: last free pixel", 1, 0, 1, 1, 105.6, 1, 4, 0, 104.6, 0, 1, {11, 12, 14}},
      {"left wall: snapped, then one tenth", 1, 0, 1, 0, 95.4, -1, 2, 0, 96.5, 1, 0, {11, 12, 13}},
      {"left wall, older rules: snapped only", 1, 0, 1, 1, 95.4, -1, 2, 0, 96.4, 1, 0, {11, 12, 13}},
      {"deadly: a player-operated object dies unmoved", 0, 0, 2, 0, 105.6, 1, 4, 2, 105.6, 0, 0, {}},
      {"deadly: a character is stopped without the push-out", 1, 0, 2, 0, 105.6, 1, 4, 0, 104.6, 0, 1, {11, 12, 14}},
      {"deadly on the left: snapped only", 1, 0, 2, 0, 95.4, -1, 2, 0, 96.4, 1, 0, {11, 12, 13}},
      {"flying through blocks: nothing", 1, 1, 1, 0, 105.6, 1, 4, 0, 105.6, 0, 0, {}},
      {"flying, stopped: right wall first whatever the speed", 1, 2, 1, 0, 105.6, -1, 4, 0, 104.9, 0, 1, {11, 12, 14}},
      {"flying, destroyed by blocks", 1, 3, 1, 0, 105.6, 1, 4, 2, 105.6, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameRecords().recSystem.m_bRule912 = c.oldPush;
    for (int column : {2, 4})
      for (int row : {3, 4}) SetTile(column, row, column == c.wallColumn ? c.kind : 0);
    cChara& ch = At(c.x, 100, c.fly, c.operation);
    ch.m_dSpeedX = c.speedX;
    ch.m_dWalkSpeed = c.speedX;
    EXPECT_EQ(BlockHitX(ch), c.result);
    EXPECT_NEAR(ch.m_dX, c.after, 1e-9);
    EXPECT_EQ(ch.m_bContactL, c.contactL);
    EXPECT_EQ(ch.m_bContactR, c.contactR);
    EXPECT_EQ(Triggers(), c.triggers);
    if (!c.triggers.empty()) {
      EXPECT_EQ(ch.m_dWalkSpeed, 0);
      EXPECT_EQ(ch.m_nWallSide, c.contactR);
    }
  }
}

TEST_F(BlockCollisionTest, FloorAndCeiling) {
  for (int column = 3; column <= 5; ++column) SetTile(column, 5, 1);  // floor at pixel 160
  SetTile(4, 1, 1);                                                   // ceiling block, pixels 32..63
  cChara& ch = At(100, 140);                                          // bottom 163: in the floor
  ch.m_dSpeedY = 2;
  EXPECT_EQ(BlockHitY(ch), 0);
  EXPECT_DOUBLE_EQ(ch.m_dBottom, 159);
  EXPECT_EQ(ch.m_bContactB, 1);
  EXPECT_EQ(ch.m_lpLandBlock, &stage.world.Tile(3, 5));
  EXPECT_EQ(Triggers(), (std::vector<int>{11, 15, 17}));

  // A rising walker does not land, unless the older rule says so; the ceiling still stops it.
  for (int landWhileRising : {0, 1}) {
    GameRecords().recSystem.m_bRule677 = landWhileRising;
    cChara& r = At(100, 140);
    r.m_dSpeedY = -2;
    EXPECT_EQ(BlockHitY(r), 0);
    EXPECT_EQ(r.m_bContactB, landWhileRising);
  }
  GameRecords().recSystem.m_bRule677 = 0;
  cChara& up = At(120, 60);  // top 60: in the ceiling block
  up.m_dSpeedY = -3;
  EXPECT_EQ(BlockHitY(up), 0);
  EXPECT_EQ(up.m_dY, 64);
  EXPECT_EQ(up.m_bHeadHit, 1);
  EXPECT_EQ(Triggers(), (std::vector<int>{11, 15, 16}));

  // Without ground the air steps count; at the stage's limit the object is airborne.
  StageWorld().MakePlayers(1);
  cChara& air = At(300, 300, 0, 0);
  air.m_bAirborne = 0;
  for (int i = 1; i <= stage.world.m_nAirStepLimit; ++i) {
    EXPECT_EQ(air.m_bAirborne, 0) << i;
    BlockHitFloor(air);
    EXPECT_EQ(air.m_nAirSteps, i);
  }
  EXPECT_EQ(air.m_bAirborne, 1);
  EXPECT_EQ(StageWorld().m_vPlayer[0].m_bJumpReady, 1);
}

TEST_F(BlockCollisionTest, DeadlyFloorAndTheReTests) {
  SetTile(3, 5, 2);
  cChara& player = At(100, 140, 0, 0);
  player.m_dSpeedY = 1;
  EXPECT_EQ(BlockHitY(player), 2);
  EXPECT_EQ(player.m_dY, 140);
  EXPECT_EQ(player.m_lpLandBlock, &stage.world.Tile(3, 5));
  cChara& chara = At(100, 140);
  chara.m_dSpeedY = 1;
  EXPECT_EQ(BlockHitYAgain(chara), 0);
  EXPECT_DOUBLE_EQ(chara.m_dBottom, 159);
  SetTile(4, 3, 1);
  cChara& wall = At(105.6, 100);
  EXPECT_EQ(BlockHitXAgain(wall), 0);
  EXPECT_NEAR(wall.m_dX, 104.9, 1e-9);
  EXPECT_EQ(BlockHitXAgain(At(105.6, 100, 3)), 2);
}

// A player-operated object lands on the block nearest its centre among the most significant ones;
// a character on the probed edge's best.
TEST_F(BlockCollisionTest, FootTilePrefersTheCentre) {
  SetTile(3, 5, 1, 1);
  SetTile(4, 5, 1, 2);
  for (int operation : {0, 1}) {
    cChara& c = At(3 * 32 + 24, 150, 0, operation);  // left corner over column 3, centre over 4
    c.m_dSpeedY = 1;
    BlockHitY(c);
    ASSERT_NE(c.m_lpFloorBlock, nullptr);
    EXPECT_EQ(c.m_lpFloorBlock->m_nGraphic, operation == 0 ? 2 : 1);
  }
}

int gCondCalls = 0;

TEST_F(BlockCollisionTest, GiantsAreProbedAtScalePlusOnePoints) {
  // Every block asks the condition hook once per probe point.
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 15; ++y) {
      stage.Cell(x, y).m_nGraphic = 1;
      stage.Cell(x, y).m_vCond.resize(1);
    }
  stage.world.fnBlockConds = [](cStageWorld&, const std::vector<cCond>&, std::uint8_t) {
    ++gCondCalls;
    return false;
  };
  cChara& g = At(500, 500, 0, 1, 3);
  ASSERT_EQ(g.m_nBoxW, 72);
  gCondCalls = 0;
  ProbeEdge(g, 500, 500, 500, 500 + 71);
  EXPECT_EQ(gCondCalls, 4);
  gCondCalls = 0;
  FindFootTile(g);
  EXPECT_EQ(gCondCalls, 5);  // an odd scale: 3 + 2 points at the feet
  gCondCalls = 0;
  ProbeEdge(g, 500, 500, 571, 500);
  EXPECT_EQ(gCondCalls, 4);

  // Scale 0 (a status can set it) and a box narrower than its probe count end after two points.
  g.m_CharaDef.m_cGiant = 0;
  gCondCalls = 0;
  FindFootTile(g);
  EXPECT_EQ(gCondCalls, 2);
  g.m_CharaDef.m_cGiant = 3;
  g.m_nBoxW = 2;
  g.m_dRight = g.m_dX + 1;
  gCondCalls = 0;
  FindFootTile(g);
  EXPECT_EQ(gCondCalls, 2);
  g.m_CharaDef.m_cGiant = -5;
  EXPECT_EQ(ProbeEdge(g, 500, 500, 500, 571), 0);
}

// Boxes as high as the border are not clamped at the world's top or bottom, and a world wider
// than its map puts objects in columns past the row pitch: every probe sees empty tiles there.
TEST_F(BlockCollisionTest, ProbesOutsideTheMapFindNothing) {
  GameRecords().recStageFile.m_nCharaWalkH = 32;
  cChara& tall = At(500, -200, 0, 1, 10);
  ASSERT_EQ(tall.m_nBoxH, 320);
  tall.m_dY = -200;
  EXPECT_EQ(tall.LimitY(2), 0);
  EXPECT_LT(tall.m_nTileTop, 0);
  tall.m_dSpeedY = -1;
  EXPECT_EQ(BlockHitY(tall), 0);
  EXPECT_EQ(tall.HitsSolidBlock(), 0);
  tall.m_dY = 1500;
  tall.OnMovedY();
  tall.m_dSpeedY = 1;
  EXPECT_EQ(BlockHitY(tall), 0);
  FindFootTile(tall);

  const int pitch = stage.world.m_ScrollX.m_nPitch;
  stage.world.m_ScrollX.m_nWorldPixels = 3 * pitch * 32;
  SetTile(1, 13, 1);  // where column pitch + 1 of row 12 would wrap to
  cChara& far = At((pitch + 1) * 32 + 4, 12 * 32 + 2);
  EXPECT_EQ(far.HitsSolidBlock(), 0);
  EXPECT_EQ(IsPlaceBlocked(far), 0);
  far.m_dSpeedX = 1;
  EXPECT_EQ(BlockHitX(far), 0);
  EXPECT_EQ(far.m_bContactR + far.m_bContactL, 0);
  EXPECT_EQ(bQuit.load(), 0);
}

TEST_F(BlockCollisionTest, GroundStickAndFreePlace) {
  SetTile(4, 6, 1);  // a step down: the floor one cell lower, under the next position
  for (int altFall : {0, 1}) {
    GameRecords().recSystem.m_bRule793 = altFall;
    cChara& c = At(128, 168);  // bottom 191: 4 pixels below is row 6
    c.m_bAirborne = 0;
    c.m_dSpeedY = 0;
    StickToGround(c);
    EXPECT_DOUBLE_EQ(c.m_dSpeedY, altFall ? 1.0 : 7.0);
  }
  GameRecords().recSystem.m_bRule793 = 0;
  cChara& c = At(300, 168);
  c.m_bAirborne = 0;
  StickToGround(c);
  EXPECT_EQ(c.m_dSpeedY, 0);

  EXPECT_EQ(IsPlaceBlocked(At(130, 200)), 1);
  cChara& free = At(300, 300);
  EXPECT_EQ(IsPlaceBlocked(free), 0);
  cChara& block = At(310, 310);
  block.m_CharaDef.m_bBlockChara = 1;
  block.m_bAppear = 1;
  EXPECT_EQ(IsPlaceBlocked(free), 1);
  block.m_bDead = 1;
  EXPECT_EQ(IsPlaceBlocked(free), 0);
  EXPECT_EQ(IsPlaceBlocked(At(130, 200, 1)), 0);  // flying through blocks
}

// A stage's box as tall or wide as the int range: the giant's later probe points stop at the
// world's last pixel row or column instead of wrapping round to the other side; a box as
// negative leaves the map.
TEST_F(BlockCollisionTest, ProbesOfABoxBeyondTheIntRangeStopAtTheWorldsEdge) {
  const int lastColumn = stage.world.m_ScrollX.m_nWorldPixels / 32 - 1;
  const int lastRow = stage.world.m_ScrollY.m_nWorldPixels / 32 - 1;
  SetTile(16, lastRow, 1);
  SetTile(lastColumn, 16, 1);
  cChara& g = At(500, 500, 0, 1, 2);
  g.m_nBaseBoxW = g.m_nBaseBoxH = INT_MAX;
  EXPECT_EQ(ProbeEdge(g, 520, 500, 520, 560), stage.world.TileIndex(16, lastRow));
  EXPECT_EQ(ProbeEdge(g, 500, 520, 560, 520), stage.world.TileIndex(lastColumn, 16));
  // Backwards as far as an int goes: the later points leave the map and find nothing there.
  g.m_nBaseBoxW = g.m_nBaseBoxH = INT_MIN;
  EXPECT_EQ(ProbeEdge(g, 520, 500, 520, 560), stage.world.TileIndex(16, 15));
  EXPECT_EQ(ProbeEdge(g, 500, 520, 560, 520), stage.world.TileIndex(15, 16));
}

}  // namespace
