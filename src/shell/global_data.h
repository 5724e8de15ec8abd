// The program's long-lived objects: given their starting state in one fixed order at start, and
// released in the opposite order at exit, whatever order the linker put their definitions in.
#pragma once

#include "gfx/dd_text.h"

// The three system fonts, their digit sheets and the sheets' definitions.
extern cFont SystemFont[3];
extern DDSURFACEDATA FontDigitSheet[3];
extern DDSURFACEDEF FontDigitSheetDef[3];

void InitGlobalData();
void ReleaseGlobalData();

#include <vector>

#include "audio/bgm.h"
#include "audio/sound.h"

// The sound-effect table and the sources it was loaded from: 0-17 the system sounds, 18 on Sound.dat's.
extern std::vector<SOUNDDATA> vSeTable;
extern std::vector<SESOURCE> vSeSource;
// The music manager's track names (7 each).
extern OGGTRACK BgmOggTrack[7];
extern MIDTRACK BgmMidTrack[7];
