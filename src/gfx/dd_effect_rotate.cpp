#include "gfx/dd_effect_rotate.h"

#include "app/det_math.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_effect_access.h"
#include "gfx/dd_effect_paths.h"
#include "gfx/dd_raster.h"
#include "gfx/gfx_state.h"

using fx::cLockedPixels;
using fx::Layout;
using fx::Max;
using fx::Min;
using fx::Path;
using fx::PIXELCTX;

namespace {

constexpr double kRotDegToRad = 0.017453292519943278;

DDROTATEFIXED FixedOf(double radians) {
  return {static_cast<int>(1024 * DetSin(radians)), static_cast<int>(1024 * DetCos(radians))};
}

// The quad: the four corners turned in single precision, the texture's mirrored rectangle on them,
// drawn as two triangles with the blit's current colour and stage operations.
void RotateQuad(DDSURFACEDATA* dst, int x, int y, int w, int h, int pivotX, int pivotY, int angle, DDSURFACEDATA* src,
                int sx, int sy) {
  int msx = sx, msy = sy, msw = w, msh = h;
  DDApplyMirror(src, msx, msy, msw, msh);
  fx::ResolveForQuad(dst, src);
  const float a = static_cast<float>(angle * kRotDegToRad);
  const float sn = DetSinf(a), cs = DetCosf(a);
  const float ox = static_cast<float>(x) - 0.5f + static_cast<float>(pivotX - w / 2);
  const float oy = static_cast<float>(y) - 0.5f + static_cast<float>(pivotY - h / 2);
  RASTERVERTEX v[4];
  const int corner[4][2] = {{0, 0}, {0, h}, {w, 0}, {w, h}};
  for (int i = 0; i < 4; ++i) {
    const float dx = static_cast<float>(corner[i][0] - pivotX), dy = static_cast<float>(corner[i][1] - pivotY);
    v[i].x = ox + cs * dx - sn * dy;
    v[i].y = oy + sn * dx + cs * dy;
    v[i].u = msx + (corner[i][0] ? msw : 0);
    v[i].v = msy + (corner[i][1] ? msh : 0);
  }
  if (!fx::BeginQuad(dst, src)) return;
  RASTERSTATE rs;
  rs.dwDiffuse = lpDTCon->dwDiffuse;
  rs.nColorOp = lpDTCon->nColorOp;
  rs.nAlphaOp = lpDTCon->nAlphaOp;
  // A strip of two triangles: corners 0, 1, 2 and 1, 3, 2.
  // Cut to the surface, as every blit is, where its memory is larger.
  RasterTexturedTriangle(dst->lpDT->lpSurface, v[0], v[1], v[2], src->lpDT->lpSurface, rs, dst->nWidth, dst->nHeight);
  RasterTexturedTriangle(dst->lpDT->lpSurface, v[1], v[3], v[2], src->lpDT->lpSurface, rs, dst->nWidth, dst->nHeight);
  fx::EndQuad();
}

// The software turn: every point of the turned box (2 pixels wider on each side) that lands on the
// destination takes the picture pixel it comes from, found by turning back in 10-bit fixed point.
template <Path P>
void RotatePath(const cLockedPixels& d, long long x, long long y, long long w, long long h, long long pivotX,
                long long pivotY, int angle, const cLockedPixels& s, long long sx, long long sy, bool keyed,
                const PIXELCTX& c) {
  using L = Layout<P>;
  using T = typename L::T;
  const DDROTATEFIXED b = FixedOf(-(angle * kRotDegToRad));
  const auto [u0, u1, v0, v1] = DDRotateBox(x, y, w, h, pivotX, pivotY, angle, d.nWidth, d.nHeight);
  for (long long v = v0; v < v1; ++v) {
    T* out = d.Row<T>(y - pivotY + v);
    const long long dv = v - pivotY;
    long long nu = b.C * (u0 - pivotX) - b.S * dv, nv = b.S * (u0 - pivotX) + b.C * dv;
    for (long long u = u0; u < u1; ++u, nu += b.C, nv += b.S) {
      const long long pu = pivotX + (nu >> 10), pv = pivotY + (nv >> 10);
      if (pu < 0 || pu >= w || pv < 0 || pv >= h) continue;
      // Inside the source surface too, on the low side as well as the high one.
      if (!s.Inside(sx + pu, sy + pv)) continue;
      const T p = s.Row<T>(sy + pv)[sx + pu];
      if (keyed && L::Transparent(p, c)) continue;
      out[x - pivotX + u] = RotatedPixel<P>(p, c);
    }
  }
}

}  // namespace

namespace fx {

void SoftRotateGeneric(Path p, const cLockedPixels& d, const cLockedPixels& s, const ROTATECALL& a, const PIXELCTX& c) {
  ForPath(p, [&](auto path) {
    RotatePath<decltype(path)::value>(d, a.x, a.y, a.w, a.h, a.pivotX, a.pivotY, a.angle, s, a.sx, a.sy, a.keyed, c);
  });
}

}  // namespace fx

DDROTATEFIXED DDRotateFixed(int nAngle) { return FixedOf(nAngle * kRotDegToRad); }
DDROTATEFIXED DDRotateFixedBack(int nAngle) { return FixedOf(-(nAngle * kRotDegToRad)); }

DDROTATEBOX DDRotateBox(long long x, long long y, long long w, long long h, long long pivotX, long long pivotY,
                        int nAngle, int nDstWidth, int nDstHeight) {
  const DDROTATEFIXED f = DDRotateFixed(nAngle);
  long long x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  const long long corner[4][2] = {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}};
  for (int i = 0; i < 4; ++i) {
    const long long dx = corner[i][0] - pivotX, dy = corner[i][1] - pivotY;
    const long long tx = pivotX + ((f.C * dx - f.S * dy) >> 10), ty = pivotY + ((f.S * dx + f.C * dy) >> 10);
    x0 = i ? Min(x0, tx) : tx, x1 = i ? Max(x1, tx) : tx;
    y0 = i ? Min(y0, ty) : ty, y1 = i ? Max(y1, ty) : ty;
  }
  // The box, cut to the points whose destination pixel exists.
  return {Max(x0 - 2, pivotX - x), Min(x1 + 2, pivotX - x + nDstWidth), Max(y0 - 2, pivotY - y),
          Min(y1 + 2, pivotY - y + nDstHeight)};
}

bool DDEffectRotate(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nPivotX, int nPivotY, int nAngle,
                    DDSURFACEDATA* lpSrcSD, int nSrcX, int nSrcY, int nFlags) {
  if (!lpDstSD || !lpSrcSD) return true;
  const bool sane = nWidth > 0 && nHeight > 0 && fx::FitCoords(x, y, nWidth, nHeight, nPivotX, nPivotY, nSrcX, nSrcY);
  if (fx::UseQuad(lpDstSD, lpSrcSD)) {
    if (sane) RotateQuad(lpDstSD, x, y, nWidth, nHeight, nPivotX, nPivotY, nAngle, lpSrcSD, nSrcX, nSrcY);
    return true;
  }
  cLockedPixels d, s;
  if (!fx::LockPair(d, lpDstSD, s, lpSrcSD)) return false;
  if (!sane) return true;
  const Path p = fx::CurrentPath();
  fx::SoftRotate(p, d, s, {x, y, nWidth, nHeight, nPivotX, nPivotY, nAngle, nSrcX, nSrcY, nFlags == 1},
                 fx::MakeContext(p, d, s, nullptr));
  return true;
}
