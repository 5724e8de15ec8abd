// The commands that act on the stage: its end (kind 17), holding it (18) and message windows (19).
// What the commands show on the stage is in stage_fx_cmds.h.
#pragma once

class cCharaBase;
class cFlowCmd;
class cFlowCmdRun;
class cStageWorld;

// Where play goes after the stage ends (next part, a part by number, a named stage file, or the
// world), the next start and the map position (a start facing as now takes the facing of the first
// player of w); 1, the end request the caller stores.
int DoStageClear(cStageWorld& w, cCharaBase* obj, const cFlowCmd& cmd);

void ExecStageClear(cCharaBase* obj, cFlowCmdRun* run);
void ExecGameWait(cCharaBase* obj, cFlowCmdRun* run);
void ExecMessage(cCharaBase* obj, cFlowCmdRun* run);
