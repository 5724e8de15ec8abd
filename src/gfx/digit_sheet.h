// Digit sheets ("0123456789" in a font's cells, which numbers are drawn from) and text from a bitmap
// character sheet of 16 columns (the frames-per-second overlay).
#pragma once

#include "gfx/dd_text.h"

int DDCreateDigitSheets(DDSURFACEDATA* sheets, DDSURFACEDEF* defs, int count, cFont* fonts, DDFONTDEF* fontDefs);
void DDDrawDigitSheet(DDSURFACEDATA* sheet, cFont* font);
void DDDrawSheetText(DDSURFACEDATA* sd, int x, int y, int cellWidth, int cellHeight, DDSURFACEDATA* sheet,
                     const char* text);
void DDDrawSheetTextF(DDSURFACEDATA* sd, int x, int y, int cellWidth, int cellHeight, DDSURFACEDATA* sheet,
                      const char* format, ...) __attribute__((format(printf, 7, 8)));
