// Block characters against walkers and fliers on a small map: standing, landing after a fast
// fall, pushes from the side, squeezes, head hits, burial, carrying and the rule switches that
// change them.
#include <gtest/gtest.h>

#include "gamedata/game_records.h"
#include "play/objects/chara.h"
#include "play/stage/block_chara.h"
#include "play/world/stage_world.h"
#include "tiny_stage.h"
#include "stage_world_access.h"

namespace {

class BlockCharaTest : public ::testing::Test {
 protected:
  BlockCharaTest()
      : stage({"....................", "....................", "....................", "....................",
               "....................", "....................", "....................", "....................",
               "....................", "####################"}) {
    cStageData& st = GameRecords().recStageFile;
    st.m_nCharaWalkW = st.m_nCharaWalkH = st.m_nCharaFlyW = st.m_nCharaFlyH = 32;
  }
  // A block character with its box at world pixel (x, y), moving at (vx, vy).
  cChara& Block(double x, double y, double vx = 0, double vy = 0) {
    cCharaDef def;
    def.m_nGraphic = 1;
    def.m_cOperator = 1;
    def.m_cFly = 2;
    def.m_bBlockChara = 1;
    cChara& b = stage.AddChara(0, 0, def);
    b.m_bAppear = 1;
    Place(b, x, y);
    b.SavePrevPos();
    b.m_dSpeedX = vx;
    b.m_dSpeedY = vy;
    return b;
  }
  // A walker (fly 0) or a flier of fly kind fly, with its box at (x, y); its previous place too.
  cChara& Walker(double x, double y, int fly = 0) {
    cChara& a = stage.AddChara(0, 0, fly);
    a.m_bAppear = 1;
    Place(a, x, y);
    a.SavePrevPos();
    return a;
  }
  static void Place(cChara& c, double x, double y) {
    c.m_dX = x;
    c.m_dY = y;
    c.OnMovedX();
    c.OnMovedY();
  }
  // Moves a block character by (dx, dy) within the sub-step, with that speed.
  static void Move(cChara& b, double dx, double dy) {
    b.SavePrevPos();
    b.m_dSpeedX = dx;
    b.m_dSpeedY = dy;
    Place(b, b.m_dX + dx, b.m_dY + dy);
  }
  std::vector<int> Triggers(const cCharaBase& c) const {
    std::vector<int> out;
    for (const TRIGGERLOG& t : stage.world.m_vTriggerLog)
      if (t.nKey == c.m_nKey) out.push_back(t.nTrigger);
    return out;
  }
  cTinyStage stage;
};

TEST_F(BlockCharaTest, AWalkerStandingExactlyOnABlockCharacterKeepsItsRideByTheFeetStrip) {
  cChara& b = Block(400, 400);
  cChara& a = Walker(400, 400 - 32);
  ASSERT_EQ(a.m_dBottom, b.m_dY - 1);
  a.m_bRiding = 1;
  a.m_nRideKey = b.m_nKey;
  for (int step = 0; step < 3; ++step) EXPECT_EQ(BlockCharaPass(a), 0);
  EXPECT_EQ(a.m_bRiding, 1);
  EXPECT_EQ(a.m_bContactB, 0);
  EXPECT_EQ(Triggers(a), (std::vector<int>{7, 8, 7, 8, 7, 8}));
  EXPECT_EQ(a.m_dRideX, b.m_dX);
}

TEST_F(BlockCharaTest, AFastFallIntoABlockCharacterLandsOnItsTopAndStartsTheRide) {
  cChara& b = Block(400, 400);
  cChara& a = Walker(400, 360);
  a.SavePrevPos();
  Place(a, 400, 402);  // the whole box went into it within one sub-step
  a.m_dSpeedY = 42;
  EXPECT_EQ(BlockCharaPass(a), 0);
  EXPECT_DOUBLE_EQ(a.m_dY, b.m_dY - a.m_nBoxH);
  EXPECT_EQ(a.m_bRiding, 1);
  EXPECT_EQ(a.m_nRideKey, b.m_nKey);
  EXPECT_EQ(a.m_dSpeedY, 0.0);
  EXPECT_EQ(Triggers(b), (std::vector<int>{19}));
}

TEST_F(BlockCharaTest, APushFromTheLeftLeavesHalfAPixelForWalkersAndNoneForFliers) {
  struct {
    int fly;
    double gap;
  } cases[] = {{0, 1.5}, {2, 1.0}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.fly);
    StageWorld().m_lstChara.clear();
    cChara& b = Block(300, 400);
    cChara& a = Walker(340, 400, k.fly);
    Move(b, 20, 0);
    EXPECT_EQ(BlockCharaPass(a), 0);
    EXPECT_DOUBLE_EQ(a.m_dX, b.m_dRight + k.gap);
    EXPECT_EQ(a.m_bContactL, 1);
    EXPECT_EQ(a.m_bRideLost, 1);
  }
}

TEST_F(BlockCharaTest, AFlierLeftByItsPusherKeepsItsPlaceAndAFlierDestroyedByBlocksDies) {
  cChara& b = Block(300, 400);
  cChara& a = Walker(330, 400, 2);
  Move(b, -0.5, 0);  // still touching, moving away
  EXPECT_EQ(BlockCharaPass(a), 0);
  EXPECT_DOUBLE_EQ(a.m_dX, 330);
  EXPECT_EQ(a.m_bContactL, 0);

  cChara& doomed = Walker(100, 100, 3);
  Block(100, 131);
  EXPECT_EQ(BlockCharaPass(doomed), 2);
  cChara& ghost = Walker(100, 131, 1);  // flies through blocks: never tested
  EXPECT_EQ(BlockCharaPass(ghost), 0);
}

TEST_F(BlockCharaTest, TwoSidePushesKillOnlyAWalkerThatAlsoHasSomethingToLandOn) {
  for (bool floor : {false, true}) {
    SCOPED_TRACE(floor);
    StageWorld().m_lstChara.clear();
    cChara& left = Block(300, 400);
    cChara& right = Block(360, 400);
    if (floor) Block(330, 436);
    cChara& a = Walker(330, 412);
    a.m_dSpeedY = 0.1;
    Move(left, 4, 0);
    Move(right, -4, 0);
    EXPECT_EQ(BlockCharaPass(a), floor ? 2 : 0);
    EXPECT_EQ(a.m_bContactL && a.m_bContactR, floor);
  }
}

TEST_F(BlockCharaTest, AHeadInARisingBlockCharacterMovesUnderItOnlyWhenThatPlaceIsFree) {
  struct {
    bool blocked;
    int keepImpact;
    double y, impactY;
  } cases[] = {{false, 0, 430, 0.0}, {false, 1, 430, -3.0}, {true, 0, 420, -3.0}};
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.blocked << k.keepImpact);
    StageWorld().m_lstChara.clear();
    GameRecords().recSystem.m_bRule808 = k.keepImpact;
    cChara& b = Block(400, 400);
    if (k.blocked) Block(400, 455);  // in the way of the place under it, not of the walker
    cChara& a = Walker(400, 420);
    a.m_dImpactY = -3.0;
    Move(b, 0, -2);
    // The walker came up into it: before the step its top was below the block character's.
    a.m_rcPrev.top = 440;
    EXPECT_EQ(BlockCharaPass(a), 0);
    EXPECT_DOUBLE_EQ(a.m_dY, k.y);
    EXPECT_DOUBLE_EQ(a.m_dImpactY, k.impactY);
    if (!k.blocked) {
      EXPECT_DOUBLE_EQ(a.m_dSpeedY, -2.0);
    }
  }
}

TEST_F(BlockCharaTest, ARiderKnockedUpwardLeavesItsCarrier) {
  cChara& b = Block(400, 400);
  cChara& a = Walker(400, 368);
  a.m_bRiding = 1;
  a.m_nRideKey = b.m_nKey;
  a.m_dImpactY = -4;
  EXPECT_EQ(BlockCharaPass(a), 0);
  EXPECT_EQ(a.m_bRiding, 0);
  EXPECT_EQ(a.m_bRideLost, 1);
}

TEST_F(BlockCharaTest, CarryingGivesTheCarriersMovementAndTheAirborneRuleKeepsTheVerticalPart) {
  struct {
    int rule, carrierFlies, carrierAirborne;
    double speedY;
  } cases[] = {{0, 0, 0, 3}, {1, 0, 0, 0.5}, {1, 0, 1, 3}, {1, 1, 0, 3}};
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.rule << k.carrierFlies << k.carrierAirborne);
    StageWorld().m_lstChara.clear();
    GameRecords().recSystem.m_bRule845D = k.rule;
    cChara& b = Block(400, 403);
    b.m_bFlying = k.carrierFlies;
    b.m_bAirborne = k.carrierAirborne;
    cChara& a = Walker(400, 368);
    a.m_nOperation = 0;
    a.m_bRiding = 1;
    a.m_nRideKey = b.m_nKey;
    a.m_dRideX = 398;
    a.m_dRideY = 400;
    a.m_dSpeedX = 1;
    a.m_dSpeedY = 0.5;
    EXPECT_EQ(CarryRider(a), 0);
    EXPECT_DOUBLE_EQ(a.m_dSpeedX, 3);
    EXPECT_DOUBLE_EQ(a.m_dSpeedY, k.speedY);
    EXPECT_EQ(Triggers(b), (std::vector<int>{18, 19}));
    stage.world.m_vTriggerLog.clear();
  }
}

TEST_F(BlockCharaTest, ABoxIsBuriedOnlyWhenEveryCornerIsInABlockCharacter) {
  Block(400, 400);
  Block(400, 416);
  const cChara& a = Walker(400, 408);
  EXPECT_EQ(IsEmbeddedInBlockCharas(a, RECTD{a.m_dX, a.m_dY, a.m_dRight, a.m_dBottom}), 1);
  const cChara& half = Walker(416, 400);
  EXPECT_EQ(IsEmbeddedInBlockCharas(half, RECTD{half.m_dX, half.m_dY, half.m_dRight, half.m_dBottom}), 0);
  // A box whose right edge lies half a pixel past the block characters': in under the newer rule
  // (right − 1 is tested), out under the old one (right itself).
  cChara& edge = Walker(401, 408);
  for (int old : {0, 1}) {
    GameRecords().recSystem.m_bRule912 = old;
    Place(edge, 400.5, 408);
    EXPECT_EQ(IsEmbeddedInBlockCharas(edge, RECTD{edge.m_dX, edge.m_dY, edge.m_dRight, edge.m_dBottom}), old ? 0 : 1)
        << old;
  }
}

// A platform moving right a pixel a sub-step for 120 frames of 2 sub-steps carries its rider all the
// way; the rider is carried, moved, and tested each sub-step as the play frame does.
TEST_F(BlockCharaTest, ARiderStaysOnAMovingPlatformFor120Frames) {
  cChara& b = Block(200, 400);
  cChara& a = Walker(200, 368);
  a.m_bRiding = 1;
  a.m_nRideKey = b.m_nKey;
  a.m_dRideX = b.m_dX;
  a.m_dRideY = b.m_dY;
  for (int step = 0; step < 240; ++step) {
    Move(b, 1, 0);
    a.SavePrevPos();
    a.ClearContacts();
    a.m_dSpeedX = a.m_dSpeedY = 0;
    CarryRider(a);
    Place(a, a.m_dX + a.m_dSpeedX, a.m_dY + a.m_dSpeedY);
    ASSERT_EQ(BlockCharaPass(a), 0) << step;
    ASSERT_EQ(a.m_bRiding, 1) << step;
  }
  EXPECT_DOUBLE_EQ(a.m_dX, 440);
  EXPECT_DOUBLE_EQ(a.m_dY, 368);
}

}  // namespace

namespace {

// The two rule switches of this pass, each under both values.
class BlockCharaRuleTest : public BlockCharaTest {
 protected:
  ~BlockCharaRuleTest() override {
    GameRecords().recSystem.m_bRule818A = 0;
    GameRecords().recSystem.m_bRule839 = 0;
  }
  // A walker twice as tall as the block characters.
  cChara& TallWalker(double x, double y) {
    cChara& a = Walker(x, y);
    a.m_nBoxH = 64;
    Place(a, x, y);
    a.SavePrevPos();
    return a;
  }
};

TEST_F(BlockCharaRuleTest, UnstickingFollowsThePushesOrTheContactFlags) {
  for (int byContacts = 0; byContacts <= 1; ++byContacts) {
    SCOPED_TRACE(testing::Message() << "unstick by contacts " << byContacts);
    GameRecords().recSystem.m_bRule818A = byContacts;
    StageWorld().m_lstChara.clear();
    // Sunk 4 pixels into the floor with only the map's bottom contact: no block character pushed
    // it, so only the contact flag moves it (down, by 15 tenths, while it stays in the floor).
    cChara& sunk = Walker(416, 9 * 32 + 320 - 28);
    sunk.m_bContactB = 1;
    const double y = sunk.m_dY;
    ASSERT_TRUE(sunk.HitsSolidBlock()) << sunk.m_dY << " " << sunk.m_dBottom << " " << sunk.m_nTileBottom;
    EXPECT_EQ(BlockCharaPass(sunk), 0);
    EXPECT_NEAR(sunk.m_dY, byContacts ? y + 1.5 : y, 1e-9);
  }
}

TEST_F(BlockCharaRuleTest, LooseTestsLetATallWalkerLandOrHitItsHead) {
  struct CASE {
    const char* name;
    int loose;
    double speedY;
    double x, y;  // where the walker ends
    int riding;
  };
  // The walker's box (64 high) reaches from above a block character to below its bottom.
  const CASE cases[] = {
      {"strict: a fast fall is no landing, the upper half pushes it aside", 0, 10, 400 - 32.5, 390, 0},
      {"loose: the fast fall lands it on top", 1, 10, 400, 400 - 64, 1},
      {"strict: standing still, the upper half pushes it aside", 0, 0, 400 - 32.5, 390, 0},
      {"loose: standing still, its head goes under", 1, 0, 400, 432, 0},
  };
  for (const CASE& k : cases) {
    SCOPED_TRACE(k.name);
    GameRecords().recSystem.m_bRule839 = k.loose;
    StageWorld().m_lstChara.clear();
    Block(400, 400);
    cChara& a = TallWalker(400, k.speedY != 0 ? 380 : 390);
    ASSERT_EQ(a.m_dBottom - a.m_dY, 63);
    Place(a, 400, 390);
    a.m_dSpeedY = k.speedY;
    EXPECT_EQ(BlockCharaPass(a), 0);
    EXPECT_DOUBLE_EQ(a.m_dX, k.x);
    EXPECT_DOUBLE_EQ(a.m_dY, k.y);
    EXPECT_EQ(a.m_bRiding, k.riding);
  }
}

}  // namespace
