#include "play/world/play_state.h"

#include <algorithm>
#include <iterator>

#include "play/menu_cursor.h"
#include "play/world/map_block.h"
#include "play/world/play_math.h"
#include "play/world/stage_world.h"

V<cPlayer> vPlayer;
L<cChara> lstChara;
L<cItem> lstItem;

namespace {
constexpr int kPlayerRoom = 4;
int gCharaWalks = 0;

void UnfileChara(cChara& c) {
  const int side = c.m_CharaDef.m_cSide;
  if (!HasStageWorld() || side < 0 || side >= kSideCount) return;
  auto& list = StageWorld().m_vCharaBySide[static_cast<std::size_t>(side)];
  auto found = std::find(list.begin(), list.end(), static_cast<cCharaBase*>(&c));
  if (found != list.end()) list.erase(found);
}
}  // namespace

void ResetPlayState() {
  lstItem.clear();
  lstChara.clear();
  vecMapBlock = cBlockMap();
  vPlayer.clear();
  vPlayer.reserve(kPlayerRoom);
  MenuCursor.Reset();
}

void MakePlayers(int n) {
  vPlayer.clear();
  vPlayer.reserve(static_cast<std::size_t>(std::max(n, kPlayerRoom)));
  vPlayer.resize(static_cast<std::size_t>(std::max(n, 0)));
}

L<cChara>::iterator EraseChara(L<cChara>::iterator it) {
  it->UnlinkAll();
  UnfileChara(*it);
  return lstChara.erase(it);
}

void RemoveChara(cChara& chara) {
  if (chara.m_bRemoved) return;
  if (gCharaWalks > 0) {
    chara.UnlinkAll();
    UnfileChara(chara);
    chara.m_bRemoved = 1;
    return;
  }
  for (auto it = lstChara.begin(); it != lstChara.end(); ++it) {
    if (&*it != &chara) continue;
    EraseChara(it);
    return;
  }
}

cCharaWalk::cCharaWalk() { ++gCharaWalks; }

cCharaWalk::~cCharaWalk() {
  if (--gCharaWalks > 0) return;
  for (auto it = lstChara.begin(); it != lstChara.end();) it = it->m_bRemoved ? lstChara.erase(it) : std::next(it);
}

bool IsCharaWalkRunning() { return gCharaWalks > 0; }
