// The menu colour animation, the 8-bit palette variants with their blend tables, and the loading picture.
#pragma once

#include "gfx/dd_types.h"

// What these services read of the System record, filled in by start-up.
struct SYSTEMCOLORSETTINGS {
  int nColorCycleStep = 16;    // m_nColorCycleStep
  bool bPaletteCycle = false;  // m_bPaletteCycle
};

int StepPingPong(int& value, int& direction, int step, int min, int max);
void CycleSystemColors();
// The colour animation back to the start state (all channels 0, rising).
void ResetSystemColors();
int LoadHbtPalette(int n);
// Draws the loading picture on the back buffer and presents it through GFXCALLBACKS::pfnLoadingPresent.
void DrawLoadingScreen();
