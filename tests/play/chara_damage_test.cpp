// Damage, knock-back, invincibility, score and death: the minimum rules with their saturation at
// the int range's ends, invincible victims, per-attacker invincibility and death at a stage end.
#include <gtest/gtest.h>

#include <climits>

#include "gamedata/database.h"
#include "gamedata/game_records.h"
#include "gamedata/save_data.h"
#include "play/objects/chara.h"
#include "play/objects/combat_stage.h"
#include "play/objects/item.h"
#include "play/objects/shot.h"
#include "play/world/db_tables.h"
#include "play/world/play_state.h"
#include "play/world/stage_world.h"
#include "tiny_stage.h"
#include "stage_world_access.h"

namespace {

// Drives one victim through hits, heals, invincibility and death, and reads the result from its
// HP, its impact, the return values and the trigger log. A hit goes in two calls: the damage call
// fills in damage and impact, and the trigger call then takes both to decide which triggers to
// raise on the victim and on the attacker's side. The stage runs at level 2, which doubles the
// invincibility times counted in sub-steps. Damage limits come from the shared game records, so
// each case writes them before it calls.
class DamageTest : public ::testing::Test {
 protected:
  DamageTest() : stage(std::vector<std::string>(10, std::string(20, '.')), 2) {}
  std::vector<int> Triggers(const cCharaBase& c) const {
    std::vector<int> out;
    for (const TRIGGERLOG& t : stage.world.m_vTriggerLog)
      if (t.nKey == c.m_nKey) out.push_back(t.nTrigger);
    return out;
  }
  cTinyStage stage;
};

TEST_F(DamageTest, CalcDamageKeepsTheMinimumRuleAndSaturates) {
  struct {
    int power, defence, pct, min, expected;
  } cases[] = {
      {10, 10, 0, 1, 1},
      {10, 0, 0, 1, 10},
      {0, 50, 0, 1, 0},
      {-5, 3, 0, 1, -5},
      {100, 200, 10, 0, 10},
      {100, 200, 10, 500, 100},
      {INT_MAX, -1, 0, 0, 999999},
      {INT_MIN, -1, 0, 0, INT_MIN},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX, 999999},
      {5, INT_MIN, 0, 0, 999999},
      {7, 1, -100, 0, 6},
      {3, 5, 0, INT_MIN, 0},
  };
  cChara& c = stage.AddChara(1, 1);
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.power << " vs " << k.defence);
    c.m_CharaDef.m_nDefence = k.defence;
    GameRecords().recSystem.m_nDamageMinPercent = k.pct;
    GameRecords().recSystem.m_nDamageMinAdd = k.min;
    EXPECT_EQ(c.CalcDamage(k.power), k.expected);
  }
}

TEST_F(DamageTest, CalcImpactStaysWithinTwentyAndTheImpactGiven) {
  struct {
    int impact, resist, pct, min, expected;
  } cases[] = {
      {30, 0, 0, 0, 20},         {-7, 3, 0, 0, -4},        {5, 10, 50, 0, 2},
      {5, 10, 0, 0, 0},          {-128, -128, 0, 0, -20},  {127, 127, INT_MAX, INT_MAX, 20},
      {-9, 100, 0, INT_MAX, -9}, {-9, 100, 0, INT_MIN, 0}, {0, 5, 0, 3, 0},
  };
  cChara& c = stage.AddChara(1, 1);
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.impact << " against " << k.resist);
    c.m_CharaDef.m_cImpactResist = static_cast<std::int8_t>(k.resist);
    GameRecords().recSystem.m_nImpactMinPercent = k.pct;
    GameRecords().recSystem.m_nImpactMinAdd = k.min;
    EXPECT_EQ(c.CalcImpact(k.impact), k.expected);
  }
}

TEST_F(DamageTest, HealsAreCappedAndAPowerOfIntMinHealsWithoutOverflow) {
  cChara& victim = stage.AddChara(1, 1);
  cChara& healer = stage.AddChara(3, 1);
  victim.m_CharaDef.m_nMaxHp = 100;
  victim.m_nHp = 90;
  // The return value says whether the HP ran out, as the two body hits below show with 0 and 1.
  // The gauge takes the 10 points really gained, not the 50 offered.
  EXPECT_EQ(victim.AddHp(50, 0, 1), 0);
  EXPECT_EQ(victim.m_nHp, 100);
  EXPECT_EQ(victim.m_HpGauge.nFrames, 120);
  EXPECT_DOUBLE_EQ(victim.m_HpGauge.dChange, 5.0);  // 10 of 100 on a 50-pixel bar

  victim.m_nHp = 1;
  // INT_MIN has no positive counterpart in an int, so a heal that simply negated the power would
  // overflow.
  healer.m_CharaDef.m_nPower = INT_MIN;
  int damage = 0, impact = 0;
  EXPECT_EQ(victim.TakeBodyDamage(healer, damage, impact), 0);
  EXPECT_EQ(victim.m_nHp, 100);
  // The reported damage is the calculated one, not the 99 points the capped heal really added.
  EXPECT_EQ(damage, INT_MIN);

  healer.m_CharaDef.m_nPower = INT_MAX;
  EXPECT_EQ(victim.TakeBodyDamage(healer, damage, impact), 1);
  EXPECT_EQ(victim.m_nHp, 0);
  EXPECT_EQ(damage, 999999);
}

TEST_F(DamageTest, AnInvincibleVictimKeepsItsHpButIsPushedAndTriggered) {
  cChara& victim = stage.AddChara(1, 1);
  cChara& attacker = stage.AddChara(3, 1);
  victim.m_CharaDef.m_cInvincible = 1;
  victim.m_CharaDef.m_nMaxHp = victim.m_nHp = 10;
  attacker.m_CharaDef.m_nPower = 4;
  attacker.m_CharaDef.m_cImpact = 3;
  // The attacker stands to the right of the victim but moves right, so the positive push expected
  // below cannot come from their positions.
  attacker.m_dSpeedX = 2;
  // Damage starts at -1 so that the 0 checked later proves the call wrote it.
  int damage = -1, impact = 0;
  EXPECT_EQ(victim.TakeBodyDamage(attacker, damage, impact), 0);
  victim.RaiseBodyHitTriggers(attacker, damage, impact);
  EXPECT_EQ(victim.m_nHp, 10);
  EXPECT_EQ(damage, 0);
  EXPECT_EQ(impact, 3);
  EXPECT_GT(victim.m_dImpactX, 0);
  EXPECT_EQ(victim.m_bImpacted, 1);
  // Trigger 2 is absent because no damage was done; 3 and 4 come with the impact. The next test
  // shows the reverse, damage without impact, giving 1 and 2.
  EXPECT_EQ(Triggers(victim), (std::vector<int>{1, 3, 4}));
  EXPECT_TRUE(Triggers(attacker).empty());  // a direct touch raises no attack triggers
}

TEST_F(DamageTest, ASummonedAttackerRaisesTheAttackTriggersOnItsParent) {
  cChara& victim = stage.AddChara(1, 1);
  cChara& parent = stage.AddChara(3, 1);
  cChara& child = stage.AddChara(5, 1);
  child.InitLinks(&parent);
  // With this flag the attack triggers go to the parent, and the argument below travels along as
  // the last field of the log entry.
  child.m_bParentTriggers = 1;
  child.m_cParentTriggerArg = 2;
  child.m_CharaDef.m_nPower = 3;
  victim.m_CharaDef.m_nMaxHp = victim.m_nHp = 10;
  int damage = 0, impact = 0;
  victim.TakeBodyDamage(child, damage, impact);
  victim.RaiseBodyHitTriggers(child, damage, impact);
  EXPECT_EQ(Triggers(victim), (std::vector<int>{1, 2}));
  EXPECT_EQ(Triggers(parent), (std::vector<int>{20, 21}));
  EXPECT_EQ(stage.world.m_vTriggerLog.back(), (TRIGGERLOG{parent.m_nKey, 21, victim.m_nKey, 2}));
}

TEST_F(DamageTest, ContactInvincibilityCountsSubStepsPerAttacker) {
  GameRecords().recStageFile.m_nInvinTimePlayer = 30;
  GameRecords().recStageFile.m_nInvinHitPlayer = 60;
  cChara& player = stage.AddChara(1, 1, 0, 0);
  // One call starts two timers: a general one of 30 x 2 = 60 sub-steps and one against attacker 7
  // of 60 x 2 = 120.
  player.AddInvincibleFrom(7);
  int all = 0, to7 = 0;
  // The bound keeps a timer that never runs out from hanging the test.
  while (player.IsInvincibleTo(7) && to7 < 1000) {
    all += player.IsInvincible() ? 1 : 0;
    // Attacker 8 has no entry of its own, so only the general timer protects against it.
    EXPECT_EQ(player.IsInvincibleTo(8), player.IsInvincible());
    player.TickInvincible();
    ++to7;
  }
  EXPECT_EQ(all, 60);
  EXPECT_EQ(to7, 120);
  EXPECT_TRUE(player.m_lstInvincibleFrom.empty());

  GameRecords().recStageFile.m_nInvinTimeComputer = INT_MAX;
  cChara& c = stage.AddChara(3, 1);
  c.StartInvincibleTime();
  // Doubling INT_MAX for the level would overflow, so the time stays at the end of the range.
  EXPECT_EQ(c.m_nInvincible, INT_MAX);

  // A negative per-attacker time, down to the end of the int range, lasts no further sub-step.
  for (int time : {-1, INT_MIN}) {
    GameRecords().recStageFile.m_nInvinHitComputer = time;
    c.m_lstInvincibleFrom.clear();
    c.AddInvincibleFrom(7);
    c.TickInvincible();
    EXPECT_TRUE(c.m_lstInvincibleFrom.empty()) << time;
  }
}

// Stands in for the combat stage while it lives: the constructor registers it and the destructor
// takes it out again, so no pointer to a dead object remains. It counts item pick-ups and answers
// them with a result the test sets; the summons do nothing.
class FakeCombatStage : public ICombatStage {
 public:
  FakeCombatStage() { SetCombatStage(this); }
  ~FakeCombatStage() override { SetCombatStage(nullptr); }
  // The comma counts the call first and then returns nResult.
  int PickUpItem(cStageWorld&, cItem&) override { return ++nPickUps, nResult; }
  void SummonBlock(cStageWorld&, double, double, int, const cEdShot&, const cBlockDef&) override {}
  void SummonChara(cStageWorld&, double, double, int, int, int, const cEdShot&, const cCharaDef&,
                   cCharaBase*) override {}
  void SummonItem(cStageWorld&, double, double, int, const cEdShot&, const cItemDef&) override {}
  int nPickUps = 0;
  int nResult = 0;
};

TEST_F(DamageTest, DeathScoresGivesTheItemAndUnlinksUnlessTheStageEnds) {
  StageWorld().MakePlayers(1);
  GameRecords().recDatabase.m_vCharaEffect.resize(1);  // the death effect 0: plain
  GameRecords().recDatabase.m_vCharaEffectRev.resize(1);
  // The tables are built from the database, so this has to follow the resizing above.
  BuildCharaEffectTables(stage.world.m_Tables.vCharaEffectFwd, stage.world.m_Tables.vCharaEffectRev,
                         GameRecords().recDatabase);
  FakeCombatStage fake;
  cChara& a = stage.AddChara(1, 1);
  cChara& b = stage.AddChara(3, 1);
  b.SetTarget(1, &a, 0);
  a.m_CharaDef.m_nScore = 500;
  GameRecords().recSave.m_nScore = 999800;

  stage.world.m_nEndRequest = 1;
  // A requested stage end stops the death halfway: the score and trigger 5 are already given, but
  // the character is not marked dead and b keeps its target. The score of 999800 + 500 stops at
  // 999999.
  EXPECT_EQ(a.Die(), 1);
  EXPECT_EQ(a.m_bDead, 0);
  EXPECT_EQ(b.m_vTarget[1], &a);
  EXPECT_EQ(GameRecords().recSave.m_nScore, 999999);
  EXPECT_EQ(Triggers(a), (std::vector<int>{5}));

  // The request is withdrawn so that only the item's result can end the stage in the next call.
  stage.world.m_nEndRequest = 0;
  fake.nResult = 1;  // the item's commands end the stage
  EXPECT_EQ(a.Die(), 1);
  EXPECT_EQ(a.m_bDead, 0);

  fake.nResult = 0;
  // The lowest score an int can hold must neither wrap nor leave the total below 0.
  a.m_CharaDef.m_nScore = INT_MIN;
  EXPECT_EQ(a.Die(), 0);
  EXPECT_EQ(a.m_bDead, 1);
  EXPECT_EQ(b.m_vTarget[1], nullptr);
  EXPECT_EQ(GameRecords().recSave.m_nScore, 0);
  // One pick-up for each call to Die, so the item was handed over even while the stage end was
  // already requested.
  EXPECT_EQ(fake.nPickUps, 3);
}

TEST_F(DamageTest, AShotHitPushesAlongItsSpeedAndASwordAlongItsFacing) {
  cChara& victim = stage.AddChara(1, 1);
  cChara& shooter = stage.AddChara(3, 1);
  victim.m_CharaDef.m_nMaxHp = victim.m_nHp = 10;
  cShot shot;
  shot.m_EdShot.m_nPower = 2;
  shot.m_EdShot.m_cImpact = 4;
  // No sideways speed and an upward one, so the push has to be purely vertical.
  shot.m_dSpeedX = 0;
  shot.m_dSpeedY = -3;
  shot.m_lpShooter = &shooter;
  shot.m_bShooterTriggers = 1;
  shot.m_cShooterTriggerArg = 3;
  int damage = 0, impact = 0;
  EXPECT_EQ(victim.TakeShotDamage(shot, damage, impact), 0);
  victim.RaiseShotHitTriggers(shot, damage, impact);
  EXPECT_EQ(victim.m_nHp, 8);
  EXPECT_EQ(victim.m_dImpactX, 0);
  EXPECT_LT(victim.m_dImpactY, 0);
  EXPECT_EQ(Triggers(victim), (std::vector<int>{1, 2, 3, 4}));
  // Each trigger on the victim has its partner on the shooter, 20 for 1 up to 23 for 4, since this
  // hit brings both damage and impact.
  EXPECT_EQ(Triggers(shooter), (std::vector<int>{20, 21, 22, 23}));

  cShot sword = shot;
  // With m_bShot at 0 the push follows m_nDir, where 0 is left, although the copied speed still
  // points up.
  sword.m_bShot = 0;
  sword.m_nDir = 0;
  sword.m_lpShooter = nullptr;
  victim.ApplyShotImpact(sword, impact);
  EXPECT_LT(victim.m_dImpactX, 0);
  // The upward impact of the shot is replaced, not added to.
  EXPECT_EQ(victim.m_dImpactY, 0);
}

}  // namespace
