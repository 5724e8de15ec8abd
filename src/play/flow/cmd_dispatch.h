// Dispatch of the character command set: one executor per kind, run on every tick of a command,
// and one start routine per kind that has one, run once when the command's flow is added to an
// object. The executors live beside what they act on; these tables name them.
#pragma once

#include <cstdint>

#include "gamedata/cmd_kind_tables.h"

class cCharaBase;
class cFlowCmd;
class cFlowCmdRun;
class cStageWorld;

using CMDEXEC = void (*)(cCharaBase* obj, cFlowCmdRun* run);
using CMDSTART = void (*)(cFlowCmdRun* run, cCharaBase* obj);

// The built-in routines, indexed by kind; kCmdStart is null for the kinds without a start routine.
// They name executors of every folder of stage play and are defined above them all
// (play/stage/cmd_tables.cpp).
extern const CMDEXEC kCmdExec[kCmdKindCount];
extern const CMDSTART kCmdStart[kCmdKindCount];
// What the dispatch runs per kind: the built-in routines until a test swaps in its own;
// RestoreCmdDispatch puts the built-in ones back.
extern CMDEXEC fnCmdExec[kCmdKindCount];
extern CMDSTART fnCmdStart[kCmdKindCount];
void RestoreCmdDispatch();

// The command only takes its time.
void DoNothing(cCharaBase* obj, cFlowCmdRun* run);

// The executor of the instance's kind on obj. A kind outside the table (a damaged file) does
// nothing; StartCmd has reported it when the flow was added.
void ExecCmd(cCharaBase* obj, cFlowCmdRun* run);
// The start routine of the instance's kind, when it has one; a kind outside the table is reported
// once here and does nothing.
void StartCmd(cFlowCmdRun* run, cCharaBase* obj);

// Parameter k of a command, through the checked access: a missing parameter is a fatal error and
// reads the first parameter (0 when there is none).
std::int32_t CmdParam(const cFlowCmd& cmd, int k);

// A command's stored result: fA = 1 (done) or 2 (not done), and fB = 0 under the switch that asks
// for it. Nothing without a place to store.
void StoreCmdResult(const cStageWorld& w, std::int32_t* flowVal, int done);

// For the kinds that act once per tenth of a second: whether the command acts in this tick (its
// call count is 0); the count then grows and returns to 0 at 6 x N (N the world's sub-steps).
bool ActsThisTenth(const cStageWorld& w, cFlowCmdRun* run);
