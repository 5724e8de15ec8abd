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
int PickUpItemStandIn(cItem&, cPlayer&) { return 0; }
