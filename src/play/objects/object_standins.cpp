#include "play/objects/object_standins.h"

#include "play/objects/player.h"

void RunQueuedItemCmdsStandIn(cPlayer& player) { player.m_vQueuedCmd.clear(); }

int DieStandIn(cCharaBase& obj) {
  obj.UnlinkAll();
  obj.m_bDead = 1;
  return 0;
}
