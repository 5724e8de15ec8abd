#include "demo_stage.h"

#include <string>

#include "authoring.h"
#include "game_builder.h"
#include "gamedata/block_def.h"
#include "gamedata/chara_def.h"
#include "gamedata/flow.h"
#include "gamedata/item_def.h"
#include "gamedata/stage_data.h"

namespace kxbuild {

namespace {

enum : int { kJumpKind = 10, kMessageKind = 19 };
// Parameters of the message command that the question sets: held until decide, in a window, with
// choices whose value is stored.
enum : int { MSG_HOLD = 8, MSG_FRAME = 14, MSG_CHOICES = 19, MSG_STORE = 20, MSG_PARAMS = 21 };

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
  c.m_cKind = kJumpKind;
  c.m_vParam.assign(5, 0);
  c.m_vParam[0] = 1;  // the rise lasts while the key is held
  c.m_vParam[2] = kDemoJumpHeight;
  f.m_vCmd.push_back(c);
  return f;
}

}  // namespace

void AddQuestion(cStageData& stage) {
  const int at = stage.FindPlayerChara();
  if (at < 0) return;
  cFlow f;
  f.m_cTrigger = TRIGGER_ALWAYS;
  f.m_vKeyCond.push_back(Held(KEY_BUTTON2));
  cFlowCmd c;
  c.m_cKind = kMessageKind;
  c.m_vParam.assign(MSG_PARAMS, 0);
  c.m_vParam[MSG_HOLD] = 1;
  c.m_vParam[MSG_FRAME] = 1;
  c.m_vParam[MSG_CHOICES] = 1;
  c.m_vParam[MSG_STORE] = 1;
  c.m_strCode = "WHICH WAY?\n#R" + std::to_string(kQuestionValues[0]) + " LEFT\n#R" +
                std::to_string(kQuestionValues[1]) + " UP\n#R" + std::to_string(kQuestionValues[2]) + " RIGHT";
  f.m_vCmd.push_back(c);
  stage.m_vPlacedChara.At(at).m_vFlow.push_back(f);
}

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
    b.m_nItemIdx = 1;  // the item pushed below; entry 0 of a palette is the reference to nothing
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

  stage.m_bTimeLimit = 1;
  stage.m_nTimeLimit = kDemoTimeLimit;
}

}  // namespace kxbuild
