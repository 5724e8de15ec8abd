// Stand-ins for what an item's pick-up calls before the items have them: the pick-up message and
// the item's commands. Each keeps its caller's contract; the comment says what the real one does
// and what this one does instead.
#pragma once

class cPlayer;

// The pick-up message of a taken item (its picture kind, number and sub-number). Here: nothing.
void ShowPickupMessageStandIn(cPlayer& player, int kind, int number, int sub);
// The commands of a taken item; their result. Here: 0.
int RunItemCommandsStandIn(cPlayer& player);
