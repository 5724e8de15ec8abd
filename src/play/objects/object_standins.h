// Stand-ins for what the objects reach of work still to be built. Each keeps its caller's contract
// with what exists now; the comment says what the real one does and what this one does instead.
#pragma once

class cFlowCmd;
class cPlayer;

// The item set's stage clear (kind 2: the stage ends and the list stops with result 1). Here: it
// does nothing and the list goes on (0), as the character set's command of this kind does for now.
int ItemStageClearStandIn(cPlayer* player, cFlowCmd* cmd);
