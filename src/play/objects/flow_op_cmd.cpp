// The flow operation command (kind 16): starting, ending, pausing, resuming, deleting and stopping
// flows of the object or of one of its targets.
#include <cstdint>
#include <vector>

#include "gamedata/flow.h"
#include "gamedata/flow_cmd.h"
#include "play/flow/cmd_dispatch.h"
#include "play/flow/flow_run.h"
#include "play/objects/chara_base.h"
#include "play/objects/conditions.h"
#include "play/objects/object_cmds.h"
#include "play/world/stage_world.h"

namespace {

enum FLOWOP : int { FLOWOP_START, FLOWOP_END, FLOWOP_PAUSE, FLOWOP_RESUME, FLOWOP_DELETE, FLOWOP_STOPFOREVER };

void Operate(cCharaBase& owner, cFlowRun& flow, int op) {
  switch (op) {
    case FLOWOP_START:
      // Stop does nothing to a flow that is not running; a running one is ended first, so that
      // Start begins again at the first command. The old run's animations go before Start, which
      // may already run commands of the new one.
      flow.Stop(owner.World(), &owner);
      owner.RemoveAnimesByFlow(flow.m_nSerial);
      flow.Start(owner.World());
      // Set after Start, because Start clears it when it runs a before-stage-start flow.
      flow.m_bBreak = 1;
      break;
    case FLOWOP_END:
      flow.Stop(owner.World(), &owner);
      owner.RemoveAnimesByFlow(flow.m_nSerial);
      flow.m_bBreak = 1;
      break;
    case FLOWOP_PAUSE:
      flow.Pause();
      owner.StopAnimesByFlow(flow.m_nSerial);
      flow.m_bBreak = 1;
      break;
    case FLOWOP_RESUME:
      flow.Resume();
      owner.ResumeAnimesByFlow(flow.m_nSerial);
      break;
    case FLOWOP_DELETE:
      // The object's own flows may be running this very command: they go when its frame ends.
      flow.m_bDelete = 1;
      owner.m_bFlowDelete = 1;
      flow.m_bBreak = 1;
      break;
    case FLOWOP_STOPFOREVER:
      flow.StopForever(&owner);
      owner.RemoveAnimesByFlow(flow.m_nSerial);
      flow.m_bBreak = 1;
      break;
    default: break;
  }
}

// A run without a flow matches no number.
bool HasFlowNo(const cFlowRun& run, int number) { return run.m_lpFlow && run.m_lpFlow->m_cFlowNum == number; }

}  // namespace

void ExecFlowOp(cCharaBase* obj, cFlowCmdRun* run) {
  if (!obj || !run || !run->m_lpCmd) return;
  const cFlowCmd& cmd = *run->m_lpCmd;
  cStageWorld& w = obj->World();
  // Taken now, because starting a flow below can point m_lpFlowVal at that flow's values.
  std::int32_t* result = CmdParam(cmd, 4) ? w.m_lpFlowVal : nullptr;
  if (cmd.m_spCondList && cmd.m_spCondList->m_bUse &&
      !CheckCondList(w, cmd.m_spCondList->m_vCond, cmd.m_spCondList->m_cMode, obj, w.m_lpFlowVal)) {
    StoreCmdResult(w, result, 0);
    return;
  }
  cCharaBase* subject = obj;
  const int slot = CmdParam(cmd, 3);
  // Slots 1 to 4 mean targets 0 to 3; any other number keeps the object itself. A missing target
  // ends the command with 0, even for the choices below that use only obj.
  if (slot >= 1 && slot <= 4) {
    subject = static_cast<std::size_t>(slot - 1) < obj->m_vTarget.size() ? obj->m_vTarget[slot - 1] : nullptr;
    if (!subject) {
      StoreCmdResult(w, result, 0);
      return;
    }
  }
  const int op = CmdParam(cmd, 0);
  const int which = CmdParam(cmd, 1);
  // Saved before the loop, since Start may change m_lpCurFlow and the comparison would then spare
  // the wrong flow.
  cFlowRun* current = w.m_lpCurFlow;
  if (which == 0) {
    if (current) Operate(*obj, *current, op);
  } else if (which == 1) {
    for (cFlowRun& flow : obj->m_vFlowRun)
      if (&flow != current) Operate(*obj, flow, op);
  } else if (which == 2) {
    const int number = CmdParam(cmd, 2);
    // If the target slot holds obj itself, the pointers are equal and the delete is deferred as
    // for its own flows.
    if (op == FLOWOP_DELETE && subject != obj) {
      // Another object's flows are not running now: they go at once, neighbours included.
      for (std::size_t i = 0; i < subject->m_vFlowRun.size();) {
        if (HasFlowNo(subject->m_vFlowRun[i], number)) subject->RemoveFlow(static_cast<int>(i));
        else ++i;
      }
    } else {
      for (cFlowRun& flow : subject->m_vFlowRun)
        if (HasFlowNo(flow, number)) Operate(*subject, flow, op);
    }
  }
  // Stores 1 even when no flow had the number.
  StoreCmdResult(w, result, 1);
}
