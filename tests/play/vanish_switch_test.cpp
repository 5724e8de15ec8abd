/*
 * Runs the commands that remove characters and shots, flip status switches and change HP, on a
 * family of three characters and on the player. A test fills a command's raw parameters, runs it,
 * then reads the marks on the objects, the world's death-check flag and the two flow variables in
 * pair. Since the world points at pair, commands that are not handed it can still store their
 * results there. The fixture files the characters by side and links the family by hand.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gamedata/flow_cmd.h"
#include "gamedata/game_records.h"
#include "gamedata/stage_data.h"
#include "play/objects/chara.h"
#include "play/objects/expr_eval.h"
#include "play/objects/object_cmds.h"
#include "play/objects/player.h"
#include "play/objects/shot.h"
#include "play/objects/status_access.h"
#include "play/objects/status_ops.h"
#include "play/world/play_math.h"
#include "play/world/stage_world.h"
#include "flow_fixture.h"
#include "stage_world_access.h"

namespace {

constexpr int kParentSlot = 4;

// A parent character with a child that has a child of its own, all on side 1, and the flow
// variables of a running flow.
class VanishTest : public FlowTest {
 protected:
  VanishTest() : parent(stage.AddChara(2, 2)), child(stage.AddChara(4, 2)), grandchild(stage.AddChara(6, 2)) {
    stage.world.m_vCharaBySide.assign(kSideCount, {});
    stage.world.m_vShotBySide.assign(kSideCount, {});
    for (cChara* c : {&parent, &child, &grandchild}) stage.world.m_vCharaBySide[1].push_back(c);
    Adopt(parent, child);
    Adopt(child, grandchild);
    stage.world.m_lpFlowVal = pair;
  }
  // The link goes both ways: the child points to its parent, and the parent lists the child under
  // kParentSlot.
  static void Adopt(cCharaBase& p, cCharaBase& c) {
    c.m_lpParent = &p;
    p.AddCharaLink(&c, kParentSlot);
  }
  // A shot of side 1 fired by the shooter, filed and linked as firing files it.
  cShot& Fire(cCharaBase& shooter) {
    cShot shot;
    shot.SetWorld(StageWorld());
    shot.m_EdShot.m_cSide = 1;
    shot.m_nKey = stage.world.m_nNextShotKey++;
    cShot& stored = AddShot(stage.world.m_lstShot, shot);
    // Linked after filing, through the stored shot, because the local one is gone when this
    // returns.
    stored.LinkShooter(&shooter);
    return stored;
  }
  // The mode picks what goes, as the tests use it: 0 a side's characters, 1 a side's shots, 2 the
  // descendants, 3 the object's own shots, 4 its shots and the descendants with theirs, 5 the same
  // without its own shots.
  static cFlowCmd Vanish(int mode, int side, int anywhere, int count) {
    cFlowCmd cmd = MakeCmd(24);
    cmd.m_vParam = {mode, side, anywhere, count};
    return cmd;
  }

  std::int32_t pair[2] = {0, 0};
  cChara& parent;
  cChara& child;
  cChara& grandchild;
};

TEST_F(VanishTest, DescendantsVanishAndTheCountsGoToTheFlowVariables) {
  DoVanish(&parent, Vanish(2, 0, 0, 1));
  // The object running the command is spared; its child and grandchild make the count of 2.
  EXPECT_EQ(parent.m_bVanish, 0);
  EXPECT_EQ(child.m_bVanish, 1);
  EXPECT_EQ(grandchild.m_bVanish, 1);
  EXPECT_EQ(pair[0], 2);  // living characters before less after
  EXPECT_EQ(pair[1], 0);
  EXPECT_EQ(stage.world.m_bDeathCheck, 1);
}

TEST_F(VanishTest, FiredShotsGoWithTheirLineWithoutTouchingOthers) {
  struct CASE {
    int mode;
    bool parentShotGone, childShotGone, grandchildShotGone;
    int charasGone;
  };
  for (const CASE& c : {CASE{3, true, false, false, 0}, CASE{4, true, true, true, 2}, CASE{5, false, true, true, 2}}) {
    SCOPED_TRACE(c.mode);
    // Unmarks what the round before removed; otherwise mode 5 would find no living descendants to
    // count after mode 4.
    for (cChara* o : {&child, &grandchild}) o->m_bVanish = 0;
    stage.world.m_lstShot.clear();
    stage.world.m_vShotBySide.assign(kSideCount, {});
    // Keys are kept, not references, because the command may erase the shots.
    const int p = Fire(parent).m_nKey, ch = Fire(child).m_nKey, g = Fire(grandchild).m_nKey;
    Fire(parent);  // a second shot of the parent: a snapshot must take both
    DoVanish(&parent, Vanish(c.mode, 0, 0, 1));
    auto alive = [&](int key) {
      for (const cShot& s : stage.world.m_lstShot)
        if (s.m_nKey == key) return true;
      return false;
    };
    EXPECT_EQ(!alive(p), c.parentShotGone);
    EXPECT_EQ(!alive(ch), c.childShotGone);
    EXPECT_EQ(!alive(g), c.grandchildShotGone);
    EXPECT_EQ(pair[0], c.charasGone);
    // Mode 3 gives 2 shots, mode 4 gives 2 + 1 + 1 = 4 and mode 5 gives 1 + 1 = 2.
    EXPECT_EQ(pair[1], (c.parentShotGone ? 2 : 0) + (c.childShotGone ? 1 : 0) + (c.grandchildShotGone ? 1 : 0));
    for (const SHOTLINK& link : parent.m_vShotLink) EXPECT_NE(link.nRole, c.parentShotGone ? SHOTLINK_SHOOTER : -1);
  }
}

TEST_F(VanishTest, ShotsVanishedDuringTheCharacterPassAreOnlyMarked) {
  cShot& s = Fire(child);
  stage.world.m_bInCharaPass = 1;
  DoVanish(&parent, Vanish(1, 1, 1, 1));
  // Stops here if the shot was erased, since s would then refer to nothing.
  ASSERT_EQ(stage.world.m_lstShot.size(), 1u);
  EXPECT_EQ(s.m_bSpent, 1);
  EXPECT_EQ(pair[1], 1);
}

TEST_F(VanishTest, VanishingThePlayersSideKillsThePlayerAndErasesCharacters) {
  cPlayer& player = StageWorld().m_vPlayer[0];
  player.m_nHp = 10;
  // The child is filed under side 0 as well, while the grandchild stays in side 1 alone and must
  // survive.
  stage.world.m_vCharaBySide[0] = {&player, &child};
  player.m_bAppear = child.m_bAppear = 1;
  DoVanish(&parent, Vanish(0, 0, 1, 0));
  EXPECT_EQ(player.m_nHp, 0);
  EXPECT_EQ(player.m_bVanish, 0);
  EXPECT_EQ(child.m_bVanish, 1);
  EXPECT_EQ(grandchild.m_bVanish, 0);
  EXPECT_EQ(stage.world.m_bDeathCheck, 1);
}

// Status switch: subject, switch, value -> result in fA and the change seen.
TEST_F(VanishTest, StatusSwitchesChangeTheSubjectAndStoreTheirResult) {
  parent.SetTarget(0, &child, 0);
  parent.SetTarget(1, nullptr, 0);
  // Subject 0 is the object itself, 1 its first target and 5 the stage's settings; the stored
  // result is 1 for done and 2 for refused. Clearing pair[0] keeps an earlier result from passing
  // for a new one.
  auto run = [&](cCharaBase* obj, int subject, int which, int value) {
    cFlowCmd cmd = MakeCmd(23);
    cmd.m_vParam = {subject, which, value, 0, 0, 1};
    pair[0] = 0;
    DoStatusOp2(obj, cmd);
    return pair[0];
  };
  EXPECT_EQ(run(&parent, 3, 1, 1), 2);  // empty target slot 2
  EXPECT_EQ(run(&parent, 0, 3, 1), 2);  // flying is the player's only
  EXPECT_EQ(run(&parent, 1, 1, 1), 1);
  EXPECT_EQ(child.m_CharaDef.m_bTransparent, 1);
  EXPECT_EQ(run(&parent, 0, 2, 1), 1);
  EXPECT_TRUE(parent.IsFacingFixed());
  EXPECT_EQ(run(&parent, 0, 2, 0), 1);
  EXPECT_FALSE(parent.IsFacingFixed());
  EXPECT_EQ(run(&parent, 0, 6, 1), 1);
  EXPECT_EQ(parent.m_nScrollSync, 1);
  EXPECT_EQ(run(&parent, 1, 0, 0), 1);
  EXPECT_EQ(child.m_bVanish, 1);
  EXPECT_EQ(stage.world.m_bDeathCheck, 1);
  // The same switch number means something else for each kind of subject: 0 made the child vanish
  // above, and here it turns on horizontal auto scroll.
  EXPECT_EQ(run(&parent, 5, 0, 1), 1);
  EXPECT_EQ(GameRecords().recStageFile.m_bAutoScrollX, 1);
  EXPECT_EQ(run(&StageWorld().m_vPlayer[0], 0, 3, 1), 1);
  EXPECT_EQ(StageWorld().m_vPlayer[0].m_CharaDef.m_cFly, 1);
}

// The status operation and code texts change HP and SP through the object's own change, which
// shows the gauge when asked.
TEST_F(VanishTest, HpChangesShowTheGaugeWhenAsked) {
  parent.m_CharaDef.m_nMaxHp = 100;
  parent.m_CharaDef.m_cInvincible = 1;
  for (int gauge : {0, 1}) {
    SCOPED_TRACE(gauge);
    parent.m_nHp = 50;
    parent.m_HpGauge = GAUGESTATE{};
    cFlowCmd cmd = MakeCmd(22);
    cmd.m_vParam.assign(25, 0);
    cmd.m_vParam[4] = STATUS_HP;
    cmd.m_vParam[6] = VALOP_SUB;
    cmd.m_vParam[8] = 20;
    cmd.m_vParam[18] = gauge;
    DoStatusOp(stage.world, &parent, cmd, pair);
    EXPECT_EQ(parent.m_nHp, 30);  // invincibility does not refuse an operation
    EXPECT_EQ(parent.m_HpGauge.nFrames, gauge ? 120 : 0);
  }
  parent.m_HpGauge = GAUGESTATE{};
  EXPECT_EQ(RunCode(stage.world, "my.hp = my.hp + 5", &parent), 1);
  EXPECT_EQ(parent.m_nHp, 35);
  EXPECT_EQ(parent.m_HpGauge.nFrames, 120);
  parent.m_HpGauge = GAUGESTATE{};
  // Cutting the maximum to 10 pulls the current 35 down with it.
  EXPECT_EQ(RunCode(stage.world, "my.mhp = 10", &parent), 1);
  EXPECT_EQ(parent.m_nHp, 10);
  EXPECT_EQ(parent.m_HpGauge.nFrames, 0);  // the maximum changed too
}

}  // namespace
