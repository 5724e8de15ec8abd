// A flow's start and stop as its object sees them (the flow-ID marks, a before-stage-start flow run
// through at once): the parts of cFlowRun that act on the object running the flow.
#include "play/flow/flow_run.h"

#include "app/report.h"
#include "app/sjis_literal.h"
#include "gamedata/cmd_kind_tables.h"
#include "gamedata/flow.h"
#include "play/objects/chara_base.h"
#include "play/world/rules.h"
#include "play/world/stage_world.h"

namespace {
constexpr const char* kBeforeStartNotEnded = "使用時間0なので、ここにくることはあり得ないはず！"_sjis;
}  // namespace

void cFlowRun::Start(cStageWorld& w) {
  m_bRun = 1;
  m_nCur = 0;
  m_nStepCount = 0;
  m_bMsgHold = 0;
  for (cFlowCmdRun& run : m_vCmdRun) run.m_bDone = 0;
  m_bStarted = 1;
  cCharaBase* obj = w.m_lpCurChara;
  const int id = FlowID();
  if (Trigger() == TRIGGER_ALWAYS && id != 0 && obj) {
    obj->m_vFlowIDRun.At(id) = 1;
    obj->m_vFlowIDStart.At(id) = 1;
  }
  if (m_vCmdRun.empty() || Trigger() != TRIGGER_BEFORE_START) return;
  // Before the stage starts only what takes no time runs: no-wait commands of the kinds that do
  // not move the object or fire, once each.
  w.m_lpCurFlow = this;
  w.m_lpFlowVal = &m_nFA;
  m_bBreak = 0;
  for (m_nCur = 0; static_cast<std::size_t>(m_nCur) < m_vCmdRun.size(); ++m_nCur) {
    cFlowCmdRun& run = m_vCmdRun[static_cast<std::size_t>(m_nCur)];
    if (!run.m_lpCmd || run.m_lpCmd->CharaKind() < CMD_FLOW || !run.IsNoWait()) continue;
    run.Reset(w);
    if (!run.Tick(w)) DebugErrorBoxf("%s", kBeforeStartNotEnded);
    if (m_bBreak) break;
    run.m_bDone = 1;
  }
  Stop(w, w.m_lpCurChara);
}

void cFlowRun::Stop(const cStageWorld& w, cCharaBase* obj) {
  if (!m_bRun) return;
  m_bRun = 0;
  m_lstArrange.clear();
  for (cFlowCmdRun& run : m_vCmdRun) run.m_nRest = 0;
  const int id = FlowID();
  if (id != 0 && obj) {
    obj->m_vFlowIDEnd.At(id) = 1;
    obj->m_bFlowIDEnd = 1;
  }
  // A held key may start the flow again, unless the older rule keeps the edge.
  if (!KeepKeyEdgeOnStop(w) && Trigger() != TRIGGER_ALWAYS) m_bKeyEdge = 0;
}

void cFlowRun::StopForever(cCharaBase* obj) {
  m_bStopForever = 1;
  if (!m_bRun) return;
  for (cFlowCmdRun& run : m_vCmdRun) run.m_nRest = 0;
  const int id = FlowID();
  if (id != 0 && obj) {
    obj->m_vFlowIDEnd.At(id) = 1;
    obj->m_bFlowIDEnd = 1;
  }
}
