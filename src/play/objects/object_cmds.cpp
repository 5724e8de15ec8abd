#include "play/objects/object_cmds.h"

// These commands take their time and change nothing.
void ExecFlowOp(cCharaBase*, cFlowCmdRun*) {}
void ExecWarp(cCharaBase*, cFlowCmdRun*) {}
void ExecSetTarget(cCharaBase*, cFlowCmdRun*) {}
void ExecStatusOp(cCharaBase*, cFlowCmdRun*) {}
void ExecStatusOp2(cCharaBase*, cFlowCmdRun*) {}
void ExecVanish(cCharaBase*, cFlowCmdRun*) {}
void ExecGetItem(cCharaBase*, cFlowCmdRun*) {}
void ExecChangeGraphic(cCharaBase*, cFlowCmdRun*) {}
void ExecChangeAnimeSet(cCharaBase*, cFlowCmdRun*) {}
void ExecAnime(cCharaBase*, cFlowCmdRun*) {}
void ExecCharaEffect(cCharaBase*, cFlowCmdRun*) {}
