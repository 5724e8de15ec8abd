#include "play/flow/code_cmds.h"

// No code runs and no arrange is queued, so there is none to apply.
void ExecCode(cCharaBase*, cFlowCmdRun*) {}
void ExecArrange(cCharaBase*, cFlowCmdRun*) {}
void ApplyFlowArranges(cCharaBase*, cFlowRun*, cFlowCmd*) {}
