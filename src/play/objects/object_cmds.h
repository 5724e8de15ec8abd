// The commands that act on objects: flow operations (kind 16), warps (20), targets (21), statuses
// (22, 23), vanishing (24), giving items (25), graphics and animations (26 to 28) and character
// effects (30).
#pragma once

class cCharaBase;
class cFlowCmdRun;

void ExecFlowOp(cCharaBase* obj, cFlowCmdRun* run);
void ExecWarp(cCharaBase* obj, cFlowCmdRun* run);
void ExecSetTarget(cCharaBase* obj, cFlowCmdRun* run);
void ExecStatusOp(cCharaBase* obj, cFlowCmdRun* run);
void ExecStatusOp2(cCharaBase* obj, cFlowCmdRun* run);
void ExecVanish(cCharaBase* obj, cFlowCmdRun* run);
void ExecGetItem(cCharaBase* obj, cFlowCmdRun* run);
void ExecChangeGraphic(cCharaBase* obj, cFlowCmdRun* run);
void ExecChangeAnimeSet(cCharaBase* obj, cFlowCmdRun* run);
void ExecAnime(cCharaBase* obj, cFlowCmdRun* run);
void ExecCharaEffect(cCharaBase* obj, cFlowCmdRun* run);
