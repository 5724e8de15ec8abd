#include "play/objects/object_standins.h"

int ItemStageClearStandIn(cPlayer*, cFlowCmd*) { return 0; }
int ItemGameWaitStandIn(cPlayer*, cFlowCmd*) { return 0; }
int ItemMessageStandIn(cPlayer*, cFlowCmd*) { return 0; }
