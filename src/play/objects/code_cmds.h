// The commands of the flow language itself: running a code text (kind 37) and queuing an arrange,
// a change of the next command's parameters by variables (kind 38).
#pragma once

class cCharaBase;
class cFlowCmdRun;

void ExecCode(cCharaBase* obj, cFlowCmdRun* run);
void ExecArrange(cCharaBase* obj, cFlowCmdRun* run);
