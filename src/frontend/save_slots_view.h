// The save-slot list as the front end's load and save menus draw it.
#pragma once

#include "app/checked.h"
#include "gamedata/save_data.h"
#include "gfx/dd_text.h"

// The slot list in a box 320 pixels wide, 16 pixels a row, from slot `first`: the 1-based slot
// number at x + 16, the save date of a saved slot at x + 64, a line under each row.
void DrawSaveSlots(cFont& font, DDSURFACEDATA* target, int x, int y, const CheckedVector<cSlotInfo>& slots, int first,
                   int rows);
void DrawSlotDate(cFont& font, DDSURFACEDATA* target, int x, int y, const cSlotInfo& slot);
