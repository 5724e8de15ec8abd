// The 72 system surfaces and their definitions.
#pragma once

#include "gfx/dd_types.h"

inline constexpr int kSurfaceTableCount = 72;

// Points each alias entry of SurfaceTable (gfx_state.h) at the entry whose picture it shares (done
// at static initialisation too).
void LinkMirrorSurfaces();
// Every entry empty, every definition as the table fixes it, the aliases linked.
void ResetSurfaceTables();
