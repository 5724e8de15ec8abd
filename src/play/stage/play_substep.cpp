// The object passes of one sub-step of the play frame: the block characters, the player with its
// moves, screen edges, block tests and crush tests, the other characters, the shots and the first
// sub-step's removal of what left its area. Characters removed while a walk goes on leave the list
// when the walk ends; the walks skip them.
#include "gamedata/game_records.h"
#include "gamedata/stage_data.h"
#include "gamedata/system_data.h"
#include "play/objects/block_collision.h"
#include "play/objects/chara.h"
#include "play/objects/item.h"
#include "play/objects/player.h"
#include "play/objects/shot.h"
#include "play/stage/block_effects.h"
#include "play/stage/stage_scene.h"
#include "play/world/play_services.h"
#include "play/world/stage_world.h"

namespace {

constexpr int kDefeatSound = 10;
enum : int { AREA_CHARAS = 0, AREA_BLOCK_CHARAS = 1, AREA_ITEMS = 2, AREA_PLAYER_SHOTS = 3, AREA_CHARA_SHOTS = 4 };

bool Squeezed(const cCharaBase& o) { return (o.m_bContactL && o.m_bContactR) || (o.m_bContactT && o.m_bContactB); }

bool Crushed(const cCharaBase& o) {
  return o.World().Records().recSystem.OldPushRules() ? Squeezed(o) : o.IsCrushedX() || o.IsCrushedY();
}

// A character that takes its turn in this pass.
bool Takes(const cChara& c, bool blockCharas) {
  return !c.m_bRemoved && !c.m_bDead && (c.m_CharaDef.m_bBlockChara != 0) == blockCharas && c.m_bAppear && c.m_bActive;
}

// The character's moves with their block tests: whether it must die (crushed into deadly blocks,
// fallen out below the stage) or just go (it left the world).
CHARAMOVE MoveChara(cChara& c) {
  CHARAMOVE m;
  if (c.MoveX() == MOVE_LEFT_WORLD) m.bErase = true;
  if (BlockHitX(c) == PASS_DIES) m.bKill = true;
  c.ApplyGravityStep();
  const int y = c.MoveY();
  if (y == MOVE_FELL) m.bKill = true;
  if (y == MOVE_FLEW_OUT) m.bErase = true;
  if (BlockHitY(c) == PASS_DIES) m.bKill = true;
  return m;
}

}  // namespace

int cStageScene::SettleMovedChara(cChara& c, const CHARAMOVE& m) {
  if (m.bKill) return KillMovedChara(c);
  if (m.bErase) {
    m_World.RemoveChara(c);
  } else {
    c.DecayImpactX();
    c.DecayImpactY();
  }
  return 0;
}

int cStageScene::CharaDiedInUpdate(cChara& c) {
  const int r = KillObject(c);
  if (Records().recSystem.KeepDefeated()) {
    if (r == PASS_STAGE_END) {
      m_World.RemoveChara(c);
      return 1;
    }
    // The defeated character stays for its dying draw.
    PlayServices().PlaySystemSound(kDefeatSound);
    return r != 0 ? 1 : 0;
  }
  m_World.RemoveChara(c);
  return r != 0 ? 1 : 0;
}

int cStageScene::KillMovedChara(cChara& c) {
  PlayServices().PlaySystemSound(kDefeatSound);
  const int r = KillObject(c);
  if (r == PASS_STAGE_END) {
    m_World.RemoveChara(c);
    return 1;
  }
  return r != 0 ? 1 : 0;
}

int cStageScene::RunBlockCharas() {
  cCharaWalk walk(m_World);
  for (cChara& c : m_World.m_lstChara) {
    if (!Takes(c, true)) continue;
    c.RaiseTrigger(0);
    if (c.Update(0)) {
      if (CharaDiedInUpdate(c)) return 1;
      continue;
    }
    if (m_World.m_bDeathCheck && CheckDeaths()) return 1;
    if (SettleMovedChara(c, MoveChara(c))) return 1;
  }
  return 0;
}

int cStageScene::RunPlayer(cPlayer& p) {
  cStageWorld& w = m_World;
  // The player's flows, and what they asked of the stage.
  p.RaiseTrigger(0);
  if (p.Update(0)) return PlayerDies();
  if (w.m_nEndRequest == 1) return StageEnds();
  if (w.m_nEndRequest == 2) return PlayerDies();
  if (w.m_bDeathCheck && CheckDeaths()) return 1;
  // The block underfoot acts, and a block character carries its rider.
  if (const int r = PassResult(RunBlockEffects(p))) return r;
  if (p.m_bRiding) CarryRider(p);
  // Across, then down, each kept inside the view and stopped by the blocks.
  p.MoveX();
  ScreenEdgeX(p);
  if (BlockHitX(p) == PASS_DIES) return PlayerDies();
  ScreenEdgeX(p);
  p.ApplyGravityStep();
  if (p.MoveY() == MOVE_FELL) return PlayerDies();
  if (ScreenEdgeY(p) == PASS_DIES || BlockHitY(p) == PASS_DIES || ScreenEdgeY(p) == PASS_DIES) return PlayerDies();
  // Squeezed between blocks: the settle time after a graphic-mode change forgives it once.
  if (Squeezed(p) && !p.RestoreSavedPos()) {
    p.RestorePrevPos();
    return PlayerDies();
  }
  // Block characters push; the blocks are tested again on the sides they pushed against.
  if (BlockCharaPass(p) == PASS_DIES && !p.m_bDead && !p.RestoreSavedPos()) return PlayerDies();
  if (p.m_bContactL || p.m_bContactR) {
    if (BlockHitXAgain(p) == PASS_DIES && !p.m_bDead) {
      if (p.RestoreSavedPos()) return 1;
      return PlayerDies();
    }
  }
  if ((p.m_bContactT || p.m_bContactB) && BlockHitYAgain(p) == PASS_DIES && !p.m_bDead && !p.RestoreSavedPos())
    return PlayerDies();
  // Crushed: forgiven once as a squeeze is.
  if (Crushed(p) && !p.RestoreSavedPos()) {
    p.RestorePrevPos();
    return PlayerDies();
  }
  // What is left of a knock-back wears off.
  p.DecayImpactX();
  p.DecayImpactY();
  return 0;
}

int cStageScene::RunCharas() {
  cCharaWalk walk(m_World);
  for (cChara& c : m_World.m_lstChara) {
    if (!Takes(c, false)) continue;
    c.RaiseTrigger(0);
    if (c.Update(0)) {
      // A character that vanished goes without a defeat.
      if (c.m_bVanish) {
        m_World.RemoveChara(c);
        continue;
      }
      if (CharaDiedInUpdate(c)) return 1;
      continue;
    }
    if (m_World.m_bDeathCheck && CheckDeaths()) return 1;
    if (c.m_bRiding) CarryRider(c);
    CHARAMOVE m = MoveChara(c);
    if (BlockCharaPass(c) == PASS_DIES) m.bKill = true;
    BlockHitXAgain(c);
    BlockHitYAgain(c);
    if (Crushed(c)) m.bKill = true;
    if (SettleMovedChara(c, m)) return 1;
  }
  return 0;
}

void cStageScene::RunShots(int e) {
  std::list<cShot>& shots = m_World.m_lstShot;
  for (auto it = shots.begin(); it != shots.end();) {
    cShot& s = *it;
    if (s.Update()) {
      it = RemoveShot(it);
      continue;
    }
    s.ApplyGravity();
    s.MoveY();
    s.MoveX();
    if (e == 1 && s.m_bShot) {
      const cOutRange& area =
          Records().recStageFile.m_OutRange[s.m_nOperation == 0 ? AREA_PLAYER_SHOTS : AREA_CHARA_SHOTS];
      if (s.IsOutsideArea(area)) {
        it = RemoveShot(it);
        continue;
      }
    }
    if (s.HitsBlock()) {
      it = RemoveShot(it);
      continue;
    }
    ++it;
  }
}

void cStageScene::RemoveOutsideObjects() {
  const cStageWorld& w = m_World;
  if (w.m_bRemoveCharaOut || w.m_bRemoveBlockCharaOut) {
    cCharaWalk walk(m_World);
    for (cChara& c : m_World.m_lstChara) {
      if (c.m_bRemoved || c.m_bDead || !c.m_bAppear) continue;
      const bool block = c.m_CharaDef.m_bBlockChara != 0;
      if (block ? !w.m_bRemoveBlockCharaOut : !w.m_bRemoveCharaOut) continue;
      if (c.IsOutsideArea(Records().recStageFile.m_OutRange[block ? AREA_BLOCK_CHARAS : AREA_CHARAS]))
        m_World.RemoveChara(c);
    }
  }
  if (w.m_bRemoveItemOut) {
    for (auto it = m_World.m_lstItem.begin(); it != m_World.m_lstItem.end();)
      it = it->IsOutsideArea(Records().recStageFile.m_OutRange[AREA_ITEMS]) ? m_World.m_lstItem.erase(it)
                                                                            : std::next(it);
  }
}
