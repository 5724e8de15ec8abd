// The hits between sides once a sub-step: shots and swords against characters (piercing, hit
// lists, invincibility, items), body contact with its trigger order, shots against shots, the
// player's pick-up of items, and removals made by death flows and item commands during a pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "gamedata/database.h"
#include "gamedata/game_records.h"
#include "play/objects/chara.h"
#include "play/objects/item.h"
#include "play/objects/player.h"
#include "play/objects/shot.h"
#include "play/stage/chara_pass.h"
#include "play/stage/spawning.h"
#include "play/stage/stage_combat.h"
#include "play/world/db_tables.h"
#include "play/world/play_state.h"
#include "play/world/stage_world.h"
#include "play_services_fake.h"
#include "tiny_stage.h"
#include "stage_world_access.h"

namespace {

class CharaPassTest : public ::testing::Test {
 protected:
  CharaPassTest() : stage(std::vector<std::string>(10, std::string(20, '.')), 1) {
    GameRecords().recDatabase.m_vCharaEffect.resize(1);
    GameRecords().recDatabase.m_vCharaEffectRev.resize(1);
    BuildCharaEffectTables(stage.world.m_Tables.vCharaEffectFwd, stage.world.m_Tables.vCharaEffectRev,
                           GameRecords().recDatabase);
    SetCombatStage(&StageCombat());
    GameRecords().recStageFile.m_nInvinTimeComputer = 30;
    GameRecords().recStageFile.m_nInvinHitComputer = 30;
    // Everything takes part, on screen or not.
    GameRecords().recStageFile.m_bScreenOnly = 0;
  }
  ~CharaPassTest() override { SetCombatStage(nullptr); }
  // A filed character of side at stage cell (column, row) with hp, power, and its boxes on its body.
  cChara& Chara(int column, int row, int side, int hp = 10, int power = 0) {
    cCharaDef def;
    def.m_nGraphic = 1;
    def.m_cOperator = 1;
    def.m_cSide = static_cast<std::int8_t>(side);
    def.m_nMaxHp = hp;
    def.m_nPower = power;
    cChara& c = stage.AddChara(column, row, def);
    c.m_bAppear = 1;
    c.m_nHp = hp;
    Boxes(c);
    FileChara(c);
    return c;
  }
  static void Boxes(cCharaBase& c) {
    c.m_hrShot.rc = c.m_hrContact.rc = RECTD{c.m_dX, c.m_dY, c.m_dRight, c.m_dBottom};
  }
  // A shot of side over stage cell (column, row).
  cShot& Shot(int column, int row, int side, int power, int sword = 0) {
    cShot s;
    s.SetWorld(StageWorld());
    s.m_bShot = sword ? 0 : 1;
    s.m_EdShot.m_cSide = static_cast<std::int8_t>(side);
    s.m_EdShot.m_nPower = power;
    const double x = cTinyStage::CellX(column), y = cTinyStage::CellY(row);
    s.m_rcHit = RECTD{x, y, x + 31, y + 31};
    return AddShot(stage.world.m_lstShot, s);
  }
  int Count(int sound) const {
    return static_cast<int>(std::count(sounds.vSystemSound.begin(), sounds.vSystemSound.end(), sound));
  }
  std::vector<int> Triggers(const cCharaBase& c) const {
    std::vector<int> out;
    for (const TRIGGERLOG& t : stage.world.m_vTriggerLog)
      if (t.nKey == c.m_nKey) out.push_back(t.nTrigger);
    return out;
  }

  cTinyStage stage;
  cRecordingPlayServices sounds;
};

TEST_F(CharaPassTest, ShotsAndSwordsHitEveryCharacterOnceAndOnlyPiercingOnesGoOn) {
  struct {
    const char* name;
    int sword, pierce;
    int hpAfterTwoPasses;  // of each of the two characters under the shot
    bool shotLeft;
  } cases[] = {
      {"plain shot: both hit, then gone", 0, 0, 7, false},
      {"piercing shot: each hit once", 0, 1, 7, true},
      {"sword: each hit once per swing", 1, 0, 7, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    StageWorld().m_lstChara.clear();
    stage.world.m_lstShot.clear();
    stage.world.m_vShotBySide.assign(8, {});
    stage.world.m_vCharaBySide.assign(8, {});
    cChara& a = Chara(2, 2, 1);
    cChara& b = Chara(2, 2, 1);
    cShot& s = Shot(2, 2, 0, 3, k.sword);
    s.m_EdShot.m_bPierceChara = static_cast<std::int8_t>(k.pierce);
    EXPECT_EQ(RunCharaPass(stage.world), 0);
    a.m_nInvincible = b.m_nInvincible = 0;
    EXPECT_EQ(RunCharaPass(stage.world), 0);
    EXPECT_EQ(a.m_nHp, k.hpAfterTwoPasses);
    EXPECT_EQ(b.m_nHp, k.hpAfterTwoPasses);
    EXPECT_EQ(stage.world.m_lstShot.size(), k.shotLeft ? 1u : 0u);
    EXPECT_EQ(stage.world.m_vShotBySide[0].size(), k.shotLeft ? 1u : 0u);
  }
  EXPECT_GE(Count(7), 6);
}

TEST_F(CharaPassTest, HarmlessInvincibleAndNeverHitCharactersAndTheSoundsOfEachOutcome) {
  cChara& never = Chara(1, 1, 1);
  never.m_CharaDef.m_cInvincible = 2;
  Shot(1, 1, 0, 5);
  cChara& invincible = Chara(4, 1, 1);
  invincible.m_nInvincible = 3;
  Shot(4, 1, 0, 5);
  cChara& armoured = Chara(7, 1, 1);
  armoured.m_CharaDef.m_cInvincible = 1;
  Shot(7, 1, 0, 5);
  cChara& victim = Chara(10, 1, 1, 1);
  Shot(10, 1, 0, 5);
  EXPECT_EQ(RunCharaPass(stage.world), 0);
  EXPECT_TRUE(Triggers(never).empty());
  EXPECT_EQ(never.m_nHp, 10);
  EXPECT_TRUE(Triggers(invincible).empty());
  EXPECT_EQ(armoured.m_nHp, 10);
  EXPECT_EQ(Triggers(armoured), (std::vector<int>{9, 1}));
  EXPECT_GT(armoured.m_nInvincible, 0);
  EXPECT_EQ(victim.m_bDead, 1);
  EXPECT_EQ(Count(8), 1);   // the armoured one: power without damage
  EXPECT_EQ(Count(10), 1);  // the defeated one
  EXPECT_EQ(Count(7), 0);
  EXPECT_EQ(stage.world.m_lstShot.size(), 2u);  // the shots that hit nobody stay
}

TEST_F(CharaPassTest, APlayerOperatedCharacterKilledByAShotEndsThePassForThePlayersDeath) {
  cChara& hero = Chara(2, 2, 1, 1);
  hero.m_nOperation = 0;
  Shot(2, 2, 0, 5);
  EXPECT_EQ(RunCharaPass(stage.world), 2);
  EXPECT_EQ(hero.m_bDead, 0);
  EXPECT_EQ(Count(10), 0);
}

// Under either trigger rule the touch triggers come first, then E's hit triggers, then F's.
TEST_F(CharaPassTest, BodyContactHurtsBothSidesInOnePassThenEachIsInvincibleToTheOther) {
  for (int atOnce : {0, 1}) {
    SCOPED_TRACE(atOnce);
    StageWorld().m_lstChara.clear();
    stage.world.m_vCharaBySide.assign(8, {});
    stage.world.m_vTriggerLog.clear();
    GameRecords().recSystem.m_bRule763A = atOnce;
    cChara& e = Chara(3, 3, 1, 10, 2);
    cChara& f = Chara(3, 3, 2, 10, 4);
    EXPECT_EQ(RunCharaPass(stage.world), 0);
    EXPECT_EQ(e.m_nHp, 6);
    EXPECT_EQ(f.m_nHp, 8);
    std::vector<std::pair<int, int>> order;
    for (const TRIGGERLOG& t : stage.world.m_vTriggerLog) order.push_back({t.nKey, t.nTrigger});
    const std::vector<std::pair<int, int>> expected = {{e.m_nKey, 6}, {f.m_nKey, 6}, {e.m_nKey, 1},
                                                       {e.m_nKey, 2}, {f.m_nKey, 1}, {f.m_nKey, 2}};
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(e.IsInvincibleTo(f.m_nKey));
    EXPECT_TRUE(f.IsInvincibleTo(e.m_nKey));
    // While each is invincible to the other nothing more happens.
    stage.world.m_vTriggerLog.clear();
    EXPECT_EQ(RunCharaPass(stage.world), 0);
    EXPECT_EQ(e.m_nHp, 6);
    EXPECT_TRUE(stage.world.m_vTriggerLog.empty());
  }
}

TEST_F(CharaPassTest, ShotsAgainstShotsByBreakabilityAndStrength) {
  struct {
    int breakA, breakB, strengthA, strengthB;
    bool aStays, bStays;
  } cases[] = {
      {1, 1, 3, 3, false, false}, {1, 1, 2, 5, false, true}, {1, 1, 5, 2, true, false},
      {1, 0, 9, 0, false, true},  {0, 1, 0, 9, true, false}, {0, 0, 1, 1, true, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.breakA << k.breakB << " " << k.strengthA << "/" << k.strengthB);
    stage.world.m_lstShot.clear();
    stage.world.m_vShotBySide.assign(8, {});
    cShot& a = Shot(5, 5, 1, 0);
    a.m_EdShot.m_bBreakable = static_cast<std::int8_t>(k.breakA);
    a.m_EdShot.m_cStrength = static_cast<std::int8_t>(k.strengthA);
    a.m_nOwnerKey = 1;
    cShot& b = Shot(5, 5, 3, 0);
    b.m_EdShot.m_bBreakable = static_cast<std::int8_t>(k.breakB);
    b.m_EdShot.m_cStrength = static_cast<std::int8_t>(k.strengthB);
    b.m_nOwnerKey = 2;
    EXPECT_EQ(RunCharaPass(stage.world), 0);
    const auto has = [this](int owner) {
      return std::any_of(stage.world.m_lstShot.begin(), stage.world.m_lstShot.end(),
                         [owner](const cShot& s) { return s.m_nOwnerKey == owner; });
    };
    EXPECT_EQ(has(1), k.aStays);
    EXPECT_EQ(has(2), k.bStays);
    EXPECT_EQ(stage.world.m_vShotBySide[1].size() + stage.world.m_vShotBySide[3].size(), stage.world.m_lstShot.size());
  }
}

// The player's pick-up box over an item of take rule 1: commands once per contact, trigger 10 on
// every sub-step of the overlap, and again after leaving and touching anew.
TEST_F(CharaPassTest, AnItemTakenOnEveryContactFiresOncePerTouch) {
  StageWorld().MakePlayers(1);
  cPlayer& p = StageWorld().m_vPlayer.At(0);
  p.m_nKey = 0;
  int runs = 0;
  StageWorld().m_Seams.fnItemCmds = [&runs](cItem&, cPlayer&) { return ++runs, 0; };
  cItem item;
  item.SetWorld(StageWorld());
  item.m_ItemDef.m_nGraphic = 1;
  item.m_ItemDef.m_cPickUpRule = PICKUP_EVERY_CONTACT;
  item.m_ItemDef.m_nSound = 4;
  item.m_nKey = 5;
  item.m_bAppear = 1;
  item.m_dX = 100, item.m_dY = 100, item.m_dRight = 131, item.m_dBottom = 131;
  StageWorld().m_lstItem.push_back(item);
  const RECTD on{110, 110, 120, 120}, off{300, 300, 310, 310};
  const RECTD steps[] = {on, on, on, off, on};
  for (const RECTD& r : steps) {
    p.m_hrPickup.rc = r;
    EXPECT_EQ(RunItemPass(p), 0);
  }
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(Triggers(p), (std::vector<int>{10, 10, 10, 10}));
  EXPECT_EQ(sounds.vDataSound, (std::vector<int>{4, 4}));
  EXPECT_EQ(StageWorld().m_lstItem.size(), 1u);

  // Take rule 0 goes with its first touch.
  StageWorld().m_lstItem.front().m_ItemDef.m_cPickUpRule = PICKUP_ONCE;
  EXPECT_EQ(RunItemPass(p), 0);
  EXPECT_EQ(runs, 3);
  EXPECT_TRUE(StageWorld().m_lstItem.empty());
}

// A shot kills a character whose item's commands (a hold whose frozen draw ends dying characters)
// remove it while the pass stands on it: it leaves the list after the pass, and nothing touches it
// after it is gone. The next character under the shot is still hit and stays for its dying draw.
TEST_F(CharaPassTest, ACharacterRemovedByItsOwnItemDuringThePassLeavesAfterIt) {
  StageWorld().MakePlayers(1);
  cChara& victim = Chara(2, 2, 1, 1);
  victim.m_Item.m_ItemDef.m_nGraphic = 1;
  victim.m_Item.m_bAppear = 1;
  cChara& other = Chara(2, 2, 1, 1);
  const int victimKey = victim.m_nKey, otherKey = other.m_nKey;
  StageWorld().m_Seams.fnItemCmds = [](cItem&, cPlayer&) {
    for (cChara& c : StageWorld().m_lstChara)
      if (c.m_nHp <= 0) StageWorld().RemoveChara(c);
    return 0;
  };
  Shot(2, 2, 0, 5);
  EXPECT_EQ(RunCharaPass(stage.world), 0);
  const auto present = [](int key) {
    return std::any_of(StageWorld().m_lstChara.begin(), StageWorld().m_lstChara.end(),
                       [key](const cChara& c) { return c.m_nKey == key; });
  };
  EXPECT_FALSE(present(victimKey));
  EXPECT_TRUE(present(otherKey));
  EXPECT_EQ(other.m_bDead, 1);
  EXPECT_EQ(stage.world.m_vCharaBySide[1].size(), 1u);
}

// Item commands that put a new character under a piercing shot: the new one is hit in the same pass.
TEST_F(CharaPassTest, ACharacterAppendedDuringThePassIsHitByThePiercingShot) {
  StageWorld().MakePlayers(1);
  cChara& victim = Chara(2, 2, 1, 1);
  victim.m_Item.m_ItemDef.m_nGraphic = 1;
  victim.m_Item.m_bAppear = 1;
  cChara* newcomer = nullptr;
  StageWorld().m_Seams.fnItemCmds = [&](cItem&, cPlayer&) {
    for (cChara& c : StageWorld().m_lstChara)
      if (c.m_nHp <= 0) StageWorld().RemoveChara(c);
    newcomer = &Chara(2, 2, 1, 10);
    return 0;
  };
  cShot& s = Shot(2, 2, 0, 5);
  s.m_EdShot.m_bPierceChara = 1;
  EXPECT_EQ(RunCharaPass(stage.world), 0);
  ASSERT_NE(newcomer, nullptr);
  EXPECT_EQ(newcomer->m_nHp, 5);
  EXPECT_EQ(StageWorld().m_lstChara.size(), 1u);
}

// The player's key equals a character's: the sword tells them apart and hits each once.
TEST_F(CharaPassTest, APlayerAndACharacterWithEqualKeysAreEachHitOnce) {
  StageWorld().MakePlayers(1);
  cPlayer& p = StageWorld().m_vPlayer.At(0);
  cChara& c = Chara(2, 2, 1);
  p.m_CharaDef.m_cSide = 1;
  p.m_nKey = c.m_nKey;
  p.m_nOperation = 1;
  p.m_bAppear = 1;
  p.m_dX = c.m_dX, p.m_dY = c.m_dY, p.m_dRight = c.m_dRight, p.m_dBottom = c.m_dBottom;
  p.m_nHp = 10;
  p.m_CharaDef.m_nMaxHp = 10;
  Boxes(p);
  FileChara(p);
  Shot(2, 2, 0, 1, 1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(RunCharaPass(stage.world), 0);
    p.m_nInvincible = c.m_nInvincible = 0;
  }
  EXPECT_EQ(p.m_nHp, 9);
  EXPECT_EQ(c.m_nHp, 9);
}

}  // namespace
