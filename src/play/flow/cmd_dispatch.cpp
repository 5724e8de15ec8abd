/*
 * Runs a flow command through function tables indexed by its character kind: StartCmd calls a
 * start routine if the kind has one, ExecCmd calls the executor. Both check the kind against the
 * table size before they index with it. The other functions are small helpers for executors:
 * reading a parameter, storing a result, and acting on only some ticks.
 */
#include "play/flow/cmd_dispatch.h"

#include "app/checked.h"
#include "app/report.h"
#include "gamedata/flow_cmd.h"
#include "play/flow/flow_run.h"
#include "play/world/rules.h"
#include "play/world/stage_world.h"

namespace {
bool KindInTable(int kind) { return kind >= 0 && kind < kCmdKindCount; }
}  // namespace

void DoNothing(cCharaBase*, cFlowCmdRun*) {}

void StoreCmdResult(const cStageWorld& w, std::int32_t* flowVal, int done) {
  if (!flowVal) return;
  flowVal[0] = done ? 1 : 2;
  if (ResultClearsFB(w)) flowVal[1] = 0;
}

void ExecCmd(const cStageWorld& w, cCharaBase* obj, cFlowCmdRun* run) {
  if (!obj || !run || !run->m_lpCmd) return;
  // A command of the item set in a character's flow runs as the character kind it stands for, with
  // the parameters that kind has.
  const int kind = run->m_lpCmd->CharaKind();
  if (!KindInTable(kind)) {
    DoNothing(obj, run);
    return;
  }
  // Executors in the seams replace the whole table, not single entries, so such a table needs an
  // entry for each kind: the call below makes no null check.
  const CMDEXEC* exec = w.m_Seams.lpCmdExec ? w.m_Seams.lpCmdExec : w.CmdTables().lpExec;
  exec[kind](obj, run);
}

void StartCmd(const cStageWorld& w, cFlowCmdRun* run, cCharaBase* obj) {
  if (!run || !run->m_lpCmd) return;
  const int kind = run->m_lpCmd->CharaKind();
  if (!KindInTable(kind)) {
    Reportf("flow command of unknown kind %d: it only takes its time", kind);
    return;
  }
  if (const CMDSTART start = w.CmdTables().lpStart[kind]) start(run, obj);
}

std::int32_t CmdParam(const cFlowCmd& cmd, int k) {
  if (k >= 0 && static_cast<std::size_t>(k) < cmd.m_vParam.size()) return cmd.m_vParam[static_cast<std::size_t>(k)];
  ReportBadIndex('V', k, static_cast<int>(cmd.m_vParam.size()), static_cast<int>(sizeof(std::int32_t)));
  return cmd.m_vParam.empty() ? 0 : cmd.m_vParam.front();
}

bool ActsThisTenth(const cStageWorld& w, cFlowCmdRun* run) {
  const bool acts = run->m_nCallCount == 0;
  // With 2 sub-steps the count runs from 0 to 11, so the command acts on one tick in twelve.
  if (++run->m_nCallCount >= 6 * w.m_nSubSteps) run->m_nCallCount = 0;
  return acts;
}
