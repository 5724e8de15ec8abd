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
  const DDROTATEFIXED b = DDRotateFixedBack(a.angle);
  const long long w = a.w, h = a.h, pivotX = a.pivotX, pivotY = a.pivotY, x = a.x, y = a.y;
  const auto [u0, u1, v0, v1] = DDRotateBox(x, y, w, h, pivotX, pivotY, a.angle, d.nWidth, d.nHeight);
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
