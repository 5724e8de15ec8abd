// The row loops of the blur: per output row, the window's column sums slide down by one source row
// added and one taken away, the box sums along the row are differences of running sums, and the
// averages are taken eight pixels at a time, every sum in 16-bit lanes.
#include <vector>

#include "gfx/dd_effect_rows.h"

namespace fx {
namespace blur_rows {

using lanes::f32x4;
using lanes::i32x4;
using lanes::Load;
using lanes::Mask;
using lanes::MulHigh;
using lanes::Select;
using lanes::Store;
using lanes::u16x8;
using lanes::u32x4;

// How the path reads a source pixel's fields and writes a result, as numbers made once per call.
struct PIXELRULE {
  int sR, sG, sB, gHalf;  // fields: (p >> s) & m, green halved for a 5-6-5 source on Direct3D
  std::uint16_t mR, mG, mB;
  std::uint32_t keyAnd, keyValue;  // transparent: (p & keyAnd) == keyValue, when keyAny
  bool keyAny;
  int dR, dG, dB;              // where the fields go in the written pixel
  std::uint32_t base, keep;    // bits always written, and the bits kept of it
  bool underTop;               // the destination's fourth byte stays (32 bits on DirectDraw)
  bool green2;                 // the 5-bit green doubles into a 6-bit field (5-6-5 back buffer)
  bool add;                    // the blend parameter's add, held at maxField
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
    default: k.dR = 16, k.dG = 8, k.dB = 0, k.base = 0xFF000000u, k.keep = c.dst.nMaskA ? 0xFFFFFFFFu : 0xFFFFFFu; break;
  }
  k.add = d3d && c.bAdd;
  k.maxField = static_cast<std::uint16_t>(p == Path::D3D16 ? 31 : 255);
  k.addR = static_cast<std::uint16_t>(c.add.r), k.addG = static_cast<std::uint16_t>(c.add.g);
  k.addB = static_cast<std::uint16_t>(c.add.b);
  if (p == Path::DD16) k.maxField = static_cast<std::uint16_t>(Max(k.mR, Max(k.mG, k.mB)));
  return k;
}

// Two vectors of 32-bit lanes as one of their low halves, and back.
inline u16x8 Low16(u32x4 a, u32x4 b) {
  return __builtin_shufflevector(reinterpret_cast<u16x8>(a), reinterpret_cast<u16x8>(b), 0, 2, 4, 6, 8, 10, 12, 14);
}
inline u32x4 WideLo(u16x8 v) { return reinterpret_cast<u32x4>(__builtin_shufflevector(v, u16x8{}, 0, 8, 1, 9, 2, 10, 3, 11)); }
inline u32x4 WideHi(u16x8 v) { return reinterpret_cast<u32x4>(__builtin_shufflevector(v, u16x8{}, 4, 12, 5, 13, 6, 14, 7, 15)); }
inline u32x4 MaskLo(u16x8 m) { return reinterpret_cast<u32x4>(__builtin_shufflevector(m, m, 0, 0, 1, 1, 2, 2, 3, 3)); }
inline u32x4 MaskHi(u16x8 m) { return reinterpret_cast<u32x4>(__builtin_shufflevector(m, m, 4, 4, 5, 5, 6, 6, 7, 7)); }

// Eight pixels of a row: their fields, and all ones where a pixel is transparent.
struct EIGHT {
  u16x8 r, g, b, clear;
};
inline EIGHT Read8(const std::uint16_t* row, const PIXELRULE& k, bool keyed) {
  const u16x8 p = Load<u16x8>(row);
  EIGHT e{(p >> k.sR) & k.mR, ((p >> k.sG) & k.mG) >> k.gHalf, (p >> k.sB) & k.mB, u16x8{}};
  if (keyed && k.keyAny) e.clear = Mask<u16x8>((p & static_cast<std::uint16_t>(k.keyAnd)) == static_cast<std::uint16_t>(k.keyValue));
  return e;
}
inline EIGHT Read8(const std::uint32_t* row, const PIXELRULE& k, bool keyed) {
  const u32x4 p0 = Load<u32x4>(row), p1 = Load<u32x4>(row + 4);
  EIGHT e{Low16(p0 >> 16, p1 >> 16) & 255, Low16(p0 >> 8, p1 >> 8) & 255, Low16(p0, p1) & 255, u16x8{}};
  if (keyed && k.keyAny)
    e.clear = Low16(Mask<u32x4>((p0 & k.keyAnd) == k.keyValue), Mask<u32x4>((p1 & k.keyAnd) == k.keyValue));
  return e;
}

// The eight results into the destination, where `skip` is clear.
inline void Write8(std::uint16_t* out, u16x8 r, u16x8 g, u16x8 b, u16x8 skip, const PIXELRULE& k) {
  const u16x8 v = r << k.dR | (k.green2 ? g << 1 : g) << k.dG | b << k.dB | static_cast<std::uint16_t>(k.base);
  Store(out, Select(skip, Load<u16x8>(out), v));
}
inline void Write8(std::uint32_t* out, u16x8 r, u16x8 g, u16x8 b, u16x8 skip, const PIXELRULE& k) {
  const u32x4 under0 = Load<u32x4>(out), under1 = Load<u32x4>(out + 4);
  u32x4 v0 = (WideLo(r) << 16 | WideLo(g) << 8 | WideLo(b) | k.base) & k.keep;
  u32x4 v1 = (WideHi(r) << 16 | WideHi(g) << 8 | WideHi(b) | k.base) & k.keep;
  if (k.underTop) v0 |= under0 & 0xFF000000u, v1 |= under1 & 0xFF000000u;
  Store(out, Select(MaskLo(skip), under0, v0));
  Store(out + 4, Select(MaskHi(skip), under1, v1));
}

// Exact division of the box sums by their sample counts. A count that is the same for all eight (a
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

inline u16x8 DivideBy(u16x8 n, f32x4 rlo, f32x4 rhi) {
  const f32x4 lo = (__builtin_convertvector(reinterpret_cast<i32x4>(WideLo(n)), f32x4) + 0.5f) * rlo;
  const f32x4 hi = (__builtin_convertvector(reinterpret_cast<i32x4>(WideHi(n)), f32x4) + 0.5f) * rhi;
  return Low16(reinterpret_cast<u32x4>(__builtin_convertvector(lo, i32x4)),
               reinterpret_cast<u32x4>(__builtin_convertvector(hi, i32x4)));
}

// Per-call scratch rows: the window's column sums, and their running sums along the row (P[t] is the
// sum of columns before t), one row each for red, green, blue and the count.
struct SCRATCH {
  std::vector<std::uint16_t> v[4], p[4];
};

template <typename T>
void BlurRows(const cLockedPixels& d, const cLockedPixels& s, const BLURCALL& a, const PIXELRULE& k, RANGE srcI,
              RANGE srcJ, RANGE outI, RANGE outJ) {
  const PICTURE& pic = a.pic;
  const long long rx = a.rx, ry = a.ry, L = 2 * rx;
  const bool keyed = a.keyed;
  // Columns of the domain: picture column base + t for t in [0, m); those outside the source hold 0.
  const long long nOut = outI.hi - outI.lo, base = outI.lo - rx, m = nOut + L;
  const long long c0 = Max(base, srcI.lo) - base, c1 = Min(base + m, srcI.hi) - base;
  const std::size_t size = static_cast<std::size_t>(m + 32);
  thread_local SCRATCH w;
  for (auto& v : w.v) v.assign(size, 0);
  for (auto& p : w.p) p.assign(size, 0);
  std::uint16_t* V[4] = {w.v[0].data(), w.v[1].data(), w.v[2].data(), w.v[3].data()};
  std::uint16_t* P[4] = {w.p[0].data(), w.p[1].data(), w.p[2].data(), w.p[3].data()};

  // Eight columns of one source row (from t on), lanes past the source's last column transparent.
  auto columns = [&](const T* px, long long t) {
    if (t + 8 <= c1) return Read8(px + t, k, keyed);
    T tail[8] = {};
    for (long long q = t; q < c1; ++q) tail[q - t] = px[q];
    EIGHT e = Read8(tail, k, keyed);
    for (long long q = c1 - t; q < 8; ++q) e.clear[q] = 0xFFFF;
    return e;
  };
  auto fields = [](const EIGHT& e, u16x8 f[4]) {
    const u16x8 use = ~e.clear;
    f[0] = e.r & use, f[1] = e.g & use, f[2] = e.b & use, f[3] = use & 1;
  };
  // The window moves down: source row `in` joins the column sums, row `out` leaves them.
  auto slide = [&](long long in, long long out) {
    const bool hasIn = in >= srcJ.lo && in < srcJ.hi, hasOut = out >= srcJ.lo && out < srcJ.hi;
    if (!hasIn && !hasOut) return;
    const T* pin = hasIn ? s.Row<T>(pic.sy + in) + (pic.sx + base) : nullptr;
    const T* pout = hasOut ? s.Row<T>(pic.sy + out) + (pic.sx + base) : nullptr;
    for (long long t = c0; t < c1; t += 8) {
      u16x8 add[4] = {}, sub[4] = {};
      if (hasIn) fields(columns(pin, t), add);
      if (hasOut) fields(columns(pout, t), sub);
      for (int ch = 0; ch < 4; ++ch) Store(V[ch] + t, Load<u16x8>(V[ch] + t) + add[ch] - sub[ch]);
    }
  };
  // The running sums of the column sums; the box of output column i covers columns [i, i + L), whose
  // sum is P[i + L] - P[i] (16-bit lanes wrap, but every box's sum fits, so the difference is exact).
  // The four rows go side by side, and the carry from one group of eight to the next is a single add.
  auto running = [&] {
    u16x8 carry[4] = {};
    for (long long t = 0; t < m; t += 8)
      for (int ch = 0; ch < 4; ++ch) {
        const u16x8 run = Prefix(Load<u16x8>(V[ch] + t));
        Store(P[ch] + t + 1, run + carry[ch]);
        carry[ch] += __builtin_shufflevector(run, run, 7, 7, 7, 7, 7, 7, 7, 7);
      }
  };

  const std::uint32_t full = static_cast<std::uint32_t>(L * Min(2 * ry, srcJ.hi - srcJ.lo));
  const DIVIDER div(full, static_cast<std::uint32_t>(k.maxField) * full);
  const u16x8 add[3] = {u16x8{} + k.addR, u16x8{} + k.addG, u16x8{} + k.addB};
  for (long long j = Max(outJ.lo - ry, srcJ.lo); j < Min(outJ.lo + ry, srcJ.hi); ++j) slide(j, srcJ.lo - 1);
  for (long long j = outJ.lo; j < outJ.hi; ++j) {
    if (j > outJ.lo) slide(j + ry - 1, j - ry - 1);
    running();
    const T* centre = s.Row<T>(pic.sy + j) + (pic.sx + outI.lo);
    T* out = d.Row<T>(pic.y + j) + (pic.x + outI.lo);
    for (long long i = 0; i < nOut; i += 8) {
      u16x8 h[4];
      for (int ch = 0; ch < 4; ++ch) h[ch] = Load<u16x8>(P[ch] + i + L) - Load<u16x8>(P[ch] + i);
      const u16x8 n = h[3];
      u16x8 q[3];
      if (div.exact && lanes::All(n == div.count)) {
        for (int ch = 0; ch < 3; ++ch) q[ch] = MulHigh(h[ch], u16x8{} + div.magic) >> div.shift;
      } else {
        // A box without a sample is left alone below; it divides by 1 here.
        const u16x8 c = n | (Mask<u16x8>(n == 0) & 1);
        const f32x4 rlo = 1.0f / __builtin_convertvector(reinterpret_cast<i32x4>(WideLo(c)), f32x4);
        const f32x4 rhi = 1.0f / __builtin_convertvector(reinterpret_cast<i32x4>(WideHi(c)), f32x4);
        for (int ch = 0; ch < 3; ++ch) q[ch] = DivideBy(h[ch], rlo, rhi);
      }
      if (k.add)
        for (int ch = 0; ch < 3; ++ch) {
          const u16x8 v = q[ch] + add[ch];
          q[ch] = Select(Mask<u16x8>(v > k.maxField), u16x8{} + k.maxField, v);
        }
      // A transparent centre keeps its pixel, and so does a box without a sample.
      u16x8 skip = Mask<u16x8>(n == 0);
      const long long left = nOut - i;
      if (left >= 8) {
        if (keyed) skip |= Read8(centre + i, k, true).clear;
        Write8(out + i, q[0], q[1], q[2], skip, k);
      } else {
        T at[8] = {}, under[8] = {};
        for (long long e = 0; e < left; ++e) at[e] = centre[i + e], under[e] = out[i + e];
        if (keyed) skip |= Read8(at, k, true).clear;
        Write8(under, q[0], q[1], q[2], skip, k);
        for (long long e = 0; e < left; ++e) out[i + e] = under[e];
      }
    }
  }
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
