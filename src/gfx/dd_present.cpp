/*
 * Carries a finished frame to the platform presenter and rebuilds surfaces after the device is
 * lost. With the virtual back buffer on, drawing aimed at BackBuffer is redirected to
 * VirBackBuffer, copied back at the present, converted to 32-bit pixels and submitted. Scene flag,
 * render target and virtual mode live in lpDTCon, and a null lpDTCon means the other back end,
 * where scene and target calls do nothing. Recovery is split the same way: DDRestoreSurface serves
 * the Direct3D side and DDRestore the other.
 */
#include "gfx/dd_present.h"

#include <cstring>

#include "app/report.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_surface.h"
#include "gfx/dd_text.h"
#include "gfx/gfx_state.h"
#include "gfx/gfx_texts.h"
#include "gfx/pixel_rows.h"
#include "platform/presenter.h"

namespace {
// The hooks start out null, so the wait tests them before calling.
GFXCALLBACKS gCallbacks;

// Decides recovery for both restore functions: a surface with a file name is loaded again, one
// with an empty name or the name "E" comes back without its picture and is marked lost.
bool HasFile(const DDSURFACEDATA* sd) { return sd->szFileName[0] && std::strcmp(sd->szFileName, "E") != 0; }

void DropTexture(DDSURFACEDATA* sd) {
  DTDATA* dt = sd->lpDT;
  if (!dt || !dt->lpSurface) return;
  // The size is read from the buffer, so the count is lowered before the buffer is deleted.
  // Clearing the pointer afterwards keeps a second call from subtracting it again.
  nDDVideoMemoryUsed -= static_cast<long long>(dt->lpSurface->store.size()) * 4;
  DDDeletePixelBuf(dt->lpSurface);
  dt->lpSurface = nullptr;
}
}  // namespace

// Replaces the whole set, including pacing hooks installed earlier through DDSetFramePacing.
void DDSetCallbacks(const GFXCALLBACKS& callbacks) { gCallbacks = callbacks; }
const GFXCALLBACKS& DDCallbacks() { return gCallbacks; }

void DDSetFramePacing(void (*waitFrameDue)(int), void (*waitForVerticalBlank)(int)) {
  gCallbacks.pfnWaitFrameDue = waitFrameDue;
  gCallbacks.pfnWaitForVerticalBlank = waitForVerticalBlank;
}

void DDWaitForPresent(int fps) {
  // With VSync the present waits for the display's next refresh; without, for the game's schedule.
  if (nDDVSync) {
    // With VSync on and no hook installed there is no wait at all; it does not fall back to the
    // frame schedule.
    if (gCallbacks.pfnWaitForVerticalBlank) gCallbacks.pfnWaitForVerticalBlank(DDDeviceCaps.nDisplayRefresh);
  } else if (gCallbacks.pfnWaitFrameDue) {
    gCallbacks.pfnWaitFrameDue(fps);
  }
}

int DDBeginScene() {
  if (!lpDTCon) return 0;
  lpDTCon->bInScene = 1;
  return 1;
}

void DDEndScene() {
  if (lpDTCon) lpDTCon->bInScene = 0;
}

// On a refusal the previous target stays in force, so callers must check the result before they
// draw.
int DDSetRenderTarget(DDSURFACEDATA* sd) {
  if (!lpDTCon || !sd || !sd->lpDT || !sd->lpDT->bRenderTarget) return 0;
  if (!sd->lpDT->lpSurface) {
    ReportDebugf("SetRenderTarget Err %x (%s)", 0x8876086Cu, sd->szFileName);
    return 0;
  }
  lpDTCon->lpRenderTarget = sd;
  return 1;
}

void DDSetVirtualBackBuffer(int on) {
  if (!lpDTCon) return;
  // Switching off copies the virtual picture into BackBuffer first, since presents no longer do so
  // once the flag is cleared.
  if (lpDTCon->bVirtualBackBuffer && !on && VirBackBuffer.lpDT && VirBackBuffer.lpDT->lpSurface)
    DDCopyVirtualBackBuffer(&BackBuffer, &VirBackBuffer);
  lpDTCon->bVirtualBackBuffer = on;
  lpDTCon->lpTargetSD = on ? &BackBuffer : &VirBackBuffer;
  if (lpDTCon->lpTargetSD->lpDT && lpDTCon->lpTargetSD->lpDT->lpSurface) DDSetRenderTarget(lpDTCon->lpTargetSD);
}

// Takes the pointer by reference and swaps it in the caller. Only the address of BackBuffer itself
// matches.
int DDRedirectBackBuffer(DDSURFACEDATA*& sd) {
  if (lpDTCon && lpDTCon->bVirtualBackBuffer && sd == &BackBuffer) {
    sd = &VirBackBuffer;
    return 1;
  }
  return 0;
}

// Needs a non-null lpDTCon, which both callers here check. The copy is one to one at the source's
// size, with the alpha operation disabled for the blit and reset afterwards.
void DDCopyVirtualBackBuffer(DDSURFACEDATA* dst, DDSURFACEDATA* src) {
  lpDTCon->bCopyingVirtual = 1;
  DDSetAlphaOp(px::TOP_DISABLE);
  DDBlt(dst, 0, 0, src->nWidth, src->nHeight, src, 0, 0, 0);
  DDResetAlphaOp();
  lpDTCon->bCopyingVirtual = 0;
}

namespace {
// The back buffer as the screen shows it, written once into `out` (pitch = width).
void ConvertBackBufferInto(DDPIXELBUF* b, std::uint32_t* out) {
  const int width = b->nWidth;
  if (b->nBpp == 8) {
    // The palette is packed once into 256 opaque colours, so that each pixel is just a lookup. It
    // is the hardware palette, which a fade changes without touching the pixels.
    std::uint32_t colours[256];
    for (int i = 0; i < 256; ++i) {
      const PALETTEENTRY& e = DDHardwarePalette[i];
      colours[i] = px::Pack(255, e.peRed, e.peGreen, e.peBlue);
    }
    // Each thread that shows frames keeps the pairs of the palette it showed last.
    thread_local rows::PALETTEPAIRS palette;
    palette.Use(colours);
    for (int y = 0; y < b->nHeight; ++y)
      rows::PaletteRow(b->Row8(y), width, palette, out + static_cast<std::size_t>(y) * width);
    return;
  }
  const rows::Codec& c = rows::CodecOf(b->nBpp, b->fmt);
  for (int y = 0; y < b->nHeight; ++y) {
    const void* r = b->nBpp == 16 ? static_cast<const void*>(b->Row16(y)) : static_cast<const void*>(b->Row32(y));
    rows::OpaqueRow(c, r, width, out + static_cast<std::size_t>(y) * width);
  }
}
}  // namespace

// Without a back buffer both sizes are 0 and the vector ends up empty.
void DDConvertBackBuffer(std::vector<std::uint32_t>& out, int& width, int& height) {
  DDPIXELBUF* b = DDSurfaceBuf(&BackBuffer);
  width = b ? b->nWidth : 0;
  height = b ? b->nHeight : 0;
  out.resize(static_cast<std::size_t>(width) * height);
  if (b) ConvertBackBufferInto(b, out.data());
}

void DDShowBackBuffer() {
  DDPIXELBUF* b = DDSurfaceBuf(&BackBuffer);
  // Checked before BeginFrame, so that no frame is begun that cannot be filled and submitted.
  if (!b || b->nWidth <= 0 || b->nHeight <= 0) return;
  std::uint32_t* frame = plat::BeginFrame(b->nWidth, b->nHeight);
  ConvertBackBufferInto(b, frame);
  plat::SubmitFrame();
}

namespace {
// Returns 0 only when the device is not OK, and 1 without a device context, though nothing is
// shown then. The wait comes before the device check, so a loop that keeps presenting on a lost
// device is still paced.
int PresentBackBuffer(bool paced, int fps) {
  if (!lpDTCon) return 1;
  if (lpDTCon->bVirtualBackBuffer) DDCopyVirtualBackBuffer(&BackBuffer, &VirBackBuffer);
  if (paced) DDWaitForPresent(fps);
  DDEndScene();
  if (nDDDeviceState != DDDEV_OK) return 0;
  DDShowBackBuffer();
  return 1;
}
}  // namespace

int DDPresent(int fps, int a, int b) { return PresentBackBuffer(true, fps); }

int DDPresentNow() { return PresentBackBuffer(false, 0); }

// Direct3D requires default-pool resources to be released before a reset, so buffers are dropped
// first, then the device is reset, then everything is rebuilt. System memory surfaces keep their
// pixels throughout.
int DDRestoreSurface() {
  DebugLog("Restore In");
  if (!lpDTCon) {
    DebugLog(kTxtDDNoRestoreSurface);
    return 1;
  }
  for (DDSURFACEDATA* sd : SurfaceList)
    if (sd->lpDT && sd->lpDT->nMemType != DTMEMORYTYPE_SYSTEM) DropTexture(sd);
  if (BackBuffer.lpDT) {
    DDDeletePixelBuf(BackBuffer.lpDT->lpSurface);
    BackBuffer.lpDT->lpSurface = nullptr;
  }
  // A return of 0 from here or from the reset leaves the dropped surfaces with null buffers; a
  // later call can try again.
  if (DDTestCooperativeLevel() != DDDEV_NOTRESET) {
    DebugLog(kTxtNotResettable);
    return 0;
  }
  if (!DDDeviceReset()) return 0;
  DDSetRenderStates();
  if (BackBuffer.lpDT) {
    BackBuffer.lpDT->lpSurface =
        NewPixelBuf(BackBuffer.nWidth, BackBuffer.nHeight, nDDBpp, nDDBpp == 32 ? px::kXRGB8888 : pfBackBuffer);
    BackBuffer.lpDT->lpSurface->Prefault();
  }
  for (DDSURFACEDATA* sd : SurfaceList) {
    DTDATA* dt = sd->lpDT;
    if (!dt || dt->nMemType == DTMEMORYTYPE_SYSTEM) continue;
    if (HasFile(sd)) {
      // A failed load is only logged and the loop goes on, so the function still returns 1.
      if (DDCreateSurfaceFromFile(sd, sd->szFileName, dt->bColorKey, nDDBpp, sd->nMemType, dt->nMemType, 0,
                                  dt->lpPalIndex != nullptr, sd->nMirrorWidth, sd->nMirrorHeight, 1) != DDSR_OK)
        DebugLog("Err");
    } else {
      if (!DDCreateSurface(sd, sd->nWidth, sd->nHeight, dt->bColorKey, sd->nMemType, dt->nMemType, 0, 1))
        DebugLog("Err");
      // Size and format are back but the contents are gone; the flag records that the picture must
      // be drawn again.
      sd->bLost = 1;
    }
  }
  DDRestoreFonts();
  DebugLog("Restore Out");
  return 1;
}

// The primary's flag is the trigger: while it is clear, nothing else is examined and the result is
// 1.
int DDRestore() {
  if (lpDTCon) {
    DebugLog(kTxtD3DNoRestore);
    return 1;
  }
  DDPIXELBUF* primary = DDSurfaceBuf(&PrimarySD);
  if (!primary || !primary->bLost) return 1;
  primary->bLost = 0;
  if (DDPIXELBUF* back = DDSurfaceBuf(&BackBuffer)) back->bLost = 0;
  int ok = 1;
  for (int i = 0; i < nSurfaceTableCount; ++i) {
    DDSURFACEDATA& sd = lpSurfaceTable[i];
    DDPIXELBUF* b = DDSurfaceBuf(&sd);
    if (!b || !b->bLost) continue;
    // The buffer's flag is cleared before the refill. The surface's own bLost, set below, is a
    // separate flag for pictures with no file to reload.
    b->bLost = 0;
    if (sd.nMemType != 0) continue;
    if (HasFile(&sd)) {
      if (!DDReloadSurface(&sd, nDDBpp)) ok = 0;
    } else {
      sd.bLost = 1;
    }
  }
  // The palette is sent again from palWork, all 256 entries.
  if (nDDBpp == 8) DDSetPaletteEntries(0, 256, palWork);
  DDRestoreFonts();
  // A surface that could not be refilled ends the frame rather than showing stale memory.
  return ok;
}

// Entries must already hold values of the field's size, as DDSetPalette_UnPal stores them from
// 16-bit pictures. With a mask of 31, a red of 128 would give 0, since only the low bits are kept.
WORD DDPalToRGB16(const PALETTEENTRY& pe) {
  if (lpDTCon) {
    DebugLog(kTxtNoPalToRGB16);
    return 0;
  }
  const DDPIXELSHIFTS& f = pfSurface;
  return static_cast<WORD>((pe.peBlue & f.nMaskB) << f.nShiftB | (pe.peGreen & f.nMaskG) << f.nShiftG |
                           (pe.peRed & f.nMaskR) << f.nShiftR);
}
