// Stand-ins for the combat issue's operations that the play frame and the block items call: the
// contact, shot and item passes, the pending-death check, the death consequences, the block
// characters' pass and carrying, the shots' steps and the pick-up of an item. Each keeps its
// caller's contract; the comment says what the real one does and what this one does instead.
#pragma once

#include <list>

class cCharaBase;
class cItem;
class cPlayer;
class cShot;

// Shots against characters, body contact, shots against shots: 0 go on, 1 the stage ends, 2 the
// player dies. Here: 0.
int CharaPassStandIn();
// The player's pick-up box against the items. Here: 0.
int ItemPassStandIn(cPlayer& player);
// The death check after a flow lowered some object's HP: 1 when the sub-step must stop. Here: 0.
int CheckDeathsStandIn();
// The death consequences of an object (a player-operated one makes the player die; the others die
// with their score and item): 0, 1 the stage ended, 2 the player died. Here: the object is marked
// dead and unlinked; 0.
int KillObjectStandIn(cCharaBase& obj);
// The object against every block character: 2 when it must die. Here: 0.
int BlockCharaPassStandIn(cCharaBase& obj);
// A rider moved with the block character it rides. Here: nothing (0).
int CarryRiderStandIn(cCharaBase& obj);
// The item taken by the player: its message, sound and commands; the commands' result. Here: 0.
int PickUpItemStandIn(cItem& item, cPlayer& player);
