#include "play/stage/stage_cmds.h"

// These commands take their time and leave the stage as it is.
void ExecStageClear(cCharaBase*, cFlowCmdRun*) {}
