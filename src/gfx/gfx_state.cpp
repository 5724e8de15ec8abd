/*
 * Holds the graphics layer's globals with their starting values and puts those values back on
 * request. Most scalar defaults are written twice, once at the definition and once in
 * ResetGfxState, so a change to one needs the same change in the other. The font and digit sheet
 * definitions come from constants that both places copy, and the reset leaves some tables, fades
 * and batches to functions of their own.
 */
#include "gfx/gfx_state.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "app/sjis_literal.h"
#include "gfx/dd_palette.h"

namespace {
// The system fonts all use the one Gothic face.
constexpr DDFONTDEF GothicFont(DDFONTDEF def) {
  const auto& face = "ＭＳ ゴシック"_sjis;
  // Fills in the face name that the table entries leave empty; def is a by-value copy, so the
  // argument itself is untouched.
  std::copy(std::begin(face), std::end(face), def.szFace);
  return def;
}
// The entries differ in the three numbers after the first zero and, for the third entry, in the
// last one.
const DDFONTDEF kFontDefs[3] = {
    GothicFont({"", 0, 10, 10, 10, 241, 0, 1, 46, 1, 240, 51, 2}),
    GothicFont({"", 0, 16, 16, 16, 241, 0, 1, 46, 1, 240, 51, 2}),
    GothicFont({"", 0, 30, 32, 32, 241, 0, 1, 46, 1, 240, 51, 0}),
};
// No file ("E" is not needed: the sheets are made, not loaded), colour key on, memory types 0.
const DDSURFACEDEF kDigitSheetDef{"", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}  // namespace

bool bDirect3D = false;
HWND hDDWnd = 0;
// The last two belong together: 32 bits are 4 bytes per pixel.
int nDDWidth = 640, nDDHeight = 480, nDDBpp = 32, nDDBytesPerPixel = 4;
int nDDVSync = 0, nDDWindowMode = 1, nDDBackBufferCount = 1, nDDRefreshRate = 60;
bool bDDSetRefreshRate = false;
DDSURFACEDATA* lpSurfaceTable = nullptr;
DDSURFACEDEF* lpSurfaceDefTable = nullptr;
int nSurfaceTableCount = 0;
bool bDDReady = false;
BYTE bDDWasInit = 0;
int nDDDialogDepth = 0;
int nDesktopBpp = 32;

DTCONTEXT* lpDTCon = nullptr;
DDCONTEXT* lpDDCon = nullptr;

DDSURFACEDATA PrimarySD, BackBuffer, ScreenCopySD, VirBackBuffer, WorkSD;
DDPIXELSHIFTS pfSurface{}, pfBackBuffer{};

bool bDDPaletteCreated = false;
PALETTEENTRY DDHardwarePalette[256] = {};

DDDEVICECAPS DDDeviceCaps;
int nDDDeviceState = DDDEV_OK;
long long nDDVideoMemoryUsed = 0;

std::list<DDSURFACEDATA*> SurfaceList;
DWORD dwColorKey = 0;
PALETTEENTRY palMain[256] = {};
PALETTEENTRY palWork[256] = {};
BYTE BlendTable[65536] = {};
double dFadeOutPhaseD3D = 90, dFadeOutPhaseDD = 90, dFadeInPhaseD3D = 0, dFadeInPhaseDD = 0;

std::list<DDBATCH> BatchList;
bool bFillBatch = false;

// Writable copies, so a face name written here at start-up leaves kFontDefs as it was for the next
// reset.
DDFONTDEF FontDefTable[3] = {kFontDefs[0], kFontDefs[1], kFontDefs[2]};
std::list<cFont*> FontList;
cFont SystemFont[3];
DDSURFACEDATA FontDigitSheet[3];
DDSURFACEDEF FontDigitSheetDef[3] = {kDigitSheetDef, kDigitSheetDef, kDigitSheetDef};

SYSTEMCOLORSETTINGS SystemColorSettings;
DDBLENDPARAM SystemColors[9] = {};

DDSTRIPBLITS StripBlits = DDDefaultStripBlits();

void ResetGfxState() {
  bDirect3D = 0;
  hDDWnd = 0;
  nDDWidth = 640, nDDHeight = 480, nDDBpp = 32, nDDBytesPerPixel = 4;
  nDDVSync = 0, nDDWindowMode = 1, nDDBackBufferCount = 1, nDDRefreshRate = 60, bDDSetRefreshRate = 0;
  lpSurfaceTable = nullptr;
  lpSurfaceDefTable = nullptr;
  nSurfaceTableCount = 0;
  bDDReady = 0;
  bDDWasInit = 0;
  nDDDialogDepth = 0;
  nDesktopBpp = 32;
  // Both contexts are only forgotten here, not freed; their owner has to have ended them first, or
  // the last pointer to them is lost.
  lpDTCon = nullptr;
  lpDDCon = nullptr;
  // Assigning an empty record overwrites lpDT and lpDDS without releasing what they point to, so
  // the surfaces must have been released before this runs.
  for (DDSURFACEDATA* sd : {&PrimarySD, &BackBuffer, &ScreenCopySD, &VirBackBuffer, &WorkSD}) *sd = DDSURFACEDATA{};
  pfSurface = pfBackBuffer = DDPIXELSHIFTS{};
  bDDPaletteCreated = 0;
  // sizeof works on the whole array here (256 entries of 4 bytes, 1024 in all); it would measure
  // only a pointer if the palette became one.
  std::memset(DDHardwarePalette, 0, sizeof DDHardwarePalette);
  DDDeviceCaps = DDDEVICECAPS{};
  nDDDeviceState = DDDEV_OK;
  nDDVideoMemoryUsed = 0;
  DDFailNextResets(0);

  // SurfaceList and FontList are kept by the surfaces and fonts themselves (each joins on creation
  // and leaves on release): they are empty once nothing is made, and are left to them.
  ResetSurfaceTables();
  dwColorKey = 0;
  std::memset(palMain, 0, sizeof palMain);
  std::memset(palWork, 0, sizeof palWork);
  std::memset(BlendTable, 0, sizeof BlendTable);
  DDResetFadePhases();
  DDDestroyAllBatches();
  bFillBatch = 0;

  // The font objects are released in place rather than replaced, because release is what takes a
  // font out of FontList.
  for (cFont& font : SystemFont) font.Release();
  for (int i = 0; i < 3; ++i) {
    FontDefTable[i] = kFontDefs[i];
    // As with the surfaces above, only the record is emptied; pixels it still held would be left
    // without an owner.
    FontDigitSheet[i] = DDSURFACEDATA{};
    FontDigitSheetDef[i] = kDigitSheetDef;
  }

  SystemColorSettings = SYSTEMCOLORSETTINGS{};
  // The zeroing comes before ResetSystemColors, so whatever that call writes into the colours is
  // kept.
  std::memset(SystemColors, 0, sizeof SystemColors);
  ResetSystemColors();
  StripBlits = DDDefaultStripBlits();
}
