#include "play/stage/stage_cmds.h"

// These commands take their time and leave the stage as it is.
void ExecStageClear(cCharaBase*, cFlowCmdRun*) {}
void ExecEffect(cCharaBase*, cFlowCmdRun*) {}
void ExecScrEffect(cCharaBase*, cFlowCmdRun*) {}
void ExecPicture(cCharaBase*, cFlowCmdRun*) {}
void ExecScreenColor(cCharaBase*, cFlowCmdRun*) {}
void ExecBackground(cCharaBase*, cFlowCmdRun*) {}
void ExecBgm(cCharaBase*, cFlowCmdRun*) {}
