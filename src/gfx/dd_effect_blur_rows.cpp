// The row loops of the blur: per output row, the window's column sums slide down by one source row
// added and one taken away, the box sums along the row are differences of running sums, and the
// averages are taken a vector of pixels at a time, every sum in 16-bit lanes.
#include <vector>

#include "gfx/dd_effect_rows.h"

namespace fx {
namespace blur_rows {

using lanes::Load;
using lanes::Mask;
using lanes::Select;
using lanes::Store;

// How the path reads a source pixel's fields and writes a result, as numbers made once per call.
struct PIXELRULE {
  int sR, sG, sB, gHalf;  // fields: (p >> s) & m, green halved for a 5-6-5 source on Direct3D
  std::uint16_t mR, mG, mB;
  std::uint32_t keyAnd, keyValue;  // transparent: (p & keyAnd) == keyValue, when keyAny
  bool keyAny;
  int dR, dG, dB;            // where the fields go in the written pixel
  std::uint32_t base, keep;  // bits always written, and the bits kept of it
  bool underTop;             // the destination's fourth byte stays (32 bits on DirectDraw)
  bool green2;               // the 5-bit green doubles into a 6-bit field (5-6-5 back buffer)
  bool add;                  // the blend parameter's add, held at maxField
  std::uint16_t addR, addG, addB, maxField;
};

PIXELRULE RuleOf(Path p, const PIXELCTX& c) {
  PIXELRULE k{};
  const DDPIXELSHIFTS& f = c.src;
  const bool d3d = p == Path::D3D16 || p == Path::D3D32;
  if (p == Path::DD16 || p == Path::D3D16) {
    k.sR = f.nShiftR, k.sG = f.nShiftG, k.sB = f.nShiftB;
    k.mR = static_cast<std::uint16_t>(p == Path::D3D16 ? 31 : f.nMaskR);
    k.mG = static_cast<std::uint16_t>(f.nMaskG);
    k.mB = static_cast<std::uint16_t>(p == Path::D3D16 ? 31 : f.nMaskB);
    k.gHalf = p == Path::D3D16 && f.nMaskG == 63;
  } else {
    k.sR = 16, k.sG = 8, k.sB = 0, k.mR = k.mG = k.mB = 255;
  }
  if (d3d) {
    k.keyAnd = static_cast<std::uint32_t>(f.nMaskA) << f.nShiftA, k.keyValue = 0, k.keyAny = f.nMaskA != 0;
  } else if (p == Path::DD16) {
    k.keyAnd = 0xFFFF, k.keyValue = c.dwKey, k.keyAny = c.dwKey <= 0xFFFF;
  } else {
    k.keyAnd = 0xFFFFFF, k.keyValue = c.dwKey & 0xFFFFFF, k.keyAny = true;
  }
  switch (p) {
    case Path::DD16: k.dR = c.dst.nShiftR, k.dG = c.dst.nShiftG, k.dB = c.dst.nShiftB, k.keep = 0xFFFF; break;
    case Path::D3D16:
      k.green2 = c.bDst565;
      k.dR = c.bDst565 ? 11 : 10, k.dG = 5, k.dB = 0, k.base = c.bDst565 ? 0 : 0x8000, k.keep = 0xFFFF;
      break;
    case Path::DD32: k.dR = 16, k.dG = 8, k.dB = 0, k.keep = 0xFFFFFFFFu, k.underTop = true; break;
    default:
      k.dR = 16, k.dG = 8, k.dB = 0, k.base = 0xFF000000u, k.keep = c.dst.nMaskA ? 0xFFFFFFFFu : 0xFFFFFFu;
      break;
  }
  k.add = d3d && c.bAdd;
  k.maxField = static_cast<std::uint16_t>(p == Path::D3D16 ? 31 : 255);
  k.addR = static_cast<std::uint16_t>(c.add.r), k.addG = static_cast<std::uint16_t>(c.add.g);
  k.addB = static_cast<std::uint16_t>(c.add.b);
  if (p == Path::DD16) k.maxField = static_cast<std::uint16_t>(Max(k.mR, Max(k.mG, k.mB)));
  return k;
}

// Two vectors of 32-bit lanes as one of their low halves (each lane below 2^16), and one of 16-bit lanes
// as two of 32 (WideLo, WideHi), Low16 undoing the pair. The wide forms work within each half of the
// register, as AVX2 does: WideLo takes lanes 0-3 and 8-11, WideHi 4-7 and 12-15, and Low16 puts them
// back; Pair turns two vectors of eight pixels in order into that arrangement and back.
template <typename W>
KX_LANES_INLINE typename W::u16 Low16(typename W::u32 a, typename W::u32 b) {
  using V = typename W::u16;
  if constexpr (W::kWide)
    return reinterpret_cast<V>(
        __builtin_ia32_packusdw256(reinterpret_cast<lanes::i32x8>(a), reinterpret_cast<lanes::i32x8>(b)));
  else return __builtin_shufflevector(reinterpret_cast<V>(a), reinterpret_cast<V>(b), 0, 2, 4, 6, 8, 10, 12, 14);
}
template <typename W>
KX_LANES_INLINE typename W::u32 WideLo(typename W::u16 v) {
  using V = typename W::u16;
  if constexpr (W::kWide)
    return reinterpret_cast<typename W::u32>(
        __builtin_shufflevector(v, V{}, 0, 16, 1, 17, 2, 18, 3, 19, 8, 24, 9, 25, 10, 26, 11, 27));
  else return reinterpret_cast<typename W::u32>(__builtin_shufflevector(v, V{}, 0, 8, 1, 9, 2, 10, 3, 11));
}
template <typename W>
KX_LANES_INLINE typename W::u32 WideHi(typename W::u16 v) {
  using V = typename W::u16;
  if constexpr (W::kWide)
    return reinterpret_cast<typename W::u32>(
        __builtin_shufflevector(v, V{}, 4, 20, 5, 21, 6, 22, 7, 23, 12, 28, 13, 29, 14, 30, 15, 31));
  else return reinterpret_cast<typename W::u32>(__builtin_shufflevector(v, V{}, 4, 12, 5, 13, 6, 14, 7, 15));
}
// A mask of 16-bit lanes as two of 32, in the lanes of WideLo and WideHi.
template <typename W>
KX_LANES_INLINE typename W::u32 MaskLo(typename W::u16 m) {
  using U = typename W::u32;
  if constexpr (W::kWide)
    return reinterpret_cast<U>(__builtin_shufflevector(m, m, 0, 0, 1, 1, 2, 2, 3, 3, 8, 8, 9, 9, 10, 10, 11, 11));
  else return reinterpret_cast<U>(__builtin_shufflevector(m, m, 0, 0, 1, 1, 2, 2, 3, 3));
}
template <typename W>
KX_LANES_INLINE typename W::u32 MaskHi(typename W::u16 m) {
  using U = typename W::u32;
  if constexpr (W::kWide)
    return reinterpret_cast<U>(__builtin_shufflevector(m, m, 4, 4, 5, 5, 6, 6, 7, 7, 12, 12, 13, 13, 14, 14, 15, 15));
  else return reinterpret_cast<U>(__builtin_shufflevector(m, m, 4, 4, 5, 5, 6, 6, 7, 7));
}
template <typename W>
KX_LANES_INLINE void Pair(typename W::u32& a, typename W::u32& b) {
  if constexpr (W::kWide) {
    const typename W::u32 lo = __builtin_shufflevector(a, b, 0, 1, 2, 3, 8, 9, 10, 11);
    b = __builtin_shufflevector(a, b, 4, 5, 6, 7, 12, 13, 14, 15);
    a = lo;
  }
}

// One vector of pixels of a row: their fields, and all ones where a pixel is transparent.
template <typename W>
struct LANEFIELDS {
  typename W::u16 r, g, b, clear;
};
template <typename W>
KX_LANES_INLINE LANEFIELDS<W> Read(const std::uint16_t* row, const PIXELRULE& k, bool keyed) {
  using V = typename W::u16;
  const V p = Load<V>(row);
  LANEFIELDS<W> e{(p >> k.sR) & k.mR, ((p >> k.sG) & k.mG) >> k.gHalf, (p >> k.sB) & k.mB, V{}};
  if (keyed && k.keyAny)
    e.clear = Mask<V>((p & static_cast<std::uint16_t>(k.keyAnd)) == static_cast<std::uint16_t>(k.keyValue));
  return e;
}
template <typename W>
KX_LANES_INLINE LANEFIELDS<W> Read(const std::uint32_t* row, const PIXELRULE& k, bool keyed) {
  using V = typename W::u16;
  using U = typename W::u32;
  U p0 = Load<U>(row), p1 = Load<U>(row + sizeof(U) / 4);
  Pair<W>(p0, p1);
  LANEFIELDS<W> e{Low16<W>(p0 >> 16 & 255, p1 >> 16 & 255), Low16<W>(p0 >> 8 & 255, p1 >> 8 & 255),
                  Low16<W>(p0 & 255, p1 & 255), V{}};
  if (keyed && k.keyAny)
    e.clear = Low16<W>(Mask<U>((p0 & k.keyAnd) == k.keyValue) >> 16, Mask<U>((p1 & k.keyAnd) == k.keyValue) >> 16);
  return e;
}

// The results into the destination, where `skip` is clear.
template <typename W>
KX_LANES_INLINE void Write(std::uint16_t* out, typename W::u16 r, typename W::u16 g, typename W::u16 b,
                           typename W::u16 skip, const PIXELRULE& k) {
  using V = typename W::u16;
  const V v = r << k.dR | (k.green2 ? g << 1 : g) << k.dG | b << k.dB | static_cast<std::uint16_t>(k.base);
  Store(out, Select(skip, Load<V>(out), v));
}
template <typename W>
KX_LANES_INLINE void Write(std::uint32_t* out, typename W::u16 r, typename W::u16 g, typename W::u16 b,
                           typename W::u16 skip, const PIXELRULE& k) {
  using U = typename W::u32;
  constexpr int half = sizeof(U) / 4;
  U under0 = Load<U>(out), under1 = Load<U>(out + half);
  Pair<W>(under0, under1);
  U v0 = (WideLo<W>(r) << 16 | WideLo<W>(g) << 8 | WideLo<W>(b) | k.base) & k.keep;
  U v1 = (WideHi<W>(r) << 16 | WideHi<W>(g) << 8 | WideHi<W>(b) | k.base) & k.keep;
  if (k.underTop) v0 |= under0 & 0xFF000000u, v1 |= under1 & 0xFF000000u;
  v0 = Select(MaskLo<W>(skip), under0, v0), v1 = Select(MaskHi<W>(skip), under1, v1);
  Pair<W>(v0, v1);
  Store(out, v0);
  Store(out + half, v1);
}

// Exact division of the box sums by their sample counts. A count that is the same for every lane (a
// box inside the picture with no transparent sample) divides by a multiply and a shift, exact for
// every sum the box can reach; other counts go through single precision: (n + 0.5) * fl(1 / c)
// truncated is n / c for every n below 2^22, since the product's relative error stays below 2^-23
// and the exact quotient lies at least 0.5 / c from a whole number.
struct DIVIDER {
  std::uint16_t count = 0, magic = 0;
  int shift = 0;
  bool exact = false;
  DIVIDER(std::uint32_t c, std::uint32_t largest) : count(static_cast<std::uint16_t>(c)) {
    for (int s = 15; s >= 0 && !exact; --s) {
      const std::uint64_t two = std::uint64_t{1} << (16 + s), m = (two + c - 1) / c;
      if (m > 0xFFFF) continue;
      if (largest * (m * c - two) < two) magic = static_cast<std::uint16_t>(m), shift = s, exact = true;
    }
  }
};

template <typename W>
KX_LANES_INLINE typename W::u16 DivideBy(typename W::u16 n, typename W::f32 rlo, typename W::f32 rhi) {
  using I = typename W::i32;
  using F = typename W::f32;
  using U = typename W::u32;
  const F lo = (__builtin_convertvector(reinterpret_cast<I>(WideLo<W>(n)), F) + 0.5f) * rlo;
  const F hi = (__builtin_convertvector(reinterpret_cast<I>(WideHi<W>(n)), F) + 0.5f) * rhi;
  return Low16<W>(reinterpret_cast<U>(__builtin_convertvector(lo, I)),
                  reinterpret_cast<U>(__builtin_convertvector(hi, I)));
}

// Per-call scratch rows: the window's column sums, and their running sums along the row (P[t] is the
// sum of columns before t), one row each for red, green, blue and the count.
// When the window holds few rows, `rows` keeps each source row's four rows of fields as they joined
// (slot: source row mod `slots`), so that a row leaving is not read and taken apart again.
struct SCRATCH {
  std::vector<std::uint16_t> v[4], p[4];
  std::vector<std::uint16_t> rows;
  long long slots = 0, stride = 0;
  std::uint16_t* Fields(long long row, int ch) {
    return rows.data() + static_cast<std::size_t>(((row % slots) * 4 + ch) * stride);
  }
};

template <typename W, typename T>
KX_LANES_INLINE void BlurKernel(const cLockedPixels& d, const cLockedPixels& s, const BLURCALL& a,
                                const PIXELRULE& rule, RANGE srcI, RANGE srcJ, RANGE outI, RANGE outJ, SCRATCH& w) {
  // A copy the loops can keep in registers: no sum or pixel written can change it.
  const PIXELRULE k = rule;
  using V = typename W::u16;
  using F = typename W::f32;
  using I = typename W::i32;
  constexpr long long kLanes = sizeof(V) / 2;
  const PICTURE& pic = a.pic;
  const long long rx = a.rx, ry = a.ry, L = 2 * rx;
  const bool keyed = a.keyed;
  // Columns of the domain: picture column base + t for t in [0, m); those outside the source hold 0.
  const long long nOut = outI.hi - outI.lo, base = outI.lo - rx, m = nOut + L;
  const long long c0 = Max(base, srcI.lo) - base, c1 = Min(base + m, srcI.hi) - base;
  std::uint16_t* Vs[4] = {w.v[0].data(), w.v[1].data(), w.v[2].data(), w.v[3].data()};
  std::uint16_t* P[4] = {w.p[0].data(), w.p[1].data(), w.p[2].data(), w.p[3].data()};

  // One vector of columns of a source row (from t on), lanes past the source's last column transparent.
  auto columns = [&](const T* px, long long t) KX_LANES_LAMBDA {
    if (t + kLanes <= c1) return Read<W>(px + t, k, keyed);
    T tail[kLanes] = {};
    for (long long q = t; q < c1; ++q) tail[q - t] = px[q];
    LANEFIELDS<W> e = Read<W>(tail, k, keyed);
    for (long long q = c1 - t; q < kLanes; ++q) e.clear[q] = 0xFFFF;
    return e;
  };
  auto fields = [](const LANEFIELDS<W>& e, V f[4]) KX_LANES_LAMBDA {
    const V use = ~e.clear;
    f[0] = e.r & use, f[1] = e.g & use, f[2] = e.b & use, f[3] = use & 1;
  };
  // The window moves down: source row `in` joins the column sums, row `out` leaves them.
  auto slide = [&](long long in, long long out) KX_LANES_LAMBDA {
    const bool hasIn = in >= srcJ.lo && in < srcJ.hi, hasOut = out >= srcJ.lo && out < srcJ.hi;
    if (!hasIn && !hasOut) return;
    const T* pin = hasIn ? s.Row<T>(pic.sy + in) + (pic.sx + base) : nullptr;
    const T* pout = hasOut ? s.Row<T>(pic.sy + out) + (pic.sx + base) : nullptr;
    if (w.slots) {
      std::uint16_t* fin[4] = {};
      const std::uint16_t* fout[4] = {};
      for (int ch = 0; ch < 4; ++ch) {
        if (hasIn) fin[ch] = w.Fields(in, ch);
        if (hasOut) fout[ch] = w.Fields(out, ch);
      }
      for (long long t = c0; t < c1; t += kLanes) {
        V add[4] = {};
        if (hasIn) {
          fields(columns(pin, t), add);
          for (int ch = 0; ch < 4; ++ch) Store(fin[ch] + t, add[ch]);
        }
        if (hasOut)
          for (int ch = 0; ch < 4; ++ch) add[ch] -= Load<V>(fout[ch] + t);
        for (int ch = 0; ch < 4; ++ch) Store(Vs[ch] + t, Load<V>(Vs[ch] + t) + add[ch]);
      }
      return;
    }
    for (long long t = c0; t < c1; t += kLanes) {
      V add[4] = {}, sub[4] = {};
      if (hasIn) fields(columns(pin, t), add);
      if (hasOut) fields(columns(pout, t), sub);
      for (int ch = 0; ch < 4; ++ch) Store(Vs[ch] + t, Load<V>(Vs[ch] + t) + add[ch] - sub[ch]);
    }
  };
  // The running sums of the column sums; the box of output column i covers columns [i, i + L), whose
  // sum is P[i + L] - P[i] (16-bit lanes wrap, but every box's sum fits, so the difference is exact).
  // The four rows go side by side, and the carry from one vector to the next is a single add.
  auto running = [&]() KX_LANES_LAMBDA {
    V carry[4] = {};
    for (long long t = 0; t < m; t += kLanes)
      for (int ch = 0; ch < 4; ++ch) {
        const V run = Prefix(Load<V>(Vs[ch] + t));
        Store(P[ch] + t + 1, run + carry[ch]);
        carry[ch] += Last(run);
      }
  };

  const std::uint32_t full = static_cast<std::uint32_t>(L * Min(2 * ry, srcJ.hi - srcJ.lo));
  const DIVIDER div(full, static_cast<std::uint32_t>(k.maxField) * full);
  const std::uint16_t add[3] = {k.addR, k.addG, k.addB};
  for (long long j = Max(outJ.lo - ry, srcJ.lo); j < Min(outJ.lo + ry, srcJ.hi); ++j) slide(j, srcJ.lo - 1);
  for (long long j = outJ.lo; j < outJ.hi; ++j) {
    if (j > outJ.lo) slide(j + ry - 1, j - ry - 1);
    running();
    const T* centre = s.Row<T>(pic.sy + j) + (pic.sx + outI.lo);
    T* out = d.Row<T>(pic.y + j) + (pic.x + outI.lo);
    for (long long i = 0; i < nOut; i += kLanes) {
      V h[4];
      for (int ch = 0; ch < 4; ++ch) h[ch] = Load<V>(P[ch] + i + L) - Load<V>(P[ch] + i);
      const V n = h[3];
      V q[3];
      if (div.exact && lanes::All(n == div.count)) {
        for (int ch = 0; ch < 3; ++ch) q[ch] = lanes::MulHigh(h[ch], V{} + div.magic) >> div.shift;
      } else {
        // A box without a sample is left alone below; it divides by 1 here.
        const V c = n | (Mask<V>(n == 0) & 1);
        const F rlo = 1.0f / __builtin_convertvector(reinterpret_cast<I>(WideLo<W>(c)), F);
        const F rhi = 1.0f / __builtin_convertvector(reinterpret_cast<I>(WideHi<W>(c)), F);
        for (int ch = 0; ch < 3; ++ch) q[ch] = DivideBy<W>(h[ch], rlo, rhi);
      }
      if (k.add)
        for (int ch = 0; ch < 3; ++ch) {
          const V v = q[ch] + add[ch];
          q[ch] = Select(Mask<V>(v > k.maxField), V{} + k.maxField, v);
        }
      // A transparent centre keeps its pixel, and so does a box without a sample.
      V skip = Mask<V>(n == 0);
      const long long left = nOut - i;
      if (left >= kLanes) {
        if (keyed) skip |= Read<W>(centre + i, k, true).clear;
        Write<W>(out + i, q[0], q[1], q[2], skip, k);
      } else {
        T at[kLanes] = {}, under[kLanes] = {};
        for (long long e = 0; e < left; ++e) at[e] = centre[i + e], under[e] = out[i + e];
        if (keyed) skip |= Read<W>(at, k, true).clear;
        Write<W>(under, q[0], q[1], q[2], skip, k);
        for (long long e = 0; e < left; ++e) out[i + e] = under[e];
      }
    }
  }
}

template <typename T>
void BlurRows(const cLockedPixels& d, const cLockedPixels& s, const BLURCALL& a, const PIXELRULE& k, RANGE srcI,
              RANGE srcJ, RANGE outI, RANGE outJ) {
  const long long m = (outI.hi - outI.lo) + 2 * a.rx;
  const std::size_t size = static_cast<std::size_t>(m + 32);
  thread_local SCRATCH w;
  for (auto& v : w.v) v.assign(size, 0);
  for (auto& p : w.p) p.assign(size, 0);
  // Up to 64 rows in the window: a few hundred kilobytes at most for a screen-wide picture.
  w.slots = 2 * a.ry <= 64 ? 2 * a.ry + 1 : 0;
  w.stride = static_cast<long long>(size);
  if (w.slots) w.rows.resize(static_cast<std::size_t>(w.slots * 4) * size);
  lanes::Run([&](auto lanes)
                 KX_LANES_LAMBDA { BlurKernel<decltype(lanes), T>(d, s, a, k, srcI, srcJ, outI, outJ, w); });
}

}  // namespace blur_rows

void SoftBlur(Path p, const cLockedPixels& d, const cLockedPixels& s, const BLURCALL& a, const PIXELCTX& c) {
  using namespace blur_rows;
  if (p == Path::DD8) return SoftBlurGeneric(p, d, s, a, c);
  // A surface blurred onto itself is read as it was before the call.
  if (SameBuffer(d, s)) {
    const cPixelsCopy copy(s);
    return SoftBlur(p, d, copy.Pixels(), a, c);
  }
  const PICTURE& pic = a.pic;
  const RANGE srcI = Inside(pic.sx, pic.w, s.nWidth), srcJ = Inside(pic.sy, pic.h, s.nHeight);
  const RANGE outI = Both(Inside(pic.x, pic.w, d.nWidth), srcI), outJ = Both(Inside(pic.y, pic.h, d.nHeight), srcJ);
  if (outI.Empty() || outJ.Empty()) return;
  const PIXELRULE k = RuleOf(p, c);
  // A radius past the source's extent takes in the same samples as that extent.
  BLURCALL cut = a;
  cut.rx = Min(a.rx, srcI.hi - srcI.lo), cut.ry = Min(a.ry, srcJ.hi - srcJ.lo);
  // Every sum in 16 bits: the largest field times the most samples a box can hold.
  const long long samples = Min(2 * cut.rx, srcI.hi - srcI.lo) * Min(2 * cut.ry, srcJ.hi - srcJ.lo);
  if (Max(k.mR, Max(k.mG, k.mB)) * samples > 0xFFFF) return SoftBlurGeneric(p, d, s, a, c);
  if (p == Path::DD16 || p == Path::D3D16) BlurRows<std::uint16_t>(d, s, cut, k, srcI, srcJ, outI, outJ);
  else BlurRows<std::uint32_t>(d, s, cut, k, srcI, srcJ, outI, outJ);
}

}  // namespace fx
