// The source position a background layer's tiling starts from.
#pragma once

class cBgLayer;

// From the view's position, the layer's parallax and its own movement, taken modulo the picture's
// size and made non-negative; an offset no int holds, or a side of no size, counts as 0.
void BackgroundSourceOffset(const cBgLayer& layer, double scrollX, double scrollY, int width, int height, int& x,
                            int& y);

class cStageWorld;

// The blocks of the stage proper (the border left out) that have a picture and appear now.
int CountStageBlocks(cStageWorld& world);
