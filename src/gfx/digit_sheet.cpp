/*
 * Builds digit strips by drawing a font's ten digits into a surface of their own, and draws text
 * by copying cells out of a character sheet. The formatted entry point expands its arguments and
 * passes the result to the plain one, which works out all the cells first and then blits them
 * inside one batch.
 */
#include "gfx/digit_sheet.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "gfx/dd_batch.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_surface.h"
#include "gfx/font_layout.h"
#include "gfx/gfx_state.h"

int DDCreateDigitSheets(DDSURFACEDATA* sheets, DDSURFACEDEF* defs, int count, cFont* fonts, DDFONTDEF* fontDefs) {
  for (int i = 0; i < count; ++i) {
    const DDFONTDEF& f = fontDefs[i];
    const DDSURFACEDEF& d = defs[i];
    // Ten cells in one row: a cell width of 16 gives a sheet 160 wide. The first failure returns 0
    // and leaves the sheets made before it in place.
    if (!DDCreateSurface(&sheets[i], 10 * f.nSpaceX, f.nSpaceY, 1, d.nMemType, d.nDTMemType, d.bAlias, 0)) return 0;
    DDDrawDigitSheet(&sheets[i], &fonts[i]);
  }
  return 1;
}

void DDDrawDigitSheet(DDSURFACEDATA* sheet, cFont* font) {
  if (!sheet || !font) return;
  DDClearSurface(sheet, 0);
  font->Draw(sheet, 0, 0, "0123456789");
}

void DDDrawSheetText(DDSURFACEDATA* sd, int x, int y, int cellWidth, int cellHeight, DDSURFACEDATA* sheet,
                     const char* text) {
  if (!sd || !sheet || !text) return;
  std::vector<SHEETCELL> cells;
  // The wrap width counts from the text's origin, so x plays no part in it.
  LayoutSheetText(text, cellWidth, cellHeight, nDDWidth, cells);
  DDBeginBatch(0);
  for (const SHEETCELL& c : cells)
    DDBlt(sd, x + c.nX, y + c.nY, cellWidth, cellHeight, sheet, cellWidth * c.nCol, cellHeight * c.nRow, 1);
  DDEndBatch();
}

void DDDrawSheetTextF(DDSURFACEDATA* sd, int x, int y, int cellWidth, int cellHeight, DDSURFACEDATA* sheet,
                      const char* format, ...) {
  char buf[256];
  va_list ap;
  va_start(ap, format);
  // Longer output is cut to 255 bytes and a terminating zero.
  std::vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  DDDrawSheetText(sd, x, y, cellWidth, cellHeight, sheet, buf);
}
