/*
 * Locks surfaces for the software effects, picks the pixel path from back end and depth, and draws
 * effects as textured quads on Direct3D. Software calls lock a pair, then build one context that
 * the pixel loops read. Quad calls test UseQuad, then go through BeginQuad, the draw and EndQuad,
 * which share the device's current render target.
 */
#include "gfx/dd_effect_access.h"

#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_present.h"
#include "gfx/gfx_state.h"

namespace fx {

bool cLockedPixels::Lock(DDSURFACEDATA* sd) {
  if (!lock.Lock(sd)) return false;
  lpBuf = lock.m_lpBuf;
  nWidth = lock.m_lpSD->nWidth < lpBuf->nWidth ? lock.m_lpSD->nWidth : lpBuf->nWidth;
  nHeight = lock.m_lpSD->nHeight < lpBuf->nHeight ? lock.m_lpSD->nHeight : lpBuf->nHeight;
  if (nWidth < 0) nWidth = 0;
  if (nHeight < 0) nHeight = 0;
  b565 = DDIsFullScreenBackBuffer(lock.m_lpSD) != 0;
  return true;
}

bool LockPair(cLockedPixels& dst, DDSURFACEDATA* dstSD, cLockedPixels& src, DDSURFACEDATA* srcSD) {
  if (dst.Lock(dstSD) && src.Lock(srcSD)) return true;
  dst.lock.Unlock();
  src.lock.Unlock();
  return false;
}

cPixelsCopy::cPixelsCopy(const cLockedPixels& from) {
  DDPIXELBUF* b = from.lpBuf;
  b->Bits();  // a fill still pending is written first
  // The view holds no surface lock, only this buffer, which the destructor deletes.
  m_View.lpBuf = NewPixelBuf(b->nWidth, b->nHeight, b->nBpp, b->fmt);
  m_View.lpBuf->store = b->store;
  m_View.nWidth = from.nWidth;
  m_View.nHeight = from.nHeight;
  m_View.b565 = from.b565;
}

cPixelsCopy::~cPixelsCopy() { DDDeletePixelBuf(m_View.lpBuf); }

Path CurrentPath() {
  // With a Direct3D context any depth other than 16 takes the 32-bit path; only DirectDraw falls
  // back to DD8.
  if (lpDTCon) return nDDBpp == 16 ? Path::D3D16 : Path::D3D32;
  switch (nDDBpp) {
    case 16: return Path::DD16;
    case 32: return Path::DD32;
    default: return Path::DD8;
  }
}

PIXELCTX MakeContext(Path p, const cLockedPixels& dst, const cLockedPixels& src, const DDBLENDPARAM* blend) {
  PIXELCTX c;
  c.src = src.lpBuf->fmt;
  c.dst = dst.lpBuf->fmt;
  c.dwKey = dwColorKey;
  c.bDst565 = dst.b565;
  const bool d3d = p == Path::D3D16 || p == Path::D3D32;
  if (d3d && blend && blend->nColorOp == px::TOP_ADD) {
    // The add colour is scaled to the path's fields here, so a channel of 255 becomes 31 at 16
    // bits and stays 255 at 32.
    const std::uint32_t mask = p == Path::D3D16 ? 31 : 255;
    c.bAdd = true;
    c.add = {px::ToField(px::R(blend->dwColor), mask), px::ToField(px::G(blend->dwColor), mask),
             px::ToField(px::B(blend->dwColor), mask)};
  }
  return c;
}

}  // namespace fx

namespace fx {

void ResolveForQuad(DDSURFACEDATA*& dst, DDSURFACEDATA*& src) {
  DDResolveBaseSD(dst);
  DDResolveBaseSD(src);
  DDRedirectBackBuffer(dst);
  DDRedirectBackBuffer(src);
}

// The pointers are copies, so resolving them here leaves the caller's surfaces as they were.
bool UseQuad(DDSURFACEDATA* dst, DDSURFACEDATA* src) {
  if (!lpDTCon || !dst || !src) return false;
  ResolveForQuad(dst, src);
  return dst->lpDT && src->lpDT && dst->lpDT->bRenderTarget && src->lpDT->nMemType != DTMEMORYTYPE_SYSTEM;
}

// Reads src->lpDT unchecked, so UseQuad must have accepted the pair first.
bool BeginQuad(DDSURFACEDATA* dst, DDSURFACEDATA* src) {
  if (!src->lpDT->bHasVB || !src->lpDT->lpSurface || !DDBeginScene()) return false;
  if (!DDSetRenderTarget(dst)) return false;
  if (nDDDeviceState != DDDEV_OK) {
    // The target has already been switched, so it is put back before giving up.
    EndQuad();
    return false;
  }
  return true;
}

void EndQuad() { DDSetRenderTarget(lpDTCon->lpTargetSD); }

void DrawEffectQuad(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy,
                    const RASTERSTATE& rs) {
  if (!FitCoords(x, y, w, h, sx, sy)) return;
  int sw = w, sh = h;
  // The mirror is taken from src before ResolveForQuad replaces an alias with its base; a mirrored
  // axis comes back with a negative size.
  DDApplyMirror(src, sx, sy, sw, sh);
  ResolveForQuad(dst, src);
  // Cut to the surface as the blits are (its memory can be larger). The picture is not stretched, so
  // the source start moves with the cut, the other way where it is mirrored.
  auto cut = [](long long pos, long long size, long long limit, int& s, int& ss, int& out, int& outSize) {
    // For pos -10, size 50, limit 30 the visible span is 0 to 30: a plain source start of 5 moves
    // to 15 with size 30, a mirrored start of 55 moves to 45 with size -30.
    const long long a = Max(pos, 0), b = Min(pos + size, limit);
    if (a >= b) return false;
    s += static_cast<int>(ss < 0 ? pos - a : a - pos);
    ss = static_cast<int>(ss < 0 ? a - b : b - a);
    out = static_cast<int>(a);
    outSize = static_cast<int>(b - a);
    return true;
  };
  int cx = 0, cy = 0, cw = 0, ch = 0;
  if (w <= 0 || h <= 0 || !cut(x, w, dst->nWidth, sx, sw, cx, cw) || !cut(y, h, dst->nHeight, sy, sh, cy, ch)) return;
  if (!BeginQuad(dst, src)) return;
  RasterTexturedQuad(dst->lpDT->lpSurface, cx, cy, cw, ch, src->lpDT->lpSurface, sx, sy, sw, sh, rs);
  EndQuad();
}

}  // namespace fx
