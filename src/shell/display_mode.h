// The display mode start-up settles on from System.ini's Direct3D, WindowMode, Bpp and VSync and the
// System record's full-screen depths.
#pragma once

#include "gfx/gfx_state.h"
#include "shell/shell_state.h"

struct DISPLAYMODEIN {
  int nDirect3D = 1;
  int nWindowMode = 1;
  int nBpp = 0;
  int nVSync = 1;
  int nDesktopBpp = 32;
  bool bFullColour = false;
  int nFullDepth2 = 0;
  int nFullDepth3 = 0;
};

struct DISPLAYMODE {
  bool bWindowed = true;
  int nVSync = 0;
  int nBpp = 32;
  const char* lpszError = nullptr;  // the box text when the mode cannot be used
  bool bSizingFrame = false;
};

DISPLAYMODE DecideDisplayMode(const DISPLAYMODEIN& in);

extern const char* const kDisplayModeWindowText;
extern const char* const kDisplayModeOtherText;
