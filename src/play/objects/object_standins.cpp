#include "play/objects/object_standins.h"

#include "play/objects/player.h"

void RunQueuedItemCmdsStandIn(cPlayer& player) { player.m_vQueuedCmd.clear(); }
