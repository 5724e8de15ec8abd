// The row loops of the lens. The source offset of a destination offset depends only on the call's
// radius and distance, so the offsets are made once, four at a time in single precision, kept for
// the calls that follow with the same lens, and each row is copied through them. The rule computes
// them in double: a single-precision quotient that lies well clear of a half (where rounding to a
// whole pixel could go either way) gives the same whole pixels, and the few that do not are made by
// the rule's own formula.
#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

#include "gfx/dd_effect_rows.h"

namespace fx {
namespace lens_rows {

using lanes::f32x4;
using lanes::i32x4;
using lanes::Load;
using lanes::Store;

// The offsets of units (ax, ay), ax >= 0, ay >= 0: the source offset for +ax and for -ax, for +ay and
// for -ay, each (q + 0.5) truncated toward zero with q = a * D / sqrt(K^2 - ax^2 - ay^2) as the rule
// takes it, or the unit itself where the square root is 0.
// With them, where the source's pitch allows, each quarter's offset ty * pitch + tx as one number:
// off[0] for (+ax, +ay), off[1] for (-ax, +ay), off[2] for (+ax, -ay), off[3] for (-ax, -ay).
// The last run each quarter found inside the source, for the call that asks again.
struct UNITROW {
  struct RUN {
    long long from = -1, to = -1, scx = 0, scy = 0, w = 0, h = 0;
    RANGE ok{0, 0};
  };
  std::vector<int> xp, xn, yp, yn, off[4];
  RUN runs[4];
  void Resize(std::size_t n) {
    xp.resize(n), xn.resize(n), yp.resize(n), yn.resize(n);
    for (auto& o : off) o.resize(n);
  }
};

void ExactUnit(long long ax, long long ay, long long K2, long long D, UNITROW& u, std::size_t at) {
  const double z = std::sqrt(static_cast<double>(K2 - ax * ax - ay * ay));
  if (z == 0) {
    u.xp[at] = static_cast<int>(ax), u.xn[at] = static_cast<int>(-ax);
    u.yp[at] = static_cast<int>(ay), u.yn[at] = static_cast<int>(-ay);
    return;
  }
  const double qx = static_cast<double>(ax) * static_cast<double>(D) / z;
  const double qy = static_cast<double>(ay) * static_cast<double>(D) / z;
  // The call has checked that every offset fits an int (a * D < 2^24).
  px::TruncToInt(qx + 0.5, u.xp[at]), px::TruncToInt(-qx + 0.5, u.xn[at]);
  px::TruncToInt(qy + 0.5, u.yp[at]), px::TruncToInt(-qy + 0.5, u.yn[at]);
}

inline f32x4 Sqrt(f32x4 v) {
#if defined(__SSE__)
  return __builtin_ia32_sqrtps(v);
#else
  return f32x4{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
#endif
}

// A quotient q >= 0 made in single precision lies within q * 2^-22 of the rule's double.
// Clear of a half by the margin below, q + 0.5 and 0.5 - q truncate to the rule's whole numbers: k
// = floor(q + 0.5), and for the negative side -max(k - 1, 0). Lanes returns all ones where it is not.
inline i32x4 Whole(f32x4 q, i32x4& k) {
  const i32x4 t = __builtin_convertvector(q, i32x4);
  const f32x4 frac = q - __builtin_convertvector(t, f32x4);
  const f32x4 margin = q * 0x1p-20f + 0x1p-20f;
  const f32x4 off = frac - 0.5f;
  k = t - (frac > 0.5f);  // a true comparison is -1
  return (off < margin) & (off > -margin);
}

// Units ax in [a0, a1) of row ay (u holds at least a1 + 4 units).
void MakeUnits(long long a0, long long a1, long long ay, long long K2, long long D, UNITROW& u) {
  const int ky2 = static_cast<int>(K2 - ay * ay);
  const f32x4 fd = f32x4{} + static_cast<float>(D), fy = f32x4{} + static_cast<float>(ay * D);
  // q = a * D * (1 / z): three roundings of 2^-24 each, far inside the margin of Whole.
  for (long long a = a0; a < a1; a += 4) {
    const i32x4 ax = i32x4{0, 1, 2, 3} + static_cast<int>(a);
    const i32x4 m = ky2 - ax * ax;
    // Where the root is 0 (or the lane lies past the row) the rule's formula makes the unit below.
    const f32x4 rz = 1.0f / Sqrt(__builtin_convertvector(m > 0 ? m : i32x4{} + 1, f32x4));
    i32x4 kx, ky;
    const i32x4 unsure = Whole(__builtin_convertvector(ax, f32x4) * fd * rz, kx) | Whole(fy * rz, ky) | (m <= 0);
    const i32x4 zero{};
    Store(u.xp.data() + a, kx);
    Store(u.xn.data() + a, zero - (kx - 1 > 0 ? kx - 1 : zero));
    Store(u.yp.data() + a, ky);
    Store(u.yn.data() + a, zero - (ky - 1 > 0 ? ky - 1 : zero));
    if (!lanes::None(unsure))
      for (int l = 0; l < 4; ++l)
        if (unsure[l] && a + l < a1) ExactUnit(a + l, ay, K2, D, u, static_cast<std::size_t>(a + l));
  }
}

// The units made so far for one lens (radius, distance), row by row, for the calls that draw it
// again. Past kMaxUnits it starts over, so that a lens far larger than the screen costs no more
// memory than its calls need.
class cLensUnits {
 public:
  // The units [a0, a1) of row ay, made where they are not yet, for a source of the given pitch.
  UNITROW& Row(long long R, long long D, long long K, long long pitch, long long ay, long long a0, long long a1) {
    if (R != m_R || D != m_D || K != m_K || pitch != m_pitch || m_units > kMaxUnits) {
      // Another lens: the rows keep their memory for it (a lens whose distance moves every frame
      // would otherwise give back and take again every row's memory on every call), unless they
      // hold more than the bound.
      if (m_held > kMaxUnits) {
        m_rows.clear();
        m_held = 0;
      } else {
        for (ROW& r : m_rows) r.lo = r.hi = 0;
      }
      m_R = R, m_D = D, m_K = K, m_pitch = pitch, m_units = 0;
      // No offset passes R * D: the whole offset fits an int when R * D * (pitch + 1) does.
      m_bJoined = R * D * (pitch + 1) < (1ll << 31);
    }
    if (m_rows.size() <= static_cast<std::size_t>(ay)) m_rows.resize(static_cast<std::size_t>(ay) + 1);
    ROW& r = m_rows[static_cast<std::size_t>(ay)];
    if (r.lo >= r.hi) r.lo = r.hi = a0;
    if (a0 < r.lo || a1 > r.hi) {
      const long long lo = Min(a0, r.lo), hi = Max(a1, r.hi);
      if (r.u.xp.size() < static_cast<std::size_t>(hi + 4)) {
        m_held += static_cast<std::size_t>(hi + 4) - r.u.xp.size();
        r.u.Resize(static_cast<std::size_t>(hi + 4));
      }
      const long long K2 = K * K;
      // The last group of four can run past its end: a row that grows downward is made again whole.
      const long long from = lo < r.lo ? lo : r.hi;
      MakeUnits(from, hi, ay, K2, D, r.u);
      if (m_bJoined) {
        const int p = static_cast<int>(pitch);
        UNITROW& u = r.u;
        for (std::size_t a = static_cast<std::size_t>(from); a < static_cast<std::size_t>(hi); ++a) {
          u.off[0][a] = u.yp[a] * p + u.xp[a], u.off[1][a] = u.yp[a] * p + u.xn[a];
          u.off[2][a] = u.yn[a] * p + u.xp[a], u.off[3][a] = u.yn[a] * p + u.xn[a];
        }
      }
      m_units += static_cast<std::size_t>((hi - lo) - (r.hi - r.lo));
      r.lo = lo, r.hi = hi;
      for (auto& run : r.u.runs) run = {};
    }
    return r.u;
  }
  // Whether the rows hold whole offsets.
  bool Joined() const { return m_bJoined; }

 private:
  static constexpr std::size_t kMaxUnits = std::size_t{1} << 19;
  struct ROW {
    UNITROW u;
    long long lo = 0, hi = 0;
  };
  long long m_R = -1, m_D = -1, m_K = -1, m_pitch = -1;
  bool m_bJoined = false;
  std::vector<ROW> m_rows;
  std::size_t m_units = 0;
  std::size_t m_held = 0;  // units the rows have memory for
};

// The indices [lo, hi) of units in [from, to) whose offset v[i] puts base + v[i] inside [0, size),
// for offsets that only grow (or only shrink) with the index.
RANGE InsideAlong(const int* v, long long from, long long to, long long base, long long size, bool growing) {
  auto idx = [&](long long i) { return static_cast<std::size_t>(i); };
  const int* b = v + idx(from);
  const int* e = v + idx(to);
  auto below = [&](long long lim) {  // count of leading units with base + v < lim (growing) or >= lim
    return static_cast<long long>(
        std::partition_point(b, e, [&](int x) { return growing ? base + x < lim : base + x >= lim; }) - b);
  };
  if (growing) return {from + below(0), from + below(size)};
  return {from + below(size), from + below(0)};
}

// What the gathering loop needs of a path: a source pixel p is skipped where keyOn and (p & keyAnd) ==
// keyValue, and written as p & put. Paths with more to do (the add, 5-6-5 output) have none.
struct GATHERRULE {
  std::uint32_t keyAnd = 0, keyValue = 0, put = 0;
  bool keyOn = false, on = false;
};

template <Path P>
GATHERRULE GatherRule(const PIXELCTX& c) {
  GATHERRULE g;
  if constexpr (P == Path::DD16) g = {0xFFFF, c.dwKey, 0xFFFF, c.dwKey <= 0xFFFF, true};
  else if constexpr (P == Path::DD32) g = {0xFFFFFF, c.dwKey & 0xFFFFFF, 0xFFFFFFFFu, true, true};
  else if constexpr (P == Path::D3D32)
    g = {0xFF000000u, 0, c.dst.nMaskA ? 0xFFFFFFFFu : 0xFFFFFFu, c.src.nMaskA != 0, !c.bAdd};
  return g;
}

#if KX_LANES_WIDE
// Units [lo, hi) of a row side eight at a time by AVX2's gather: pixel `from[off[ax]]` to o, o
// stepping by sx. A 16-bit lane reads the four bytes that end at its pixel (the first pixel of the
// buffer, at index `first` from `from`, is not read that way: its lanes take it from `pixel0`).
// Returns the units done.
template <typename T>
__attribute__((target("avx2"), noinline)) long long GatherRun(T* o, int sx, const T* from, const int* off, long long lo,
                                                              long long hi, int first, T pixel0, const GATHERRULE& g,
                                                              bool clearing) {
  using I = lanes::i32x8;
  using U = lanes::u32x8;
  using H = std::uint16_t __attribute__((vector_size(16)));
  using N = std::conditional_t<sizeof(T) == 4, U, H>;
  const U keyAnd = U{} + g.keyAnd, keyValue = U{} + g.keyValue, put = U{} + g.put;
  long long ax = lo;
  for (; ax + 8 <= hi; ax += 8, o += 8 * sx) {
    const I idx = lanes::Load<I>(off + ax);
    U p;
    if constexpr (sizeof(T) == 4) {
      p = reinterpret_cast<U>(__builtin_ia32_gathersiv8si(I{}, reinterpret_cast<const int*>(from), idx, I{} - 1, 4));
    } else {
      const I got = __builtin_ia32_gathersiv8si(I{} + static_cast<int>(std::uint32_t{pixel0} << 16),
                                                reinterpret_cast<const int*>(reinterpret_cast<const char*>(from) - 2),
                                                idx, idx != first, 2);
      p = reinterpret_cast<U>(got) >> 16;
    }
    T* at = sx > 0 ? o : o - 7;
    U under = __builtin_convertvector(lanes::Load<N>(at), U);
    if (sx < 0) under = __builtin_shufflevector(under, under, 7, 6, 5, 4, 3, 2, 1, 0);
    if (clearing) under = U{};
    U v = p & put;
    if (g.keyOn) v = (p & keyAnd) == keyValue ? under : v;
    if (sx < 0) v = __builtin_shufflevector(v, v, 7, 6, 5, 4, 3, 2, 1, 0);
    lanes::Store(at, __builtin_convertvector(v, N));
  }
  return ax - lo;
}
#endif

template <Path P>
struct Pixel {
  using T = typename Layout<P>::T;
  // Source pixels that are not drawn: the key (always, but on Direct3D at 16 bits only when asked).
  static bool Skipped(T p, const PIXELCTX& c, bool keyed) {
    if constexpr (P == Path::D3D16) return keyed && Layout<P>::Transparent(p, c);
    else return Layout<P>::Transparent(p, c);
  }
  static T Drawn(T p, const PIXELCTX& c) {
    if constexpr (P == Path::D3D16 || P == Path::D3D32) return AddToPixel<P>(p, c);
    else return p;
  }
};

template <Path P>
void LensRows(const cLockedPixels& d, const cLockedPixels& s, const LENSCALL& a, const PIXELCTX& c) {
  using T = typename Layout<P>::T;
  const bool clearing = a.clear && P == Path::D3D32;
  const long long R = a.R, R2 = R * R, K2 = a.K * a.K, cx = a.cx, cy = a.cy;
  const long long dyLo = Max(-R, -cy), dyHi = Min(R, d.nHeight - 1 - cy);
  const T* sbase = s.nWidth > 0 && s.nHeight > 0 ? s.Row<T>(0) : nullptr;
  const long long pitch = s.lpBuf->nPitch;
  thread_local cLensUnits units;
  thread_local UNITROW none;
  // Copies the loops can keep in registers: no pixel written can change them.
  const PIXELCTX ctx = c;
  const bool keyed = a.keyed;
  [[maybe_unused]] const GATHERRULE gather = GatherRule<P>(c);
  // Every pixel this row writes on one side, by unit: the units [u0, u1) inside the lens, then those
  // past it up to `to` (only a clearing lens reaches them).
  auto side = [&](UNITROW& u, T* row, int sx, int sy, long long from, long long to, long long half, bool rim) {
    const int* tx = sx > 0 ? u.xp.data() : u.xn.data();
    const int* ty = sy > 0 ? u.yp.data() : u.yn.data();
    const long long in = Max(Min(to, half + 1), from);
    auto put = [&](long long ax, T v) { row[cx + sx * ax] = v; };
    auto miss = [&](long long ax) {
      if (clearing) put(ax, 0);
    };
    auto one = [&](long long ax) {
      const long long px = a.scx + tx[ax], py = a.scy + ty[ax];
      if (!sbase || px < 0 || py < 0 || px >= s.nWidth || py >= s.nHeight) return miss(ax);
      const T p = sbase[py * pitch + px];
      if (Pixel<P>::Skipped(p, c, a.keyed)) return miss(ax);
      put(ax, Pixel<P>::Drawn(p, c));
    };
    // The unit on the rim where the root is 0 takes its own offset, out of step with the rest.
    const long long steady = Max(rim ? Min(in, half) : in, from);
    const int quarter = (sx < 0) + 2 * (sy < 0);
    RANGE ok{from, from};
    if (sbase && from < steady) {
      UNITROW::RUN& run = u.runs[quarter];
      if (run.from != from || run.to != steady || run.scx != a.scx || run.scy != a.scy || run.w != s.nWidth ||
          run.h != s.nHeight) {
        run = {from,
               steady,
               a.scx,
               a.scy,
               s.nWidth,
               s.nHeight,
               Both(InsideAlong(tx, from, steady, a.scx, s.nWidth, sx > 0),
                    InsideAlong(ty, from, steady, a.scy, s.nHeight, sy > 0))};
      }
      if (!run.ok.Empty()) ok = run.ok;
    }
    for (long long ax = from; ax < ok.lo; ++ax) miss(ax);
    const long long centre = a.scy * pitch + a.scx;
    T* o = row + cx + sx * ok.lo;
    // Without a branch: which pixels are skipped follows the picture, not a pattern.
    auto draw = [&](T p) {
      const T under = clearing ? T{0} : *o;
      *o = Pixel<P>::Skipped(p, ctx, keyed) ? under : Pixel<P>::Drawn(p, ctx);
    };
    if (units.Joined()) {
      const int* off = u.off[quarter].data();
      long long ax = ok.lo;
#if KX_LANES_WIDE
      if constexpr (P == Path::DD16 || P == Path::DD32 || P == Path::D3D32)
        if (gather.on && ok.hi - ok.lo >= 8 && centre > -(1ll << 31) && centre < (1ll << 31) && lanes::WideOn()) {
          const long long done = GatherRun<T>(o, sx, sbase + centre, off, ok.lo, ok.hi, static_cast<int>(-centre),
                                              sbase[0], gather, clearing);
          ax += done, o += sx * done;
        }
#endif
      for (; ax < ok.hi; ++ax, o += sx) draw(sbase[centre + off[ax]]);
    } else {
      for (long long ax = ok.lo; ax < ok.hi; ++ax, o += sx)
        draw(sbase[centre + static_cast<long long>(ty[ax]) * pitch + tx[ax]]);
    }
    for (long long ax = ok.hi; ax < steady; ++ax) miss(ax);
    for (long long ax = steady; ax < in; ++ax) one(ax);
    for (long long ax = in; ax < to; ++ax) miss(ax);
  };
  const RANGE ys{dyLo > 0 ? dyLo : (dyHi < 0 ? -dyHi : 0), Max(-dyLo, dyHi) + 1};
  if (dyLo > dyHi) return;
  for (long long ay = ys.lo; ay < ys.hi; ++ay) {
    const long long half = static_cast<long long>(px::FloorSqrt(static_cast<std::uint64_t>(R2 - ay * ay)));
    const long long reach = clearing ? R : half;
    const long long dxLo = Max(-reach, -cx), dxHi = Min(reach, d.nWidth - 1 - cx);
    if (dxLo > dxHi) continue;
    // Units of the row that either side draws inside the lens.
    const long long right0 = Max(dxLo, 0), right1 = dxHi + 1;  // dx >= 0
    const long long left0 = Max(-dxHi, 1), left1 = -dxLo + 1;  // dx < 0, as -dx
    const long long need = Min(Max(right1, left1), half + 1);
    const long long first = Min(right0 < right1 ? right0 : need, left0 < left1 ? left0 : need);
    // A row whose sides need no unit (all past the lens) reads none.
    UNITROW& u = first < need ? units.Row(R, a.D, a.K, pitch, ay, first, need) : none;
    const bool rim = half * half + ay * ay == K2;
    for (int sy : {1, -1}) {
      const long long dy = sy * ay;
      if ((sy < 0 && ay == 0) || dy < dyLo || dy > dyHi) continue;
      T* row = d.Row<T>(cy + dy);
      if (right0 < right1) side(u, row, 1, sy, right0, right1, half, rim);
      if (left0 < left1) side(u, row, -1, sy, left0, left1, half, rim);
    }
  }
}

}  // namespace lens_rows

void SoftLens(Path p, const cLockedPixels& d, const cLockedPixels& s, const LENSCALL& a, const PIXELCTX& c) {
  // Every product a * D and K^2 exact in single precision, and no offset past an int.
  if (SameBuffer(d, s) || a.R * a.D >= (1 << 24) || a.K * a.K >= (1 << 24)) return SoftLensGeneric(p, d, s, a, c);
  ForPath(p, [&](auto path) { lens_rows::LensRows<decltype(path)::value>(d, s, a, c); });
}

}  // namespace fx
