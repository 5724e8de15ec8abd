/*
 * Brings up, resets and tears down the display, which is emulated in ordinary memory behind two
 * back ends. DDInit first stores the settings in globals, then builds either lpDTCon (Direct3D) or
 * lpDDCon (DirectDraw) together with its screen surfaces, and later code tells the back ends apart
 * by which of these pointers is set. Every pixel buffer comes from NewPixelBuf and must go back
 * through DDDeletePixelBuf, because DDReleaseAll reads their shared count to detect leaks. Device
 * loss is a small state machine: lost, then resettable, then working again after a successful
 * DDDeviceReset.
 */
#include "gfx/dd_device.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "app/app_state.h"
#include "app/report.h"
#include "app/system_ini.h"
#include "app/timing.h"
#include "gfx/dd_batch.h"
#include "gfx/dd_blit.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"
#include "gfx/dd_present.h"
#include "gfx/dd_surface.h"
#include "gfx/gfx_texts.h"
#include "platform/pointer.h"
#include "platform/prefault.h"

namespace {
// Raised by NewPixelBuf and lowered by DDDeletePixelBuf. A buffer freed with a plain delete would
// keep the count up and raise the leak message in DDReleaseAll.
int gLiveBuffers = 0;
// Used up by resets tried in DDDEV_NOTRESET; a try while the device is still lost leaves it alone.
int gFailResets = 0;

void SetName(DDSURFACEDATA& sd, const char* name) { std::snprintf(sd.szName, sizeof sd.szName, "%s", name); }
}  // namespace

// ---- pixel memory ----

DDPIXELBUF* NewPixelBuf(int width, int height, int bpp, const DDPIXELSHIFTS& fmt) {
  auto* b = new DDPIXELBUF;
  b->nWidth = width;
  b->nHeight = height;
  b->nBpp = bpp;
  b->fmt = fmt;
  // Rows start on 4-byte boundaries, as a locked surface's pitch would.
  int bytesPerRow = (width * (bpp / 8) + 3) & ~3;
  // The pitch is in pixels, not bytes. A 16-bit row 5 pixels wide takes 10 bytes, is rounded up to
  // 12, and gets a pitch of 6.
  b->nPitch = bytesPerRow / (bpp / 8);
  // The store is made of 32-bit words, so the 12-byte row above counts as 3. A height of zero or
  // less gives an empty store.
  const std::size_t words = static_cast<std::size_t>(bytesPerRow / 4) *
                            static_cast<std::size_t>(height > 0 ? height : 0);
  // Zero without a fill: pages nobody draws into are never touched.
  b->store.resize(words);
  ++gLiveBuffers;
  return b;
}

void DDDeletePixelBuf(DDPIXELBUF* buf) {
  if (!buf) return;
  --gLiveBuffers;
  delete buf;
}

int DDLiveBufferCount() { return gLiveBuffers; }

// Returns the stored value as it is, a palette index or a pixel packed in the buffer's own layout.
// The caller keeps x and y inside the buffer.
std::uint32_t DDPIXELBUF::Get(int x, int y) {
  switch (nBpp) {
    case 8: return Row8(y)[x];
    case 16: return Row16(y)[x];
    default: return Row32(y)[x];
  }
}

// The value must already be in the buffer's layout. Higher bits are dropped: 0x12345678 put into a
// 16-bit buffer is stored as 0x5678.
void DDPIXELBUF::Put(int x, int y, std::uint32_t v) {
  switch (nBpp) {
    case 8: Row8(y)[x] = static_cast<std::uint8_t>(v); break;
    case 16: Row16(y)[x] = static_cast<std::uint16_t>(v); break;
    default: Row32(y)[x] = v; break;
  }
}

void DDPIXELBUF::Prefault() { plat::PrefaultForWrite(Bits(), store.size() * sizeof(std::uint32_t)); }

void DDPIXELBUF::Fill(std::uint32_t v) {
  // A fill still pending is dropped first; left set, it would later be written over the new
  // colour.
  bPendingFill.store(false, std::memory_order_relaxed);
  FillRows(v);
}

void DDPIXELBUF::FillFresh(std::uint32_t v) {
  // Meant for a buffer straight from NewPixelBuf, whose store is already zero, so 0 needs no work.
  // On a used buffer a 0 would leave the old pixels in place.
  if (v == 0) return;
  nPendingFill = v;
  // Set after nPendingFill and with release order, so a thread that sees the flag through an
  // acquiring load also sees the value.
  bPendingFill.store(true, std::memory_order_release);
}

void DDPIXELBUF::WritePendingFill() {
  // One lock serves all buffers. The flag is tested again under it, since two threads can both
  // find the fill pending and the second must not wipe what the first has drawn since.
  static std::mutex lock;
  std::lock_guard lk(lock);
  if (!bPendingFill.load(std::memory_order_relaxed)) return;  // another thread was first
  FillRows(nPendingFill);
  // Cleared after the rows are written. Cleared earlier, it would let another thread draw into
  // rows that the fill then overwrites.
  bPendingFill.store(false, std::memory_order_release);
}

void DDPIXELBUF::FillRows(std::uint32_t v) {
  // The rows straight from the store: this is what settles a pending fill.
  plat::PrefaultForWrite(store.data(), store.size() * sizeof(std::uint32_t));
  auto* base = reinterpret_cast<std::uint8_t*>(store.data());
  const std::size_t rowBytes = static_cast<std::size_t>(nPitch) * static_cast<std::size_t>(nBpp / 8);
  // Goes row by row over nWidth pixels, so the padding at the end of a row keeps its contents.
  for (int y = 0; y < nHeight; ++y) {
    std::uint8_t* row = base + static_cast<std::size_t>(y) * rowBytes;
    switch (nBpp) {
      case 8: std::fill_n(row, nWidth, static_cast<std::uint8_t>(v)); break;
      case 16: std::fill_n(reinterpret_cast<std::uint16_t*>(row), nWidth, static_cast<std::uint16_t>(v)); break;
      default: std::fill_n(reinterpret_cast<std::uint32_t*>(row), nWidth, v); break;
    }
  }
}

void DDPIXELBUF::Poison() {
  // Magenta and green stripes: loud in any picture an owner forgot to redraw.
  for (int y = 0; y < nHeight; ++y)
    for (int x = 0; x < nWidth; ++x) {
      // Diagonal bands 4 pixels wide: x + y from 0 to 3 gives green, 4 to 7 magenta, 8 to 11 green
      // again. An 8-bit buffer has no colour layout and gets the indices 0 and 255 instead.
      std::uint32_t c = ((x + y) / 4) % 2 ? 0xFFFF00FFu : 0xFF00FF00u;
      Put(x, y, nBpp == 8 ? ((x + y) / 4) % 2 * 255 : px::Encode(c, fmt));
    }
}

// lpDT decides when it is set: if its lpSurface is null the result is null, without a look at
// lpDDS.
DDPIXELBUF* DDSurfaceBuf(DDSURFACEDATA* sd) {
  if (!sd) return nullptr;
  if (sd->lpDT) return sd->lpDT->lpSurface;
  if (sd->lpDDS) return sd->lpDDS->lpDDSurface;
  return nullptr;
}

int DDIsFullScreenBackBuffer(DDSURFACEDATA* sd) {
  return lpDTCon && lpDTCon->bFullScreen565 && sd && sd->lpDT && sd->lpDT->bBackBuffer;
}

// ---- the emulated palette object ----

void DDSetPaletteEntries(int first, int count, const PALETTEENTRY* entries) {
  // A range that does not fit is refused whole, not clipped: first 250 with count 10 would end at
  // 260, so nothing changes. The palette must have been made by CreatePalette before.
  if (!bDDPaletteCreated || first < 0 || count <= 0 || first + count > 256) return;
  std::memcpy(DDHardwarePalette + first, entries, sizeof(PALETTEENTRY) * static_cast<std::size_t>(count));
}

// ---- device loss ----

void DDSimulateDeviceLoss() {
  if (lpDTCon) {
    nDDDeviceState = DDDEV_LOST;
    // Textures in system memory survive a loss, so their pixels stay. The back buffer is handled
    // on its own below.
    for (DDSURFACEDATA* sd : SurfaceList)
      if (sd->lpDT && sd->lpDT->nMemType != DTMEMORYTYPE_SYSTEM && sd->lpDT->lpSurface) sd->lpDT->lpSurface->Poison();
    if (BackBuffer.lpDT && BackBuffer.lpDT->lpSurface) BackBuffer.lpDT->lpSurface->Poison();
    return;
  }
  // DirectDraw has no device-wide state here: nDDDeviceState stays as it is and each lost buffer
  // carries its own bLost mark.
  if (lpDDCon) {
    auto lose = [](DDSURFACEDATA& sd) {
      if (sd.lpDDS && sd.lpDDS->lpDDSurface) {
        sd.lpDDS->lpDDSurface->Poison();
        sd.lpDDS->lpDDSurface->bLost = 1;
      }
    };
    lose(PrimarySD);
    lose(BackBuffer);
    for (int i = 0; i < nSurfaceTableCount; ++i)
      if (lpSurfaceTable[i].nMemType == 0) lose(lpSurfaceTable[i]);
  }
}

void DDSetDeviceResettable() {
  // Acts on a lost device alone, so a working one is not pushed into needing a reset.
  if (nDDDeviceState == DDDEV_LOST) nDDDeviceState = DDDEV_NOTRESET;
}

void DDFailNextResets(int n) { gFailResets = n; }

int DDTestCooperativeLevel() { return nDDDeviceState; }

// Reset of the software device: succeeds only once the device may be reset.
int DDDeviceReset() {
  if (nDDDeviceState != DDDEV_NOTRESET) return 0;
  // A requested failure leaves the state at DDDEV_NOTRESET, so the caller can try again: after
  // DDFailNextResets(2) two calls return 0 and the third returns 1. Success changes the state but
  // restores no pixels, so poisoned surfaces still have to be redrawn.
  if (gFailResets > 0) {
    --gFailResets;
    return 0;
  }
  nDDDeviceState = DDDEV_OK;
  return 1;
}

// ---- start-up ----

int DDInit(int useDirect3D, HWND wnd, int width, int height, int bpp, int vsync, int windowMode, int backBuffers,
           int refreshRate, int setRefreshRate, DDSURFACEDATA* surfaceTable, DDSURFACEDEF* surfaceDefTable,
           int surfaceCount, int) {
  // The globals come first because the back-end start-up below reads them, among them
  // nDDWindowMode, nDDBpp and nDDVSync.
  bDirect3D = useDirect3D;
  hDDWnd = wnd;
  nDDWidth = width;
  nDDHeight = height;
  nDDBpp = bpp;
  nDDBytesPerPixel = bpp / 8;
  nDDVSync = vsync;
  nDDWindowMode = windowMode;
  nDDBackBufferCount = backBuffers;
  nDDRefreshRate = refreshRate;
  bDDSetRefreshRate = setRefreshRate;
  lpSurfaceTable = surfaceTable;
  lpSurfaceDefTable = surfaceDefTable;
  nSurfaceTableCount = surfaceCount;
  ReportDebugf("VSync : %d", nDDVSync);

  if (bDirect3D) {
    if (!DDInitDirect3D(wnd, width, height, bpp, backBuffers)) return 0;
  } else {
    lpDDCon = new DDCONTEXT;
    int code;
    if (nDDWindowMode == 0) {
      // DDEnd frees the surfaces of an earlier run, and the context made just above goes with
      // them, which is why lpDDCon is tested and made again. bDDWasInit outlives a release, unlike
      // bDDReady.
      if (bDDWasInit) DDEnd();
      if (!lpDDCon) lpDDCon = new DDCONTEXT;
      code = DDInitFullScreen(wnd, width, height, bpp, backBuffers);
    } else {
      if (bDDWasInit) DDReleaseAll();
      if (!lpDDCon) lpDDCon = new DDCONTEXT;
      code = DDInitWindow(wnd);
    }
    if (!DDCheckInitResult(code)) return 0;
  }
  bDDReady = 1;
  bDDWasInit = 1;
  return 1;
}

DDCONFIG DDConfigFromSystemIni(const SYSTEMINI& ini, int useDirect3D) {
  DDCONFIG c;
  c.bDirect3D = useDirect3D ? 1 : 0;
  c.nBpp = ini.nBpp;
  c.nVSync = ini.nVSync ? 1 : 0;
  c.nWindowMode = ini.nWindowMode;
  return c;
}

int DDInitWithFallback(const DDCONFIG& cfg, HWND wnd) {
  auto init = [&](int d3d) {
    return DDInit(d3d, wnd, 640, 480, cfg.nBpp, cfg.nVSync ? 1 : 0, cfg.nWindowMode, 1, 60, cfg.nVSync ? 1 : 0,
                  SurfaceTable, SurfaceDefTable, 72, 0);
  };
  if (init(cfg.bDirect3D)) return 1;
  if (!cfg.bDirect3D) return 0;
  // The failed attempt can leave lpDTCon, some surfaces and the Direct3D frame schedule behind.
  // They must go before the second try: with lpDTCon still set, DDInitPixelFormat would return
  // early and DirectDraw would run with the Direct3D pixel layout.
  DDReleaseAll();
  return init(0);
}

int DDInitDirect3D(HWND, int width, int height, int bpp, int) {
  // Both capability tests come before lpDTCon is made, so failing here leaves nothing to release.
  if (DDDeviceCaps.nDDIVersion < 9) {
    ReportDebugf(kTxtNoDDI9, DDDeviceCaps.nDDIVersion);
    return 0;
  }
  if (!DDDeviceCaps.bDirect3DAvailable) {
    ReportDebugf("%s", kTxtNoDX9);
    return 0;
  }
  lpDTCon = new DTCONTEXT;
  if (nDDWindowMode) {
    // The desktop's refresh rate is read, never changed.
    ReportDebugf("RefreshRate : %d", DDDeviceCaps.nDisplayRefresh);
    // In a window, vsync is kept only on a 60 Hz desktop; at 75 Hz nDDVSync drops to 0 and
    // start-up goes on.
    if (DDDeviceCaps.nDisplayRefresh != 60 && nDDVSync) {
      nDDVSync = 0;
      ReportDebugf("%s", kTxtRefreshFailed);
    }
  }
  lpDTCon->bPow2 = DDDeviceCaps.bPow2;
  lpDTCon->bSquareOnly = DDDeviceCaps.bSquareOnly;
  lpDTCon->nMaxTextureWidth = DDDeviceCaps.nMaxTextureWidth;
  lpDTCon->nMaxTextureHeight = DDDeviceCaps.nMaxTextureHeight;
  DDPIXELSHIFTS backFmt;
  if (bpp == 16) {
    lpDTCon->fmtTexture = 16;
    lpDTCon->fmtBackBuffer = 16;
    // In 16-bit full screen the back buffer is 5-6-5 while textures stay 1-5-5-5, so pixels differ
    // in layout between the two. In a window both are 1-5-5-5.
    lpDTCon->bFullScreen565 = nDDWindowMode ? 0 : 1;
    pfSurface = px::kARGB1555;
    pfBackBuffer = nDDWindowMode ? px::kARGB1555 : px::kRGB565;
    backFmt = pfBackBuffer;
  } else if (bpp == 32) {
    lpDTCon->fmtTexture = 32;
    lpDTCon->fmtBackBuffer = 32;
    pfSurface = px::kARGB8888;
    pfBackBuffer = px::kXRGB8888;
    backFmt = px::kXRGB8888;
  } else {
    // Other depths, 8 bits included, are left to DirectDraw. lpDTCon already exists here and is
    // freed by DDReleaseAll.
    return 0;
  }
  if (DDDeviceCaps.bCreateDeviceFails) {
    DebugLog("CreateDevice Err");
    return 0;
  }
  ReportDebugf("Device HAL-HARD");
  // Frames of this back end go by the Direct3D schedule (app/timing.h) from now on.
  bFrameScheduleD3D = 1;
  ReportDebugf("%s", bpp == 32 ? "X8R8G8B8" : (nDDWindowMode ? "A1R5G5B5" : "R5G6B5"));
  nDDDeviceState = DDDEV_OK;
  DDSetRenderStates();
  DDResetDiffuse();
  DDResetColorOp();
  DDResetAlphaOp();

  BackBuffer.lpDT = new DTDATA;
  BackBuffer.nWidth = BackBuffer.nSurfWidth = width;
  BackBuffer.nHeight = BackBuffer.nSurfHeight = height;
  BackBuffer.nMemType = 0;
  BackBuffer.lpDT->bRenderTarget = 1;
  BackBuffer.lpDT->bBackBuffer = 1;
  BackBuffer.lpDT->bHasVB = 1;
  // The back buffer takes ID 0, so nNextSurfaceID starts at 1 below.
  BackBuffer.lpDT->nID = 0;
  BackBuffer.lpDT->lpSurface = NewPixelBuf(width, height, bpp, backFmt);
  BackBuffer.lpDT->lpSurface->Prefault();  // cleared and drawn every frame
  SetName(BackBuffer, "BackBuffer");
  lpDTCon->nNextSurfaceID = 1;
  lpDTCon->nNextFontID = 0;
  lpDTCon->lpTargetSD = &BackBuffer;
  lpDTCon->lpRenderTarget = &BackBuffer;

  VirBackBuffer.lpDT = nullptr;
  DDSetVirtualBackBuffer(0);
  lpDTCon->bCopyingVirtual = 0;
  if (!DDCreateSurface(&VirBackBuffer, width, height, 0, 0, 0, 0, 0)) return 0;
  if (!DDCreateSurface(&WorkSD, width, height, 0, 0, 0, 0, 0)) return 0;
  SetName(VirBackBuffer, "VirBackBuffer");
  SetName(WorkSD, "WorkSD");
  if (!nDDWindowMode) plat::ShowPointer(false);
  return 1;
}

namespace {

// The "screen" surfaces of the DirectDraw-style back end.
void MakeScreenSurface(DDSURFACEDATA& sd, int width, int height, int memType) {
  // The buffer takes its layout from pfSurface, so at 16 and 32 bits DDInitPixelFormat has to run
  // first.
  sd.lpDDS = new DDDATA;
  sd.lpDDS->lpDDSurface = NewPixelBuf(width, height, nDDBpp, pfSurface);
  sd.lpDDS->lpDDSurface->Prefault();  // drawn whole every frame
  sd.nWidth = sd.nSurfWidth = width;
  sd.nHeight = sd.nSurfHeight = height;
  sd.nMemType = memType;
}

void CreatePalette(bool window) {
  for (int i = 0; i < 256; ++i) {
    PALETTEENTRY& e = DDHardwarePalette[i];
    if (window) {
      // In a window the first and last ten entries belong to the system. PC_EXPLICIT makes such an
      // entry name a hardware palette index, held in its low word: entry 5 is {5, 0, 0}. The
      // others are a placeholder ramp, entry 100 being {100, 100, 0}.
      bool sys = i < 10 || i >= 246;
      e = {static_cast<BYTE>(i), static_cast<BYTE>(sys ? 0 : i), 0, sys ? PC_EXPLICIT : PC_RESERVED};
    } else {
      e = {static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i == 0 ? 255 : 0), PC_RESERVED};
    }
  }
  bDDPaletteCreated = 1;
}

// The display's pixel layout, as the primary surface reports it.
DDPIXELSHIFTS DisplayLayout() {
  if (nDDBpp == 16) return DDDeviceCaps.bDisplay555 ? px::kXRGB1555 : px::kRGB565;
  return px::kXRGB8888;
}

}  // namespace

int DDInitFullScreen(HWND, int width, int height, int bpp, int) {
  if (bpp != 8 && bpp != 16 && bpp != 32) {
    ReportDebugf("SetDisplayMode Err");
    return 3;
  }
  // 8-bit pixels are palette indices and have no channel shifts or masks.
  if (bpp != 8) DDInitPixelFormat(&pfSurface);
  MakeScreenSurface(PrimarySD, width, height, 0);
  MakeScreenSurface(BackBuffer, width, height, 0);
  if (!DDCreateSurface(&ScreenCopySD, width, height, 0, 1, 1, 0, 0)) return 4;
  CreatePalette(false);
  plat::ShowPointer(false);
  return 0;
}

int DDInitWindow(HWND) {
  // The emulated desktop runs at the depth the game asked for; frames are converted when shown.
  nDesktopBpp = nDDBpp;
  if (nDDBpp != 8 && nDDBpp != 16 && nDDBpp != 32) return 4;
  if (nDDBpp != 8) DDInitPixelFormat(&pfSurface);
  MakeScreenSurface(PrimarySD, nDDWidth, nDDHeight, 0);
  MakeScreenSurface(BackBuffer, nDDWidth, nDDHeight, 0);
  if (!DDCreateSurface(&ScreenCopySD, nDDWidth, nDDHeight, 0, 1, 1, 0, 0)) return 4;
  CreatePalette(true);
  plat::ShowPointer(true);
  return 0;
}

// Codes without a name here, not just 0, count as success, so a new failure code needs its own
// case.
int DDCheckInitResult(int code) {
  const char* name = nullptr;
  switch (code) {
    case 1: name = "CREATEEX_ERR"; break;
    case 2: name = "SETCOOPLEVEL_ERR"; break;
    case 3: name = "SETDISPLAYMODE_ERR"; break;
    case 4: name = "CREATESURFACE_ERR"; break;
    case 5: name = "GETATTACHEDSURFACE_ERR"; break;
    case 6: name = "CREATEPALETTE_ERR"; break;
    case 7: name = "SETPALETTE_ERR"; break;
    case 10: name = "CLIPPER_ERR"; break;
    case 11: name = "SETHWND_ERR"; break;
    case 12: name = "SETCLIPPER_ERR"; break;
    default: return 1;
  }
  DebugErrorBoxf("%s", name);
  return 0;
}

void DDSetRenderStates() {
  // Culling off, no depth buffer, source-alpha blending, point sampling with wrapping: the software
  // device has exactly these states built in.
}

void DDInitPixelFormat(DDPIXELSHIFTS* table) {
  // DDInitDirect3D has already chosen pfSurface itself, and it must not be replaced by the
  // display's layout.
  if (lpDTCon) return;
  DDPIXELSHIFTS d = DisplayLayout();
  // From the display's bit masks: the shift is the count of trailing zero bits.
  auto fromMask = [](std::uint32_t mask, int bits, int& shift, int& m) {
    // For a mask of 0xF800 the loop stops at bit 11, and shifting the mask down by 11 leaves 31.
    // An empty mask at 32 bits runs s up to 32, a shift C++ does not define, hence the test below.
    int s = 0;
    while (s < bits && !(mask & (1u << s))) ++s;
    shift = s;
    m = static_cast<int>(s < 32 ? mask >> s : 0);
  };
  int bits = nDDBpp;
  fromMask(static_cast<std::uint32_t>(d.nMaskR) << d.nShiftR, bits, table->nShiftR, table->nMaskR);
  fromMask(static_cast<std::uint32_t>(d.nMaskG) << d.nShiftG, bits, table->nShiftG, table->nMaskG);
  fromMask(static_cast<std::uint32_t>(d.nMaskB) << d.nShiftB, bits, table->nShiftB, table->nMaskB);
  table->nShiftA = 0;
  table->nMaskA = 0;
}

namespace {
// For screen surfaces whose DDDATA or DTDATA was allocated by hand. The pointers are cleared, so a
// second call does nothing.
void ReleaseScreen(DDSURFACEDATA& sd) {
  if (sd.lpDDS) {
    DDDeletePixelBuf(sd.lpDDS->lpDDSurface);
    delete sd.lpDDS;
    sd.lpDDS = nullptr;
  }
  if (sd.lpDT) {
    DDDeletePixelBuf(sd.lpDT->lpSurface);
    delete sd.lpDT;
    sd.lpDT = nullptr;
  }
}
}  // namespace

void DDReleaseAll() {
  DDDestroyAllBatches();
  if (lpDDCon) {
    for (int i = 0; i < nSurfaceTableCount; ++i) DDReleaseSurface(&lpSurfaceTable[i]);
    bDDPaletteCreated = 0;
    ReleaseScreen(BackBuffer);
    ReleaseScreen(PrimarySD);
    DDReleaseSurface(&ScreenCopySD);
    // Has to follow every release above, since a buffer still held at this point would be reported
    // as a leak.
    if (DDLiveBufferCount() != 0) ShowMessageBox(kTxtLeak, kTxtDirectDrawCaption, MB_OK);
    delete lpDDCon;
    lpDDCon = nullptr;
  }
  if (lpDTCon) {
    for (int i = 0; i < nSurfaceTableCount; ++i) DDReleaseSurface(&lpSurfaceTable[i]);
    DDReleaseSurface(&WorkSD);
    DDReleaseSurface(&VirBackBuffer);
    ReleaseScreen(BackBuffer);
    delete lpDTCon;
    lpDTCon = nullptr;
  }
  // Drawing after release must find no device rather than freed objects.
  bDDReady = 0;
  bFrameScheduleD3D = 0;
  // A loss must not carry over into the next start-up; the DirectDraw path of DDInit does not set
  // this state itself.
  nDDDeviceState = DDDEV_OK;
}

void DDEnd() { DDReleaseAll(); }

int DDSetDialogMode(int on) {
  // In a window nothing is counted or changed, as DDInitWindow already shows the pointer.
  if (nDDWindowMode) return 1;
  if (on) {
    if (lpDTCon) DDEndScene();
    // A box a dialog opens nests inside it: the pointer shows from the first opening to the last
    // closing, and stays hidden after that however the two were paired.
    if (nDDDialogDepth++ == 0) plat::ShowPointer(true);
  } else {
    // A closing without an opening stops at 0. At -1 the next opening would not find 0 and would
    // leave the pointer hidden.
    if (nDDDialogDepth > 0) --nDDDialogDepth;
    if (nDDDialogDepth == 0) plat::ShowPointer(false);
  }
  return 1;
}

int DDMesBox(const char* text, const char* caption, unsigned type) {
  if (!DDSetDialogMode(1)) {
    DebugLogf(kTxtMesBoxFailed, text, caption);
    return 0;
  }
  // Runs between the two mode calls so that the pointer is visible in full screen while the box is
  // open.
  const int result = RunMessageBox(text ? text : "", caption ? caption : "", type);
  DDSetDialogMode(0);
  return result;
}

void DDGetVideoMemory(int* totalMB, int* freeMB) {
  // Under Direct3D, or before start-up, both figures are 0.
  if (!lpDDCon) {
    *totalMB = *freeMB = 0;
    return;
  }
  long long total = DDDeviceCaps.nVideoMemory;
  // Counted in bytes and rounded down to whole MB: 256 MB with 10.5 MB used reports 245 free. Use
  // beyond the total reports 0, not a negative number.
  long long left = total - nDDVideoMemoryUsed;
  *totalMB = static_cast<int>(total >> 20);
  *freeMB = static_cast<int>((left > 0 ? left : 0) >> 20);
}
