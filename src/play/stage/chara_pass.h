// The hits between objects of different sides once every sub-step (shots and swords against
// characters, body contact, shots against shots), the player's pick-up of items, and the kills
// that turn a death into a stage end or the player's death.
//
// Death flows and item commands run inside these passes and may remove characters (even the one a
// pass stands on) or fire new shots: the passes walk the characters under the list's removal rule
// (removed ones are skipped and leave the list when the outermost walk ends), take the next shot
// from their own erasures, and reach objects appended while they walk.
#pragma once

class cCharaBase;
class cItem;
class cPlayer;
class cStageWorld;

// Shots against characters, body contact, spent shots, shots against shots: 0 go on, 1 the stage
// ends, 2 the player dies. Over the objects of the world w.
int RunCharaPass(cStageWorld& w);
// The player's pick-up box against the items: 0, 1, 2 or an item command's result.
int RunItemPass(cPlayer& player);
// The item taken by the player: its message, sound and commands. 0 when nothing was taken, else
// the commands' result.
int PickUpItem(cItem& item, cPlayer& player);
// 2 for a player-operated object; else (unless it is dead already) its death's result.
int TryKill(cCharaBase& obj);
