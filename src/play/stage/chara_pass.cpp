#include "play/stage/chara_pass.h"

#include <algorithm>
#include <iterator>
#include <list>
#include <tuple>
#include <utility>
#include <vector>

#include "gamedata/game_records.h"
#include "gamedata/palette_lists.h"
#include "gamedata/stage_data.h"
#include "play/objects/chara.h"
#include "play/objects/item.h"
#include "play/objects/player.h"
#include "play/objects/shot.h"
#include "play/stage/item_cmds.h"
#include "play/world/play_math.h"
#include "play/world/play_services.h"
#include "play/world/rules.h"
#include "play/world/stage_world.h"

namespace {

enum : int { SOUND_HIT = 7, SOUND_NO_EFFECT = 8, SOUND_DEFEAT = 10 };
enum : int {
  TRIGGER_BODY_HIT = 6,
  TRIGGER_SHOT_HIT = 9,
  TRIGGER_ITEM_HIT = 10,
  TRIGGER_ATTACK_HIT = 24,
};
constexpr int kNeverHit = 2;  // the definition's invincibility setting that no pass tests

// Sets the world's in-pass flag for the pass's lifetime.
class cInPass {
 public:
  explicit cInPass(cStageWorld& world) : m_World(world) { m_World.m_bInCharaPass = 1; }
  ~cInPass() { m_World.m_bInCharaPass = 0; }
  cInPass(const cInPass&) = delete;
  cInPass& operator=(const cInPass&) = delete;

 private:
  cStageWorld& m_World;
};

bool OnScreenOnly(const cStageWorld& w) { return w.Records().recStageFile.m_bScreenOnly != 0; }

// The characters of each side for one pass, so that every shot and every pair of sides walks only
// its own side instead of the whole of m_lstChara. The pass holds a walk over the characters for its
// whole length: nothing leaves m_lstChara meanwhile, so the pointers stay good; a removed character
// stays in place, marked, and is skipped. Characters appended to m_lstChara during the pass are taken
// in when a walk reaches the end of its side, so that walk and every later one reach them, in list
// order, as a walk of m_lstChara would. The lists' room is the world's, taken for the pass and given
// back after it: a pass runs every sub-step and allocates nothing once the sides have been as full.
class cSideIndex {
 public:
  explicit cSideIndex(cStageWorld& world) : m_World(world), m_Walk(world) {
    std::swap(m_Lists, m_World.m_SideLists);
    for (int side = 0; side < kSideCount; ++side) {
      const auto& filed = m_World.m_vCharaBySide[static_cast<std::size_t>(side)];
      for (cPlayer& p : m_World.m_vPlayer)
        if (std::find(filed.begin(), filed.end(), static_cast<cCharaBase*>(&p)) != filed.end())
          m_Lists.vPlayers[side].push_back(&p);
    }
    TakeNew();
  }
  // Emptied, so that no pointer outlives the pass; the room stays.
  ~cSideIndex() {
    for (int side = 0; side < kSideCount; ++side) {
      m_Lists.vPlayers[side].clear();
      m_Lists.vCharas[side].clear();
    }
    std::swap(m_Lists, m_World.m_SideLists);
  }
  cSideIndex(const cSideIndex&) = delete;
  cSideIndex& operator=(const cSideIndex&) = delete;

  // The characters of one side: the players filed first, then m_lstChara's in list order.
  template <class F>
  int ForEach(int side, F&& f) {
    for (cCharaBase* p : m_Lists.vPlayers[side])
      if (const int r = f(*p)) return r;
    const auto& charas = m_Lists.vCharas[side];
    for (std::size_t i = 0;; ++i) {
      if (i == charas.size()) {
        TakeNew();
        if (i == charas.size()) return 0;
      }
      cChara& c = *charas[i];
      if (c.m_bRemoved || c.m_CharaDef.m_cSide != side) continue;
      if (const int r = f(static_cast<cCharaBase&>(c))) return r;
    }
  }

 private:
  void TakeNew() {
    auto it = m_bAny ? std::next(m_itLast) : m_World.m_lstChara.begin();
    for (; it != m_World.m_lstChara.end(); ++it) {
      const int side = it->m_CharaDef.m_cSide;
      if (side >= 0 && side < kSideCount) m_Lists.vCharas[side].push_back(&*it);
      m_itLast = it;
      m_bAny = true;
    }
  }

  cStageWorld& m_World;
  cCharaWalk m_Walk;
  SIDELISTS m_Lists;
  std::list<cChara>::iterator m_itLast{};
  bool m_bAny = false;
};

bool HasSide(const cStageWorld& w, int side) {
  const auto& filed = w.m_vCharaBySide[static_cast<std::size_t>(side)];
  return std::any_of(filed.begin(), filed.end(), [](const cCharaBase* c) { return c != nullptr; });
}

bool IsPlayerObject(const cCharaBase& c) { return c.m_nOperation == 0; }

HITCHARA HitEntry(const cCharaBase& c) {
  const CheckedVector<cPlayer>& players = c.World().m_vPlayer;
  const bool player = std::any_of(players.begin(), players.end(), [&c](const cPlayer& p) { return &p == &c; });
  return HITCHARA{player ? 1 : 0, c.m_nKey};
}

// Erases a shot from its side list and the shot list when it is still there.
void EraseShot(cShot* shot) {
  auto& shots = shot->World().m_lstShot;
  for (auto it = shots.begin(); it != shots.end(); ++it) {
    if (&*it != shot) continue;
    RemoveShot(it);
    return;
  }
}

// One shot of side d against one character: 1 or 2 end the pass, 3 an item command's other result
// goes out through out.
int ShotHitsChara(cShot& shot, cCharaBase& c, bool& vanish, int& out) {
  const cEdShot& s = shot.m_EdShot;
  if (OnScreenOnly(c.World()) && !c.m_bOnScreen) return 0;
  if (!c.m_bAppear || c.m_bDead || c.m_CharaDef.m_cInvincible == kNeverHit) return 0;
  if (!c.m_hrShot.rc.Overlaps(shot.m_rcHit) || shot.HasHit(HitEntry(c))) return 0;
  const bool harmful = s.m_nPower != 0 || s.m_cImpact != 0 || s.m_cItemPalette != 0;
  if (harmful && c.IsInvincible()) return 0;
  cCharaBase* shooter = shot.m_lpShooter;
  c.StartFlowsByTrigger(TRIGGER_SHOT_HIT, shooter, 0);
  if (shooter && shot.m_bShooterTriggers)
    shooter->StartFlowsByTrigger(TRIGGER_ATTACK_HIT, &c, shot.m_cShooterTriggerArg);
  if (!harmful && SkipHarmlessShots(shot.World())) return 0;
  int damage = 0, impact = 0;
  const int died = c.TakeShotDamage(shot, damage, impact);
  c.RaiseShotHitTriggers(shot, damage, impact);
  if (died) {
    if (!IsPlayerObject(c)) PlayServices().PlaySystemSound(SOUND_DEFEAT);
    const int r = TryKill(c);
    if (r == 1 || r == 2) return r;
  } else {
    if (damage > 0 || impact != 0 || s.m_cItemPalette != 0) {
      PlayServices().PlaySystemSound(SOUND_HIT);
    } else if ((damage == 0 && s.m_nPower > 0) || s.m_cImpact != 0) {
      PlayServices().PlaySystemSound(SOUND_NO_EFFECT);
    }
    if (harmful) c.StartInvincibleTime();
  }
  const bool pierces = c.m_CharaDef.m_bBlockChara ? s.m_bPierceBlockChara != 0 : s.m_bPierceChara != 0;
  if (!shot.m_bShot || pierces) {
    shot.m_HitCharas.push_back(HitEntry(c));
  } else {
    vanish = true;
  }
  CheckedVector<cPlayer>& players = c.World().m_vPlayer;
  if (s.m_cItemPalette != 0 && !players.empty()) {
    if (const cItemDef* def = GetPaletteItemDef(static_cast<std::uint8_t>(s.m_cItemPalette), s.m_sItemIndex)) {
      cItem item;
      item.SetWorld(c.World());
      item.Init(0, *def, 0);
      item.m_bAppear = 1;
      if (const int r = PickUpItem(item, players.At(0))) {
        out = r;
        return 3;
      }
    }
  }
  return 0;
}

int ShotsAgainstCharas(cStageWorld& w, cSideIndex& index) {
  const int e = w.m_nSubStep;
  if (e >= 1 && static_cast<std::size_t>(e) <= w.m_vCharaPassStep.size() &&
      w.m_vCharaPassStep[static_cast<std::size_t>(e - 1)] == 0)
    return 0;
  for (int d = 0; d < kSideCount; ++d) {
    auto& shots = w.m_vShotBySide[static_cast<std::size_t>(d)];
    if (shots.empty()) continue;
    for (int side = 0; side < kSideCount; ++side) {
      if (side == d || !HasSide(w, side)) continue;
      for (auto it = shots.begin(); it != shots.end();) {
        cShot& shot = **it;
        if (shot.m_bSpent || (OnScreenOnly(w) && !shot.IsOnScreen())) {
          ++it;
          continue;
        }
        bool vanish = false;
        int out = 0;
        const int r = index.ForEach(side, [&](cCharaBase& c) { return ShotHitsChara(shot, c, vanish, out); });
        if (r == 3) return out;
        if (r != 0) return r;
        auto next = std::next(it);
        if (vanish && !shot.m_bSpent) EraseShot(&shot);
        it = next;
      }
    }
  }
  return 0;
}

void EraseSpentShots(cStageWorld& w) {
  auto& shots = w.m_lstShot;
  for (auto it = shots.begin(); it != shots.end();) it = it->m_bSpent ? RemoveShot(it) : std::next(it);
}

bool TakesContact(const cCharaBase& c) {
  return !c.m_CharaDef.m_bBlockChara && c.m_bAppear && !c.m_bDead && (!OnScreenOnly(c.World()) || c.m_bOnScreen);
}

// The touch's triggers on victim from other: through other's parent when its attacks count for it.
void RaiseTouchTriggers(cCharaBase& victim, cCharaBase& other) {
  if (other.m_lpParent && other.m_bParentTriggers) {
    cCharaBase* parent = other.m_lpParent;
    victim.StartFlowsByTrigger(TRIGGER_BODY_HIT, parent, 0);
    parent->StartFlowsByTrigger(TRIGGER_ATTACK_HIT, &victim, other.m_cParentTriggerArg);
  } else {
    victim.StartFlowsByTrigger(TRIGGER_BODY_HIT, &other, 0);
  }
}

struct BODYHIT {
  bool bRan = false;
  int nDied = 0, nDamage = 0, nImpact = 0;
};

int BodyContact(cCharaBase& e, cCharaBase& f) {
  if (!TakesContact(e) || !TakesContact(f) || !e.m_hrContact.rc.Overlaps(f.m_hrContact.rc)) return 0;
  const bool eHurt = !e.IsInvincibleTo(f.m_nKey);
  const bool fHurt = !f.IsInvincibleTo(e.m_nKey);
  if (eHurt) RaiseTouchTriggers(e, f);
  if (fHurt) RaiseTouchTriggers(f, e);
  const bool atOnce = BodyTriggersAtOnce(e.World());
  BODYHIT he, hf;
  const auto hit = [atOnce](cCharaBase& victim, cCharaBase& attacker, bool hurt, BODYHIT& h) {
    if (!hurt || (attacker.m_CharaDef.m_nPower == 0 && attacker.m_CharaDef.m_cImpact == 0)) return;
    h.bRan = true;
    h.nDied = victim.TakeBodyDamage(attacker, h.nDamage, h.nImpact);
    if (atOnce) victim.RaiseBodyHitTriggers(attacker, h.nDamage, h.nImpact);
  };
  hit(e, f, eHurt, he);
  hit(f, e, fHurt, hf);
  if (!atOnce) {
    if (he.bRan) e.RaiseBodyHitTriggers(f, he.nDamage, he.nImpact);
    if (hf.bRan) f.RaiseBodyHitTriggers(e, hf.nDamage, hf.nImpact);
  }
  if (he.nDamage > 0 || he.nImpact != 0 || hf.nDamage > 0 || hf.nImpact != 0) {
    PlayServices().PlaySystemSound(SOUND_HIT);
  } else if (he.bRan || hf.bRan) {
    PlayServices().PlaySystemSound(SOUND_NO_EFFECT);
  }
  for (auto [victim, other, h] : {std::tuple{&e, &f, &he}, std::tuple{&f, &e, &hf}}) {
    if (!h->bRan) continue;
    if (h->nDied) {
      if (!IsPlayerObject(*victim)) PlayServices().PlaySystemSound(SOUND_DEFEAT);
      const int r = TryKill(*victim);
      if (r == 1 || r == 2) return r;
    } else {
      victim->AddInvincibleFrom(other->m_nKey);
    }
  }
  return 0;
}

int BodyContacts(const cStageWorld& w, cSideIndex& index) {
  for (int i = 0; i < kSideCount; ++i) {
    if (!HasSide(w, i)) continue;
    for (int j = i + 1; j < kSideCount; ++j) {
      if (!HasSide(w, j)) continue;
      const int r = index.ForEach(i, [&index, j](cCharaBase& e) {
        return index.ForEach(j, [&e](cCharaBase& f) { return TakesContact(e) ? BodyContact(e, f) : 0; });
      });
      if (r) return r;
    }
  }
  return 0;
}

void ShotsAgainstShots(cStageWorld& w) {
  // Only a pair with a breakable shot does anything. Nothing here makes a shot breakable, so a side
  // without one at the start never gets one, and the pairs it cannot take part in are passed by
  // without walking them: most stages have few breakable shots among many.
  bool anyBreakable[kSideCount] = {};
  for (int side = 0; side < kSideCount; ++side)
    for (const cShot* shot : w.m_vShotBySide[static_cast<std::size_t>(side)])
      anyBreakable[side] = anyBreakable[side] || shot->m_EdShot.m_bBreakable != 0;
  for (int j = 0; j < kSideCount; ++j) {
    auto& first = w.m_vShotBySide[static_cast<std::size_t>(j)];
    for (int k = j + 1; k < kSideCount; ++k) {
      if (!anyBreakable[j] && !anyBreakable[k]) continue;
      auto& second = w.m_vShotBySide[static_cast<std::size_t>(k)];
      for (auto i = first.begin(); i != first.end();) {
        cShot& a = **i;
        if (a.m_EdShot.m_bBreakable == 0 && !anyBreakable[k]) {
          ++i;
          continue;
        }
        bool marked = false;
        for (auto jt = second.begin(); jt != second.end();) {
          cShot& b = **jt;
          auto next = std::next(jt);
          const bool aBreaks = a.m_EdShot.m_bBreakable != 0, bBreaks = b.m_EdShot.m_bBreakable != 0;
          if ((aBreaks || bBreaks) && a.m_rcHit.Overlaps(b.m_rcHit)) {
            bool eraseB = false;
            if (aBreaks && bBreaks) {
              if (b.m_EdShot.m_cStrength >= a.m_EdShot.m_cStrength) marked = true;
              eraseB = b.m_EdShot.m_cStrength <= a.m_EdShot.m_cStrength;
            } else if (aBreaks) {
              marked = true;
            } else {
              eraseB = true;
            }
            if (eraseB) EraseShot(&b);
          }
          jt = next;
        }
        auto next = std::next(i);
        if (marked) EraseShot(&a);
        i = next;
      }
    }
  }
}

}  // namespace

int RunCharaPass(cStageWorld& w) {
  cInPass pass(w);
  cSideIndex index(w);
  if (const int r = ShotsAgainstCharas(w, index)) return r;
  EraseSpentShots(w);
  if (const int r = BodyContacts(w, index)) return r;
  ShotsAgainstShots(w);
  return 0;
}

int PickUpItem(cItem& item, cPlayer& player) {
  const cItemDef& def = item.m_ItemDef;
  if (def.m_nGraphic == 0 || def.m_cPickUpRule == PICKUP_NEVER || !item.m_bAppear) return 0;
  if (def.m_bPickUpMessage) ShowPickupMessage(player, def.m_cGraphicKind, def.m_nGraphic, def.m_nGraphicSub);
  PlayServices().PlayDataSound(def.m_nSound);
  // A test of the player's world may run the commands its own way.
  if (const ITEMCMDRUNNER& run = player.World().m_Seams.fnItemCmds) return run(item, player);
  return RunItemCommands(player, item);
}

int RunItemPass(cPlayer& player) {
  cStageWorld& w = player.World();
  for (auto it = w.m_lstItem.begin(); it != w.m_lstItem.end();) {
    cItem& item = *it;
    const int rule = item.m_ItemDef.m_cPickUpRule;
    if (!item.m_bAppear || item.m_bCarried || rule == PICKUP_NEVER) {
      ++it;
      continue;
    }
    const RECTD box{item.m_dX, item.m_dY, item.m_dRight, item.m_dBottom};
    if (!player.m_hrPickup.rc.Overlaps(box)) {
      if (rule == PICKUP_EVERY_CONTACT) player.EndContact(item.m_nKey);
      ++it;
      continue;
    }
    player.StartFlowsByTrigger(TRIGGER_ITEM_HIT, nullptr, 0);
    if (rule == PICKUP_EVERY_CONTACT) {
      if (!player.IsNewContact(item.m_nKey)) {
        ++it;
        continue;
      }
      player.m_lstContact.push_back(item.m_nKey);
    }
    // The commands may add items; the node taken stays valid until this pass erases it.
    const int r = PickUpItem(item, w.m_vPlayer.At(0));
    it = rule == PICKUP_ONCE ? w.m_lstItem.erase(it) : std::next(it);
    if (r) return r;
  }
  return 0;
}

int TryKill(cCharaBase& obj) {
  if (IsPlayerObject(obj)) return 2;
  if (obj.m_bDead) return 0;
  return obj.Die();
}
