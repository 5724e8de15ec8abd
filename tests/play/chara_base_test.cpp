// The character base: reset, links and their back-references (also across copies), landing and
// head hits, contacts and crushing, scale anchoring and the jump maths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "gamedata/game_records.h"
#include "play/objects/chara.h"
#include "play/objects/player.h"
#include "play/objects/shot.h"
#include "play/world/stage_world.h"
#include "tiny_stage.h"
#include "stage_world_access.h"

namespace {

// Checks the character base directly: a tiny empty stage is built, characters are added to it, one
// method is called, and the fields and the trigger log are read back. The link tests look at both
// ends of a reference, the pointer in the holder and the entry in the other object's link list,
// because the two have to change together. Rule flags live in the shared game records, so a test
// sets the flag it needs before the call. The jump tests at the end need no character; they build
// a stage of one tile for its level and gravity.
class CharaBaseTest : public ::testing::Test {
 protected:
  CharaBaseTest() : stage(std::vector<std::string>(15, std::string(20, '.'))) {}
  std::vector<int> Triggers(const cCharaBase& c) {
    // The log belongs to the world and holds entries of every object, so they are filtered by key.
    // Their order is kept, and the tests compare it.
    std::vector<int> out;
    for (const TRIGGERLOG& t : stage.world.m_vTriggerLog)
      if (t.nKey == c.m_nKey) out.push_back(t.nTrigger);
    return out;
  }
  // Looks for the object under any slot, so a link made by a target and one made by a parent both
  // count.
  static bool Mentions(const cCharaBase& holder, const cCharaBase* who) {
    return std::any_of(holder.m_vCharaLink.begin(), holder.m_vCharaLink.end(),
                       [&](const CHARALINK& l) { return l.lpChara == who; });
  }
  cTinyStage stage;
};

TEST_F(CharaBaseTest, ResetMakesFixedSizesAndKeepsTheDefinitionWithoutOne) {
  cChara& c = stage.AddChara(3, 3);
  // The three lists start with wrong sizes, one too long, one empty and one too short, so the
  // sizes expected below can only come from Reset.
  c.m_vTarget.resize(9);
  c.m_vFlowIDRun.clear();
  c.m_vVar.resize(2);
  c.m_CharaDef.m_nMaxHp = 77;
  // With a null definition the old one stays, which is why 77 survives, while the current HP still
  // goes to 0.
  c.Reset(nullptr, 1, 2, 3);
  EXPECT_EQ(c.m_vTarget.size(), 4u);
  EXPECT_TRUE(std::all_of(c.m_vTarget.begin(), c.m_vTarget.end(), [](cCharaBase* t) { return !t; }));
  for (const auto* flags : {&c.m_vFlowIDRun, &c.m_vFlowIDEnd, &c.m_vFlowIDStart}) {
    EXPECT_EQ(flags->size(), 27u);
    EXPECT_TRUE(std::all_of(flags->begin(), flags->end(), [](std::int8_t f) { return f == 0; }));
  }
  EXPECT_EQ(c.m_vVar.size(), 9u);
  EXPECT_EQ(c.m_CharaDef.m_nMaxHp, 77);
  EXPECT_EQ(c.m_nHp, 0);
  // The wall tests expect side 0 after a left wall and 1 after a right one, so -1 stands for
  // neither.
  EXPECT_EQ(c.m_nWallSide, -1);
  EXPECT_EQ(c.m_bAirborne, 1);
}

// A targets X in slot 2, X is B's parent and the shooter of shot S, and X targets A in slot 1.
TEST_F(CharaBaseTest, UnlinkAllLeavesNoReferenceToTheObject) {
  cChara& a = stage.AddChara(1, 1);
  cChara& x = stage.AddChara(2, 1);
  cChara& b = stage.AddChara(3, 1);
  a.SetTarget(2, &x, 0);
  a.SetTarget(2, &x, 0);  // the same link twice keeps one entry
  EXPECT_EQ(std::count(x.m_vCharaLink.begin(), x.m_vCharaLink.end(), CHARALINK{&a, 2}), 1);
  b.InitLinks(&x);
  x.SetTarget(1, &a, 0);
  stage.world.m_lstShot.emplace_back();
  cShot& s = stage.world.m_lstShot.back();
  s.LinkShooter(&x);
  s.LinkTarget(&a);

  // Has to clear both directions: the pointers others hold to x, found through x's link lists, and
  // x's own target together with the entry it left in a.
  x.UnlinkAll();
  EXPECT_EQ(a.m_vTarget[2], nullptr);
  EXPECT_EQ(b.m_lpParent, nullptr);
  EXPECT_EQ(s.m_lpShooter, nullptr);
  EXPECT_EQ(s.m_lpTarget, &a);
  EXPECT_FALSE(Mentions(a, &x));
  EXPECT_FALSE(Mentions(b, &x));
  EXPECT_TRUE(x.m_vCharaLink.empty());
  EXPECT_TRUE(x.m_vShotLink.empty());
  EXPECT_EQ(x.m_vTarget[1], nullptr);
  // The shot's link to its target a has nothing to do with x and must survive; only its shooter
  // pointer is cleared.
  EXPECT_EQ(a.m_vShotLink.size(), 1u);

  // Keeping the old target when nothing is found, replacing it otherwise.
  a.SetTarget(0, &b, 0);
  // The last argument decides what a null target means: 1 leaves b in the slot, 0 empties it, and
  // then b's back-reference has to go as well.
  a.SetTarget(0, nullptr, 1);
  EXPECT_EQ(a.m_vTarget[0], &b);
  a.SetTarget(0, nullptr, 0);
  EXPECT_EQ(a.m_vTarget[0], nullptr);
  EXPECT_FALSE(Mentions(b, &a));
}

TEST_F(CharaBaseTest, ADestroyedCopyLeavesTheOriginalsLinksWhole) {
  // The player is made before any links, since slot 0 is expected to point at it below although
  // this test never sets that slot.
  StageWorld().MakePlayers(1);
  cPlayer& player = StageWorld().m_vPlayer[0];
  cChara& a = stage.AddChara(1, 1);
  cChara& x = stage.AddChara(2, 1);
  a.InitLinks(nullptr);
  x.InitLinks(&a);
  a.SetTarget(2, &x, 0);
  { cChara copy = x; }
  { cChara copy = a; }
  { cPlayer copy = player; }
  // Each copy above died at the end of its own block. If a copy's destructor removed the
  // back-references registered for the original, the lists checked here would have lost entries
  // while the pointers still stood.
  EXPECT_EQ(a.m_vTarget[2], &x);
  EXPECT_EQ(a.m_vTarget[0], &player);
  EXPECT_EQ(x.m_lpParent, &a);
  EXPECT_TRUE(Mentions(x, &a));
  EXPECT_TRUE(Mentions(a, &x));
  EXPECT_TRUE(Mentions(player, &a));
  EXPECT_TRUE(Mentions(player, &x));
  // Erasing a character takes its links and its side-list entry with it.
  stage.world.m_vCharaBySide[1].push_back(&x);
  // a was added first, so the second list element is x.
  StageWorld().EraseChara(std::next(StageWorld().m_lstChara.begin()));
  EXPECT_EQ(a.m_vTarget[2], nullptr);
  // x is gone by now; its address only serves as a value to search for.
  EXPECT_FALSE(Mentions(a, &x));
  EXPECT_TRUE(stage.world.m_vCharaBySide[1].empty());
  EXPECT_EQ(FindObjectByKey(StageWorld(), a.m_nKey), &a);
  EXPECT_EQ(FindObjectByKey(StageWorld(), player.m_nKey), &player);
  EXPECT_EQ(FindObjectByKey(StageWorld(), 12345), nullptr);
}

TEST_F(CharaBaseTest, LandingAndHeadHit) {
  cChara& c = stage.AddChara(3, 3);
  stage.world.m_vTriggerLog.clear();
  // The bottom edge is y + height - 1, so this puts it at 100.7, inside tile row 3, which begins
  // at pixel 96.
  c.m_dY = 100.7 - (c.m_nBoxH - 1);
  c.LimitY(2);
  c.m_dSpeedY = 3;
  c.m_bJumping = c.m_bHeadHit = c.m_nAirSteps = 1;
  c.LandOnBlock();
  // Landing moves the box up by whole pixels to the last one above the tile, from 100 to 95, and
  // keeps the fraction of 0.7.
  EXPECT_DOUBLE_EQ(c.m_dBottom, 95.7);
  EXPECT_EQ(c.m_dSpeedY, 0);
  EXPECT_EQ(c.m_bContactB, 1);
  EXPECT_EQ(c.m_bJumping + c.m_nAirSteps + c.m_bHeadHit, 0);
  // Landing and a head hit share the first two triggers and differ in the last, 17 here and 16
  // below.
  EXPECT_EQ(Triggers(c), (std::vector<int>{11, 15, 17}));

  stage.world.m_vTriggerLog.clear();
  c.m_dY = 200.0;
  c.m_dSpeedY = -4;
  c.m_dImpactY = -2;
  c.HitBlockAbove();
  // A top at 200 lies in row 6, pixels 192 to 223, so the box goes down to the first pixel of row
  // 7.
  EXPECT_EQ(c.m_dY, 224.0);
  EXPECT_EQ(c.m_dSpeedY, 0);
  EXPECT_EQ(c.m_dImpactY, 0);
  // The sum is 4 only if all four flags are 1: after a head hit the character still counts as
  // jumping, but its rise is over.
  EXPECT_EQ(c.m_bContactT + c.m_bHeadHit + c.m_bJumping + c.m_bRiseEnded, 4);
  EXPECT_EQ(Triggers(c), (std::vector<int>{11, 15, 16}));
  GameRecords().recSystem.m_bRule781 = 1;  // the older rule keeps the vertical impact
  c.m_dImpactY = -2;
  c.HitBlockAbove();
  EXPECT_EQ(c.m_dImpactY, -2);
}

TEST_F(CharaBaseTest, ContactsAndCrushing) {
  cChara& c = stage.AddChara(3, 3);
  cObject left, right;
  const struct {
    double pushL, pushR;
    bool crushed;
  } cases[] = {{0.5, 0.5, true}, {0.5, 1.0, false}, {0, 0, false}, {0, -0.5, true}, {1e-9, 0, false}};
  for (const auto& k : cases) {
    // The same character serves every case, so the previous case's contacts have to go first.
    c.ClearContacts();
    left.m_dSpeedX = k.pushL;
    right.m_dSpeedX = k.pushR;
    c.SetContactLeft(&left);
    c.SetContactRight(&right);
    EXPECT_EQ(c.IsCrushedX(), k.crushed) << k.pushL << " " << k.pushR;
  }
  GameRecords().recSystem.m_bRule912 = 1;  // the older rules record no pusher speed
  c.ClearContacts();
  c.SetContactTop(&left);
  left.m_dSpeedY = 2;
  // A second contact with a pusher that now moves must still leave the push at 0 under this rule.
  c.SetContactTop(&left);
  EXPECT_EQ(c.m_bContactT, 1);
  EXPECT_EQ(c.m_dPushT, 0);
}

TEST_F(CharaBaseTest, ScaleKeepsTheFootingByRule) {
  struct Case {
    int oldGiant, keepBoxBottom, flag;
    double dy;  // change of y going from scale 1 to 2 (box 24 centred in the 32-pixel cell)
  };
  // With the box 4 pixels inside its cell, the cell ends 28 below y at scale 1 and 56 below it at
  // scale 2, so keeping the cell's bottom moves y by -28. Keeping the box's bottom moves it by 24
  // - 48 = -24. The flag chooses between the two while m_bRule831 is 0; with it set, m_bRule261
  // chooses and the flag has no effect.
  const Case cases[] = {{0, 0, 1, 4 - 32}, {0, 0, 0, -24}, {1, 0, 0, 4 - 32}, {1, 1, 1, -24}};
  GameRecords().recStageFile.m_nCharaOpt1 = 0;
  for (const Case& k : cases) {
    GameRecords().recSystem.m_bRule831 = k.oldGiant;
    GameRecords().recSystem.m_bRule261 = k.keepBoxBottom;
    cChara& c = stage.AddChara(5, 5);
    // The expected shifts hold only for an offset of 4, so a different box stops the test here.
    ASSERT_EQ(c.m_nBaseBoxOffsetY, 4);
    const double y = c.m_dY;
    c.AnchorAfterScale(2, 1, k.flag);
    EXPECT_EQ(c.m_dY - y, k.dy) << k.oldGiant << k.keepBoxBottom << k.flag;
  }
}

TEST(CharaJumpTest, JumpSpeedsRiseTheirHeight) {
  struct Case {
    int level, h, damping;
    double speed;
  };
  // Heights count in units of 16 pixels. A negative height gives half a gravity step: 0.4 / 2 =
  // 0.2 at level 1, and at level 10, where the step is 0.004, 0.002 times the damping of 0.98.
  const Case cases[] = {
      {1, 1, 0, -3.7832945734337837},
      {1, 4, 0, -7.358212067269313},
      {1, 127, 0, -40.51922618305069},
      {10, 1, 0, -0.35977646652623757},
      {10, 4, 0, -0.7175445478794454},
      {10, 8, 0, -1.0139308276754888},
      {1, 4, 1, -7.211047825923926},
      {10, 4, 1, -0.7031936569218565},
      {1, -3, 0, -0.2},
      {10, -3, 1, -0.00196},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.level << " " << c.h << " " << c.damping);
    cTinyStage s({"."}, c.level, 0.4);
    GameRecords().recSystem.m_bRule845C = c.damping;
    const double v = CalcJumpSpeed(StageWorld(), static_cast<std::int8_t>(c.h), 0);
    EXPECT_DOUBLE_EQ(v, c.speed);
    // A last argument of 1 leaves the damping out, so multiplying by 0.98 has to give the damped
    // speed again.
    EXPECT_DOUBLE_EQ(CalcJumpSpeed(StageWorld(), static_cast<std::int8_t>(c.h), 1) * (c.damping ? 0.98 : 1.0), c.speed);
    // A damped start no longer reaches the full height, and a negative height has no rise to
    // check.
    if (c.h > 0 && !c.damping) {
      // The discrete fall (gravity g before each step) rises the height over -v/g steps.
      const double g = s.world.m_dGravityStep, k = -v / g;
      EXPECT_NEAR(-v * k - g * k * (k + 1) / 2, c.h * 16.0, 1e-9);
    }
  }
}

TEST(CharaJumpTest, JumpTimeIsAtLeastOneWhateverTheHeightOrGravity) {
  // Zero, negative and tiny gravities are the hard cases for a speed divided by gravity: the
  // quotient may be undefined or far beyond the int range.
  for (double gravity : {0.4, 0.0, -0.4, 1e-300}) {
    for (int level : {1, 10}) {
      cTinyStage s({"."}, level, gravity);
      // The counter is an int because a signed 8-bit one could never pass 127 to end the loop.
      for (int h = -128; h <= 127; ++h) {
        const double v = CalcJumpSpeed(StageWorld(), static_cast<std::int8_t>(h), 0);
        ASSERT_FALSE(std::isnan(v)) << gravity << " " << h;
        ASSERT_GE(CalcJumpTime(StageWorld(), static_cast<std::int8_t>(h), 0), 1) << gravity << " " << level << " " << h;
      }
      if (!(gravity > 0)) {
        // Without a downward pull a rise has no peak, so the step count is 0 even for an upward
        // speed.
        EXPECT_EQ(CalcJumpRiseSteps(StageWorld(), -3.0), 0);
      }
    }
  }
  cTinyStage s({"."}, 1, 0.4);
  EXPECT_EQ(CalcJumpRiseSteps(StageWorld(), CalcJumpSpeed(StageWorld(), 4, 1)), 19);  // trunc(1 + 7.358 / 0.4)
  EXPECT_EQ(CalcJumpTime(StageWorld(), 4, 1), 4);                                     // 19 / 1 / 6 + 1
  EXPECT_EQ(CalcJumpTime(StageWorld(), 127, 1), 18);  // trunc(1 + 40.519 / 0.4) = 102; 102 / 6 + 1
}

}  // namespace
