// Stand-ins for what the objects reach of the combat, and statuses and items issues' work. Each
// keeps its caller's contract with what exists now; the comment says what the real one does and
// what this one does instead.
#pragma once

class cCharaBase;
class cPlayer;

// The deferred item commands of the player (flow changes queued by items): each goes to the item
// command set's flow-change executor, then the queue is emptied. Here: the queue is emptied.
void RunQueuedItemCmdsStandIn(cPlayer& player);
