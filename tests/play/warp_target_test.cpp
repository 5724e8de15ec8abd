// Warps and target slots: where a warp puts the object (by direction, from a target, to a point,
// on the cell) and when it is refused; position statuses set through the warp; the target
// searches and their results; the item command rows that run both.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "flow_fixture.h"
#include "gamedata/flow_cmd.h"
#include "gamedata/game_records.h"
#include "play/flow/flow_run.h"
#include "play/objects/chara.h"
#include "play/objects/object_cmds.h"
#include "play/objects/player.h"
#include "play/objects/status_access.h"
#include "play/stage/item_cmds.h"
#include "play/world/stage_world.h"
#include "stage_world_access.h"

namespace {

// Commands run here store their results in pair through the world's flow variables. Stage cell 0
// begins at world pixel (0 + 10) * 32 = 320, so with the scroll set there, screen and stage pixels
// read the same: a character in cell (3, 3) has its centre at 3 * 32 + 16 = 112 on both axes.
class WarpTargetTest : public FlowTest {
 protected:
  WarpTargetTest() {
    stage.world.m_lpFlowVal = pair;
    // The view starts at the stage's top-left corner.
    stage.world.m_ScrollX.m_dPos = stage.world.m_ScrollY.m_dPos = 320.0;
  }

  // The centre of the object's cell in stage pixels (the position status of kind 1).
  static std::pair<int, int> Centre(cCharaBase& c) {
    c.UpdateScreenRect();
    std::int32_t x = 0, y = 0;
    GetStatusX(x, &c, 1, nullptr);
    GetStatusY(y, &c, 1, 0, nullptr);
    return {x, y};
  }
  // The destination travels in m_spMove; the one raw parameter only says whether the result is
  // stored, so a store of 0 leaves pair untouched.
  static cFlowCmd WarpCmd(const cEdMove& m, int store = 1) {
    cFlowCmd cmd = MakeCmd(20);
    cmd.m_vParam = {store};
    cmd.m_spMove = m;
    return cmd;
  }

  std::int32_t pair[2] = {0, 0};
};

TEST_F(WarpTargetTest, AWarpPutsTheObjectWhereItsSettingsSayOrRefuses) {
  struct CASE {
    const char* name;
    int mode, dir, dist, facing;   // m_cDestMode, m_cDirection, half blocks, 1 right
    int unit, base, px, py, dotX;  // to a point: cells or pixels, relative / stage / screen
    int mirrorX, diagFlyOnly, toCell;
    int done, cx, cy;
  };
  // Each character starts at (112, 112), and a distance counts half blocks of 16 pixels: 2 forward
  // gives 112 + 32 = 144 facing right and 80 facing left. Four on a diagonal are 64 pixels, about
  // 45 on each axis; with diagonals kept to flyers, the walker goes the full 64 to the left, to
  // 48. A cell as destination means its centre, 4 * 32 + 16 = 144, and the offset of 5 makes it
  // 149.
  const CASE cases[] = {
      {"forward facing right", 0, 0, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 144, 112},
      {"forward facing left", 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 80, 112},
      {"a walker warps diagonally", 0, 8, 4, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 67, 66},
      {"unless diagonals are for flyers", 0, 8, 4, 1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 48, 112},
      {"out of the stage is refused", 0, 1, 40, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 112, 112},
      {"an empty target slot refuses", 2, 0, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 112, 112},
      {"from target 1 by its facing", 1, 0, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 240, 176},
      {"to a stage cell's centre", 5, 0, 0, 1, 0, 1, 4, 2, 0, 0, 0, 0, 1, 144, 80},
      {"to stage pixels", 5, 0, 0, 1, 1, 1, 200, 100, 0, 0, 0, 0, 1, 200, 100},
      {"relative, mirrored facing right", 5, 0, 0, 1, 1, 0, 40, 0, 0, 1, 0, 0, 1, 72, 112},
      {"relative facing left", 5, 0, 0, 0, 1, 0, 40, 0, 0, 1, 0, 0, 1, 152, 112},
      {"on the cell, plus the offset", 5, 0, 0, 1, 0, 1, 4, 2, 5, 0, 0, 1, 1, 149, 80},
      {"a point below the stage is refused", 5, 0, 0, 1, 0, 1, 4, 40, 0, 0, 0, 0, 0, 112, 112},
  };
  // The target's own facing decides the side: its centre is at 8 * 32 + 16 = 272 and it faces
  // left, so 2 half blocks in front of it is 272 - 32 = 240.
  cChara& target = stage.AddChara(8, 5);
  target.m_nDir = 0;
  target.UpdateScreenRect();
  for (const CASE& k : cases) {
    SCOPED_TRACE(k.name);
    // Both rules live in the shared records, so each case sets them, 0 included, or the one before
    // would carry over.
    GameRecords().recSystem.m_bRule721 = static_cast<std::int8_t>(k.diagFlyOnly);
    GameRecords().recSystem.m_bRule822 = static_cast<std::int8_t>(k.toCell);
    // A fresh character for each case, so no position, speed or target is left from the last.
    cChara& c = stage.AddChara(3, 3);
    c.m_nDir = k.facing;
    c.m_dSpeedY = 3.0;
    // Only mode 1 gets a target; mode 2 finds its slot empty and has to refuse.
    if (k.mode == 1) c.SetTarget(0, &target, 0);
    cEdMove m;
    m.m_cDestMode = static_cast<std::int8_t>(k.mode);
    m.m_cDirection = static_cast<std::int8_t>(k.dir);
    m.m_nDistance = static_cast<std::int16_t>(k.dist);
    m.m_cPosUnit = static_cast<std::int8_t>(k.unit);
    m.m_cCoordMode = static_cast<std::int8_t>(k.base);
    m.m_nPosX = static_cast<std::int16_t>(k.px);
    m.m_nPosY = static_cast<std::int16_t>(k.py);
    m.m_nDotX = static_cast<std::int16_t>(k.dotX);
    m.m_bMirrorX = static_cast<std::int8_t>(k.mirrorX);
    m.m_bSetY = k.base == 0 ? 0 : 1;
    const cFlowCmd cmd = WarpCmd(m);
    EXPECT_EQ(DoWarp(&c, cmd, 0), k.done);
    EXPECT_EQ(Centre(c), std::make_pair(k.cx, k.cy));
    // A walker that lands somewhere new stops rising or falling.
    EXPECT_EQ(c.m_dSpeedY, k.done ? 0.0 : 3.0);
  }
}

TEST_F(WarpTargetTest, AWarpToTheScreenPinsTheObjectThereOnlyWhenItIsTaken) {
  cChara& c = stage.AddChara(3, 3);
  cEdMove m;
  m.m_cDestMode = 5;
  m.m_cCoordMode = 2;
  m.m_cPosUnit = 1;
  m.m_nPosX = 200;
  m.m_nPosY = 100;
  ASSERT_EQ(DoWarp(&c, WarpCmd(m), 0), 1);
  EXPECT_EQ(c.m_bFixScreenX, 1);
  EXPECT_EQ(c.m_bFixScreenY, 1);
  // The pin holds the left edge of the screen rectangle, not the centre, so half the cell width
  // has to be added to get back the 200 asked for.
  EXPECT_EQ(c.m_nFixScreenX, c.m_rcScreen.left);
  EXPECT_EQ(c.m_rcScreen.left + c.m_nCellW / 2, 200);
  EXPECT_EQ(c.m_rcScreen.top + c.m_nCellH / 2, 100);

  const auto before = Centre(c);
  m.m_nPosY = 5000;  // far below the stage
  EXPECT_EQ(DoWarp(&c, WarpCmd(m), 0), 0);
  // A refused warp does not move the object, yet it drops the pin the first warp set.
  EXPECT_EQ(c.m_bFixScreenX, 0);
  EXPECT_EQ(Centre(c), before);
}

TEST_F(WarpTargetTest, APositionStatusMovesTheObjectThroughTheWarp) {
  struct CASE {
    const char* name;
    int vertical, mode, oldPlacement, value, done, expect;
  };
  // clang-format off
  const CASE cases[] = {
      {"x in the stage", 0, 1, 0, 200, 1, 200},
      {"x in the stage, older placement on the cell", 0, 1, 1, 200, 1, 200},
      {"y in the stage", 1, 1, 0, 150, 1, 150},
      {"y in the stage, older placement", 1, 1, 1, 150, 1, 150},
      {"x on the screen", 0, 2, 0, 300, 1, 300},
      {"x past the stage's end is refused", 0, 1, 0, 5000, 0, 112},
  };
  // clang-format on
  for (const CASE& k : cases) {
    SCOPED_TRACE(k.name);
    // Either placement has to give the exact pixel: 200 lies between the cell centres 176 and 208,
    // so stopping on a cell centre would show.
    GameRecords().recSystem.m_bRule895 = static_cast<std::int8_t>(k.oldPlacement);
    cChara& c = stage.AddChara(3, 3);
    const int done = k.vertical ? SetStatusY(k.value, &c, k.mode, 0) : SetStatusX(k.value, &c, k.mode);
    EXPECT_EQ(done, k.done);
    c.UpdateScreenRect();
    std::int32_t got = 0;
    if (k.vertical) GetStatusY(got, &c, k.mode, 0, nullptr);
    else GetStatusX(got, &c, k.mode, nullptr);
    EXPECT_EQ(got, k.expect);
  }
}

TEST_F(WarpTargetTest, ATargetSearchFillsTheSlotAndReportsWhetherItChanged) {
  cChara& obj = stage.AddChara(3, 3);
  cChara& a = stage.AddChara(5, 3);
  cChara& b = stage.AddChara(9, 3);
  cChara& c = stage.AddChara(4, 3);
  struct FILED {
    cChara* chara;
    int side, id;
  };
  // From obj in column 3, c is one column away, a two and b six; c is on another side, so side 1
  // alone gives a and all sides give c.
  for (const FILED& f : {FILED{&a, 1, 7}, FILED{&b, 1, 9}, FILED{&c, 2, 9}}) {
    f.chara->m_CharaDef.m_cCharaID = static_cast<std::int8_t>(f.id);
    f.chara->m_nSide = f.side;
    f.chara->m_bAppear = f.chara->m_bOnScreen = 1;
    f.chara->UpdateScreenRect();
    stage.world.m_vCharaBySide[static_cast<std::size_t>(f.side)].push_back(f.chara);
  }
  obj.UpdateScreenRect();
  cCharaBase* player = &StageWorld().m_vPlayer.At(0);
  struct CASE {
    const char* name;
    int slot, what, side, all, byId, id, keep;
    cCharaBase* expect;
    int fA, fB;
  };
  // The cases run in order on the same slots, each starting from what the last one left. fA is 1
  // when the slot holds an object afterwards and 2 when it is empty; fB is 1 when the slot's
  // content changed and 2 when it did not. A kept old target therefore reports 1 and 2 although
  // nothing was found.
  const CASE cases[] = {
      {"nearest of side 1", 0, 2, 1, 0, 0, 0, 0, &a, 1, 1},
      {"the same again is no change", 0, 2, 1, 0, 0, 0, 0, &a, 1, 2},
      {"nearest of all sides", 0, 2, 1, 1, 0, 0, 0, &c, 1, 1},
      {"by ID in side 1", 0, 3, 1, 0, 1, 9, 0, &b, 1, 1},
      {"none found, old kept", 0, 3, 1, 0, 1, 42, 1, &b, 1, 2},
      {"none found, slot cleared", 0, 3, 1, 0, 1, 42, 0, nullptr, 2, 1},
      {"the player", 0, 0, 0, 0, 0, 0, 0, player, 1, 1},
      {"slot 2 takes slot 1's object", 1, 7, 0, 0, 0, 0, 0, player, 1, 1},
      {"no parent clears it", 1, 4, 0, 0, 0, 0, 0, nullptr, 2, 1},
      {"the object itself", 1, 1, 0, 0, 0, 0, 0, &obj, 1, 1},
      {"a slot number past the four is nothing", 2, 11, 0, 0, 0, 0, 0, nullptr, 2, 2},
  };
  for (const CASE& k : cases) {
    SCOPED_TRACE(k.name);
    cFlowCmd cmd = MakeCmd(21);
    // A search kind of 7 means the first target slot, so the four end at 10 and 11 names none.
    cmd.m_vParam = {k.slot, k.what, k.side, k.all, 0, 0, 0, 0, 0, k.byId, k.id, 0, 0, 0, 0, k.keep, 1};
    pair[0] = pair[1] = 0;
    DoSetTarget(&obj, cmd);
    EXPECT_EQ(obj.m_vTarget.At(k.slot), k.expect);
    EXPECT_EQ(pair[0], k.fA);
    EXPECT_EQ(pair[1], k.fB);
  }
  // Back-references follow the slots: the player is held in slot 0 only, a in none.
  const CHARALINK held{&obj, 0};
  EXPECT_EQ(std::count(player->m_vCharaLink.begin(), player->m_vCharaLink.end(), held), 1);
  EXPECT_TRUE(a.m_vCharaLink.empty());
}

TEST_F(WarpTargetTest, TheItemRowsRunTheWarpAndTheTargetOnThePlayer) {
  cPlayer& p = StageWorld().m_vPlayer.At(0);
  cChara& other = stage.AddChara(6, 3);
  other.m_bAppear = other.m_bOnScreen = 1;
  other.UpdateScreenRect();
  stage.world.m_vCharaBySide[3].push_back(&other);

  // With a size of one cell, the player's centre in cell (2, 2) is 2 * 32 + 16 = 80.
  p.m_nCellW = p.m_nCellH = p.m_nBoxW = p.m_nBoxH = 32;
  p.PlaceAtCell(5, 5, 0);
  cEdMove toStage;
  toStage.m_cDestMode = 5;
  toStage.m_cCoordMode = 1;
  toStage.m_nPosX = 2;
  toStage.m_nPosY = 2;
  cFlowCmd warp = WarpCmd(toStage);
  // The row itself returns 0; whether the warp was done is read from pair[0].
  EXPECT_EQ(fnItemCmdExec[5](&p, &warp), 0);
  EXPECT_EQ(pair[0], 1);
  EXPECT_EQ(Centre(p), std::make_pair(80, 80));

  // The player is kept inside the stage by its own limits; an empty target slot refuses.
  cEdMove fromTarget;
  fromTarget.m_cDestMode = 1;
  warp = WarpCmd(fromTarget);
  fnItemCmdExec[5](&p, &warp);
  EXPECT_EQ(pair[0], 2);
  EXPECT_EQ(Centre(p), std::make_pair(80, 80));

  cFlowCmd target = MakeCmd(21);
  target.m_vParam = {3, 2, 3, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  EXPECT_EQ(fnItemCmdExec[6](&p, &target), 0);
  EXPECT_EQ(p.m_vTarget.At(3), &other);
  EXPECT_EQ(pair[0], 1);

  // The character set stores the warp's result only when asked.
  pair[0] = 7;
  cFlowCmd quiet = WarpCmd(toStage, 0);
  cFlowCmdRun run;
  run.m_lpCmd = &quiet;
  // 7 is neither of the results a warp stores here, 1 or 2, so it survives only if nothing was
  // written.
  ExecWarp(&other, &run);
  EXPECT_EQ(pair[0], 7);
}

}  // namespace
