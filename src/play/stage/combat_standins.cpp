/*
 * Gives the pick-up message call a body that does nothing.
 */
#include "play/stage/combat_standins.h"

void ShowPickupMessageStandIn(cPlayer&, int, int, int) {}
