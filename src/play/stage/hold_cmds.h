// The commands that hold the stage while they show: the game wait (kind 18) and the message window
// (kind 19). Their bodies are shared with the item commands.
#pragma once

#include <cstdint>

class cCharaBase;
class cFlowCmd;
class cStageScene;

void DoGameWait(cStageScene& scene, const cFlowCmd& cmd);
// msgHold: the current flow's no-delay switch (no opening sound, no countdown). flowVal: where a
// chosen value is stored (fA, fB), null for none.
void DoMessage(cStageScene& scene, cCharaBase* obj, const cFlowCmd& cmd, int msgHold, std::int32_t* flowVal);
// Frames of a duration in tenths of a second, held in the int range.
int TenthsToFrames(std::int64_t tenths);
