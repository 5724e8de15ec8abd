// Scenes, render targets, the virtual back buffer, the present, and recovery after device loss.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/dd_types.h"

int DDBeginScene();
void DDEndScene();
int DDSetRenderTarget(DDSURFACEDATA* sd);
void DDSetVirtualBackBuffer(int on);
int DDRedirectBackBuffer(DDSURFACEDATA*& sd);
void DDCopyVirtualBackBuffer(DDSURFACEDATA* dst, DDSURFACEDATA* src);
int DDPresent(int fps, int a, int b);
// DDPresent without the wait for the frame schedule: the loading picture's present, which is no frame
// of the game and takes none of its frame slots.
int DDPresentNow();
int DDRestoreSurface();
int DDRestore();
WORD DDPalToRGB16(const PALETTEENTRY& pe);

// The finished back buffer as 0xAARRGGBB pixels (8 bits per pixel through the palette the screen
// shows), as the presenter takes it.
void DDConvertBackBuffer(std::vector<std::uint32_t>& out, int& width, int& height);
// Hands the back buffer to the platform presenter: the flip or blit to the primary surface.
void DDShowBackBuffer();

// What the graphics layer calls in the floors above it, installed together by the composition root.
struct GFXCALLBACKS {
  // The loading picture's present (the scene manager's, unpaced), used by DrawLoadingScreen.
  void (*pfnLoadingPresent)() = nullptr;
  // Frame pacing of the Direct3D-style present. With VSync off: the wait until the frame is due at the
  // game's rate.
  void (*pfnWaitFrameDue)(int fps) = nullptr;
  // With VSync on: the wait for the display's next refresh (its rate in refreshes a second).
  void (*pfnWaitForVerticalBlank)(int hz) = nullptr;
};
void DDSetCallbacks(const GFXCALLBACKS& callbacks);
const GFXCALLBACKS& DDCallbacks();
// Replaces only the pacing entries of the callbacks.
void DDSetFramePacing(void (*waitFrameDue)(int fps), void (*waitForVerticalBlank)(int hz));
// The present's wait, for presents that stand in for DDPresent.
void DDWaitForPresent(int fps);
