// The commands that act on the stage: its end (kind 17), holding it (18) and message windows (19).
// What the commands show on the stage is in stage_fx_cmds.h.
#pragma once

class cCharaBase;
class cFlowCmdRun;

void ExecStageClear(cCharaBase* obj, cFlowCmdRun* run);
void ExecGameWait(cCharaBase* obj, cFlowCmdRun* run);
void ExecMessage(cCharaBase* obj, cFlowCmdRun* run);
