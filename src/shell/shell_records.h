// The game's records as the shell takes them: the ones their owner installed (KestrixMain's for a run
// of the player, a test's world when a test runs WinMain). Every part of WinMain and of the window
// thread reaches them here, and the scenes and the scene manager are handed them from here.
#pragma once

#include "gamedata/game_records.h"

cGameRecords& ShellRecords();
