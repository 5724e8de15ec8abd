// The item command set: the commands an item runs, all at once, on the player who takes it. Kind 1
// changes the player's flows; kinds 2 to 24 are the character kinds 17 to 39 without their timing.
#pragma once

#include "gamedata/cmd_kind_tables.h"

class cCharaBase;
class cFlowCmd;
class cFlowCmdRun;
class cItem;
class cPlayer;

// An executor of the item set: its result stops the list when non-zero.
using ITEMCMDEXEC = int (*)(cPlayer* player, cFlowCmd* cmd);
extern const ITEMCMDEXEC fnItemCmdExec[kItemCmdKindCount];

// Item runs nested deeper than this (an item whose commands give an item that gives it again) do
// nothing.
inline constexpr int kMaxItemRunDepth = 16;

// The item's commands on the player: 0, 2 when the player's HP is 0 or less, else the first
// non-zero result. The flow variables in use are the item's own while they run.
int RunItemCommands(cPlayer& player, cItem& item);

// The picture of a taken item, shown briefly above the player without holding the stage.
void ShowPickupMessage(cPlayer& player, int kind, int number, int sub);

// Kind 25 of the character set (10 of the item set): an item of a palette given to the player.
void DoGetItem(cCharaBase* obj, const cFlowCmd& cmd);
void ExecGetItem(cCharaBase* obj, cFlowCmdRun* run);
