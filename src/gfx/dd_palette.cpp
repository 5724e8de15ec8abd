/*
 * Fades, rotates and loads 256-entry palettes, tints surfaces and reads the 8-bit blend table.
 * Whether lpDTCon is set picks the back end throughout: with it, a fade lays a black quad over the
 * target; without it, a fade mixes palette entries at 8 bits per pixel or rewrites back buffer
 * pixels from a saved copy. A fade is spread over many calls, one frame a call, and its progress
 * lives in global phases in degrees, so the caller repeats the call until it returns true. Both
 * fades share one frame routine and differ in the direction their phase moves.
 */
#include "gfx/dd_palette.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/det_math.h"
#include "app/report.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_present.h"
#include "gfx/dd_raster.h"
#include "gfx/dd_surface.h"
#include "gfx/gfx_state.h"
#include "gfx/gfx_texts.h"
#include "platform/file_io.h"
#include "platform/host_path.h"

namespace {

int ClampEntry(int i) { return i < 0 ? 0 : (i > 255 ? 255 : i); }

// One frame of a fade over the back buffer, at the given phase. False when the Direct3D device
// refused the scene or the target (the phase then stays for the next frame).
bool DrawFadeFrame(PALETTEENTRY* target, int first, int last, int red, int green, int blue, double phase,
                   const PALETTEENTRY* source) {
  // Here the fade goes to black whatever colour is passed; the palette arguments and the colour
  // have no effect on this path.
  if (lpDTCon) {
    // The quad's alpha falls as the phase rises: at phase 0 it is 255, which hides the picture,
    // and near phase 90 it is close to 0, which lets the picture through.
    int alpha = 255 - static_cast<int>(255 * std::sin(phase * kDegToRad));
    DDSURFACEDATA* t = &BackBuffer;
    DDRedirectBackBuffer(t);
    if (!DDBeginScene() || !DDSetRenderTarget(t)) return false;
    if (nDDDeviceState == DDDEV_OK)
      RasterColorQuad(t->lpDT->lpSurface, 0, 0, t->nWidth, t->nHeight, static_cast<DWORD>(alpha) << 24);
    // The target was switched for the quad alone, so it goes back to lpTargetSD before any other
    // drawing. A refusal here counts as a refused frame too.
    return DDSetRenderTarget(lpDTCon->lpTargetSD) != 0;
  }
  // The factor goes up to 256, not 255, because the mixes divide by shifting right 8: a factor of
  // 256 returns the source exactly and 0 gives the plain colour.
  int f = static_cast<int>(256 * std::sin(phase * kDegToRad));
  if (nDDBpp == 8) {
    DDBlendPalette(target, first, last, f, red, green, blue, source);
    // The range is clamped in the same way as in the blend, so that start and count stay inside
    // the 256 entries: first -5 and last 300 become start 0 and count 256.
    if (last >= first)
      DDSetPaletteEntries(ClampEntry(first), ClampEntry(last) - ClampEntry(first) + 1, target + ClampEntry(first));
  } else if (nDDBpp == 16 || nDDBpp == 24 || nDDBpp == 32) {
    // Each frame is mixed afresh from the saved copy, not from the back buffer's last result, so
    // rounding and darkening do not build up over the fade.
    DDFade_UnPal(&BackBuffer, f, red, green, blue, &ScreenCopySD);
  }
  return true;
}

// An 8-bit fade changes palette entries and leaves the pixels alone, and the Direct3D path draws
// over its target, so neither needs the copy.
void CaptureScreen() {
  if (!lpDTCon && nDDBpp != 8)
    DDBlt(&ScreenCopySD, 0, 0, ScreenCopySD.nWidth, ScreenCopySD.nHeight, &BackBuffer, 0, 0, 0);
}

}  // namespace

// A fade dropped halfway keeps its phase. Without this reset the next one would carry on from the
// middle and skip the capture, which happens at the starting phase.
void DDResetFadePhases() {
  dFadeOutPhaseD3D = dFadeOutPhaseDD = 90;
  dFadeInPhaseD3D = dFadeInPhaseDD = 0;
}

// Draws at the current phase, then steps down; the call that draws phase 0 returns true and rearms
// the phase at 90. With step 30 the frames are drawn at 90, 60, 30 and 0, and the fourth call
// returns true. The step must be above 0 or the fade ends only through finishNow.
bool DDFadeOut(PALETTEENTRY* target, int first, int last, int red, int green, int blue, double step,
               const PALETTEENTRY* source, bool finishNow) {
  double& phase = lpDTCon ? dFadeOutPhaseD3D : dFadeOutPhaseDD;
  // Exactly 90 marks a fade that has not moved yet. The test comes before finishNow sets the phase
  // to 0, or a fade finished on its first call would mix from an old copy.
  if (phase == 90) CaptureScreen();
  if (finishNow) phase = 0;
  // A refused frame leaves the phase where it is, so a later call draws the same step and none is
  // skipped.
  if (!DrawFadeFrame(target, first, last, red, green, blue, phase, source)) return false;
  if (phase > 0) {
    phase -= step;
    if (phase < 0) phase = 0;
    return false;
  }
  phase = 90;
  return true;
}

// Mirror of DDFadeOut, with the phase rising from 0 to 90. With step 40 the frames are drawn at 0,
// 40, 80 and 90, the last clamped from 120. The picture to reveal must already be in the back
// buffer at the first call when the pixel path is in use, since that is when it is captured.
bool DDFadeIn(PALETTEENTRY* target, int first, int last, int red, int green, int blue, double step,
              const PALETTEENTRY* source, bool finishNow) {
  double& phase = lpDTCon ? dFadeInPhaseD3D : dFadeInPhaseDD;
  if (phase == 0) CaptureScreen();
  if (finishNow) phase = 90;
  if (!DrawFadeFrame(target, first, last, red, green, blue, phase, source)) return false;
  if (phase < 90) {
    phase += step;
    if (phase > 90) phase = 90;
    return false;
  }
  phase = 0;
  return true;
}

// Copies the range from source to target, then mixes it in place towards the colour; entries
// outside the range stay as they were. The factor is expected in 0 to 256.
void DDBlendPalette(PALETTEENTRY* target, int first, int last, int factor, int red, int green, int blue,
                    const PALETTEENTRY* source) {
  first = ClampEntry(first);
  last = last > 255 ? 255 : last;
  if (last < first) return;
  // A memmove, since target and source may be the same array or overlap.
  std::memmove(target + first, source + first, sizeof(PALETTEENTRY) * static_cast<std::size_t>(last - first + 1));
  auto mix = [factor](int colour, int src) {
    // With factor 128, colour 0 and source 200 the result is (0 * 128 + 128 * 200) >> 8 = 100. The
    // colour is cut to its low 8 bits first.
    return static_cast<BYTE>((static_cast<BYTE>(colour) * (256 - factor) + factor * src) >> 8);
  };
  for (int i = first; i <= last; ++i) {
    PALETTEENTRY& e = target[i];
    e.peRed = mix(red, e.peRed);
    e.peGreen = mix(green, e.peGreen);
    e.peBlue = mix(blue, e.peBlue);
    e.peFlags = 1;
  }
}

// Direction 0 moves entries up and 1 moves them down, wrapping within first to last. With first
// 10, last 13 and count 1, direction 0 sends entry 10 to 11 and entry 13 to 10.
void DDRotatePalette(PALETTEENTRY* target, int first, int last, int count, int direction, const PALETTEENTRY* source) {
  if (nDDBpp != 8 && nDDBpp != 16 && nDDBpp != 32) return;
  // All 256 entries are copied before the range is checked, so a bad range or another direction
  // leaves the target as a plain copy of the source.
  std::memmove(target, source, sizeof(PALETTEENTRY) * 256);
  int len = last - first + 1;
  if (first < 0 || last > 255 || len <= 0 || count < 0 || count > len) return;
  PALETTEENTRY tmp[256];
  std::memcpy(tmp, target + first, sizeof(PALETTEENTRY) * static_cast<std::size_t>(len));
  for (int k = 0; k < len; ++k) {
    // The moves read from tmp because a write into target may land on an entry not yet moved.
    if (direction == 0) target[first + (k + count) % len] = tmp[k];
    else if (direction == 1) target[first + (k - count % len + len) % len] = tmp[k];
  }
}

// Mixes src towards the colour into dst, over the area both share. Returns 0 when a lock fails.
int DDFade_UnPal(DDSURFACEDATA* dst, int factor, int red, int green, int blue, DDSURFACEDATA* src) {
  if (lpDTCon) {
    DebugLog(kTxtD3DNoFadeUnPal);
    return 1;
  }
  cSurfaceLock ld, ls;
  if (!ld.Lock(dst) || !ls.Lock(src)) return 0;
  DDPIXELBUF* d = ld.m_lpBuf;
  DDPIXELBUF* s = ls.m_lpBuf;
  // The source is read only where it exists.
  int w = dst->nWidth < src->nWidth ? dst->nWidth : src->nWidth;
  int h = dst->nHeight < src->nHeight ? dst->nHeight : src->nHeight;
  if (w > d->nWidth) w = d->nWidth;
  if (h > d->nHeight) h = d->nHeight;
  const int col[3] = {red, green, blue};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t p = s->Get(x, y);
      if (d->nBpp == 16) {
        const DDPIXELSHIFTS& f = pfSurface;
        const int shift[3] = {f.nShiftR, f.nShiftG, f.nShiftB};
        const int mask[3] = {f.nMaskR, f.nMaskG, f.nMaskB};
        std::uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
          // A field is widened to 0..255, mixed, then narrowed again. For a mask of 31, field 16
          // becomes 131; factor 128 towards 0 gives 65, which is stored as 7.
          int v = static_cast<int>(((p >> shift[c]) & mask[c]) * 255 / mask[c]);
          int o = (col[c] * (256 - factor) + factor * v) >> 8;
          out |= static_cast<std::uint32_t>(o * mask[c] / 255) << shift[c];
        }
        d->Put(x, y, out);
      } else if (d->nBpp == 32) {
        std::uint32_t out = p & 0xFF000000u;
        for (int c = 0; c < 3; ++c) {
          int shift = 16 - 8 * c;
          int v = static_cast<int>((p >> shift) & 255);
          out |= static_cast<std::uint32_t>((col[c] * (256 - factor) + factor * v) >> 8 & 255) << shift;
        }
        // The destination keeps its own top byte; just the three colour bytes are replaced.
        d->Put(x, y, (d->Get(x, y) & 0xFF000000u) | (out & 0x00FFFFFFu));
      }
    }
  return 1;
}

// Entry i comes from column i % 16 and row 8 + i / 16, so entry 35 is read at column 3, row 10.
// Returns 1 on failure as well, with the palette untouched.
int DDSetPalette_UnPal(PALETTEENTRY* palette, DDSURFACEDATA* sd) {
  cSurfaceLock lock;
  if (!lock.Lock(sd)) {
    if (lpDTCon) DebugLog("DDSetPalette_UnPal Lock Err");
    return 1;
  }
  // The 16 x 16 colour cells start at row 8: a smaller picture has no palette to give.
  if (lock.m_lpSD->nWidth < 16 || lock.m_lpSD->nHeight < 24) {
    Reportf("DDSetPalette_UnPal: palette picture %s is %dx%d, smaller than 16x24", sd->szFileName, lock.m_lpSD->nWidth,
            lock.m_lpSD->nHeight);
    return 1;
  }
  DDPIXELBUF* b = lock.m_lpBuf;
  for (int i = 0; i < 256; ++i) {
    std::uint32_t p = b->Get(i % 16, 8 + i / 16);
    PALETTEENTRY& e = palette[i];
    if (b->nBpp == 16) {
      const DDPIXELSHIFTS& f = b->fmt;
      std::uint32_t r = (p >> f.nShiftR) & f.nMaskR, g = (p >> f.nShiftG) & f.nMaskG, bl = (p >> f.nShiftB) & f.nMaskB;
      if (lpDTCon) {
        // A fully transparent cell leaves the caller's entry as it was, so a picture can replace
        // part of a palette.
        if (!((p >> f.nShiftA) & f.nMaskA)) continue;
        r = px::FromField(r, f.nMaskR), g = px::FromField(g, f.nMaskG), bl = px::FromField(bl, f.nMaskB);
      }
      // Without Direct3D the raw field values are stored, not widened to 8 bits. DDPalToRGB16
      // masks and shifts entries without scaling, so it expects them in this form.
      e.peRed = static_cast<BYTE>(r), e.peGreen = static_cast<BYTE>(g), e.peBlue = static_cast<BYTE>(bl);
    } else if (b->nBpp == 32) {
      if (lpDTCon && (p >> 24) == 0) continue;
      e = {static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p), static_cast<BYTE>(p >> 24)};
    }
  }
  return 1;
}

// Tints a surface in place by passing it as both source and destination.
int DDChangeColor(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nAlpha, BYTE bRed, BYTE bGreen,
                  BYTE bBlue) {
  if (!lpDTCon) {
    DebugLog(kTxtDDNoChangeColor);
    return 1;
  }
  return DDChangeColorEx(lpDstSD, x, y, nWidth, nHeight, lpDstSD, nAlpha, bRed, bGreen, bBlue);
}

int DDChangeColorEx(DDSURFACEDATA* dst, int, int, int, int, DDSURFACEDATA* src, int alpha, BYTE red, BYTE green,
                    BYTE blue) {
  if (!lpDTCon || !dst || !src) return 1;
  DDResolveBaseSD(dst);
  DDResolveBaseSD(src);
  // The redirect compares the pointer with the address of BackBuffer, so it works on the pointer
  // the resolve step leaves.
  DDRedirectBackBuffer(dst);
  DDRedirectBackBuffer(src);
  if (!dst->lpDT || !src->lpDT || !src->lpDT->lpSurface) return 1;
  // DDSetRenderTarget also turns away a destination without a pixel buffer, which the check above
  // does not test.
  if (!DDBeginScene() || !DDSetRenderTarget(dst)) return 1;
  if (nDDDeviceState == DDDEV_OK) {
    // The texture is read pixel by pixel before each is written, so drawing a surface's tint onto
    // itself is well defined: the picture times the colour, laid over with opacity 255 - alpha.
    RASTERSTATE rs;
    // Alpha 55 with red 255, green 128 and blue 0 packs to 0xC8FF8000, opacity 200. Alpha belongs
    // in 0 to 255, as the shift keeps only its low byte.
    rs.dwDiffuse = static_cast<DWORD>(255 - alpha) << 24 | static_cast<DWORD>(red) << 16 | green << 8 | blue;
    rs.nColorOp = px::TOP_MODULATE;
    rs.nAlphaOp = px::TOP_MODULATE;
    RasterTexturedQuad(dst->lpDT->lpSurface, 0, 0, dst->nWidth, dst->nHeight, src->lpDT->lpSurface, 0, 0, dst->nWidth,
                       dst->nHeight, rs);
  }
  DDSetRenderTarget(lpDTCon->lpTargetSD);
  return 1;
}

// The table must have room for sizeof BlendTable bytes, whatever the file's length. On Direct3D it
// is left untouched.
bool DDLoadBlendTable(BYTE* table, const char* file) {
  if (lpDTCon) return true;
  std::FILE* f = plat::OpenRegularFile(plat::HostPath(file));
  if (!f) return false;
  const std::size_t got = std::fread(table, 1, sizeof BlendTable, f);
  std::fclose(f);
  if (got < sizeof BlendTable) {
    // A short table still starts the game. Its missing entries show the drawn pixel unblended
    // (entry [d x 256 + s] is s), never what an earlier table left there.
    for (std::size_t i = got; i < sizeof BlendTable; ++i) table[i] = static_cast<BYTE>(i & 0xFF);
    Reportf("DDLoadBlendTable: %s holds %zu bytes, not 65536; the rest of the table blends nothing", file, got);
  }
  return true;
}
