/*
 * Copies and fills rectangles on surfaces through one of two back ends: DirectDraw when lpDDCon is
 * set, Direct3D when lpDTCon is set. A Direct3D blit is mirrored, resolved to its real surfaces,
 * clipped, and then queued in an open batch or drawn as a quad; system-memory sources and targets
 * that are not render targets take a software copy instead. Fills follow a similar split and can
 * be collected between DDBeginFillBatch and DDEndFillBatch. Frames, circles, pixels and numbers
 * are built from these fills and blits. Diffuse colour and blend operations are shared state in
 * lpDTCon, read when a blit is queued or drawn.
 */
#include "gfx/dd_blit.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/app_state.h"
#include "app/report.h"
#include "app/saturate.h"
#include "gfx/dd_batch.h"
#include "gfx/dd_device.h"
#include "gfx/dd_present.h"
#include "gfx/dd_raster.h"
#include "gfx/dd_soft_blit.h"
#include "gfx/dd_surface.h"
#include "gfx/gfx_state.h"

namespace {

// A fill waiting for DDEndFillBatch. Its rectangle is already cut to the surface and not empty,
// and its colour is already a 32-bit value, so it can be drawn as it stands.
struct DDFILLREQ {
  DDSURFACEDATA* lpSD;
  int x, y, nWidth, nHeight;
  D3DCOLOR dwColor;
};
std::vector<DDFILLREQ> vFillReq;

bool DeviceUsable() { return nDDDeviceState == DDDEV_OK; }

// Rectangles may come from data at any int (a stage's box sizes shown as frames): each axis is cut,
// in 64 bits, to a span far beyond any surface, so that the sums of the fills stay inside the int
// range and cover the same pixels.
void CutToSpan(int& x, int& length) {
  // The span is 16777216 each way. Position 2000000000 with length 100 has both ends clamped to it
  // and becomes an empty length 0, while -20 with length 100 passes unchanged.
  constexpr std::int64_t kSpan = std::int64_t{1} << 24;
  const std::int64_t x0 = std::clamp<std::int64_t>(x, -kSpan, kSpan);
  const std::int64_t x1 = std::clamp<std::int64_t>(std::int64_t{x} + length, -kSpan, kSpan);
  x = static_cast<int>(x0);
  length = static_cast<int>(x1 - x0);
}

bool IsSystemTexture(DDSURFACEDATA* sd) { return sd->lpDT && sd->lpDT->nMemType == DTMEMORYTYPE_SYSTEM; }

// DirectDraw surfaces that are lost refuse every blit (DDERR_SURFACELOST).
DDPIXELBUF* LiveDDBuf(DDSURFACEDATA* sd) {
  DDPIXELBUF* b = DDSurfaceBuf(sd);
  return b && !b->bLost ? b : nullptr;
}

// The DirectDraw blit of the clipped rectangles: exact colour-key test, truncating stretch.
void DDSoftBlt(DDPIXELBUF* d, int x, int y, int w, int h, DDSURFACEDATA* src, DDPIXELBUF* s, int sx, int sy, int sw,
               int sh, int flags) {
  // The key applies only with flags 1 and a source that has one; otherwise every pixel is copied.
  bool keyed = flags == 1 && src->lpDDS && src->lpDDS->bColorKey;
  SoftBlt(d, x, y, w, h, s, sx, sy, sw, sh, keyed, keyed ? src->lpDDS->dwColorKey : 0);
}

// The Direct3D software copy (source in system memory, or a target that is not a render target).
void D3DSoftBlt(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int sw, int sh,
                int flags) {
  cSurfaceLock ls, ld;
  if (!ls.Lock(src) || !ld.Lock(dst)) return;
  // The rectangles arrive here unclipped, so the sizes of both surfaces go along as limits.
  const SOFTCOPYLIMITS lim{ld.m_lpSD->nWidth, ld.m_lpSD->nHeight, ls.m_lpSD->nWidth, ls.m_lpSD->nHeight};
  const bool to565 = DDIsFullScreenBackBuffer(ld.m_lpSD) && ls.m_lpBuf->nBpp == 16;
  SoftCopyD3D(ld.m_lpBuf, x, y, w, h, ls.m_lpBuf, sx, sy, sw, sh, lim, flags == 1, to565);
}

}  // namespace

DWORD DDTransparentClearValue(DDSURFACEDATA* dst) {
  // The back buffer takes its opaque key colour. At 16 bits the original handed the device's clear a
  // 16-bit value where a colour was expected; the 32-bit colour is what was meant.
  if (dst->lpDT && dst->lpDT->bBackBuffer) return lpDTCon->dwColorKeyBack;
  return lpDTCon->dwColorKeyTex;
}

// The immediate form of what a batch does for a run of one. The rectangles must be clipped
// already, and dst must have a texture, as DDBltStretch makes sure of.
void DDDrawQuadBlit(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int sw, int sh,
                    int flags, DWORD diffuse, int colorOp, int alphaOp) {
  if (!DeviceUsable() || !DDBeginScene() || !DDSetRenderTarget(dst)) return;
  DDPIXELBUF* d = dst->lpDT->lpSurface;
  DDPIXELBUF* s = src->lpDT ? src->lpDT->lpSurface : nullptr;
  if (s) {
    if (flags == 0 && src->lpDT->bColorKey) RasterClear(d, x, y, w, h, DDTransparentClearValue(dst));
    RASTERSTATE rs;
    rs.dwDiffuse = diffuse;
    rs.nColorOp = colorOp;
    rs.nAlphaOp = alphaOp;
    RasterTexturedQuad(d, x, y, w, h, s, sx, sy, sw, sh, rs);
  }
  // The target switch is only for this one quad; later drawing expects the context's own target
  // again.
  DDSetRenderTarget(lpDTCon->lpTargetSD);
}

// The result is 0 on every path, drawn or not, so it tells the caller nothing about success.
int DDBlt(DDSURFACEDATA* dst, int x, int y, int width, int height, DDSURFACEDATA* src, int sx, int sy, int flags) {
  if (lpDTCon) return DDBltStretch(dst, x, y, width, height, src, sx, sy, width, height, flags);
  if (!lpDDCon || !dst || !src) return 0;
  int sw = width, sh = height;
  if (!DDClipBlt(dst, x, y, width, height, src, sx, sy, sw, sh)) return 0;
  DDPIXELBUF* d = LiveDDBuf(dst);
  DDPIXELBUF* s = LiveDDBuf(src);
  if (!d || !s) return 0;
  // Source and target sizes are equal here: clipping an unscaled blit leaves both the same, so sw
  // and sh serve for both.
  DDSoftBlt(d, x, y, sw, sh, src, s, sx, sy, sw, sh, flags);
  return 0;
}

int DDBltStretch(DDSURFACEDATA* dst, int x, int y, int width, int height, DDSURFACEDATA* src, int sx, int sy, int sw,
                 int sh, int flags) {
  if (bQuit) return 0;
  if (!dst || !src) return 0;
  // Has to come before DDResolveBaseSD replaces src, because the mirror cell sizes belong to the
  // surface that was passed in.
  DDApplyMirror(src, sx, sy, sw, sh);
  if (lpDDCon) {
    if (!DDClipBlt(dst, x, y, width, height, src, sx, sy, sw, sh)) return 0;
    DDPIXELBUF* d = LiveDDBuf(dst);
    DDPIXELBUF* s = LiveDDBuf(src);
    if (d && s) DDSoftBlt(d, x, y, width, height, src, s, sx, sy, sw, sh, flags);
    return 0;
  }
  if (!lpDTCon) return 0;
  DDResolveBaseSD(dst);
  DDResolveBaseSD(src);
  // While this flag is set the surfaces passed in are ignored: the copy goes from VirBackBuffer to
  // BackBuffer, without the redirection applied to other blits.
  if (lpDTCon->bCopyingVirtual) {
    dst = &BackBuffer;
    src = &VirBackBuffer;
  } else {
    DDRedirectBackBuffer(dst);
    DDRedirectBackBuffer(src);
  }
  if (!dst->lpDT || !src->lpDT) return 0;
  if (dst->lpDT->bRenderTarget && !IsSystemTexture(src)) {
    if (!DDClipBlt(dst, x, y, width, height, src, sx, sy, sw, sh)) return 0;
    // Queued after clipping, so the batch holds final rectangles; a false result means no batch is
    // taking blits and the quad is drawn now.
    if (DDBatchQueueBlit(dst, x, y, width, height, src, sx, sy, sw, sh, flags)) return 0;
    DDDrawQuadBlit(dst, x, y, width, height, src, sx, sy, sw, sh, flags, lpDTCon->dwDiffuse, lpDTCon->nColorOp,
                   lpDTCon->nAlphaOp);
    return 0;
  }
  // This copy bypasses the batch and happens at once, ahead of blits still waiting there.
  D3DSoftBlt(dst, x, y, width, height, src, sx, sy, sw, sh, flags);
  return 0;
}

int DDBltBlend(DDSURFACEDATA* dst, int x, int y, int width, int height, DDSURFACEDATA* src, int sx, int sy, int flags,
               const DDBLENDPARAM& blend) {
  return DDBltStretchBlend(dst, x, y, width, height, src, sx, sy, width, height, flags, blend);
}

int DDBltStretchBlend(DDSURFACEDATA* dst, int x, int y, int width, int height, DDSURFACEDATA* src, int sx, int sy,
                      int sw, int sh, int flags, const DDBLENDPARAM& blend) {
  // Blending needs Direct3D; with DirectDraw the blend values are ignored and a plain copy is
  // made.
  if (!lpDTCon) {
    if (width == sw && height == sh) return DDBlt(dst, x, y, width, height, src, sx, sy, flags);
    return DDBltStretch(dst, x, y, width, height, src, sx, sy, sw, sh, flags);
  }
  DDSetDiffuse(blend.dwColor);
  DDSetColorOp(blend.nColorOp);
  int r = DDBltStretch(dst, x, y, width, height, src, sx, sy, sw, sh, flags);
  // The state goes back to fixed defaults, not to what it was before, so a diffuse colour or
  // colour operation set earlier by the caller is lost.
  DDResetDiffuse();
  DDResetColorOp();
  return r;
}

// Turns a source rectangle into its mirror image within its cell. The result has a negative size
// and starts at the right or bottom edge, so the pixels are read backwards.
void DDApplyMirror(DDSURFACEDATA* src, int& sx, int& sy, int& sw, int& sh) {
  if (!lpDTCon || !src || !src->lpBaseSD) return;
  auto mirror = [](int cell, int& s, int& size) {
    if (cell <= 0) return;
    // A whole 32-pixel cell at 0 becomes start 32, size -32.
    if (size == cell) {
      size = -cell;
      s += cell;
    } else if (size < cell && size > 0) {
      // Part of a cell moves to the opposite side of it. With cells of 32, start 40 and size 8, m
      // is 8, the start becomes 56 and the size -8, which covers 48 to 56. A size larger than the
      // cell is left alone.
      int m = s % cell;
      // % keeps the sign of s, so a negative start needs this to get an offset from 0 to cell - 1.
      if (m < 0) m += cell;
      s = s + cell - 2 * m;
      size = -size;
    }
  };
  mirror(src->nMirrorWidth, sx, sw);
  mirror(src->nMirrorHeight, sy, sh);
}

// Clips in place and returns nonzero if anything is left to draw. A negative source size means
// mirroring, while a negative target size is refused.
int DDClipBlt(DDSURFACEDATA* dst, int& x, int& y, int& w, int& h, DDSURFACEDATA* src, int& sx, int& sy, int& sw,
              int& sh) {
  if (w <= 0 || h <= 0 || sw == 0 || sh == 0) return 0;
  const int signW = sw < 0 ? -1 : 1, signH = sh < 0 ? -1 : 1;
  // Worked in 64 bits: a position from far off the surface (an object at the end of the int range)
  // takes sums beyond it; what is left to draw always fits an int again.
  using I64 = std::int64_t;
  I64 X = x, Y = y, W = w, H = h, SX = sx, SY = sy, SW = sw, SH = sh;
  const I64 srcW = src->nWidth, srcH = src->nHeight;
  // Equal sizes mean no scaling, so target and source move pixel for pixel. A mirrored blit never
  // comes this way, as its negative source size cannot equal a positive target size.
  if (W == SW && H == SH) {
    if (SX < 0) {
      SW += SX;
      SX = 0;
    }
    if (SX + SW > srcW) SW = srcW - SX;
    if (SY < 0) {
      SH += SY;
      SY = 0;
    }
    if (SY + SH > srcH) SH = srcH - SY;
    // What hangs over the left edge is skipped in the source too: x = -10 with width 32 and sx = 0
    // becomes x = 0, sx = 10, width 22.
    if (X < 0) {
      SX -= X;
      SW += X;
      X = 0;
    }
    if (X + SW > dst->nWidth) SW = dst->nWidth - X;
    if (Y < 0) {
      SY -= Y;
      SH += Y;
      Y = 0;
    }
    if (Y + SH > dst->nHeight) SH = dst->nHeight - Y;
    W = SW;
    H = SH;
  } else {
    // Cut the source range to the source surface and shrink the destination with it.
    auto cut = [](I64& s, I64& size, I64& dsize, I64 limit, bool d3d) {
      bool flipped = d3d && size < 0;
      // A mirrored range is turned into an ordinary one for the cut, 32 and -32 into 0 and 32, and
      // turned back afterwards.
      if (flipped) {
        s += size;
        size = -size;
      }
      if (size < 0) return;  // DirectDraw does not mirror
      I64 orig = size;
      if (s < 0) {
        size += s;
        s = 0;
      }
      if (s + size > limit) size = limit - s;
      // The target shrinks in proportion: a source of 40 cut to 30 takes a target of 80 down to
      // 60.
      if (size != orig) dsize = size > 0 ? dsize * size / orig : 0;
      if (flipped) {
        s += size;
        size = -size;
      }
    };
    bool d3d = lpDTCon != nullptr;
    cut(SX, SW, W, srcW, d3d);
    cut(SY, SH, H, srcH, d3d);
    // With Direct3D a scaled target rectangle is not cut here, so it may still reach past the
    // surface.
    if (!d3d) {
      // DirectDraw also cuts the destination to the target, moving the source in proportion.
      auto cutDst = [](I64& d, I64& dsize, I64& s, I64& size, I64 limit) {
        if (dsize <= 0) return;
        if (d < 0) {
          // For d = -10, dsize = 40 and size = 20, off is 5: the source starts 5 further on with
          // 15 left, and the target has 30 left, which keeps the scale of two.
          I64 off = -d * size / dsize;
          s += off;
          size -= off;
          dsize += d;
          d = 0;
        }
        if (d + dsize > limit && dsize > 0) {
          // A target wholly beyond the limit gives a keep of zero or less, and the last test of
          // the function then refuses the blit.
          I64 keep = limit - d;
          size = size * keep / dsize;
          dsize = keep;
        }
      };
      cutDst(X, W, SX, SW, dst->nWidth);
      cutDst(Y, H, SY, SH, dst->nHeight);
    }
  }
  x = SaturateToInt(X), y = SaturateToInt(Y), w = SaturateToInt(W), h = SaturateToInt(H);
  sx = SaturateToInt(SX), sy = SaturateToInt(SY), sw = SaturateToInt(SW), sh = SaturateToInt(SH);
  // Cutting a range that lies outside turns its size negative: start 700 with size 32 on a source
  // 640 wide leaves -60. The signs are compared so that this is not taken for mirroring.
  bool keepsSigns = (SW < 0 ? -1 : 1) == signW && (SH < 0 ? -1 : 1) == signH;
  return keepsSigns && SW != 0 && SH != 0 && W > 0 && H > 0;
}

// Affects later blits only, since queued ones carry a copy of the state; without Direct3D the
// setters do nothing.
void DDSetDiffuse(DWORD color) {
  if (lpDTCon) lpDTCon->dwDiffuse = color;
}
void DDResetDiffuse() { DDSetDiffuse(0xFFFFFFFF); }
void DDSetColorOp(int op) {
  if (lpDTCon) lpDTCon->nColorOp = op;
}
void DDResetColorOp() { DDSetColorOp(4); }
void DDSetAlphaOp(int op) {
  if (lpDTCon) lpDTCon->nAlphaOp = op;
}
void DDResetAlphaOp() { DDSetAlphaOp(2); }

// The result depends on the back end: with Direct3D it is an opaque 32-bit colour, with DirectDraw
// a pixel value in the surface's own format. At 8 bits the palette number itself is the pixel.
DWORD PalNumToRGB(DWORD palNum) {
  if (lpDTCon) {
    if (palNum > 255) {
      DebugLogf("PalNumToRGB(DWORD dwPalNum) Err dwPalNum = %d", static_cast<int>(palNum));
      return 0;
    }
    if (nDDBpp == 8) return palNum;
    // Entry 0 stands for transparency, so it gives the texture key colour and not the palette's
    // own.
    if (palNum == 0) return lpDTCon->dwColorKeyTex;
    const PALETTEENTRY& e = palMain[palNum];
    return 0xFF000000u | static_cast<DWORD>(e.peRed) << 16 | e.peGreen << 8 | e.peBlue;
  }
  if (palNum > 255) return 0;
  const PALETTEENTRY& e = palMain[palNum];
  switch (nDDBpp) {
    case 8: return palNum;
    case 16: {
      const DDPIXELSHIFTS& f = pfSurface;
      // The masks act on the 8-bit palette values before the shifts, so they are not masks of the
      // finished pixel.
      return static_cast<DWORD>(e.peBlue & f.nMaskB) << f.nShiftB |
             static_cast<DWORD>(e.peGreen & f.nMaskG) << f.nShiftG |
             static_cast<DWORD>(e.peRed & f.nMaskR) << f.nShiftR;
    }
    case 24:
    case 32: return static_cast<DWORD>(e.peRed) << 16 | e.peGreen << 8 | e.peBlue;
    default: return 0;
  }
}

namespace {
// Writes the value into the rectangle cut to the surface (and to its memory).
void FillCut(DDPIXELBUF* b, const DDSURFACEDATA* sd, int x, int y, int w, int h, std::uint32_t value) {
  SoftFill(b, sd->nWidth, sd->nHeight, x, y, w, h, value);
}

// DirectDraw colour fill of the rectangle cut to the surface.
int DDColorFill(DDSURFACEDATA* sd, int x, int y, int w, int h, DWORD value) {
  DDPIXELBUF* b = LiveDDBuf(sd);
  if (!b) return 0;
  FillCut(b, sd, x, y, w, h, value);
  return 1;
}
}  // namespace

int DDFillRect(DDSURFACEDATA* sd, int x, int y, int width, int height, DWORD palNum) {
  if (!sd) return 0;
  CutToSpan(x, width);
  CutToSpan(y, height);
  // All numbers past the palette go on as 256, which PalNumToRGB logs and turns into 0, so the
  // fill still takes place with that value.
  if (lpDTCon) return DDFillRectColor(sd, x, y, width, height, palNum > 255 ? PalNumToRGB(256) : PalNumToRGB(palNum));
  if (!lpDDCon) return 0;
  return DDColorFill(sd, x, y, width, height, PalNumToRGB(palNum));
}

int DDClearSurface(DDSURFACEDATA* sd, DWORD palNum) {
  return sd ? DDFillRect(sd, 0, 0, sd->nWidth, sd->nHeight, palNum) : 0;
}

// `color` is written as it stands with DirectDraw, so it must be in the surface's pixel format
// there; with Direct3D it is a 32-bit colour.
int DDFillRectColor(DDSURFACEDATA* sd, int x, int y, int width, int height, DWORD color) {
  if (!sd) return 0;
  // Repeated because callers also come here directly; a rectangle that DDFillRect has already cut
  // does not change.
  CutToSpan(x, width);
  CutToSpan(y, height);
  if (lpDDCon) return DDColorFill(sd, x, y, width, height, color);
  if (!lpDTCon) return 0;
  DDResolveBaseSD(sd);
  DDRedirectBackBuffer(sd);
  if (!sd->lpDT || !sd->lpDT->lpSurface) return 0;
  if (sd->lpDT->bRenderTarget) {
    int x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
    int x1 = x + width > sd->nWidth ? sd->nWidth : x + width;
    int y1 = y + height > sd->nHeight ? sd->nHeight : y + height;
    // Nothing visible to fill counts as success.
    if (x1 <= x0 || y1 <= y0) return 1;
    // Filling with the key colour is a clear, not a quad. It happens at once even in an open fill
    // batch, and so before the fills collected there.
    if (sd->lpDT->bColorKey && (nDDBpp == 16 || nDDBpp == 32) && color == DDTransparentClearValue(sd)) {
      if (DeviceUsable() && DDBeginScene() && DDSetRenderTarget(sd)) {
        RasterClear(sd->lpDT->lpSurface, x0, y0, x1 - x0, y1 - y0, color);
        DDSetRenderTarget(lpDTCon->lpTargetSD);
      }
      return 1;
    }
    if (bFillBatch) {
      vFillReq.push_back({sd, x0, y0, x1 - x0, y1 - y0, color});
      return 1;
    }
    if (DeviceUsable() && DDBeginScene() && DDSetRenderTarget(sd)) {
      RasterColorQuad(sd->lpDT->lpSurface, x0, y0, x1 - x0, y1 - y0, color);
      DDSetRenderTarget(lpDTCon->lpTargetSD);
    }
    return 1;
  }
  cSurfaceLock lock;
  if (!lock.Lock(sd)) return 0;
  DDPIXELBUF* b = lock.m_lpBuf;
  // At 16 bits the colour has to be packed first, and the full-screen back buffer takes its pixels
  // as 5-6-5 where the packed form is 1-5-5-5.
  std::uint32_t v = b->nBpp == 16 ? px::Encode(color, pfSurface) : color;
  if (b->nBpp == 16 && DDIsFullScreenBackBuffer(lock.m_lpSD)) v = px::Texel1555To565(v);
  FillCut(b, lock.m_lpSD, x, y, width, height, v);
  return 1;
}

int DDClearSurfaceColor(DDSURFACEDATA* sd, DWORD color) {
  return sd ? DDFillRectColor(sd, 0, 0, sd->nWidth, sd->nHeight, color) : 0;
}

void DDBeginFillBatch() {
  // Beginning again inside an open batch would throw away the fills collected so far, which is why
  // DDDrawFrame looks at bFillBatch first.
  if (!lpDTCon) return;
  bFillBatch = 1;
  vFillReq.clear();
}

void DDEndFillBatch() {
  if (lpDTCon && DeviceUsable() && DDBeginScene()) {
    // Runs of one target share one render-target switch.
    DDSURFACEDATA* current = nullptr;
    for (const DDFILLREQ& f : vFillReq) {
      if (f.lpSD != current) {
        // A failed switch leaves `current` null, so that fill is skipped and the next one tries
        // the switch again.
        current = DDSetRenderTarget(f.lpSD) ? f.lpSD : nullptr;
        if (!current) continue;
      }
      RasterColorQuad(f.lpSD->lpDT->lpSurface, f.x, f.y, f.nWidth, f.nHeight, f.dwColor);
    }
    DDSetRenderTarget(lpDTCon->lpTargetSD);
  }
  // The list is emptied even if the device could not draw; those fills are lost, not kept for
  // later.
  vFillReq.clear();
  bFillBatch = 0;
}

int DDPutPixel(DDSURFACEDATA* sd, int x, int y, DWORD palNum) {
  // Points off the surface are dropped here, so DDCircle can pass its points without checking
  // them.
  if (!sd || x < 0 || y < 0 || x >= sd->nWidth || y >= sd->nHeight) return 0;
  return DDFillRect(sd, x, y, 1, 1, palNum);
}

void DDCircle(DDSURFACEDATA* sd, int cx, int cy, int radius, DWORD palNum) {
  if (radius < 1) return;
  // d is an integer error term that decides when y steps inwards, so no roots are needed. Radius 3
  // starts with d = -3 and visits (0,3), (1,3) and (2,2), then stops as x passes y; each point is
  // mirrored into all eight octants.
  int x = 0, y = radius, d = 3 - 2 * radius;
  while (x <= y) {
    const int pts[8][2] = {{cx + x, cy + y}, {cx - x, cy + y}, {cx + x, cy - y}, {cx - x, cy - y},
                           {cx + y, cy + x}, {cx - y, cy + x}, {cx + y, cy - x}, {cx - y, cy - x}};
    for (const auto& p : pts) DDPutPixel(sd, p[0], p[1], palNum);
    if (d < 0) {
      d += 4 * x + 6;
    } else {
      d += 4 * (x - y) + 10;
      --y;
    }
    ++x;
  }
}

// The frame grows inwards from the rectangle: at 0,0 with size 100 by 50 and thickness 2, the
// bottom strip starts at y = 48 and the right one at x = 98. The strips overlap at the corners.
void DDDrawFrame(DDSURFACEDATA* sd, int x, int y, int width, int height, int thickness, DWORD palNum) {
  CutToSpan(x, width);
  CutToSpan(y, height);
  // A frame drawn inside an open fill batch joins it instead of flushing it.
  bool own = lpDTCon && !bFillBatch;
  if (own) DDBeginFillBatch();
  DDFillRect(sd, x, y, width, thickness, palNum);
  DDFillRect(sd, x, y + height - thickness, width, thickness, palNum);
  DDFillRect(sd, x, y, thickness, height, palNum);
  DDFillRect(sd, x + width - thickness, y, thickness, height, palNum);
  if (own) DDEndFillBatch();
}

void DDDrawFrameOutside(DDSURFACEDATA* sd, int x, int y, int width, int height, int thickness, DWORD palNum) {
  // x = 10, width 100 and thickness 2 become x = 8, width 104, so the strips leave the given
  // rectangle itself uncovered.
  DDDrawFrame(sd, x - thickness, y - thickness, width + 2 * thickness, height + 2 * thickness, thickness, palNum);
}

void DDDrawFrameBox(DDSURFACEDATA* sd, int x, int y, int width, int height, DDSURFACEDATA* back, int thickness,
                    DWORD palNum) {
  // The background is taken from the top left of `back`, unscaled and with its colour key
  // honoured.
  DDBlt(sd, x, y, width, height, back, 0, 0, 1);
  DDDrawFrameOutside(sd, x, y, width, height, thickness, palNum);
}

// Expects the digits 0 to 9 side by side on the sheet, one cell width apart, starting at sheetX.
void DDDrawNumber(DDSURFACEDATA* sd, int x, int y, int cellWidth, int cellHeight, DDSURFACEDATA* sheet, int sheetX,
                  int sheetY, int flags, int number, int digits, int centre) {
  // Negative numbers would address cells left of the sheet: nothing is drawn for them.
  if (number < 0) return;
  // Ten places hold the largest int, 2147483647. The digits are stored lowest first, so they are
  // drawn from the end of the array.
  int d[10];
  int n = 0;
  int v = number;
  // The body runs once even for 0, which therefore shows as a single digit.
  do {
    d[n++] = v % 10;
    v /= 10;
  } while (v > 0 && n < 10);
  if (v > 0) return;
  // Unused places stay blank, without leading zeros: 42 in 4 places of 8 pixels moves right by 16,
  // or by 8 when centred. A number longer than `digits` is drawn in full from x.
  if (n < digits) x += centre ? cellWidth * (digits - n) / 2 : cellWidth * (digits - n);
  for (int i = n - 1; i >= 0; --i) {
    DDBlt(sd, x, y, cellWidth, cellHeight, sheet, sheetX + cellWidth * d[i], sheetY, flags);
    x += cellWidth;
  }
}
