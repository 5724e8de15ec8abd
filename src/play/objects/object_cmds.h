// The commands that act on objects: flow operations (kind 16), warps (20), targets (21), statuses
// (22, 23), vanishing (24), graphics and animations (26 to 28), character effects (30) and the sound
// an object makes (35).
#pragma once

class cCharaBase;
class cFlowCmd;
class cFlowCmdRun;

void ExecFlowOp(cCharaBase* obj, cFlowCmdRun* run);
void ExecWarp(cCharaBase* obj, cFlowCmdRun* run);
void ExecSetTarget(cCharaBase* obj, cFlowCmdRun* run);
void ExecStatusOp(cCharaBase* obj, cFlowCmdRun* run);
void ExecStatusOp2(cCharaBase* obj, cFlowCmdRun* run);
void ExecVanish(cCharaBase* obj, cFlowCmdRun* run);
void ExecChangeGraphic(cCharaBase* obj, cFlowCmdRun* run);
void ExecChangeAnimeSet(cCharaBase* obj, cFlowCmdRun* run);
void ExecAnime(cCharaBase* obj, cFlowCmdRun* run);
void ExecCharaEffect(cCharaBase* obj, cFlowCmdRun* run);
void ExecSound(cCharaBase* obj, cFlowCmdRun* run);

// The bodies, which the item commands run too: the graphic (kind 26), the base animation set (27)
// and an animation overlay started or, with parameter 1, erased (28).
void DoChangeGraphic(cCharaBase* obj, const cFlowCmd& cmd);
void DoChangeAnimeSet(cCharaBase* obj, const cFlowCmd& cmd);
void DoAnime(cCharaBase* obj, const cFlowCmd& cmd);
// The sound of parameter 0, unless the command sounds only while its object is on screen.
void DoSound(cCharaBase* obj, const cFlowCmd& cmd);
// The yes/no states of an object or the stage's auto-scroll (kind 23), with the result convention.
void DoStatusOp2(cCharaBase* obj, const cFlowCmd& cmd);
// Characters or shots of a side, or the object's descendants and fired shots, vanish (kind 24).
void DoVanish(cCharaBase* obj, const cFlowCmd& cmd);
// The living characters: over the side lists, those whose appearance conditions hold, that have not
// vanished and whose HP is above 0.
int CountLivingCharas();
// The object's character effect starts (kind 30).
void DoCharaEffect(cCharaBase* obj, const cFlowCmd& cmd);
// Moves the object by the command's move settings (kind 20); 1 when it now stands at the new
// place, 0 when the place was refused (outside the stage, blocked, or an empty target slot) and
// the object is back where it was. statusPosition marks a warp made for a position status.
int DoWarp(cCharaBase* obj, const cFlowCmd& cmd, int statusPosition);
// Puts the player, the object, a character found by the command's search, a relative or another
// slot's object into a target slot (kind 21); the result goes to the running flow's pair.
void DoSetTarget(cCharaBase* obj, const cFlowCmd& cmd);
// The command's sound (none for 0). With onScreenOnly, a command marked to sound only while its
// object is on screen stays silent off screen.
void PlayCmdSound(const cCharaBase* obj, const cFlowCmd& cmd, bool onScreenOnly);
