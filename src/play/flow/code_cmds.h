// The commands of the flow language itself: running a code text (kind 37) and queuing an arrange,
// a change of the next command's parameters by variables (kind 38).
#pragma once

class cCharaBase;
class cFlowCmd;
class cFlowCmdRun;
class cFlowRun;

void ExecCode(cCharaBase* obj, cFlowCmdRun* run);
void ExecArrange(cCharaBase* obj, cFlowCmdRun* run);
// Applies the flow's pending arranges to the command about to start.
void ApplyFlowArranges(cCharaBase* obj, cFlowRun* flow, cFlowCmd* cmd);
