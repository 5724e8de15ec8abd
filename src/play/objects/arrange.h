// Arranges: an arrange command queues a change of one setting of the next command from a variable;
// the next command of the same flow (or of the player's item commands) applies every queued entry
// meant for its kind as it starts.
#pragma once

#include <cstdint>
#include <vector>

class cCharaBase;
class cFlowCmd;
class cFlowRun;
class cStageWorld;

// One entry: target kind, descriptor index, operator, source (0 common variable, 1 stage variable,
// 2 the object's character variable, 3 flow variable: 1 fA, 2 fB) and variable number. An entry
// for another kind, from a variable outside its table, or whose result names nothing that exists
// changes nothing. Stage and flow variables are the world's.
void ApplyArrange(const cStageWorld& w, cFlowCmd& cmd, const std::vector<std::int32_t>& entry, cCharaBase* obj);
// Every entry of the flow's queue, in order (nothing without a flow).
void ApplyFlowArranges(const cStageWorld& w, cFlowCmd& cmd, cCharaBase* obj, cFlowRun* flow);
// Every entry of the player's own queue (the item commands').
void ApplyObjArranges(const cStageWorld& w, cFlowCmd& cmd, cCharaBase* obj);
// The arrange command (kind 38): its parameters queued on the current flow, or for the item set on
// the player.
void DoArrange(cCharaBase* obj, const cFlowCmd& cmd);
