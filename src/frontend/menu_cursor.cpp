/*
 * Passes the ranking cursor's move on to the save data.
 */
#include "frontend/menu_cursor.h"

#include "gamedata/save_data.h"

void MoveMenuCursor(cSaveData& save, int playMode, int steps) { save.MoveRankingKind(playMode, steps); }
