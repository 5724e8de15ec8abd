// The menu colour animation, the 8-bit palette variants with their blend tables, and the loading picture.
#pragma once

#include "gfx/dd_types.h"

// What these services read of the System record, filled in by start-up.
struct SYSTEMCOLORSETTINGS {
  int nColorCycleStep = 16;  // m_nColorCycleStep
  int bPaletteCycle = 0;     // m_bPaletteCycle
};
extern SYSTEMCOLORSETTINGS SystemColorSettings;

// The nine system colours that CycleSystemColors rebuilds each frame on the Direct3D-style back end.
extern DDBLENDPARAM SystemColors[9];

int StepPingPong(int& value, int& direction, int step, int min, int max);
void CycleSystemColors();
// Back to the start state (all channels 0, rising).
void ResetSystemColors();
int LoadHbtPalette(int n);
// Draws the loading picture on the back buffer and presents it through GFXCALLBACKS::pfnLoadingPresent.
void DrawLoadingScreen();
