// The graphics layer's long-lived state: the display settings and the software device behind both
// back ends, the surface and font tables, palettes, fades, batches and the system colours.
// ResetGfxState gives all of it the state the program starts with (no device, empty surfaces, the
// fixed definitions).
#pragma once

#include <list>

#include "gfx/dd_batch.h"
#include "gfx/dd_device.h"
#include "gfx/dd_effect_strip.h"
#include "gfx/dd_text.h"
#include "gfx/dd_types.h"
#include "gfx/surface_table.h"
#include "gfx/system_colors.h"
#include "platform/messages.h"

// Display settings (DDInit's arguments).
extern bool bDirect3D;
extern HWND hDDWnd;
extern int nDDWidth, nDDHeight, nDDBpp, nDDBytesPerPixel;
extern int nDDVSync, nDDWindowMode, nDDBackBufferCount, nDDRefreshRate;
extern bool bDDSetRefreshRate;
extern DDSURFACEDATA* lpSurfaceTable;
extern DDSURFACEDEF* lpSurfaceDefTable;
extern int nSurfaceTableCount;
extern bool bDDReady;
extern BYTE bDDWasInit;
// Boxes and dialogs open over the full-screen game (one may open another): the pointer shows while
// any is open. Window thread.
extern int nDDDialogDepth;
extern int nDesktopBpp;

extern DTCONTEXT* lpDTCon;
extern DDCONTEXT* lpDDCon;

extern DDSURFACEDATA PrimarySD, BackBuffer, ScreenCopySD, VirBackBuffer, WorkSD;
extern DDPIXELSHIFTS pfSurface, pfBackBuffer;

// The emulated DirectDraw palette object: what the screen shows at 8 bits per pixel.
extern bool bDDPaletteCreated;
extern PALETTEENTRY DDHardwarePalette[256];

// What the software device reports about itself, and the failures tests can ask it for.
extern DDDEVICECAPS DDDeviceCaps;
extern int nDDDeviceState;  // a DDDEVICESTATE
extern long long nDDVideoMemoryUsed;

// The 72 system surfaces and their definitions, index for index.
extern DDSURFACEDATA SurfaceTable[kSurfaceTableCount];
extern DDSURFACEDEF SurfaceDefTable[kSurfaceTableCount];
// Every Direct3D surface with a texture of its own (device-loss recovery walks it).
extern std::list<DDSURFACEDATA*> SurfaceList;
extern DWORD dwColorKey;
extern PALETTEENTRY palMain[256];
extern PALETTEENTRY palWork[256];
extern BYTE BlendTable[65536];
// Fade phases in degrees: fade-outs start at 90, fade-ins at 0, one pair per back end.
extern double dFadeOutPhaseD3D, dFadeOutPhaseDD, dFadeInPhaseD3D, dFadeInPhaseDD;

extern std::list<DDBATCH> BatchList;
extern bool bFillBatch;

// The system fonts' definitions (the face starts as "ＭＳ ゴシック"; start-up writes the chosen face).
extern DDFONTDEF FontDefTable[3];
// Every font made, for device recovery.
extern std::list<cFont*> FontList;
// The three system fonts, their digit sheets and the sheets' definitions.
extern cFont SystemFont[3];
extern DDSURFACEDATA FontDigitSheet[3];
extern DDSURFACEDEF FontDigitSheetDef[3];

// What the system colours read of the System record, filled in by start-up.
extern SYSTEMCOLORSETTINGS SystemColorSettings;
// The nine system colours that CycleSystemColors rebuilds each frame on the Direct3D-style back end.
extern DDBLENDPARAM SystemColors[9];

// The blits the strip effects draw with.
extern DDSTRIPBLITS StripBlits;

// Every object above back to its starting state, but for the two lists that surfaces and fonts keep
// of themselves. Releases the system fonts' device objects; a device that is still up must be ended
// (DDEnd) first.
void ResetGfxState();
