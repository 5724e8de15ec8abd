// The front end's long-lived state: the work surfaces its scenes draw their menus and screens into,
// and where the title menu stands.
// ResetFrontendState gives it the state the program starts with.
#pragma once

#include <vector>

#include "gfx/dd_types.h"

// The front end's work surfaces (a scene's pre-drawn menu or screen) and their definitions; the scene
// that builds them releases them, so the reset only forgets them.
extern std::vector<DDSURFACEDATA> vecMenuSD;
extern std::vector<DDSURFACEDEF> vecMenuSDDef;

// The title menu's top-left corner. A picture menu is centred on its picture once that is loaded,
// and stays there for the rest of the run.
extern int nTitleMenuX, nTitleMenuY;

// The world map and stage select show the ranking panel (the progress's show-ranking switch; not
// stored, so every run starts without it).
extern int bShowRanking;

// The view of the world-map image last rendered (none at start), and whether the map's numbers
// were checked against the lists they index.
extern bool bMapViewRendered;
extern int nMapViewX, nMapViewY;
extern bool bMapDataChecked;
// The world-map marker's animation counter, shared by every draw of the marker.
extern int nMarkerFrame;

// Both lists empty and the title menu at (192, 240), as at program start.
void ResetFrontendState();
