#include "demo_stage.h"

#include "game_builder.h"
#include "gamedata/block_def.h"
#include "gamedata/chara_def.h"
#include "gamedata/flow.h"
#include "gamedata/item_def.h"
#include "gamedata/stage_data.h"

namespace kxbuild {

namespace {

enum : int { KIND_STRAIGHT_MOVE = 2, KIND_JUMP = 10, KIND_ITEM_STAGE_CLEAR = 2 };
enum : int { KEY_LEFT = 1, KEY_RIGHT = 2, KEY_BUTTON1 = 11 };
enum : int { DIR_LEFT = 2, DIR_RIGHT = 3 };

cKeyCond Held(int key) {
  cKeyCond k;
  k.m_vKeyState.assign(kKeyStateCount, KEYSTATE_IGNORE);
  k.m_vKeyState[static_cast<std::size_t>(key)] = KEYSTATE_HELD;
  k.m_bAnyLength = 1;
  return k;
}

// A straight move in a direction for `tenths` of a second at `speed` tenths of a pixel a frame.
cFlowCmd Walk(int direction, int tenths, int speed) {
  cFlowCmd c;
  c.m_cKind = KIND_STRAIGHT_MOVE;
  c.m_nTime = static_cast<std::int16_t>(tenths);
  cEdMove m;
  m.m_cDirection = static_cast<std::int8_t>(direction);
  m.m_bMirrorAngle = 0;
  m.m_nSpeed = static_cast<std::int16_t>(speed);
  c.m_spMove = m;
  return c;
}

// Walking while the direction is held: a short move that starts again whenever it is idle.
cFlow WalkWhileHeld(int key, int direction) {
  cFlow f;
  f.m_cTrigger = TRIGGER_ALWAYS;
  f.m_bKeyHold = 1;
  f.m_vKeyCond.push_back(Held(key));
  f.m_vCmd.push_back(Walk(direction, 1, kDemoWalkSpeed));
  return f;
}

// A jump on pressing button 1; held longer, it rises higher.
cFlow JumpOnPress() {
  cFlow f;
  f.m_cTrigger = TRIGGER_ALWAYS;
  f.m_vKeyCond.push_back(Held(KEY_BUTTON1));
  cFlowCmd c;
  c.m_cKind = KIND_JUMP;
  c.m_vParam.assign(5, 0);
  c.m_vParam[0] = 1;  // the rise lasts while the key is held
  c.m_vParam[2] = kDemoJumpHeight;
  f.m_vCmd.push_back(c);
  return f;
}

cBlockDef Block(int x, int y, int graphic) {
  cBlockDef b;
  b.m_nX = static_cast<std::int16_t>(x);
  b.m_nY = static_cast<std::int16_t>(y);
  b.m_nGraphic = static_cast<std::int16_t>(graphic);
  return b;
}

cItemDef Item(int x, int y, int graphic) {
  cItemDef i;
  i.m_nX = static_cast<std::int16_t>(x);
  i.m_nY = static_cast<std::int16_t>(y);
  i.m_nGraphic = static_cast<std::int16_t>(graphic);
  return i;
}

}  // namespace

void BuildDemoStage(cStageData& stage) {
  // The floor, three cells deep, open at the gap and the pit.
  for (int x = 0; x < kStageWidth; ++x) {
    const bool gap = x >= kDemoGapColumn && x < kDemoGapColumn + 2;
    const bool pit = x >= kDemoPitColumn && x < kDemoPitColumn + 4;
    if (gap || pit) continue;
    for (int y = kDemoFloorRow; y < kStageHeight; ++y) stage.m_vPlacedBlock.push_back(Block(x, y, 1));
  }
  // Walls at both ends keep the walkers in.
  for (int y = kDemoFloorRow - 3; y < kDemoFloorRow; ++y) {
    stage.m_vPlacedBlock.push_back(Block(0, y, 2));
    stage.m_vPlacedBlock.push_back(Block(kStageWidth - 1, y, 2));
  }
  // One floor block of each effect kind, then one that gives the stage palette's first item.
  const int effectValues[] = {8, 0, 50, 10, 10};
  for (int k = 0; k < 5; ++k) {
    for (cBlockDef& b : stage.m_vPlacedBlock) {
      if (b.m_nX != kDemoEffectColumn + k || b.m_nY != kDemoFloorRow) continue;
      b.m_nGraphic = static_cast<std::int16_t>(3 + k);
      b.m_cEffect = static_cast<std::uint8_t>(k + 1);
      b.m_nEffectValue = effectValues[k];
    }
  }
  for (cBlockDef& b : stage.m_vPlacedBlock) {
    if (b.m_nX != kDemoEffectColumn + 5 || b.m_nY != kDemoFloorRow) continue;
    b.m_nGraphic = 6;
    b.m_cItemSrc = 2;
    b.m_nItemIdx = 0;
  }
  stage.m_vItemDef.push_back(Item(0, 0, 2));

  cCharaDef player;
  player.m_nGraphic = 1;
  player.m_cOperator = OPERATOR_PLAYER;
  player.m_cSide = 0;
  player.m_cStartDir = 1;
  // Both walkers face the way they walk: the facing switch (stored 1 by default) is off.
  player.m_bTurn = 0;
  player.m_nX = kDemoPlayerColumn;
  player.m_nY = kDemoFloorRow - 1;
  player.m_vFlow = {WalkWhileHeld(KEY_LEFT, DIR_LEFT), WalkWhileHeld(KEY_RIGHT, DIR_RIGHT), JumpOnPress()};
  stage.m_vPlacedChara.push_back(player);

  // An enemy pacing between the gap and the pit, carrying nothing.
  cCharaDef enemy;
  enemy.m_nGraphic = 2;
  enemy.m_cSide = 1;
  enemy.m_nX = 18;
  enemy.m_nY = kDemoFloorRow - 1;
  enemy.m_nPlaceExtra = -1;
  enemy.m_bTurn = 0;
  cFlow pace;
  pace.m_cTrigger = TRIGGER_ALWAYS;
  pace.m_vCmd = {Walk(DIR_LEFT, 10, 10), Walk(DIR_RIGHT, 10, 10)};
  enemy.m_vFlow.push_back(pace);
  stage.m_vPlacedChara.push_back(enemy);

  stage.m_vPlacedItem.push_back(Item(6, kDemoFloorRow - 1, 1));
  // The goal, behind the player's start: taking it clears the stage (the item set's stage clear,
  // to the world: no next part).
  cItemDef goal = Item(kDemoGoalColumn, kDemoFloorRow - 1, 1);
  cFlowCmd clear;
  clear.m_cCmdSet = 1;
  clear.m_cKind = KIND_ITEM_STAGE_CLEAR;
  clear.m_vParam.assign(11, 0);
  clear.m_vParam[0] = 3;
  goal.m_vCmd.push_back(clear);
  stage.m_vPlacedItem.push_back(goal);

  stage.m_bTimeLimit = 1;
  stage.m_nTimeLimit = kDemoTimeLimit;
}

}  // namespace kxbuild
