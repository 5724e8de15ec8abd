#include "gfx/pixel_rows.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "gfx/vector_lanes.h"

namespace rows {
namespace {

bool SameLayout(const DDPIXELSHIFTS& a, const DDPIXELSHIFTS& b) {
  return a.nShiftR == b.nShiftR && a.nShiftG == b.nShiftG && a.nShiftB == b.nShiftB && a.nShiftA == b.nShiftA &&
         a.nMaskR == b.nMaskR && a.nMaskG == b.nMaskG && a.nMaskB == b.nMaskB && a.nMaskA == b.nMaskA;
}

void Build(Codec& c, int bpp, const DDPIXELSHIFTS& f) {
  c.nBpp = bpp;
  c.fmt = f;
  c.bHasAlpha = f.nMaskA != 0;
  c.bStd32 = bpp == 32 && f.nShiftR == 16 && f.nShiftG == 8 && f.nShiftB == 0 && f.nMaskR == 255 && f.nMaskG == 255 &&
             f.nMaskB == 255 && (f.nMaskA == 0 || (f.nMaskA == 255 && f.nShiftA == 24));
  c.dwForce = c.bHasAlpha ? 0u : 0xFF000000u;
  const int masks[4] = {f.nMaskR, f.nMaskG, f.nMaskB, f.nMaskA};
  const int shifts[4] = {f.nShiftR, f.nShiftG, f.nShiftB, f.nShiftA};
  bool roundTrip = true;
  std::uint64_t covered = 0;
  for (int ch = 0; ch < 4; ++ch) {
    const std::uint32_t m = static_cast<std::uint32_t>(masks[ch]);
    if (m == 0) continue;
    covered |= static_cast<std::uint64_t>(m) << shifts[ch];
    for (std::uint32_t v = 0; v <= m && v < 256; ++v) c.dec[ch][v] = px::Expand(v, m);
    for (std::uint32_t v = 0; v < 256; ++v) c.enc[ch][v] = ((v * m + 127) / 255) << shifts[ch];
    for (std::uint32_t v = 0; v <= m && v < 256; ++v)
      if ((c.enc[ch][c.dec[ch][v]] >> shifts[ch]) != v) roundTrip = false;
  }
  const std::uint64_t all = bpp >= 32 ? 0xFFFFFFFFull : (1ull << bpp) - 1;
  c.bRoundTrip = roundTrip && (covered & all) == all;
}

constexpr int kMaxCodecs = 8;
std::array<Codec, kMaxCodecs> gCodecs;
std::atomic<int> gCodecCount{0};
std::mutex gCodecLock;

inline std::uint32_t BlendPacked(std::uint32_t s, std::uint32_t d) {
  std::uint32_t a = s >> 24;
  std::uint32_t ia = 255 - a;
  std::uint32_t rb = (s & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * ia + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  std::uint32_t ag = ((s >> 8) & 0x00FF00FFu) * a + ((d >> 8) & 0x00FF00FFu) * ia + 0x00800080u;
  ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return ag | rb;
}

using lanes::All;
using lanes::i16x8;
using lanes::i32x4;
using lanes::Load;
using lanes::Store;
using lanes::u16x8;
using lanes::u32x4;
using lanes::u8x16;
using lanes::u8x8;

// Bytes 0-7 or 8-15 widened to 16-bit lanes.
inline u16x8 WidenLow(u8x16 b) {
  const u8x16 z{};
  return reinterpret_cast<u16x8>(__builtin_shufflevector(b, z, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
}
inline u16x8 WidenHigh(u8x16 b) {
  const u8x16 z{};
  return reinterpret_cast<u16x8>(
      __builtin_shufflevector(b, z, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31));
}
// Sixteen lanes of at most 255 back into bytes.
inline u8x16 Narrow(u16x8 lo, u16x8 hi) {
#if defined(__SSE2__)
  return reinterpret_cast<u8x16>(__builtin_ia32_packuswb128(reinterpret_cast<i16x8>(lo), reinterpret_cast<i16x8>(hi)));
#else
  const u8x8 a = __builtin_convertvector(lo, u8x8), b = __builtin_convertvector(hi, u8x8);
  return __builtin_shufflevector(a, b, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
#endif
}

// Four pixels of s over d: each channel widened to 16 bits, s * a + d * (255 - a) + 128, then the
// same division by 255 as px::Div255 (exact: every sum stays below 65536).
inline u32x4 Blend4(u32x4 s, u32x4 d) {
  const u8x16 sb = reinterpret_cast<u8x16>(s), db = reinterpret_cast<u8x16>(d);
  const u16x8 slo = WidenLow(sb), shi = WidenHigh(sb), dlo = WidenLow(db), dhi = WidenHigh(db);
  const u16x8 alo = __builtin_shufflevector(slo, slo, 3, 3, 3, 3, 7, 7, 7, 7);
  const u16x8 ahi = __builtin_shufflevector(shi, shi, 3, 3, 3, 3, 7, 7, 7, 7);
  u16x8 lo = slo * alo + dlo * (255 - alo) + 128;
  u16x8 hi = shi * ahi + dhi * (255 - ahi) + 128;
  lo = (lo + (lo >> 8)) >> 8;
  hi = (hi + (hi >> 8)) >> 8;
  return reinterpret_cast<u32x4>(Narrow(lo, hi));
}

// Fields of 5 or 6 bits widened as px::Expand does it (rounded up), by multiply and shift: exact for
// every field value ((f * 1053 + 123) >> 7 for 5 bits, (f * 259 + 63) >> 6 for 6 bits).
constexpr std::uint32_t Widen5(std::uint32_t f) { return (f * 1053 + 123) >> 7; }
constexpr std::uint32_t Widen6(std::uint32_t f) { return (f * 259 + 63) >> 6; }
static_assert(Widen5(0) == px::Expand(0, 31) && Widen5(1) == px::Expand(1, 31) && Widen5(16) == px::Expand(16, 31) &&
              Widen5(30) == px::Expand(30, 31) && Widen5(31) == px::Expand(31, 31));
static_assert(Widen6(1) == px::Expand(1, 63) && Widen6(32) == px::Expand(32, 63) && Widen6(62) == px::Expand(62, 63) &&
              Widen6(63) == px::Expand(63, 63));

template <bool G6, typename V16>
inline void WidenLanes(V16 v, V16& gb, V16& ar) {
  constexpr int kShiftR = G6 ? 11 : 10;
  const V16 red = ((v >> kShiftR & 31) * 1053 + 123) >> 7;
  const V16 blue = ((v & 31) * 1053 + 123) >> 7;
  const V16 green = G6 ? ((v >> 5 & 63) * 259 + 63) >> 6 : ((v >> 5 & 31) * 1053 + 123) >> 7;
  gb = blue | green << 8;
  ar = red | 0xFF00;
}

#if KX_LANES_WIDE
using u16x16 = std::uint16_t __attribute__((vector_size(32)));

// Sixteen pixels at a time where the processor has AVX2 (chosen at run time; the numbers are the
// same integer steps, only wider).
template <bool G6>
__attribute__((target("avx2"))) int Opaque16Avx2(const std::uint16_t* r, int n, std::uint32_t* out) {
  int k = 0;
  for (; k + 16 <= n; k += 16) {
    u16x16 v;
    std::memcpy(&v, r + k, sizeof v);
    // WidenLanes, written out: a vector this wide cannot be passed to a function built without AVX.
    const u16x16 red = ((v >> (G6 ? 11 : 10) & 31) * 1053 + 123) >> 7;
    const u16x16 blue = ((v & 31) * 1053 + 123) >> 7;
    const u16x16 green = G6 ? ((v >> 5 & 63) * 259 + 63) >> 6 : ((v >> 5 & 31) * 1053 + 123) >> 7;
    const u16x16 gb = blue | green << 8, ar = red | 0xFF00;
    const u16x16 lo = __builtin_shufflevector(gb, ar, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
    const u16x16 hi = __builtin_shufflevector(gb, ar, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
    std::memcpy(out + k, &lo, sizeof lo);
    std::memcpy(out + k + 8, &hi, sizeof hi);
  }
  return k;
}
#endif

template <bool G6>
void Opaque16(const std::uint16_t* r, int n, std::uint32_t* out) {
  int k = 0;
#if KX_LANES_WIDE
  if (lanes::WideOn()) k = Opaque16Avx2<G6>(r, n, out);
#endif
  for (; k + 8 <= n; k += 8) {
    u16x8 gb, ar;
    WidenLanes<G6>(Load<u16x8>(r + k), gb, ar);
    Store(out + k, __builtin_shufflevector(gb, ar, 0, 8, 1, 9, 2, 10, 3, 11));
    Store(out + k + 4, __builtin_shufflevector(gb, ar, 4, 12, 5, 13, 6, 14, 7, 15));
  }
  for (; k < n; ++k) {
    const std::uint32_t v = r[k];
    const std::uint32_t g = G6 ? Widen6((v >> 5) & 63) : Widen5((v >> 5) & 31);
    out[k] = 0xFF000000u | Widen5((v >> (G6 ? 11 : 10)) & 31) << 16 | g << 8 | Widen5(v & 31);
  }
}
}  // namespace

const Codec& CodecOf(int bpp, const DDPIXELSHIFTS& fmt) {
  int n = gCodecCount.load(std::memory_order_acquire);
  for (int i = 0; i < n; ++i)
    if (gCodecs[i].nBpp == bpp && SameLayout(gCodecs[i].fmt, fmt)) return gCodecs[i];
  std::lock_guard lk(gCodecLock);
  n = gCodecCount.load(std::memory_order_relaxed);
  for (int i = 0; i < n; ++i)
    if (gCodecs[i].nBpp == bpp && SameLayout(gCodecs[i].fmt, fmt)) return gCodecs[i];
  if (n < kMaxCodecs) {
    Build(gCodecs[n], bpp, fmt);
    gCodecCount.store(n + 1, std::memory_order_release);
    return gCodecs[n];
  }
  // More layouts than the device ever uses: a codec of this thread's own, remade when it changes.
  thread_local Codec spare;
  if (spare.nBpp != bpp || !SameLayout(spare.fmt, fmt)) Build(spare, bpp, fmt);
  return spare;
}

void DecodeRow(const Codec& c, const void* row, const int* cols, int n, std::uint32_t* out) {
  if (c.nBpp == 32) {
    const auto* r = static_cast<const std::uint32_t*>(row);
    if (c.bStd32) {
      if (cols)
        for (int k = 0; k < n; ++k) out[k] = r[cols[k]] | c.dwForce;
      else
        for (int k = 0; k < n; ++k) out[k] = r[k] | c.dwForce;
      return;
    }
    if (cols)
      for (int k = 0; k < n; ++k) out[k] = c.Decode(r[cols[k]]);
    else
      for (int k = 0; k < n; ++k) out[k] = c.Decode(r[k]);
    return;
  }
  const auto* r = static_cast<const std::uint16_t*>(row);
  if (cols)
    for (int k = 0; k < n; ++k) out[k] = c.Decode(r[cols[k]]);
  else
    for (int k = 0; k < n; ++k) out[k] = c.Decode(r[k]);
}

void OpaqueRow(const Codec& c, const void* row, int n, std::uint32_t* out) {
  if (c.nBpp == 32) {
    const auto* r = static_cast<const std::uint32_t*>(row);
    if (c.bStd32) {
      for (int k = 0; k < n; ++k) out[k] = r[k] | 0xFF000000u;
    } else {
      for (int k = 0; k < n; ++k) out[k] = c.Decode(r[k]) | 0xFF000000u;
    }
    return;
  }
  const auto* r = static_cast<const std::uint16_t*>(row);
  const DDPIXELSHIFTS& f = c.fmt;
  if (f.nShiftB == 0 && f.nMaskB == 31 && f.nShiftG == 5 && f.nMaskR == 31) {
    if (f.nShiftR == 10 && f.nMaskG == 31) return Opaque16<false>(r, n, out);
    if (f.nShiftR == 11 && f.nMaskG == 63) return Opaque16<true>(r, n, out);
  }
  for (int k = 0; k < n; ++k) out[k] = c.Decode(r[k]) | 0xFF000000u;
}

namespace {
// The pairs of the colours: row b holds every colour a (low half) beside colour b (high half). Each
// row is the one row of colours made once, with b's colour laid over it a whole vector at a time:
// the table is half a megabyte, and a palette fade makes it again every frame.
template <typename V>
KX_LANES_INLINE void FillPairs(const std::uint32_t* colours, std::uint64_t* pairs) {
  constexpr int kLanes = sizeof(V) / sizeof(std::uint64_t);
  std::uint64_t low[256];
  for (int a = 0; a < 256; ++a) low[a] = colours[a];
  for (int b = 0; b < 256; ++b) {
    const V high = V{} + (static_cast<std::uint64_t>(colours[b]) << 32);
    std::uint64_t* row = pairs + static_cast<std::size_t>(b) * 256;
    for (int a = 0; a < 256; a += kLanes) Store(row + a, Load<V>(low + a) | high);
  }
}

#if KX_LANES_WIDE
__attribute__((target("avx2"))) void FillPairsAvx2(const std::uint32_t* colours, std::uint64_t* pairs) {
  FillPairs<lanes::u64x4>(colours, pairs);
}
#endif
}  // namespace

void PALETTEPAIRS::Use(const std::uint32_t* colours) {
  if (!pairs.empty() && std::memcmp(made, colours, sizeof made) == 0) return;
  std::memcpy(made, colours, sizeof made);
  pairs.resize(65536);
#if KX_LANES_WIDE
  if (lanes::WideOn()) return FillPairsAvx2(made, pairs.data());
#endif
  FillPairs<lanes::u64x2>(made, pairs.data());
}

void PaletteRow(const std::uint8_t* row, int n, const PALETTEPAIRS& palette, std::uint32_t* out) {
  const std::uint64_t* t = palette.pairs.data();
  int k = 0;
  for (; k + 16 <= n; k += 16) {
    std::uint64_t i, j;
    std::memcpy(&i, row + k, sizeof i);
    std::memcpy(&j, row + k + 8, sizeof j);
    const std::uint64_t p[8] = {t[i & 0xFFFF], t[(i >> 16) & 0xFFFF], t[(i >> 32) & 0xFFFF], t[i >> 48],
                                t[j & 0xFFFF], t[(j >> 16) & 0xFFFF], t[(j >> 32) & 0xFFFF], t[j >> 48]};
    std::memcpy(out + k, p, sizeof p);
  }
  for (; k < n; ++k) out[k] = palette.made[row[k]];
}

void StoreRow(const Codec& c, const std::uint32_t* argb, int n, void* row) {
  if (c.nBpp == 32) {
    auto* r = static_cast<std::uint32_t*>(row);
    if (c.bStd32) {
      const std::uint32_t keep = c.bHasAlpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
      for (int k = 0; k < n; ++k) r[k] = argb[k] & keep;
      return;
    }
    for (int k = 0; k < n; ++k) r[k] = c.Store(argb[k]);
    return;
  }
  auto* r = static_cast<std::uint16_t*>(row);
  for (int k = 0; k < n; ++k) r[k] = static_cast<std::uint16_t>(c.Store(argb[k]));
}

namespace {

// BlendRect, the source read forward from each row's start or (Reverse) backward from its last pixel.
template <bool Reverse>
void BlendRectFrom(const std::uint32_t* srcRows, int srcPitch, std::uint32_t* dstRows, int dstPitch, int n,
                   int rowCount, std::uint32_t force, std::uint32_t keep) {
  const u32x4 vforce = u32x4{} + force, vkeep = u32x4{} + keep, amask = u32x4{} + 0xFF000000u;
  const std::uint32_t* src = srcRows;
  std::uint32_t* dst = dstRows;
  // Four source pixels from the k-th on, in the order they are drawn.
  auto texels = [&](int k) {
    if constexpr (Reverse) {
      const u32x4 v = Load<u32x4>(src - k - 3);
      return __builtin_shufflevector(v, v, 3, 2, 1, 0);
    } else {
      return Load<u32x4>(src + k);
    }
  };
  // Four pixels. Where each is opaque or clear (keyed textures, most of any sprite) the texel is
  // taken or the target stays, without a branch that depends on the picture; else the blend.
  auto four = [&](int at) {
    const u32x4 s = texels(at);
    const u32x4 d = Load<u32x4>(dst + at) | vforce;
    const i32x4 a = reinterpret_cast<i32x4>(s & amask);
    const u32x4 solid = reinterpret_cast<u32x4>(a == reinterpret_cast<i32x4>(amask));
    const u32x4 clear = reinterpret_cast<u32x4>(a == 0);
    const u32x4 out = All(solid | clear) ? (solid & s) | (~solid & d) : Blend4(s, d);
    Store(dst + at, out & vkeep);
  };
  for (int row = 0; row < rowCount; ++row, src += srcPitch, dst += dstPitch) {
    int k = 0;
    // Wide rows (pictures, backgrounds) go sixteen at a time where all are opaque, else four by four.
    for (; n >= 128 && k + 16 <= n; k += 16) {
      const u32x4 s0 = texels(k), s1 = texels(k + 4), s2 = texels(k + 8), s3 = texels(k + 12);
      if (All(reinterpret_cast<i32x4>(s0 & s1 & s2 & s3 & amask) == reinterpret_cast<i32x4>(amask))) {
        Store(dst + k, s0 & vkeep);
        Store(dst + k + 4, s1 & vkeep);
        Store(dst + k + 8, s2 & vkeep);
        Store(dst + k + 12, s3 & vkeep);
        continue;
      }
      for (int q = 0; q < 16; q += 4) four(k + q);
    }
    // Eight at a time: one test for both halves where each pixel is opaque or clear.
    for (; k + 8 <= n; k += 8) {
      const u32x4 s0 = texels(k), s1 = texels(k + 4);
      const u32x4 d0 = Load<u32x4>(dst + k) | vforce, d1 = Load<u32x4>(dst + k + 4) | vforce;
      const i32x4 a0 = reinterpret_cast<i32x4>(s0 & amask), a1 = reinterpret_cast<i32x4>(s1 & amask);
      const u32x4 solid0 = reinterpret_cast<u32x4>(a0 == reinterpret_cast<i32x4>(amask));
      const u32x4 solid1 = reinterpret_cast<u32x4>(a1 == reinterpret_cast<i32x4>(amask));
      if (All(solid0 | reinterpret_cast<u32x4>(a0 == 0)) && All(solid1 | reinterpret_cast<u32x4>(a1 == 0))) {
        Store(dst + k, ((solid0 & s0) | (~solid0 & d0)) & vkeep);
        Store(dst + k + 4, ((solid1 & s1) | (~solid1 & d1)) & vkeep);
      } else {
        Store(dst + k, Blend4(s0, d0) & vkeep);
        Store(dst + k + 4, Blend4(s1, d1) & vkeep);
      }
    }
    for (; k + 4 <= n; k += 4) four(k);
    for (; k < n; ++k) dst[k] = BlendPacked(Reverse ? src[-k] : src[k], dst[k] | force) & keep;
  }
}

#if KX_LANES_WIDE
using lanes::i16x16;
using lanes::i32x8;
using lanes::u16x16;
using lanes::u32x8;
using lanes::u8x32;

// Blend4 on eight pixels, only ever inlined into a function built for AVX2 (hence the template): the
// unpack and pack instructions work within each 16-byte half, so each half is widened and narrowed
// as Blend4 does it, the same integer steps.
template <typename V>
KX_LANES_INLINE V Blend8(V s, V d) {
  const u8x32 sb = reinterpret_cast<u8x32>(s), db = reinterpret_cast<u8x32>(d), z{};
#define KX_LOW_BYTES \
  0, 32, 1, 33, 2, 34, 3, 35, 4, 36, 5, 37, 6, 38, 7, 39, 16, 48, 17, 49, 18, 50, 19, 51, 20, 52, 21, 53, 22, 54, 23, 55
#define KX_HIGH_BYTES \
  8, 40, 9, 41, 10, 42, 11, 43, 12, 44, 13, 45, 14, 46, 15, 47, 24, 56, 25, 57, 26, 58, 27, 59, 28, 60, 29, 61, 30, \
      62, 31, 63
  const u16x16 slo = reinterpret_cast<u16x16>(__builtin_shufflevector(sb, z, KX_LOW_BYTES));
  const u16x16 shi = reinterpret_cast<u16x16>(__builtin_shufflevector(sb, z, KX_HIGH_BYTES));
  const u16x16 dlo = reinterpret_cast<u16x16>(__builtin_shufflevector(db, z, KX_LOW_BYTES));
  const u16x16 dhi = reinterpret_cast<u16x16>(__builtin_shufflevector(db, z, KX_HIGH_BYTES));
#undef KX_LOW_BYTES
#undef KX_HIGH_BYTES
  const u16x16 alo = __builtin_shufflevector(slo, slo, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
  const u16x16 ahi = __builtin_shufflevector(shi, shi, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
  u16x16 lo = slo * alo + dlo * (255 - alo) + 128;
  u16x16 hi = shi * ahi + dhi * (255 - ahi) + 128;
  lo = (lo + (lo >> 8)) >> 8;
  hi = (hi + (hi >> 8)) >> 8;
  return reinterpret_cast<V>(__builtin_ia32_packuswb256(reinterpret_cast<i16x16>(lo), reinterpret_cast<i16x16>(hi)));
}

// BlendRectFrom eight pixels at a time where the processor has AVX2: sixteen opaque ones of a wide
// row are copied; where all eight are opaque or clear the texel is taken or the target stays, else
// Blend8; the last few as BlendRectFrom does them.
template <bool Reverse>
__attribute__((target("avx2"))) void BlendRectWide(const std::uint32_t* srcRows, int srcPitch, std::uint32_t* dstRows,
                                                   int dstPitch, int n, int rowCount, std::uint32_t force,
                                                   std::uint32_t keep) {
  const u32x8 vforce = u32x8{} + force, vkeep = u32x8{} + keep, amask = u32x8{} + 0xFF000000u;
  const std::uint32_t* src = srcRows;
  std::uint32_t* dst = dstRows;
  // Eight source pixels from the k-th on, in the order they are drawn.
  auto texels = [&](int k) KX_LANES_LAMBDA {
    if constexpr (Reverse) {
      const u32x8 v = Load<u32x8>(src - k - 7);
      return __builtin_shufflevector(v, v, 7, 6, 5, 4, 3, 2, 1, 0);
    } else {
      return Load<u32x8>(src + k);
    }
  };
  for (int row = 0; row < rowCount; ++row, src += srcPitch, dst += dstPitch) {
    int k = 0;
    for (; k + 8 <= n; k += 8) {
      const u32x8 s = texels(k);
      // Wide rows (pictures, backgrounds): sixteen at a time where all are opaque, a copy.
      if (n >= 128 && k + 16 <= n) {
        const u32x8 s1 = texels(k + 8);
        if (All(reinterpret_cast<i32x8>(s & s1 & amask) == reinterpret_cast<i32x8>(amask))) {
          Store(dst + k, s & vkeep);
          Store(dst + k + 8, s1 & vkeep);
          k += 8;
          continue;
        }
      }
      const i32x8 a = reinterpret_cast<i32x8>(s & amask);
      const u32x8 solid = reinterpret_cast<u32x8>(a == reinterpret_cast<i32x8>(amask));
      const u32x8 clear = reinterpret_cast<u32x8>(a == 0);
      // Wholly clear: the target stays as it is, untouched unless the force or the keep change it.
      if (All(clear) && force == 0 && keep == 0xFFFFFFFFu) continue;
      const u32x8 d = Load<u32x8>(dst + k) | vforce;
      const u32x8 out = All(solid | clear) ? (solid & s) | (~solid & d) : Blend8(s, d);
      Store(dst + k, out & vkeep);
    }
    if (k < n) BlendRectFrom<Reverse>(Reverse ? src - k : src + k, 0, dst + k, 0, n - k, 1, force, keep);
  }
}
#endif

// The wide form where the processor has it.
template <bool Reverse>
void BlendRectAny(const std::uint32_t* srcRows, int srcPitch, std::uint32_t* dstRows, int dstPitch, int n, int rowCount,
                  std::uint32_t force, std::uint32_t keep) {
#if KX_LANES_WIDE
  if (n >= 8 && lanes::WideOn())
    return BlendRectWide<Reverse>(srcRows, srcPitch, dstRows, dstPitch, n, rowCount, force, keep);
#endif
  BlendRectFrom<Reverse>(srcRows, srcPitch, dstRows, dstPitch, n, rowCount, force, keep);
}

}  // namespace

void BlendRect(const std::uint32_t* srcRows, int srcPitch, std::uint32_t* dstRows, int dstPitch, int n, int rowCount,
               std::uint32_t force, std::uint32_t keep) {
  BlendRectAny<false>(srcRows, srcPitch, dstRows, dstPitch, n, rowCount, force, keep);
}

void BlendRowReversed(const std::uint32_t* srcLast, std::uint32_t* dst, int n, std::uint32_t force,
                      std::uint32_t keep) {
  BlendRectAny<true>(srcLast, 0, dst, 0, n, 1, force, keep);
}

void BlendRow(const std::uint32_t* src, std::uint32_t* dst, int n, std::uint32_t force, std::uint32_t keep) {
  BlendRect(src, 0, dst, 0, n, 1, force, keep);
}

void BlendColorRow(std::uint32_t color, std::uint32_t* dst, int n, std::uint32_t force, std::uint32_t keep) {
  const std::uint32_t a = color >> 24;
  if (a == 255) {
    std::fill_n(dst, n, color & keep);
    return;
  }
  const u32x4 s = u32x4{} + color, vforce = u32x4{} + force, vkeep = u32x4{} + keep;
  int k = 0;
  for (; k + 4 <= n; k += 4) Store(dst + k, Blend4(s, Load<u32x4>(dst + k) | vforce) & vkeep);
  for (; k < n; ++k) dst[k] = BlendPacked(color, dst[k] | force) & keep;
}

namespace {
// Eight pixels at a time; built twice below, once for AVX2 (where one register holds them) and once plain.
inline __attribute__((always_inline)) void SolidRowLoop(const std::uint32_t* src, std::uint32_t* dst, int n,
                                                        std::uint32_t set, std::uint32_t keep) {
  using u32x8 = std::uint32_t __attribute__((vector_size(32)));
  int k = 0;
  for (; k + 8 <= n; k += 8) {
    u32x8 v;
    std::memcpy(&v, src + k, sizeof v);
    v = (v | set) & keep;
    std::memcpy(dst + k, &v, sizeof v);
  }
  for (; k < n; ++k) dst[k] = (src[k] | set) & keep;
}

#if KX_LANES_WIDE
// Where the processor has AVX2, 32 bytes at a time (the same integer steps, only wider): a copy of a
// whole frame goes at the speed of memory. Chosen by an explicit test rather than the compiler's
// clones, whose resolver runs before a sanitizer's run-time is up.
__attribute__((target("avx2"))) void SolidRowAvx2(const std::uint32_t* src, std::uint32_t* dst, int n,
                                                  std::uint32_t set, std::uint32_t keep) {
  SolidRowLoop(src, dst, n, set, keep);
}
#endif
}  // namespace

void SolidRow(const std::uint32_t* src, std::uint32_t* dst, int n, std::uint32_t set, std::uint32_t keep) {
#if KX_LANES_WIDE
  if (lanes::WideOn()) return SolidRowAvx2(src, dst, n, set, keep);
#endif
  SolidRowLoop(src, dst, n, set, keep);
}

void SelectRow16(const std::uint16_t* src, std::uint16_t* dst, int n, std::uint16_t bit) {
  const u16x8 vbit = u16x8{} + bit;
  int k = 0;
  // Thirty-two opaque pixels at a time: a copy.
  for (; k + 32 <= n; k += 32) {
    const u16x8 s0 = Load<u16x8>(src + k), s1 = Load<u16x8>(src + k + 8), s2 = Load<u16x8>(src + k + 16),
                s3 = Load<u16x8>(src + k + 24);
    if (!All(reinterpret_cast<i16x8>(s0 & s1 & s2 & s3 & vbit) == reinterpret_cast<i16x8>(vbit))) break;
    Store(dst + k, s0);
    Store(dst + k + 8, s1);
    Store(dst + k + 16, s2);
    Store(dst + k + 24, s3);
  }
  for (; k + 8 <= n; k += 8) {
    const u16x8 s = Load<u16x8>(src + k);
    const u16x8 m = reinterpret_cast<u16x8>(reinterpret_cast<i16x8>(s & vbit) == reinterpret_cast<i16x8>(vbit));
    Store(dst + k, (m & s) | (~m & Load<u16x8>(dst + k)));
  }
  for (; k < n; ++k)
    if (src[k] & bit) dst[k] = src[k];
}

void FillRow(void* row, int bpp, int n, std::uint32_t value) {
  switch (bpp) {
    case 8: std::memset(row, static_cast<int>(value & 0xFF), static_cast<std::size_t>(n)); break;
    case 16: std::fill_n(static_cast<std::uint16_t*>(row), n, static_cast<std::uint16_t>(value)); break;
    default: std::fill_n(static_cast<std::uint32_t*>(row), n, value); break;
  }
}

}  // namespace rows
