#include "play/objects/shot_cmds.h"

#include <climits>

#include "gamedata/flow_cmd.h"
#include "play/flow/cmd_dispatch.h"
#include "play/flow/flow_run.h"
#include "play/objects/chara_base.h"
#include "play/objects/shot_fire.h"
#include "play/world/stage_world.h"

namespace {
using MAKEFN = void (*)(cCharaBase*, cFlowCmdRun*, const cEdShot&);

// The sound plays whenever the command acts, unless it is marked to sound only on screen and the
// object is off screen.
void ActEveryTenth(cCharaBase* obj, cFlowCmdRun* run, MAKEFN make) {
  const cFlowCmd* cmd = run->m_lpCmd;
  if (!cmd || !cmd->m_spShot) return;
  if (ActsThisTenth(run)) {
    PlayCmdSound(obj, *cmd, true);
    make(obj, run, *cmd->m_spShot);
  }
}

void FireShotHere(cCharaBase* obj, cFlowCmdRun* run, const cEdShot& shot) {
  FireShot(StageWorld().m_lstShot, obj, run, shot);
}
}  // namespace

void ExecShot(cCharaBase* obj, cFlowCmdRun* run) { ActEveryTenth(obj, run, FireShotHere); }

void ExecSword(cCharaBase* obj, cFlowCmdRun* run) {
  const cFlowCmd* cmd = run->m_lpCmd;
  if (!cmd || !cmd->m_spShot) return;
  if (run->m_nCallCount == 0) {
    PlayCmdSound(obj, *cmd, true);
    AddSword(obj, run, *cmd->m_spShot);
  }
  if (run->m_nCallCount < INT_MAX) ++run->m_nCallCount;
}

void ExecSummonBlock(cCharaBase* obj, cFlowCmdRun* run) { ActEveryTenth(obj, run, SummonBlockByShot); }
void ExecSummonChara(cCharaBase* obj, cFlowCmdRun* run) { ActEveryTenth(obj, run, SummonCharaByShot); }
void ExecSummonItem(cCharaBase* obj, cFlowCmdRun* run) { ActEveryTenth(obj, run, SummonItemByShot); }

