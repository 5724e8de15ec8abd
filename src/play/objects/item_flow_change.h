// The player's flow changes of the item command set (kind 1): a taken item adds, changes or deletes
// flows of the player.
#pragma once

class cFlowCmd;
class cPlayer;

// Kind 1: add (mode 0), change (1) or delete (2) the player's flows of the command's flow number.
// While the player runs its own flows the change waits in its queue unless runNow is set.
int ItemCmdFlowChange(cPlayer* player, cFlowCmd* cmd);
void DoItemFlowChange(cPlayer& player, const cFlowCmd& cmd, int runNow);
// The queued flow changes, in order, after the player's flows of the sub-step; the queue empties.
void RunQueuedItemCmds(cPlayer& player);
