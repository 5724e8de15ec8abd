// A picture repeated over a rectangle (the stage's background layers): however small the picture,
// the rectangle costs about what one blit of its size does.
#pragma once

#include "gfx/dd_types.h"

// Covers the rectangle (x, y, width, height) of dst with src repeated, src's point (sx, sy) at the
// rectangle's corner (0 <= sx < src width, 0 <= sy < src height): tiles from (sx, sy) to src's edges,
// then whole tiles, each a blit with `flags`. A picture that needs more than a few tiles is first laid
// out into `scratch` (made, resized and kept by the caller, who releases it) and drawn with one blit,
// with every pixel as the tiles would give it.
void DDBltTiled(DDSURFACEDATA* dst, int x, int y, int width, int height, DDSURFACEDATA* src, int sx, int sy, int flags,
                DDSURFACEDATA* scratch);

// The same drawn tile by tile, one blit each.
void DDBltTiles(DDSURFACEDATA* dst, int x, int y, int width, int height, DDSURFACEDATA* src, int sx, int sy, int flags);
