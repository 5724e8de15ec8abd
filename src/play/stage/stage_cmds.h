// The commands that act on the stage: its end (kind 17), holding it (18), message windows (19),
// effects (29, 31), pictures (32), the screen colour (33), backgrounds (34) and music (36).
#pragma once

class cCharaBase;
class cFlowCmdRun;

void ExecStageClear(cCharaBase* obj, cFlowCmdRun* run);
void ExecGameWait(cCharaBase* obj, cFlowCmdRun* run);
void ExecMessage(cCharaBase* obj, cFlowCmdRun* run);
void ExecEffect(cCharaBase* obj, cFlowCmdRun* run);
void ExecScrEffect(cCharaBase* obj, cFlowCmdRun* run);
void ExecPicture(cCharaBase* obj, cFlowCmdRun* run);
void ExecScreenColor(cCharaBase* obj, cFlowCmdRun* run);
void ExecBackground(cCharaBase* obj, cFlowCmdRun* run);
void ExecBgm(cCharaBase* obj, cFlowCmdRun* run);
