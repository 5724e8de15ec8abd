// The blur, the mosaic and the lens: software paths on both back ends, and their pixel-by-pixel rules.
#include "gfx/dd_effect_pixel.h"

#include <cmath>
#include <vector>

#include "gfx/dd_device.h"
#include "gfx/dd_effect_access.h"
#include "gfx/dd_effect_paths.h"

using fx::Both;
using fx::cLockedPixels;
using fx::FIELDS;
using fx::Inside;
using fx::KeyFlag;
using fx::Layout;
using fx::Max;
using fx::Min;
using fx::Path;
using fx::PIXELCTX;
using fx::RANGE;

namespace {

// ---- blur

// Box sums over a window of rows, kept per column so that moving down a row adds one row and takes
// one away: the cost does not grow with the radius, and any radius returns promptly.
template <typename S>
struct BoxColumns {
  std::vector<S> n, r, g, b;  // per column, then their running sums
  void Resize(std::size_t size) { n.assign(size, 0), r.assign(size, 0), g.assign(size, 0), b.assign(size, 0); }
};

// Division by a sample count as a multiply: for n < 2^24 and counts c up to 2^16,
// (n * ceil(2^40 / c)) >> 40 equals n / c exactly, and a sum of at most 2^16 samples of 0..255 stays
// below 2^24. Counts beyond that divide.
struct CountReciprocals {
  static constexpr long long kMaxCount = 1 << 16;
  std::vector<std::uint64_t> m;
  // False when some count may exceed kMaxCount.
  bool Make(long long maxCount) {
    if (maxCount > kMaxCount) return false;
    m.resize(static_cast<std::size_t>(maxCount) + 1);
    m[0] = 0;
    for (std::uint64_t c = 1; c < m.size(); ++c) m[c] = ((std::uint64_t{1} << 40) + c - 1) / c;
    return true;
  }
  std::uint32_t Div(std::uint64_t n, std::uint64_t c) const { return static_cast<std::uint32_t>((n * m[c]) >> 40); }
};

template <Path P, typename S>
void BlurRows(const cLockedPixels& d, long long x, long long y, long long rx, long long ry, const cLockedPixels& s,
              long long sx, long long sy, RANGE srcJ, RANGE outI, RANGE outJ, RANGE cols, bool keyed,
              const CountReciprocals* recip, const PIXELCTX& c) {
  using L = Layout<P>;
  using T = typename L::T;
  const long long c0 = cols.lo;
  const std::size_t n = static_cast<std::size_t>(cols.hi - cols.lo);
  thread_local BoxColumns<S> sum, run;
  sum.Resize(n);
  run.Resize(n + 1);
  auto addRow = [&](long long j, bool add) {
    if (j < srcJ.lo || j >= srcJ.hi) return;
    const T* row = s.Row<T>(sy + j) + (sx + c0);
    for (std::size_t k = 0; k < n; ++k) {
      const T p = row[k];
      if (keyed && L::Transparent(p, c)) continue;
      const FIELDS f = L::Read(p, c);
      if (add) {
        ++sum.n[k], sum.r[k] += f.r, sum.g[k] += f.g, sum.b[k] += f.b;
      } else {
        --sum.n[k], sum.r[k] -= f.r, sum.g[k] -= f.g, sum.b[k] -= f.b;
      }
    }
  };
  for (long long j = Max(outJ.lo - ry, srcJ.lo); j < Min(outJ.lo + ry, srcJ.hi); ++j) addRow(j, true);
  for (long long j = outJ.lo; j < outJ.hi; ++j) {
    if (j > outJ.lo) {
      addRow(j + ry - 1, true);
      addRow(j - ry - 1, false);
    }
    for (std::size_t k = 0; k < n; ++k) {
      run.n[k + 1] = run.n[k] + sum.n[k], run.r[k + 1] = run.r[k] + sum.r[k];
      run.g[k + 1] = run.g[k] + sum.g[k], run.b[k + 1] = run.b[k] + sum.b[k];
    }
    const T* centre = s.Row<T>(sy + j);
    T* out = d.Row<T>(y + j);
    for (long long i = outI.lo; i < outI.hi; ++i) {
      if (keyed && L::Transparent(centre[sx + i], c)) continue;
      const std::size_t a = static_cast<std::size_t>(Max(i - rx, c0) - c0);
      const std::size_t b = static_cast<std::size_t>(Min(i + rx, cols.hi) - c0);
      const S count = run.n[b] - run.n[a];
      if (count == 0) continue;
      FIELDS v;
      if (recip) {
        v = {recip->Div(run.r[b] - run.r[a], count), recip->Div(run.g[b] - run.g[a], count),
             recip->Div(run.b[b] - run.b[a], count)};
      } else {
        v = {static_cast<std::uint32_t>((run.r[b] - run.r[a]) / count),
             static_cast<std::uint32_t>((run.g[b] - run.g[a]) / count),
             static_cast<std::uint32_t>((run.b[b] - run.b[a]) / count)};
      }
      if constexpr (P == Path::D3D16 || P == Path::D3D32) v = fx::AddColor<P>(v, c);
      out[x + i] = L::Write(v, out[x + i], c);
    }
  }
}

template <Path P>
void BlurPath(const cLockedPixels& d, long long x, long long y, long long w, long long h, long long rx, long long ry,
              const cLockedPixels& s, long long sx, long long sy, bool keyed, const PIXELCTX& c) {
  // Picture offsets whose source pixel exists; the pixels written need their own source pixel too.
  const RANGE srcI = Inside(sx, w, s.nWidth), srcJ = Inside(sy, h, s.nHeight);
  const RANGE outI = Both(Inside(x, w, d.nWidth), srcI), outJ = Both(Inside(y, h, d.nHeight), srcJ);
  if (outI.Empty() || outJ.Empty()) return;
  // Box of pixel i: columns i - rx .. i + rx - 1.
  const RANGE cols = Both({outI.lo - rx, outI.hi - 1 + rx}, srcI);
  // The running sums reach 255 per pixel over the window's rows and every column: 32 bits hold them
  // for any picture a game draws, 64 bits for the rest.
  const long long rows = Min(2 * ry, srcJ.hi - srcJ.lo);
  // No box holds more samples than the window's rows times its columns.
  thread_local CountReciprocals recip;
  const bool fast = recip.Make(rows * Min(2 * rx, cols.hi - cols.lo));
  if (255 * rows * (cols.hi - cols.lo) < (1ll << 32))
    BlurRows<P, std::uint32_t>(d, x, y, rx, ry, s, sx, sy, srcJ, outI, outJ, cols, keyed, fast ? &recip : nullptr, c);
  else
    BlurRows<P, std::uint64_t>(d, x, y, rx, ry, s, sx, sy, srcJ, outI, outJ, cols, keyed, fast ? &recip : nullptr, c);
}

// ---- mosaic

// The colour of the block [bi, bi + size) x [bj, bj + size) of the picture, as written; false leaves
// the block as it is.
template <Path P>
bool BlockColor(const cLockedPixels& s, long long sx, long long sy, long long bi, long long bj, long long size,
                RANGE srcI, RANGE srcJ, bool keyed, const PIXELCTX& c, const fx::FIELDTABLES& tab,
                typename Layout<P>::T& out) {
  using L = Layout<P>;
  using T = typename L::T;
  if constexpr (P == Path::DD8 || P == Path::D3D16 || P == Path::D3D32) {
    // The corner pixel stands for the block.
    if (bi < srcI.lo || bi >= srcI.hi || bj < srcJ.lo || bj >= srcJ.hi) return false;
    const T corner = s.Row<T>(sy + bj)[sx + bi];
    if (keyed && L::Transparent(corner, c)) return false;
    if constexpr (P == Path::DD8) out = corner;
    else if constexpr (P == Path::D3D16) out = fx::AddToPixel<P>(corner, c);
    else out = c.bAdd ? fx::AddToPixel<P>(corner, c) : L::Put(corner | 0xFF000000u, c);
    return true;
  } else {
    // The average of the block's pixels in 0..255 per channel (through the tables at 16 bits).
    std::uint64_t n = 0, r = 0, g = 0, b = 0;
    for (long long j = Max(bj, srcJ.lo); j < Min(bj + size, srcJ.hi); ++j) {
      const T* row = s.Row<T>(sy + j);
      for (long long i = Max(bi, srcI.lo); i < Min(bi + size, srcI.hi); ++i) {
        if (keyed && L::Transparent(row[sx + i], c)) continue;
        const FIELDS f = L::Read(row[sx + i], c);
        if constexpr (P == Path::DD16) {
          ++n, r += tab.from[0][f.r], g += tab.from[1][f.g], b += tab.from[2][f.b];
        } else {
          ++n, r += f.r, g += f.g, b += f.b;
        }
      }
    }
    if (n == 0) return false;
    FIELDS avg{static_cast<std::uint32_t>(r / n), static_cast<std::uint32_t>(g / n), static_cast<std::uint32_t>(b / n)};
    if constexpr (P == Path::DD16) avg = {tab.to[0][avg.r], tab.to[1][avg.g], tab.to[2][avg.b]};
    out = L::Write(avg, 0, c);
    return !(keyed && L::Transparent(out, c));
  }
}

template <Path P>
void MosaicPath(const cLockedPixels& d, long long x, long long y, long long w, long long h, long long size,
                const cLockedPixels& s, long long sx, long long sy, bool keyed, const PIXELCTX& c) {
  using T = typename Layout<P>::T;
  const RANGE outI = Inside(x, w, d.nWidth), outJ = Inside(y, h, d.nHeight);
  if (outI.Empty() || outJ.Empty()) return;
  const RANGE srcI = Inside(sx, w, s.nWidth), srcJ = Inside(sy, h, s.nHeight);
  const fx::FIELDTABLES tab(P == Path::DD16 ? Layout<Path::DD16>::Max(c) : FIELDS{255, 255, 255});
  for (long long bj = fx::FloorDiv(outJ.lo, size) * size; bj < outJ.hi; bj += size)
    for (long long bi = fx::FloorDiv(outI.lo, size) * size; bi < outI.hi; bi += size) {
      T colour;
      if (!BlockColor<P>(s, sx, sy, bi, bj, size, srcI, srcJ, keyed, c, tab, colour)) continue;
      for (long long j = Max(bj, outJ.lo); j < Min(bj + size, outJ.hi); ++j) {
        T* row = d.Row<T>(y + j);
        for (long long i = x + Max(bi, outI.lo); i < x + Min(bi + size, outI.hi); ++i) {
          // The fourth byte of a 32-bit DirectDraw pixel is the destination's own.
          if constexpr (P == Path::DD32) row[i] = (row[i] & 0xFF000000u) | (colour & 0xFFFFFFu);
          else row[i] = colour;
        }
      }
    }
}

// ---- lens

// The magnitudes |v| of the offsets v in [lo, hi]: one range, visited once for v and -v.
RANGE Magnitudes(long long lo, long long hi) {
  if (lo > hi) return {0, 0};
  if (lo <= 0 && hi >= 0) return {0, Max(-lo, hi) + 1};
  return hi < 0 ? RANGE{-hi, -lo + 1} : RANGE{lo, hi + 1};
}

template <Path P>
void LensPath(const cLockedPixels& d, long long cx, long long cy, long long R, long long D, long long K,
              const cLockedPixels& s, long long scx, long long scy, bool keyed, bool clear, const PIXELCTX& c) {
  using L = Layout<P>;
  using T = typename L::T;
  constexpr bool d3d = P == Path::D3D16 || P == Path::D3D32;
  // Only the 32-bit Direct3D path clears what the lens does not cover.
  const bool clearing = clear && P == Path::D3D32;
  const long long R2 = R * R, K2 = K * K;
  // Destination offsets that lie on the destination.
  const long long dyLo = Max(-R, -cy), dyHi = Min(R, d.nHeight - 1 - cy);
  // The four pixels (+-dx, +-dy) share the square root, and their offsets the two quotients: a
  // division's sign is exact, so -dx * D / z is -(dx * D / z) to the last bit.
  const RANGE ys = Magnitudes(dyLo, dyHi);
  for (long long ay = ys.lo; ay < ys.hi; ++ay) {
    const long long half = static_cast<long long>(px::FloorSqrt(static_cast<std::uint64_t>(R2 - ay * ay)));
    const long long reach = clearing ? R : half;
    const long long dxLo = Max(-reach, -cx), dxHi = Min(reach, d.nWidth - 1 - cx);
    const RANGE xs = Magnitudes(dxLo, dxHi);
    for (long long ax = xs.lo; ax < xs.hi; ++ax) {
      const long long d2 = ax * ax + ay * ay;
      const bool inside = d2 <= R2;
      double qx = 0, qy = 0, z = 0;
      if (inside) {
        z = std::sqrt(static_cast<double>(K2 - d2));
        if (z != 0) {
          qx = static_cast<double>(ax) * static_cast<double>(D) / z;
          qy = static_cast<double>(ay) * static_cast<double>(D) / z;
        }
      }
      for (int sy = 0; sy < 2; ++sy) {
        const long long dy = sy ? -ay : ay;
        if ((sy && ay == 0) || dy < dyLo || dy > dyHi) continue;
        T* row = d.Row<T>(cy + dy);
        for (int sx = 0; sx < 2; ++sx) {
          const long long dx = sx ? -ax : ax;
          if ((sx && ax == 0) || dx < dxLo || dx > dxHi) continue;
          T& out = row[cx + dx];
          long long ox = dx, oy = dy;
          int tx = 0, ty = 0;
          bool hit = inside;
          if (hit && z != 0) {
            hit = px::TruncToInt((sx ? -qx : qx) + 0.5, tx) && px::TruncToInt((sy ? -qy : qy) + 0.5, ty);
            ox = tx, oy = ty;
          }
          T p{};
          if (hit) hit = s.Inside(scx + ox, scy + oy);
          if (hit) p = s.Row<T>(scy + oy)[scx + ox];
          // The 16-bit Direct3D path skips transparent pixels only when asked; every other always.
          if (hit && (P != Path::D3D16 || keyed) && L::Transparent(p, c)) hit = false;
          if (!hit) {
            if (clearing) out = 0;
          } else if constexpr (d3d) {
            out = fx::AddToPixel<P>(p, c);
          } else {
            out = p;
          }
        }
      }
    }
  }
}

}  // namespace

namespace fx {

void SoftBlurGeneric(Path p, const cLockedPixels& d, const cLockedPixels& s, const BLURCALL& a, const PIXELCTX& c) {
  // The sums slide over source rows that the call may already have written: a surface blurred onto
  // itself is read from a copy, as it was.
  if (SameBuffer(d, s)) {
    const cPixelsCopy copy(s);
    return SoftBlurGeneric(p, d, copy.Pixels(), a, c);
  }
  ForPath(p, [&](auto path) {
    constexpr Path P = decltype(path)::value;
    // Nothing at 8 bits.
    if constexpr (P != Path::DD8)
      BlurPath<P>(d, a.pic.x, a.pic.y, a.pic.w, a.pic.h, a.rx, a.ry, s, a.pic.sx, a.pic.sy, a.keyed, c);
  });
}

void SoftMosaicGeneric(Path p, const cLockedPixels& d, const cLockedPixels& s, const MOSAICCALL& a, const PIXELCTX& c) {
  ForPath(p, [&](auto path) {
    MosaicPath<decltype(path)::value>(d, a.pic.x, a.pic.y, a.pic.w, a.pic.h, a.size, s, a.pic.sx, a.pic.sy, a.keyed, c);
  });
}

void SoftLensGeneric(Path p, const cLockedPixels& d, const cLockedPixels& s, const LENSCALL& a, const PIXELCTX& c) {
  ForPath(p, [&](auto path) {
    LensPath<decltype(path)::value>(d, a.cx, a.cy, a.R, a.D, a.K, s, a.scx, a.scy, a.keyed, a.clear, c);
  });
}

}  // namespace fx

bool DDEffectBlur(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nRadiusX, int nRadiusY,
                  DDSURFACEDATA* lpSrcSD, int nSrcX, int nSrcY, int nFlags, const DDBLENDPARAM* lpBlend) {
  // A negative radius draws nothing, as 0 does.
  if (nRadiusX <= 0 || nRadiusY <= 0 || nWidth <= 0 || nHeight <= 0) return true;
  const Path p = fx::CurrentPath();
  if (p == Path::DD8) return true;
  cLockedPixels d, s;
  if (!fx::LockPair(d, lpDstSD, s, lpSrcSD)) return false;
  fx::SoftBlur(p, d, s, {{x, y, nWidth, nHeight, nSrcX, nSrcY}, nRadiusX, nRadiusY, KeyFlag(nFlags)},
               fx::MakeContext(p, d, s, lpBlend));
  return true;
}

bool DDEffectMosaic(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nSize, DDSURFACEDATA* lpSrcSD,
                    int nSrcX, int nSrcY, int nFlags, const DDBLENDPARAM* lpBlend) {
  // A negative block size draws nothing, as 0 does (its step would never end).
  if (nSize <= 0 || nWidth <= 0 || nHeight <= 0) return true;
  const Path p = fx::CurrentPath();
  cLockedPixels d, s;
  if (!fx::LockPair(d, lpDstSD, s, lpSrcSD)) return false;
  fx::SoftMosaic(p, d, s, {{x, y, nWidth, nHeight, nSrcX, nSrcY}, nSize, KeyFlag(nFlags)},
                 fx::MakeContext(p, d, s, lpBlend));
  return true;
}

bool DDEffectLens(DDSURFACEDATA* lpDstSD, int nCenterX, int nCenterY, int nRadius, int nDistance,
                  DDSURFACEDATA* lpSrcSD, int nSrcCenterX, int nSrcCenterY, int nFlags, int bClear,
                  const DDBLENDPARAM* lpBlend) {
  if (nRadius < 0 || nDistance < 0) return false;
  const long long R = nRadius, D = nDistance;
  const long long K = static_cast<long long>(px::FloorSqrt(static_cast<std::uint64_t>(D * D + R * R)));
  // The lens is flat: nothing to magnify.
  if (D >= K) return false;
  const Path p = fx::CurrentPath();
  cLockedPixels d, s;
  if (!fx::LockPair(d, lpDstSD, s, lpSrcSD)) return false;
  fx::SoftLens(p, d, s, {nCenterX, nCenterY, R, D, K, nSrcCenterX, nSrcCenterY, KeyFlag(nFlags), bClear != 0},
               fx::MakeContext(p, d, s, lpBlend));
  return true;
}
