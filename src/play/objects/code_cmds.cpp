/*
 * Hands the command record of a flow run to DoCode or DoArrange; m_lpCmd must not be null.
 */
#include "play/objects/code_cmds.h"

#include "play/flow/flow_run.h"
#include "play/objects/arrange.h"
#include "play/objects/expr_eval.h"

void ExecCode(cCharaBase* obj, cFlowCmdRun* run) { DoCode(obj, *run->m_lpCmd); }
void ExecArrange(cCharaBase* obj, cFlowCmdRun* run) { DoArrange(obj, *run->m_lpCmd); }
