#include "play/flow/cmd_dispatch.h"

#include "app/checked.h"
#include "app/report.h"
#include "gamedata/flow_cmd.h"
#include "play/flow/code_cmds.h"
#include "play/flow/flow_run.h"
#include "play/objects/chara_base.h"
#include "play/objects/item_cmds.h"
#include "play/objects/move_cmds.h"
#include "play/objects/object_cmds.h"
#include "play/objects/shot_cmds.h"
#include "play/stage/stage_cmds.h"
#include "play/stage/stage_fx_cmds.h"
#include "play/world/play_services.h"
#include "play/world/play_state.h"
#include "play/world/rules.h"
#include "play/world/stage_world.h"

const CMDEXEC kCmdExec[kCmdKindCount] = {
    DoNothing,           // 0
    DoNothing,           // 1 wait
    ExecStraightMove,    // 2
    ExecGroundTurnMove,  // 3
    ExecCircleMove,      // 4
    ExecChargeMove,      // 5
    ExecHomingMove,      // 6
    ExecAvoidMove,       // 7
    ExecStopMove,        // 8
    ExecTurn,            // 9
    ExecJump,            // 10
    ExecShot,            // 11
    ExecSword,           // 12
    ExecSummonBlock,     // 13
    ExecSummonChara,     // 14
    ExecSummonItem,      // 15
    ExecFlowOp,          // 16
    ExecStageClear,      // 17
    ExecGameWait,        // 18
    ExecMessage,         // 19
    ExecWarp,            // 20
    ExecSetTarget,       // 21
    ExecStatusOp,        // 22
    ExecStatusOp2,       // 23
    ExecVanish,          // 24
    ExecGetItem,         // 25
    ExecChangeGraphic,   // 26
    ExecChangeAnimeSet,  // 27
    ExecAnime,           // 28
    ExecEffect,          // 29
    ExecCharaEffect,     // 30
    ExecScrEffect,       // 31
    ExecPicture,         // 32
    ExecScreenColor,     // 33
    ExecBackground,      // 34
    ExecSound,           // 35
    ExecBgm,             // 36
    ExecCode,            // 37
    ExecArrange,         // 38
    DoNothing,           // 39 loop: unrolled when the flow was added
};

const CMDSTART kCmdStart[kCmdKindCount] = {
    nullptr, nullptr,
    StartMoveCmd,        // 2
    StartMoveCmd,        // 3
    StartCircleMoveCmd,  // 4
    StartMoveCmd,        // 5
    StartHomingMoveCmd,  // 6
    StartMoveCmd,        // 7
    nullptr, nullptr,
    StartJumpCmd,        // 10
};

namespace {
bool KindInTable(int kind) { return kind >= 0 && kind < kCmdKindCount; }
}  // namespace

void DoNothing(cCharaBase*, cFlowCmdRun*) {}

void StoreCmdResult(std::int32_t* flowVal, int done) {
  if (!flowVal) return;
  flowVal[0] = done ? 1 : 2;
  if (ResultClearsFB()) flowVal[1] = 0;
}

void ExecCmd(cCharaBase* obj, cFlowCmdRun* run) {
  if (!obj || !run || !run->m_lpCmd) return;
  const int kind = run->m_lpCmd->m_cKind;
  if (!KindInTable(kind)) {
    DoNothing(obj, run);
    return;
  }
  fnCmdExec[kind](obj, run);
}

void StartCmd(cFlowCmdRun* run, cCharaBase* obj) {
  if (!run || !run->m_lpCmd) return;
  const int kind = run->m_lpCmd->m_cKind;
  if (!KindInTable(kind)) {
    Reportf("flow command of unknown kind %d: it only takes its time", kind);
    return;
  }
  if (fnCmdStart[kind]) fnCmdStart[kind](run, obj);
}

std::int32_t CmdParam(const cFlowCmd& cmd, int k) {
  if (k >= 0 && static_cast<std::size_t>(k) < cmd.m_vParam.size()) return cmd.m_vParam[static_cast<std::size_t>(k)];
  ReportBadIndex('V', k, static_cast<int>(cmd.m_vParam.size()), static_cast<int>(sizeof(std::int32_t)));
  return cmd.m_vParam.empty() ? 0 : cmd.m_vParam.front();
}

bool ActsThisTenth(cFlowCmdRun* run) {
  const bool acts = run->m_nCallCount == 0;
  if (++run->m_nCallCount >= 6 * StageWorld().m_nSubSteps) run->m_nCallCount = 0;
  return acts;
}

void PlayCmdSound(const cCharaBase* obj, const cFlowCmd& cmd, bool onScreenOnly) {
  if (cmd.m_nSound == 0) return;
  if (onScreenOnly && cmd.m_bSoundWhenActive && !(obj && obj->m_bOnScreen)) return;
  PlayServices().PlayDataSound(cmd.m_nSound);
}
