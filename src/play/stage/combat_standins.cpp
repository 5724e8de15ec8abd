#include "play/stage/combat_standins.h"

#include <algorithm>

#include "play/objects/chara_base.h"
#include "play/objects/shot.h"
#include "play/world/play_math.h"
#include "play/world/stage_world.h"

int CharaPassStandIn() { return 0; }
int ItemPassStandIn(cPlayer&) { return 0; }
int CheckDeathsStandIn() { return 0; }

int KillObjectStandIn(cCharaBase& obj) {
  obj.UnlinkAll();
  obj.m_bDead = 1;
  return 0;
}

int BlockCharaPassStandIn(cCharaBase&) { return 0; }
int CarryRiderStandIn(cCharaBase&) { return 0; }
int ShotUpdateStandIn(cShot&) { return 0; }
int ShotMoveXStandIn(cShot&) { return 0; }
int ShotMoveYStandIn(cShot&) { return 0; }
int ShotHitsBlockStandIn(cShot&) { return 0; }
int PickUpItemStandIn(cItem&, cPlayer&) { return 0; }

std::list<cShot>::iterator RemoveShot(std::list<cShot>::iterator it) {
  cStageWorld& w = StageWorld();
  const int side = it->m_nSide;
  if (side >= 0 && side < kSideCount) {
    auto& list = w.m_vShotBySide[static_cast<std::size_t>(side)];
    auto found = std::find(list.begin(), list.end(), &*it);
    if (found != list.end()) list.erase(found);
  }
  return w.m_lstShot.erase(it);
}
