// Blits, fills, shapes and numbers of either back end.
#pragma once

#include "gfx/dd_types.h"

int DDBlt(DDSURFACEDATA* dst, int x, int y, int width, int height, DDSURFACEDATA* src, int sx, int sy, int flags);
int DDBltStretch(DDSURFACEDATA* dst, int x, int y, int width, int height, DDSURFACEDATA* src, int sx, int sy, int sw,
                 int sh, int flags);
int DDBltBlend(DDSURFACEDATA* dst, int x, int y, int width, int height, DDSURFACEDATA* src, int sx, int sy, int flags,
               const DDBLENDPARAM& blend);
int DDBltStretchBlend(DDSURFACEDATA* dst, int x, int y, int width, int height, DDSURFACEDATA* src, int sx, int sy,
                      int sw, int sh, int flags, const DDBLENDPARAM& blend);
int DDClipBlt(DDSURFACEDATA* dst, int& x, int& y, int& width, int& height, DDSURFACEDATA* src, int& sx, int& sy,
              int& sw, int& sh);
void DDApplyMirror(DDSURFACEDATA* src, int& sx, int& sy, int& sw, int& sh);

void DDSetDiffuse(DWORD color);
void DDResetDiffuse();
void DDSetColorOp(int op);
void DDResetColorOp();
void DDSetAlphaOp(int op);
void DDResetAlphaOp();

DWORD PalNumToRGB(DWORD palNum);
int DDFillRect(DDSURFACEDATA* sd, int x, int y, int width, int height, DWORD palNum);
int DDClearSurface(DDSURFACEDATA* sd, DWORD palNum);
int DDFillRectColor(DDSURFACEDATA* sd, int x, int y, int width, int height, DWORD color);
int DDClearSurfaceColor(DDSURFACEDATA* sd, DWORD color);
void DDBeginFillBatch();
void DDEndFillBatch();

int DDPutPixel(DDSURFACEDATA* sd, int x, int y, DWORD palNum);
void DDCircle(DDSURFACEDATA* sd, int cx, int cy, int radius, DWORD palNum);
void DDDrawFrame(DDSURFACEDATA* sd, int x, int y, int width, int height, int thickness, DWORD palNum);
void DDDrawFrameOutside(DDSURFACEDATA* sd, int x, int y, int width, int height, int thickness, DWORD palNum);
void DDDrawFrameBox(DDSURFACEDATA* sd, int x, int y, int width, int height, DDSURFACEDATA* back, int thickness,
                    DWORD palNum);
void DDDrawNumber(DDSURFACEDATA* sd, int x, int y, int cellWidth, int cellHeight, DDSURFACEDATA* sheet, int sheetX,
                  int sheetY, int flags, int number, int digits, int centre);

// One Direct3D quad blit as drawn at once (single blits and the runs of a sprite batch): the keyed
// clear of an opaque blit, then the textured quad with the given stage state.
void DDDrawQuadBlit(DDSURFACEDATA* dst, int x, int y, int width, int height, DDSURFACEDATA* src, int sx, int sy, int sw,
                    int sh, int flags, DWORD diffuse, int colorOp, int alphaOp);
// The value a device clear gives the target where a keyed texture is transparent.
DWORD DDTransparentClearValue(DDSURFACEDATA* dst);
