// Creates the scene of each slot: the title, world map, world-map menu, stage select, stage list,
// replay list and option scenes of the front end, and the play scene; the front end's scenes with the
// shell's records.
#pragma once

#include "frontend/frontend_state.h"
#include "scene/scene.h"

// A new scene of the slot's class; nullptr for a slot outside the table.
cScene* CreateScene(int slot);

// The front end's state the factory hands every front-end scene it makes: one for the run, so that
// its values live across the scenes (the shell's reset gives it the start's values).
cFrontendState& FrontendState();

// The tick's present of the graphics layer's back buffer. 0 when the Direct3D-style present failed.
int PresentSceneFrame();

// The loading picture's present: as PresentSceneFrame, without the frame limiter's or the schedule's
// wait, so that the first frame after loading is not held back by it.
int PresentLoadingFrame();
