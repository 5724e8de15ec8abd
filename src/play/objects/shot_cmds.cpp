/*
 * Carries out the commands that fire shots, swing swords and summon blocks, characters and items.
 * Shots and items go through ActEveryTenth, blocks and characters through SummonCounting; both
 * wait for ActsThisTenth, play the sound and call the maker function they were given. Swords act
 * on the first call of a run alone. A command without shot settings does nothing.
 */
#include "play/objects/shot_cmds.h"

#include <climits>

#include "gamedata/flow_cmd.h"
#include "play/flow/cmd_dispatch.h"
#include "play/flow/flow_run.h"
#include "play/objects/chara_base.h"
#include "play/objects/combat_stage.h"
#include "play/objects/object_cmds.h"
#include "play/objects/shot_fire.h"
#include "play/world/rules.h"
#include "play/world/stage_world.h"

namespace {
using MAKEFN = void (*)(cCharaBase*, cFlowCmdRun*, const cEdShot&);

// The sound plays whenever the command acts, unless it is marked to sound only on screen and the
// object is off screen.
void ActEveryTenth(cCharaBase* obj, cFlowCmdRun* run, MAKEFN make) {
  const cFlowCmd* cmd = run->m_lpCmd;
  if (!cmd || !cmd->m_spShot) return;
  if (ActsThisTenth(obj->World(), run)) {
    PlayCmdSound(obj, *cmd, true);
    make(obj, run, *cmd->m_spShot);
  }
}

int CountBlocksNow(cStageWorld& w) {
  ICombatStage* stage = CombatStage();
  return stage ? stage->CountBlocks(w) : 0;
}

// A summon that counts: with parameter 0 set, fA gets the number of objects it added.
void SummonCounting(cCharaBase* obj, cFlowCmdRun* run, MAKEFN make, int (*count)(cStageWorld&)) {
  const cFlowCmd* cmd = run->m_lpCmd;
  if (!cmd || !cmd->m_spShot) return;
  cStageWorld& w = obj->World();
  if (!ActsThisTenth(w, run)) return;
  PlayCmdSound(obj, *cmd, true);
  const bool store = CmdParam(*cmd, 0) != 0;
  // Counted before the maker runs, as the result is a difference: 5 before and 8 after store 3.
  const int before = store ? count(w) : 0;
  make(obj, run, *cmd->m_spShot);
  std::int32_t* flowVal = w.m_lpFlowVal;
  // Without flow values the objects are still summoned and only the result is dropped.
  if (!store || !flowVal) return;
  flowVal[0] = count(w) - before;
  if (ResultClearsFB(w)) flowVal[1] = 0;
}

void FireShotHere(cCharaBase* obj, cFlowCmdRun* run, const cEdShot& shot) {
  // Supplies the world's shot list, so that FireShot fits the MAKEFN signature.
  FireShot(obj->World().m_lstShot, obj, run, shot);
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
  // Stops at INT_MAX, so the count can't overflow and a long run never looks like a first call
  // again.
  if (run->m_nCallCount < INT_MAX) ++run->m_nCallCount;
}

void ExecSummonBlock(cCharaBase* obj, cFlowCmdRun* run) { SummonCounting(obj, run, SummonBlockByShot, CountBlocksNow); }
void ExecSummonChara(cCharaBase* obj, cFlowCmdRun* run) {
  SummonCounting(obj, run, SummonCharaByShot, CountLivingCharas);
}
void ExecSummonItem(cCharaBase* obj, cFlowCmdRun* run) { ActEveryTenth(obj, run, SummonItemByShot); }
