/*
 * Gives 0 for any arguments and reads neither of them.
 */
#include "play/objects/object_standins.h"

int ItemStageClearStandIn(cPlayer*, cFlowCmd*) { return 0; }
