// The 72 system surfaces and their definitions.
#pragma once

#include "gfx/dd_types.h"

inline constexpr int kSurfaceTableCount = 72;
extern DDSURFACEDATA SurfaceTable[kSurfaceTableCount];
extern DDSURFACEDEF SurfaceDefTable[kSurfaceTableCount];

// Points each alias entry at the entry whose picture it shares (done at static initialisation too).
void LinkMirrorSurfaces();
