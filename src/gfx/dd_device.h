// Start-up and release of the two back ends, the display globals and the software device behind them.
#pragma once

#include "gfx/dd_types.h"
#include "platform/messages.h"

// The display settings and the device state are in gfx_state.h.

// Sets entries of the emulated DirectDraw palette object (DDHardwarePalette).
void DDSetPaletteEntries(int first, int count, const PALETTEENTRY* entries);

// What the software device reports about itself, and the failures tests can ask it for.
struct DDDEVICECAPS {
  int nDDIVersion = 9;
  bool bDirect3DAvailable = true;
  bool bCreateDeviceFails = false;
  bool bPow2 = false;
  bool bSquareOnly = false;
  int nMaxTextureWidth = 8192;
  int nMaxTextureHeight = 8192;
  int nDisplayRefresh = 60;
  int nDesktopBpp = 32;
  bool bDisplay555 = false;  // a 16-bit DirectDraw display of 5-5-5 instead of 5-6-5
  long long nVideoMemory = 256ll << 20;
  bool bFailSystemTextures = false;
};

// The device state that loss and recovery move through.
enum DDDEVICESTATE { DDDEV_OK = 0, DDDEV_LOST = 1, DDDEV_NOTRESET = 2 };

// Takes the device away: Direct3D loses its default-pool resources and the back buffer; DirectDraw
// loses the primary, the back buffer and every video-memory surface. Their contents become poison.
void DDSimulateDeviceLoss();
// The lost Direct3D device can now be reset (what the system reports once the display is back).
void DDSetDeviceResettable();
// The next n resets fail.
void DDFailNextResets(int n);
int DDTestCooperativeLevel();  // DDDEVICESTATE
// Reset of the software device: 1 when it may be reset and no failure was asked for.
int DDDeviceReset();

// The display settings start-up passes to DDInit.
struct DDCONFIG {
  bool bDirect3D = true;
  int nBpp = 32;
  int nVSync = 1;
  int nWindowMode = 1;
};
struct SYSTEMINI;
// From System.ini, with the back end start-up settled on (the Direct3D setting may ask the user).
DDCONFIG DDConfigFromSystemIni(const SYSTEMINI& ini, int useDirect3D);

int DDInit(int useDirect3D, HWND wnd, int width, int height, int bpp, int vsync, int windowMode, int backBuffers,
           int refreshRate, int setRefreshRate, DDSURFACEDATA* surfaceTable, DDSURFACEDEF* surfaceDefTable,
           int surfaceCount, int reserved);
// DDInit as start-up runs it: Direct3D first when asked, DirectDraw when that fails.
int DDInitWithFallback(const DDCONFIG& cfg, HWND wnd);
int DDInitDirect3D(HWND wnd, int width, int height, int bpp, int backBuffers);
int DDInitFullScreen(HWND wnd, int width, int height, int bpp, int backBuffers);
int DDInitWindow(HWND wnd);
int DDCheckInitResult(int code);
void DDSetRenderStates();
void DDInitPixelFormat(DDPIXELSHIFTS* table);
void DDReleaseAll();
void DDEnd();
int DDSetDialogMode(int on);
int DDMesBox(const char* text, const char* caption, unsigned type);
// The back end's video memory in MB; the system report takes it through its provider (app/system_info.h).
void DDGetVideoMemory(int* totalMB, int* freeMB);

// The memory behind a surface of either back end (after alias resolution by the caller); null when none.
DDPIXELBUF* DDSurfaceBuf(DDSURFACEDATA* sd);
// The Direct3D back buffer at 16 bits in full screen (5-6-5) is the one target with another layout.
int DDIsFullScreenBackBuffer(DDSURFACEDATA* sd);
// Live pixel buffers of the software device (a leak shows as a count above 0 after DDEnd).
int DDLiveBufferCount();
void DDDeletePixelBuf(DDPIXELBUF* buf);
