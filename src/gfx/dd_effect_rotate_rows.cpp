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

// Pixels [0, n) of a run: out[i] takes the source pixel at index origin + (nv >> 10) * pitch +
// (nu >> 10), the places stepping by (C, S) a pixel. The indices are made a vector at a time in 32-bit
// lanes (the caller has checked that every place and index fits), then read one by one.
template <typename W, Path P, typename T>
KX_LANES_INLINE void RotateRun(T* out, const T* src, long long n, long long origin, long long pitch, long long nu,
                               long long nv, long long C, long long S, bool keyed, const PIXELCTX& c) {
  using L = Layout<P>;
  using I = typename W::i32;
  constexpr int k = sizeof(I) / 4;
  I step{};
  for (int l = 0; l < k; ++l) step[l] = l;
  I vu = static_cast<int>(nu) + step * static_cast<int>(C), vv = static_cast<int>(nv) + step * static_cast<int>(S);
  const int du = static_cast<int>(C) * k, dv = static_cast<int>(S) * k;
  auto put = [&](T& o, T p) KX_LANES_LAMBDA { o = keyed && L::Transparent(p, c) ? o : RotatedPixel<P>(p, c); };
  long long i = 0;
  int at[k];
  for (; i + k <= n; i += k, vu += du, vv += dv) {
    lanes::Store(at, (vv >> 10) * static_cast<int>(pitch) + (vu >> 10) + static_cast<int>(origin));
    for (int l = 0; l < k; ++l) put(out[i + l], src[at[l]]);
  }
  for (nu += i * C, nv += i * S; i < n; ++i, nu += C, nv += S)
    put(out[i], src[origin + (nv >> 10) * pitch + (nu >> 10)]);
}

template <Path P>
void RotateRows(const cLockedPixels& d, const cLockedPixels& s, const ROTATECALL& a, const PIXELCTX& ctx) {
  using T = typename Layout<P>::T;
  const DDROTATEFIXED b = DDRotateFixedBack(a.angle);
  const long long w = a.w, h = a.h, pivotX = a.pivotX, pivotY = a.pivotY, x = a.x, y = a.y;
  // Plain names, not bindings: the loop's lambda captures them.
  const auto box = DDRotateBox(x, y, w, h, pivotX, pivotY, a.angle, d.nWidth, d.nHeight);
  const long long u0 = box.u0, u1 = box.u1, v0 = box.v0, v1 = box.v1;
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
  // A copy the loops can keep in registers: no pixel written can change it.
  const PIXELCTX c = ctx;
  auto fits = [](long long v) { return v > -(1ll << 30) && v < (1ll << 30); };
  lanes::Run([&](auto lanes) KX_LANES_LAMBDA {
    for (long long v = v0; v < v1; ++v) {
      T* out = d.Row<T>(y - pivotY + v) + (x - pivotX);
      const long long dv = v - pivotY;
      const long long nu0 = b.C * (u0 - pivotX) - b.S * dv, nv0 = b.S * (u0 - pivotX) + b.C * dv;
      // pu in [puLo, puHi) is nu >> 10 in [puLo - pivotX, puHi - pivotX), nu in 1024 times that.
      const RANGE run = Both(Within(u0, u1, nu0, b.C, (puLo - pivotX) * 1024, (puHi - pivotX) * 1024),
                             Within(u0, u1, nv0, b.S, (pvLo - pivotY) * 1024, (pvHi - pivotY) * 1024));
      if (run.Empty()) continue;
      const long long nu = nu0 + (run.lo - u0) * b.C, nv = nv0 + (run.lo - u0) * b.S, n = run.hi - run.lo;
      const long long nuLast = nu + (n - 1) * b.C, nvLast = nv + (n - 1) * b.S;
      const long long rowLo = Min(nv >> 10, nvLast >> 10) * pitch, rowHi = Max(nv >> 10, nvLast >> 10) * pitch;
      if (fits(nu) && fits(nuLast) && fits(nv) && fits(nvLast) && fits(rowLo) && fits(rowHi) && fits(origin))
        RotateRun<decltype(lanes), P>(out + run.lo, src, n, origin, pitch, nu, nv, b.C, b.S, keyed, c);
      else
        for (long long u = run.lo, pu = nu, pv = nv; u < run.hi; ++u, pu += b.C, pv += b.S) {
          const T p = src[origin + (pv >> 10) * pitch + (pu >> 10)];
          out[u] = keyed && Layout<P>::Transparent(p, c) ? out[u] : RotatedPixel<P>(p, c);
        }
    }
  });
}

}  // namespace rotate_rows

void SoftRotate(Path p, const cLockedPixels& d, const cLockedPixels& s, const ROTATECALL& a, const PIXELCTX& c) {
  if (SameBuffer(d, s)) return SoftRotateGeneric(p, d, s, a, c);
  ForPath(p, [&](auto path) { rotate_rows::RotateRows<decltype(path)::value>(d, s, a, c); });
}

}  // namespace fx
