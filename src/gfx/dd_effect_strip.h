// Effects that cut a picture into strips, quarters or bands and blit each piece to a displaced place
// with the ordinary blits, so that they look the same on both back ends and at every depth. Each
// call draws one frame from the values its caller passes; durations and interpolation are the
// caller's.
#pragma once

#include "gfx/dd_types.h"

// Only what lies inside the circle of nRadius, drawn in horizontal bands of nThickness rows.
void DDEffectCircle(DDSURFACEDATA* lpDstSD, int nCenterX, int nCenterY, int nHalfWidth, int nHalfHeight, int nRadius,
                    int nThickness, DDSURFACEDATA* lpSrcSD, int nSrcCenterX, int nSrcCenterY, int nFlags);
