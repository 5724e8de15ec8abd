/*
 * Sets the appear, on-screen and active flags of the stage's objects, and turns the special block
 * under the player into speed changes, a jump, a jump ban or an item. Both block routines find
 * that block by the same side-dependent hit test and do nothing while the player flies. A running
 * effect is kept in the player, the wait between block items in the world. A spring calls the item
 * routine itself, so its item obeys the same wait.
 */
#include "play/stage/block_effects.h"

#include <algorithm>
#include <cstdint>

#include "gamedata/palette_lists.h"
#include "play/objects/block_collision.h"
#include "play/objects/chara.h"
#include "play/objects/conditions.h"
#include "play/objects/item.h"
#include "play/objects/player.h"
#include "play/objects/shot.h"
#include "play/stage/chara_pass.h"
#include "play/world/map_block.h"
#include "play/world/play_services.h"
#include "play/world/stage_world.h"

namespace {

enum : int { EFFECT_SPRING = 1, EFFECT_NO_JUMP = 2 };
constexpr int kSpringSound = 11;
constexpr int kFramesPerSecond = 60;

// The floor block when it is special for the player's side.
cMapBlock* SpecialFloor(cPlayer& p) {
  if (!p.m_lpFloorBlock) return nullptr;
  return p.World().HitKind(*p.m_lpFloorBlock, p.m_nSide) != 0 ? p.m_lpFloorBlock : nullptr;
}

}  // namespace

void UpdateAppearance(cStageWorld& w) {
  for (cPlayer& p : w.m_vPlayer) {
    p.m_bAppear = 1;
    p.m_bOnScreen = 1;
  }
  std::fill(w.m_vPresence.begin(), w.m_vPresence.end(), 0);
  for (cChara& c : w.m_lstChara) {
    if (c.m_bRemoved) continue;
    if (CheckCharaConds(c)) {
      c.m_bAppear = 1;
      c.m_bOnScreen = c.IsOnScreen() ? 1 : 0;
      c.UpdateOnScreen(w.m_vPresence);
    } else {
      c.m_bAppear = 0;
      c.m_bOnScreen = 0;
    }
  }
  // Activation needs the finished presence marks, so it takes a second walk; in the first, a
  // character early in the list would miss the marks of those after it.
  for (cChara& c : w.m_lstChara) {
    if (c.m_bRemoved) continue;
    c.m_bActive = c.m_bAppear && c.CheckActive(w.m_vPresence) ? 1 : 0;
  }
  for (cItem& item : w.m_lstItem) {
    item.m_bAppear = CheckItemConds(item) ? 1 : 0;
    item.m_bOnScreen = item.m_bAppear && item.IsOnScreen() ? 1 : 0;
  }
  for (cShot& s : w.m_lstShot) {
    s.m_bAppear = 1;
    s.m_bOnScreen = s.IsOnScreen() ? 1 : 0;
  }
}

int RunBlockEffects(cPlayer& p) {
  if (p.m_bFlying) return 0;
  cStageWorld& w = p.World();
  const int n = w.m_nSubSteps;
  int result = 0;
  // The floor is looked up only when no effect runs. With 4 sub-steps, a push is loaded and first
  // applied in one call, applied again in the next three, and the fifth call looks at the floor
  // again.
  if (p.m_nBlockEffectSteps == 0) {
    if (cMapBlock* block = SpecialFloor(p)) {
      switch (block->m_cEffect) {
        case EFFECT_SPRING: {
          PlayServices().PlaySystemSound(kSpringSound);
          // Only the low byte of the value counts, read as signed: 0xFE gives -2.
          p.m_dSpeedY =
              CalcJumpSpeed(p.World(), static_cast<std::int8_t>(block->m_nEffectValue & 0xFF), p.m_nOperation);
          p.m_bJumping = 1;
          p.m_bRiseEnded = 1;
          p.m_bJumpReady = 0;
          // The jump key cannot lengthen the spring's jump.
          p.m_nJumpHold = CalcJumpRiseSteps(p.World(), p.m_dSpeedY);
          if (block->m_cItemSrc != 0) result = RunBlockTriggers(p);
          break;
        }
        case EFFECT_NO_JUMP: p.m_bJumpBlocked = 1; break;
        case BLOCKEFFECT_SPEED:
          p.m_nBlockEffect = BLOCKEFFECT_SPEED;
          p.m_dBlockEffect = block->m_nEffectValue * 0.01;
          p.m_nBlockEffectSteps = n;
          break;
        case BLOCKEFFECT_PUSH_LEFT:
        case BLOCKEFFECT_PUSH_RIGHT:
          p.m_nBlockEffect = block->m_cEffect;
          // The value is in tenths for the whole run, shared among its sub-steps: 20 with 4
          // sub-steps pushes by 0.5 each time, 2.0 in all.
          p.m_dBlockEffect = block->m_nEffectValue * 0.1 / n;
          p.m_nBlockEffectSteps = n;
          break;
        default: break;
      }
      if (block->m_cEffect != EFFECT_NO_JUMP) p.m_bJumpBlocked = 0;
    }
  }
  if (p.m_nBlockEffectSteps != 0) {
    switch (p.m_nBlockEffect) {
      case BLOCKEFFECT_SPEED: p.m_dSpeedX *= p.m_dBlockEffect; break;
      case BLOCKEFFECT_PUSH_LEFT:
        p.m_dSpeedX -= p.m_dBlockEffect;
        if (p.m_dWalkSpeed > 0) p.m_dWalkSpeed = 0;
        break;
      case BLOCKEFFECT_PUSH_RIGHT:
        p.m_dSpeedX += p.m_dBlockEffect;
        if (p.m_dWalkSpeed < 0) p.m_dWalkSpeed = 0;
        break;
      default: break;
    }
    if (--p.m_nBlockEffectSteps == 0) StickToGround(p);
  }
  return result;
}

int RunBlockTriggers(cPlayer& p) {
  if (p.m_bFlying) return 0;
  cStageWorld& w = p.World();
  bool given = false;
  if (w.m_nBlockItemCooldown == 0) {
    if (cMapBlock* block = SpecialFloor(p)) {
      if (const cItemDef* def = GetPaletteItemDef(block->m_cItemSrc, block->m_nItemIdx)) {
        // This item is temporary and never enters the world's list. It is marked as appearing
        // because PickUpItem refuses one that does not.
        cItem item;
        item.SetWorld(w);
        item.Init(0, *def, 0);
        item.m_bAppear = 1;
        if (const int r = PickUpItem(item, p)) return r;
        // Counted in sub-steps: 4 a frame give 240, and the code below takes the first one off in
        // this same call.
        w.m_nBlockItemCooldown = kFramesPerSecond * w.m_nSubSteps;
        given = true;
      }
    }
  }
  if (w.m_nBlockItemCooldown != 0) {
    if (p.m_bAirborne) {
      w.m_nBlockItemCooldown = 0;
    } else {
      w.m_nBlockItemCooldown = std::max(0, w.m_nBlockItemCooldown - 1);
      // Stepping onto another block ends the wait.
      if (p.m_lpFloorBlock && p.m_lpLandBlock != p.m_lpPrevLandBlock && !given) {
        w.m_nBlockItemCooldown = 0;
        StickToGround(p);
      }
    }
  }
  return 0;
}
