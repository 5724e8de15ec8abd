// Palette operations, whole-screen fades, the Direct3D colour tint and the 8-bit blend table.
#pragma once

#include "gfx/dd_types.h"

// Fade phases (gfx_state.h) back to 90 for fade-outs and 0 for fade-ins.
void DDResetFadePhases();

bool DDFadeOut(PALETTEENTRY* target, int first, int last, int red, int green, int blue, double step,
               const PALETTEENTRY* source, bool finishNow);
bool DDFadeIn(PALETTEENTRY* target, int first, int last, int red, int green, int blue, double step,
              const PALETTEENTRY* source, bool finishNow);
void DDBlendPalette(PALETTEENTRY* target, int first, int last, int factor, int red, int green, int blue,
                    const PALETTEENTRY* source);
void DDRotatePalette(PALETTEENTRY* target, int first, int last, int count, int direction, const PALETTEENTRY* source);
int DDFade_UnPal(DDSURFACEDATA* dst, int factor, int red, int green, int blue, DDSURFACEDATA* src);
int DDSetPalette_UnPal(PALETTEENTRY* palette, DDSURFACEDATA* sd);
int DDChangeColor(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nAlpha, BYTE bRed, BYTE bGreen,
                  BYTE bBlue);
int DDChangeColorEx(DDSURFACEDATA* dst, int x, int y, int width, int height, DDSURFACEDATA* src, int alpha, BYTE red,
                    BYTE green, BYTE blue);
// The 65,536-byte blend table from the file (true at once on Direct3D); false only when the file
// cannot be opened. A shorter file fills what it holds and the rest blends nothing (a report line
// names the file); a longer one gives its first 65,536 bytes.
bool DDLoadBlendTable(BYTE* table, const char* file);
