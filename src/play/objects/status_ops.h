// Status conditions (condition kind 4) and the status operation (command kind 22): a status of an
// object, a system status, a variable or a flow variable compared with, or changed by, a constant,
// a random number, another status, a variable or a flow variable.
#pragma once

#include <cstdint>

class cCharaBase;
class cCond;
class cFlowCmd;
class cStageWorld;

// flowVal: the flow variables in use (fA, fB), null when there are none.
int CheckStatusCond(cStageWorld& w, const cCond& cond, cCharaBase* obj, std::int32_t* flowVal);
void DoStatusOp(cStageWorld& w, cCharaBase* obj, const cFlowCmd& cmd, std::int32_t* flowVal);
// The failed operation's result, when the command stores results: fA 2, fB 0.
void StatusOpFail(const cFlowCmd& cmd, std::int32_t* flowVal);
// t compared with v by op at the status's width; with percent v is first that percent of max,
// limited to lo..hi.
bool CompareStatusValue(std::int32_t t, std::int32_t v, int op, int percent, std::int32_t max, int width,
                        std::int32_t lo, std::int32_t hi);
