// A stand-in for what an item's pick-up calls before the messages have it: the pick-up message.
// It keeps its caller's contract; the comment says what the real one does and what this one does
// instead.
#pragma once

class cPlayer;

// The pick-up message of a taken item (its picture kind, number and sub-number). Here: nothing.
void ShowPickupMessageStandIn(cPlayer& player, int kind, int number, int sub);
