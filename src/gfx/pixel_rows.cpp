#include "gfx/pixel_rows.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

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

#if defined(__SSE2__)
// Four pixels of s over d: each channel widened to 16 bits, s * a + d * (255 - a) + 128, then the
// same division by 255 as px::Div255 (exact: every sum stays below 65536).
inline __m128i Blend4(__m128i s, __m128i d) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i c255 = _mm_set1_epi16(255);
  const __m128i c128 = _mm_set1_epi16(128);
  __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
  __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
  __m128i alo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, 0xFF), 0xFF);
  __m128i ahi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, 0xFF), 0xFF);
  __m128i lo = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(slo, alo), _mm_mullo_epi16(dlo, _mm_sub_epi16(c255, alo))), c128);
  __m128i hi = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(shi, ahi), _mm_mullo_epi16(dhi, _mm_sub_epi16(c255, ahi))), c128);
  lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
  hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
  return _mm_packus_epi16(lo, hi);
}
#endif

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
      if (cols) for (int k = 0; k < n; ++k) out[k] = r[cols[k]] | c.dwForce;
      else for (int k = 0; k < n; ++k) out[k] = r[k] | c.dwForce;
      return;
    }
    if (cols) for (int k = 0; k < n; ++k) out[k] = c.Decode(r[cols[k]]);
    else for (int k = 0; k < n; ++k) out[k] = c.Decode(r[k]);
    return;
  }
  const auto* r = static_cast<const std::uint16_t*>(row);
  if (cols) for (int k = 0; k < n; ++k) out[k] = c.Decode(r[cols[k]]);
  else for (int k = 0; k < n; ++k) out[k] = c.Decode(r[k]);
}

namespace {
// Fields of 5 or 6 bits widened as px::Expand does it (rounded up), by multiply and shift: exact for
// every field value ((f * 1053 + 123) >> 7 for 5 bits, (f * 259 + 63) >> 6 for 6 bits).
constexpr std::uint32_t Widen5(std::uint32_t f) { return (f * 1053 + 123) >> 7; }
constexpr std::uint32_t Widen6(std::uint32_t f) { return (f * 259 + 63) >> 6; }
static_assert(Widen5(0) == px::Expand(0, 31) && Widen5(1) == px::Expand(1, 31) && Widen5(16) == px::Expand(16, 31) &&
              Widen5(30) == px::Expand(30, 31) && Widen5(31) == px::Expand(31, 31));
static_assert(Widen6(1) == px::Expand(1, 63) && Widen6(32) == px::Expand(32, 63) && Widen6(62) == px::Expand(62, 63) &&
              Widen6(63) == px::Expand(63, 63));

// 5-5-5 (green at 5) or 5-6-5 (green at 5, six bits, red at 11) into opaque 0xFFRRGGBB.
#if defined(__x86_64__) && defined(__GNUC__)
// The same sixteen pixels at a time where the processor has AVX2 (chosen at run time; the numbers are
// the same integer steps, only wider).
template <bool G6>
__attribute__((target("avx2"))) int Opaque16Avx2(const std::uint16_t* r, int n, std::uint32_t* out) {
  constexpr int kShiftR = G6 ? 11 : 10;
  const __m256i m5 = _mm256_set1_epi16(31), m6 = _mm256_set1_epi16(63);
  const __m256i alpha = _mm256_set1_epi16(static_cast<short>(0xFF00));
  const __m256i k1053 = _mm256_set1_epi16(1053), k123 = _mm256_set1_epi16(123);
  int k = 0;
  for (; k + 16 <= n; k += 16) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + k));
    const __m256i red =
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi16(v, kShiftR), m5), k1053), k123), 7);
    const __m256i blue = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(v, m5), k1053), k123), 7);
    __m256i green;
    if constexpr (G6)
      green = _mm256_srli_epi16(
          _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi16(v, 5), m6), _mm256_set1_epi16(259)),
                           _mm256_set1_epi16(63)),
          6);
    else
      green = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi16(v, 5), m5), k1053), k123), 7);
    const __m256i gb = _mm256_or_si256(blue, _mm256_slli_epi16(green, 8));
    const __m256i ar = _mm256_or_si256(red, alpha);
    // The unpacks work within 128-bit lanes: pixels 0-3 and 8-11 in lo, 4-7 and 12-15 in hi.
    const __m256i lo = _mm256_unpacklo_epi16(gb, ar), hi = _mm256_unpackhi_epi16(gb, ar);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), _mm256_permute2x128_si256(lo, hi, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k + 8), _mm256_permute2x128_si256(lo, hi, 0x31));
  }
  return k;
}

bool HasAvx2() {
  static const bool yes = __builtin_cpu_supports("avx2");
  return yes;
}
#endif

template <bool G6>
void Opaque16(const std::uint16_t* r, int n, std::uint32_t* out) {
  constexpr int kShiftR = G6 ? 11 : 10;
  int k = 0;
#if defined(__x86_64__) && defined(__GNUC__)
  if (HasAvx2()) k = Opaque16Avx2<G6>(r, n, out);
#endif
#if defined(__SSE2__)
  const __m128i m5 = _mm_set1_epi16(31), m6 = _mm_set1_epi16(63);
  const __m128i alpha = _mm_set1_epi16(static_cast<short>(0xFF00));
  auto widen5 = [](__m128i f) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(f, _mm_set1_epi16(1053)), _mm_set1_epi16(123)), 7);
  };
  for (; k + 8 <= n; k += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + k));
    const __m128i red = widen5(_mm_and_si128(_mm_srli_epi16(v, kShiftR), m5));
    const __m128i blue = widen5(_mm_and_si128(v, m5));
    __m128i green;
    if constexpr (G6)
      green = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(v, 5), m6), _mm_set1_epi16(259)),
                                           _mm_set1_epi16(63)), 6);
    else
      green = widen5(_mm_and_si128(_mm_srli_epi16(v, 5), m5));
    const __m128i gb = _mm_or_si128(blue, _mm_slli_epi16(green, 8));
    const __m128i ar = _mm_or_si128(red, alpha);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_unpacklo_epi16(gb, ar));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k + 4), _mm_unpackhi_epi16(gb, ar));
  }
#endif
  for (; k < n; ++k) {
    const std::uint32_t v = r[k];
    const std::uint32_t g = G6 ? Widen6((v >> 5) & 63) : Widen5((v >> 5) & 31);
    out[k] = 0xFF000000u | Widen5((v >> kShiftR) & 31) << 16 | g << 8 | Widen5(v & 31);
  }
}
}  // namespace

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

void PaletteRow(const std::uint8_t* row, int n, const std::uint32_t* colours, std::uint32_t* out) {
  // A lookup per pixel: no vector instruction before AVX2 looks up bytes in a table of 256, and AVX2's
  // gather is no faster here.
  for (int k = 0; k < n; ++k) out[k] = colours[row[k]];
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

void BlendRect(const std::uint32_t* srcRows, int srcPitch, std::uint32_t* dstRows, int dstPitch, int n, int rowCount,
               std::uint32_t force, std::uint32_t keep) {
#if defined(__SSE2__)
  const __m128i vforce = _mm_set1_epi32(static_cast<int>(force));
  const __m128i vkeep = _mm_set1_epi32(static_cast<int>(keep));
  const __m128i amask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  // Four pixels. Where each is opaque or clear (keyed textures, most of any sprite) the texel is
  // taken or the target stays, without a branch that depends on the picture; else the blend.
  const std::uint32_t* src = srcRows;
  std::uint32_t* dst = dstRows;
  auto four = [&](int at) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + at));
    const __m128i d = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + at)), vforce);
    const __m128i a = _mm_and_si128(s, amask);
    const __m128i solid = _mm_cmpeq_epi32(a, amask);
    const __m128i clear = _mm_cmpeq_epi32(a, _mm_setzero_si128());
    __m128i out;
    if (_mm_movemask_epi8(_mm_or_si128(solid, clear)) == 0xFFFF)
      out = _mm_or_si128(_mm_and_si128(solid, s), _mm_andnot_si128(solid, d));
    else
      out = Blend4(s, d);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + at), _mm_and_si128(out, vkeep));
  };
  for (int row = 0; row < rowCount; ++row, src += srcPitch, dst += dstPitch) {
  int k = 0;
  // Wide rows (pictures, backgrounds) go sixteen at a time where all are opaque, else four by four.
  for (; n >= 128 && k + 16 <= n; k += 16) {
    const auto* sp = reinterpret_cast<const __m128i*>(src + k);
    __m128i s0 = _mm_loadu_si128(sp), s1 = _mm_loadu_si128(sp + 1), s2 = _mm_loadu_si128(sp + 2),
            s3 = _mm_loadu_si128(sp + 3);
    __m128i all = _mm_and_si128(_mm_and_si128(s0, s1), _mm_and_si128(s2, s3));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(all, amask), amask)) == 0xFFFF) {
      auto* dp = reinterpret_cast<__m128i*>(dst + k);
      _mm_storeu_si128(dp, _mm_and_si128(s0, vkeep));
      _mm_storeu_si128(dp + 1, _mm_and_si128(s1, vkeep));
      _mm_storeu_si128(dp + 2, _mm_and_si128(s2, vkeep));
      _mm_storeu_si128(dp + 3, _mm_and_si128(s3, vkeep));
      continue;
    }
    for (int q = 0; q < 16; q += 4) four(k + q);
  }
  for (; k + 4 <= n; k += 4) four(k);
  for (; k < n; ++k) dst[k] = BlendPacked(src[k], dst[k] | force) & keep;
  }
#else
  for (int row = 0; row < rowCount; ++row, srcRows += srcPitch, dstRows += dstPitch)
    for (int k = 0; k < n; ++k) dstRows[k] = BlendPacked(srcRows[k], dstRows[k] | force) & keep;
#endif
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
  int k = 0;
#if defined(__SSE2__)
  const __m128i s = _mm_set1_epi32(static_cast<int>(color));
  const __m128i vforce = _mm_set1_epi32(static_cast<int>(force));
  const __m128i vkeep = _mm_set1_epi32(static_cast<int>(keep));
  for (; k + 4 <= n; k += 4) {
    __m128i d = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + k)), vforce);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k), _mm_and_si128(Blend4(s, d), vkeep));
  }
#endif
  for (; k < n; ++k) dst[k] = BlendPacked(color, dst[k] | force) & keep;
}

void SelectRow16(const std::uint16_t* src, std::uint16_t* dst, int n, std::uint16_t bit) {
  int k = 0;
#if defined(__SSE2__)
  const __m128i vbit = _mm_set1_epi16(static_cast<short>(bit));
  // Thirty-two opaque pixels at a time: a copy.
  for (; k + 32 <= n; k += 32) {
    const auto* sp = reinterpret_cast<const __m128i*>(src + k);
    __m128i s0 = _mm_loadu_si128(sp), s1 = _mm_loadu_si128(sp + 1), s2 = _mm_loadu_si128(sp + 2),
            s3 = _mm_loadu_si128(sp + 3);
    __m128i all = _mm_and_si128(_mm_and_si128(s0, s1), _mm_and_si128(s2, s3));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(all, vbit), vbit)) != 0xFFFF) break;
    auto* dp = reinterpret_cast<__m128i*>(dst + k);
    _mm_storeu_si128(dp, s0);
    _mm_storeu_si128(dp + 1, s1);
    _mm_storeu_si128(dp + 2, s2);
    _mm_storeu_si128(dp + 3, s3);
  }
  for (; k + 8 <= n; k += 8) {
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k));
    __m128i m = _mm_cmpeq_epi16(_mm_and_si128(s, vbit), vbit);
    int bits = _mm_movemask_epi8(m);
    if (bits == 0) continue;
    if (bits != 0xFFFF) {
      __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + k));
      s = _mm_or_si128(_mm_and_si128(m, s), _mm_andnot_si128(m, d));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k), s);
  }
#endif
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
