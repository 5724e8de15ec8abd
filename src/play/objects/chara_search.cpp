/*
 * Filters and picks characters from the lists it is given, skipping null entries. MatchesFilter is
 * the test shared by the three searches, which differ in their order: first in the list, last
 * linked, or nearest. FindNearestChara chooses the mode and filter for the nearest search, and
 * FindNearestToCentre feeds it one side's list and the object's own screen centre.
 */
#include "play/objects/chara_search.h"

#include <cstdlib>

#include "gamedata/game_records.h"
#include "gamedata/stage_data.h"
#include "play/objects/chara_base.h"
#include "play/world/play_math.h"
#include "play/world/stage_world.h"

bool MatchesFilter(const cCharaBase& c, const CHARAFILTER& f) {
  if (c.m_bDead) return false;
  if (f.bById && c.m_CharaDef.m_cCharaID != f.nId) return false;
  if (f.bNotKey && c.m_nKey == f.nKey) return false;
  if (f.bNoInvincible1 && c.m_CharaDef.m_cInvincible == 1) return false;
  if (f.bNoInvincible2 && c.m_CharaDef.m_cInvincible == 2) return false;
  if (f.bNoBlockChara && c.m_CharaDef.m_bBlockChara) return false;
  if (f.bByVar && !CompareByOp(c.m_vVar.At(f.nVar), f.nValue, f.nOp)) return false;
  return true;
}

cCharaBase* FindChara(const CHARALIST& list, const CHARAFILTER& f) {
  for (cCharaBase* c : list)
    if (c && MatchesFilter(*c, f)) return c;
  return nullptr;
}

cCharaBase* FindTargeter(const cCharaBase& obj, int slot, int side, int anySide, const CHARAFILTER& f) {
  for (auto it = obj.m_vCharaLink.rbegin(); it != obj.m_vCharaLink.rend(); ++it) {
    cCharaBase* c = it->lpChara;
    if (!c || it->nSlot != slot) continue;
    if (!anySide && c->m_nSide != side) continue;
    if (MatchesFilter(*c, f)) return c;
  }
  return nullptr;
}

cCharaBase* FindNearestCharaEx(int x, int y, const CHARALIST& list, int mode, const CHARAFILTER& f) {
  if (mode < 0 || mode > 2) return nullptr;
  cCharaBase* onScreen = nullptr;
  cCharaBase* offScreen = nullptr;
  long long bestOn = 0, bestOff = 0;
  for (cCharaBase* c : list) {
    if (!c || !c->m_bAppear || !MatchesFilter(*c, f)) continue;
    // Widened before subtracting, so far-apart int coordinates cannot overflow.
    const long long d = std::llabs(static_cast<long long>(c->ScreenCentreX()) - x) +
                        std::llabs(static_cast<long long>(c->ScreenCentreY()) - y);
    // Mode 1 files everyone under onScreen, so distance alone decides.
    const bool on = mode == 1 || c->m_bOnScreen;
    cCharaBase*& best = on ? onScreen : offScreen;
    long long& bestD = on ? bestOn : bestOff;
    // The strict comparison leaves a tie with the earlier list entry; the null test lets the first
    // candidate in whatever bestD holds.
    if (!best || d < bestD) {
      best = c;
      bestD = d;
    }
  }
  // Mode 2 returns null below when only off-screen characters matched.
  if (mode == 0 && !onScreen) return offScreen;
  return onScreen;
}

cCharaBase* FindNearestChara(const cStageWorld& w, int x, int y, const CHARALIST& list) {
  CHARAFILTER f;
  f.bNoInvincible2 = 1;
  return FindNearestCharaEx(x, y, list, w.Records().recStageFile.m_bScreenOnly ? 2 : 0, f);
}

cCharaBase* cObject::FindNearestToCentre(int side) const {
  const auto& lists = World().m_vCharaBySide;
  // An unknown side finds nobody; the sign is tested before the cast would make it huge.
  if (side < 0 || static_cast<std::size_t>(side) >= lists.size()) return nullptr;
  return FindNearestChara(World(), ScreenCentreX(), ScreenCentreY(), lists[static_cast<std::size_t>(side)]);
}
