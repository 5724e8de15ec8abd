// Dispatch of the character command set: one executor per kind, run on every tick of a command,
// and one start routine per kind that has one, run once when the command's flow is added to an
// object, both from the tables the world was made with (play/world/world_seams.h). The executors
// live beside what they act on; play/stage/cmd_tables.h names them.
#pragma once

#include <cstdint>

#include "gamedata/cmd_kind_tables.h"
#include "play/world/world_seams.h"

class cCharaBase;
class cFlowCmd;
class cFlowCmdRun;
class cStageWorld;

// The command only takes its time.
void DoNothing(cCharaBase* obj, cFlowCmdRun* run);

// The executor of the instance's kind on obj, from the world's tables (or a test's executors in its
// seams). A kind outside the table (a damaged file) does nothing; StartCmd has reported it when the
// flow was added.
void ExecCmd(const cStageWorld& w, cCharaBase* obj, cFlowCmdRun* run);
// The start routine of the instance's kind, when it has one; a kind outside the table is reported
// once here and does nothing.
void StartCmd(const cStageWorld& w, cFlowCmdRun* run, cCharaBase* obj);

// Parameter k of a command, through the checked access: a missing parameter is a fatal error and
// reads the first parameter (0 when there is none).
std::int32_t CmdParam(const cFlowCmd& cmd, int k);

// A command's stored result: fA = 1 (done) or 2 (not done), and fB = 0 under the switch that asks
// for it. Nothing without a place to store.
void StoreCmdResult(const cStageWorld& w, std::int32_t* flowVal, int done);

// For the kinds that act once per tenth of a second: whether the command acts in this tick (its
// call count is 0); the count then grows and returns to 0 at 6 x N (N the world's sub-steps).
bool ActsThisTenth(const cStageWorld& w, cFlowCmdRun* run);
