// The row loops of the software turn. Along a row of the turned box the fixed-point source point
// moves by a constant step, so the points that land inside the picture and the source surface form
// one run of the row, found by division once per row; the run is then copied without a test.
#include "gfx/dd_effect_rotate.h"
#include "gfx/dd_effect_rows.h"

namespace fx {
namespace rotate_rows {

// The u in [u0, u1) where f0 + (u - u0) * k lies in [lo, hi).
RANGE Within(long long u0, long long u1, long long f0, long long k, long long lo, long long hi) {
  if (k == 0) return f0 >= lo && f0 < hi ? RANGE{u0, u1} : RANGE{u0, u0};
  RANGE r;
  if (k > 0) r = {u0 + CeilDiv(lo - f0, k), u0 + CeilDiv(hi - f0, k)};
  else r = {u0 + FloorDiv(f0 - hi, -k) + 1, u0 + FloorDiv(f0 - lo, -k) + 1};
  return Both(r, {u0, u1});
}

template <Path P>
void RotateRows(const cLockedPixels& d, const cLockedPixels& s, const ROTATECALL& a, const PIXELCTX& c) {
  using L = Layout<P>;
  using T = typename L::T;
  const DDROTATEFIXED f = DDRotateFixed(a.angle), b = DDRotateFixedBack(a.angle);
  const long long w = a.w, h = a.h, pivotX = a.pivotX, pivotY = a.pivotY, x = a.x, y = a.y;
  long long x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  const long long corner[4][2] = {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}};
  for (int i = 0; i < 4; ++i) {
    const long long dx = corner[i][0] - pivotX, dy = corner[i][1] - pivotY;
    const long long tx = pivotX + ((f.C * dx - f.S * dy) >> 10), ty = pivotY + ((f.S * dx + f.C * dy) >> 10);
    x0 = i ? Min(x0, tx) : tx, x1 = i ? Max(x1, tx) : tx;
    y0 = i ? Min(y0, ty) : ty, y1 = i ? Max(y1, ty) : ty;
  }
  const long long u0 = Max(x0 - 2, pivotX - x), u1 = Min(x1 + 2, pivotX - x + d.nWidth);
  const long long v0 = Max(y0 - 2, pivotY - y), v1 = Min(y1 + 2, pivotY - y + d.nHeight);
  if (u0 >= u1 || s.nWidth <= 0 || s.nHeight <= 0) return;
  // Picture points (pu, pv) that are inside the picture and the source surface.
  const long long puLo = Max(0, -a.sx), puHi = Min(w, s.nWidth - a.sx);
  const long long pvLo = Max(0, -a.sy), pvHi = Min(h, s.nHeight - a.sy);
  if (puLo >= puHi || pvLo >= pvHi) return;
  const T* src = s.Row<T>(0);
  const long long pitch = s.lpBuf->nPitch;
  // Source index of the picture point (pivotX + (nu >> 10), pivotY + (nv >> 10)), less the steps.
  const long long origin = (a.sy + pivotY) * pitch + a.sx + pivotX;
  const bool keyed = a.keyed;
  for (long long v = v0; v < v1; ++v) {
    T* out = d.Row<T>(y - pivotY + v) + (x - pivotX);
    const long long dv = v - pivotY;
    const long long nu0 = b.C * (u0 - pivotX) - b.S * dv, nv0 = b.S * (u0 - pivotX) + b.C * dv;
    // pu in [puLo, puHi) is nu >> 10 in [puLo - pivotX, puHi - pivotX), nu in 1024 times that.
    const RANGE run = Both(Within(u0, u1, nu0, b.C, (puLo - pivotX) * 1024, (puHi - pivotX) * 1024),
                           Within(u0, u1, nv0, b.S, (pvLo - pivotY) * 1024, (pvHi - pivotY) * 1024));
    if (run.Empty()) continue;
    long long nu = nu0 + (run.lo - u0) * b.C, nv = nv0 + (run.lo - u0) * b.S;
    for (long long u = run.lo; u < run.hi; ++u, nu += b.C, nv += b.S) {
      const T p = src[origin + (nv >> 10) * pitch + (nu >> 10)];
      if constexpr (P == Path::D3D16 || P == Path::D3D32) {
        out[u] = keyed && L::Transparent(p, c) ? out[u] : L::Put(p, c);
      } else {
        out[u] = keyed && L::Transparent(p, c) ? out[u] : p;
      }
    }
  }
}

}  // namespace rotate_rows

void SoftRotate(Path p, const cLockedPixels& d, const cLockedPixels& s, const ROTATECALL& a, const PIXELCTX& c) {
  if (SameBuffer(d, s)) return SoftRotateGeneric(p, d, s, a, c);
  ForPath(p, [&](auto path) { rotate_rows::RotateRows<decltype(path)::value>(d, s, a, c); });
}

}  // namespace fx
