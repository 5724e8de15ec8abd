#include "play/objects/object_standins.h"

int ItemStageClearStandIn(cPlayer*, cFlowCmd*) { return 0; }
int ItemWarpStandIn(cPlayer*, cFlowCmd*) { return 0; }
int ItemSetTargetStandIn(cPlayer*, cFlowCmd*) { return 0; }
