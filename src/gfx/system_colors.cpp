/*
 * Animates the menu colours, loads the 8-bit palette sets and shows the loading picture. The
 * animation has two forms: with lpDTCon set, nine brightness channels swing up and down and are
 * written to SystemColors, otherwise an 8-bit display has part of its palette rotated. Both keep
 * their progress in the counters below, one step per call. The palette form turns palWork only,
 * and loading a set rebuilds palMain and copies it there.
 */
#include "gfx/system_colors.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/report.h"
#include "app/saturate.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_palette.h"
#include "gfx/dd_present.h"
#include "gfx/dd_surface.h"
#include "gfx/gfx_state.h"
#include "gfx/gfx_texts.h"
#include "gfx/surface_table.h"

namespace {
int nChannel[9] = {};
// 0 while the channel rises, 1 while it falls.
int nDirection[9] = {};
// Picks the hue of colour 8: red, green, blue, then yellow.
int nPhase8 = 0;
int nCycleCount = 0;

constexpr int kAdd = 7, kSubtract = 10;

// Opaque colour. The channels are not masked, so each must already lie in 0 to 255.
DWORD Rgb(int r, int g, int b) {
  return 0xFF000000u | static_cast<DWORD>(r) << 16 | static_cast<DWORD>(g) << 8 | static_cast<DWORD>(b);
}
}  // namespace

// Returns 1 only on the call that turns at the lower end. A turning call leaves the value alone,
// so the ends need not be reached: with step 16 in 0 to 255 a channel rises from 0 to 240, holds
// for one call, falls to 16, holds again and then swings between 16 and 240.
int StepPingPong(int& value, int& direction, int step, int min, int max) {
  // The step is the System record's, any int: the next value is taken in 64 bits, and one that is
  // kept saturates (a negative step walks away from the end it would turn at).
  if (direction == 0) {
    const std::int64_t next = std::int64_t{value} + step;
    if (next >= max) direction = 1;
    else value = SaturateToInt(next);
    return 0;
  }
  const std::int64_t next = std::int64_t{value} - step;
  if (next <= min) {
    direction = 0;
    return 1;
  }
  value = SaturateToInt(next);
  return 0;
}

// SystemColors keeps its old colours until the next CycleSystemColors.
void ResetSystemColors() {
  std::memset(nChannel, 0, sizeof nChannel);
  std::memset(nDirection, 0, sizeof nDirection);
  nPhase8 = 0;
  nCycleCount = 0;
}

void CycleSystemColors() {
  // Colours are written before the channels step, so the first call after a reset gives black.
  if (lpDTCon) {
    int c[9];
    for (int i = 0; i < 9; ++i) c[i] = nChannel[i];
    SystemColors[0] = {Rgb(c[0], c[0], c[0]), kAdd};
    SystemColors[1] = {Rgb(c[1], c[1], c[1]), kSubtract};
    SystemColors[2] = {Rgb(c[2], 0, 0), kAdd};
    SystemColors[3] = {Rgb(0, c[3], 0), kAdd};
    SystemColors[4] = {Rgb(0, 0, c[4]), kAdd};
    SystemColors[5] = {Rgb(c[5], c[5], 0), kAdd};
    SystemColors[6] = {Rgb(c[6], 0, c[6] / 4), kAdd};
    SystemColors[7] = {Rgb(c[7] / 4, 0, c[7]), kAdd};
    switch (nPhase8) {
      case 0: SystemColors[8] = {Rgb(c[8], 0, 0), kAdd}; break;
      case 1: SystemColors[8] = {Rgb(0, c[8], 0), kAdd}; break;
      case 2: SystemColors[8] = {Rgb(0, 0, c[8]), kAdd}; break;
      default: SystemColors[8] = {Rgb(c[8], c[8], 0), kAdd}; break;
    }
    int step = SystemColorSettings.nColorCycleStep;
    // The step must stay left of the test for i == 8, or the other channels would stop moving.
    // Colour 8 changes hue at the dim end, where the jump shows least.
    for (int i = 0; i < 9; ++i)
      if (StepPingPong(nChannel[i], nDirection[i], step, 0, 255) && i == 8) nPhase8 = (nPhase8 + 1) % 4;
    return;
  }
  if (!lpDDCon || !SystemColorSettings.bPaletteCycle || nDDBpp != 8) return;
  // Only every sixth call that gets here moves the palette.
  if (++nCycleCount < 6) return;
  nCycleCount = 0;
  // Eight groups of four entries, 208 to 239, each turning within itself.
  for (int g = 0; g < 8; ++g) DDRotatePalette(palWork, 208 + 4 * g, 211 + 4 * g, 1, 1, palWork);
  DDSetPaletteEntries(208, 32, palWork + 208);
}

int LoadHbtPalette(int n) {
  if (!lpDDCon || nDDBpp != 8) return 1;
  // Sets above 26 would copy rows from past the palette's end.
  if (n < 0 || n > 26) {
    Reportf("LoadHbtPalette: colour set %d is out of range", n);
    return 0;
  }
  char path[64];
  std::snprintf(path, sizeof path, "bmp\\hbt\\hbt%02d.dat", n);
  if (!DDLoadBlendTable(BlendTable, path)) {
    ErrorBoxf(kTxtLoadFailed, path);
    return 0;
  }
  // Read afresh each time, because the steps below rearrange palMain and would otherwise build on
  // the previous set.
  if (!DDLoadPaletteFromFile(palMain, SurfaceDefTable[SF_PALETTE].szFileName)) {
    DebugLog(kTxtPaletteLoadFailed);
    return 0;
  }
  if (n <= 11) {
    // Moves whole rows of 16 among the twelve rows 16 to 207; set 2 shifts by 32 entries.
    DDRotatePalette(palMain, 16, 207, 16 * n, 1, palMain);
  } else {
    // Sets 12 to 26 fill all twelve rows with a single one, row 1 to 15. It is copied out first
    // because rows 1 to 12 are themselves overwritten.
    PALETTEENTRY row[16];
    std::memcpy(row, palMain + 16 * (n - 11), sizeof row);
    for (int r = 0; r < 12; ++r) std::memcpy(palMain + 16 + 16 * r, row, sizeof row);
  }
  std::memcpy(palWork, palMain, sizeof palWork);
  DDSetPaletteEntries(0, 255, palWork);
  return 1;
}

void DrawLoadingScreen() {
  DDSURFACEDATA& pic = SurfaceTable[SF_LOADING];
  // The loading picture is marked optional in the table, so without a surface nothing is drawn or
  // presented.
  bool made = (pic.lpDT && pic.lpDT->lpSurface) || (pic.lpDDS && pic.lpDDS->lpDDSurface);
  if (!made) return;
  DDBlt(&BackBuffer, 0, 0, 640, 480, &pic, 0, 0, 1);
  if (void (*present)() = DDCallbacks().pfnLoadingPresent) present();
}
