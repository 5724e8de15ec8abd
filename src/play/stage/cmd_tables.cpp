// The routines of the character command set, by kind: moves, shots and object commands beside the
// objects, stage commands beside the stage. The dispatch (play/flow/cmd_dispatch.h) reads them from
// the world.
#include "play/stage/cmd_tables.h"

#include "play/flow/cmd_dispatch.h"
#include "play/objects/arrange.h"
#include "play/objects/code_cmds.h"
#include "play/objects/move_cmds.h"
#include "play/objects/object_cmds.h"
#include "play/objects/shot_cmds.h"
#include "play/stage/item_cmds.h"
#include "play/stage/stage_cmds.h"
#include "play/stage/stage_fx_cmds.h"

namespace {

// The position in the table is the command kind, so each row must stay at its number; a row put in
// the middle would shift every kind after it. Kinds with nothing to run name DoNothing instead of
// leaving a gap.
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

// Indexed by kind like the executors. The rows stop at kind 10 and the language leaves the
// remaining entries null, the same as the rows written as nullptr. Giving a later kind a start
// routine, say 12, means writing out the null row for 11 first.
const CMDSTART kCmdStart[kCmdKindCount] = {
    nullptr,
    nullptr,
    StartMoveCmd,        // 2
    StartMoveCmd,        // 3
    StartCircleMoveCmd,  // 4
    StartMoveCmd,        // 5
    StartHomingMoveCmd,  // 6
    StartMoveCmd,        // 7
    nullptr,
    nullptr,
    StartJumpCmd,  // 10
};

}  // namespace

const CMDTABLES& PlayCmdTables() {
  // Built on the first call and the same object ever after, so a caller may keep the reference.
  // The arrays it is made from also last for the whole program.
  static const CMDTABLES tables{kCmdExec, kCmdStart, ApplyFlowArranges};
  return tables;
}
