// What the row loops of the effects share: the picture cut to both surfaces row by row, the 16-bit
// layouts they have loops for, and the field conversions of the rules as multiplies and shifts
// (checked against the rules for every field value below).
#pragma once

#include <cstdint>
#include <cstring>

#include "gfx/dd_effect_paths.h"
#include "gfx/vector_lanes.h"

namespace fx {

// f(destination row, source row, n) for each row of the picture where both pixels exist, each row
// cut to the columns where both exist.
template <typename T, typename F>
KX_LANES_INLINE void ForEachRow(const cLockedPixels& d, const cLockedPixels& s, const PICTURE& pic, F f) {
  const RANGE I = Both(Inside(pic.x, pic.w, d.nWidth), Inside(pic.sx, pic.w, s.nWidth));
  const RANGE J = Both(Inside(pic.y, pic.h, d.nHeight), Inside(pic.sy, pic.h, s.nHeight));
  if (I.Empty() || J.Empty()) return;
  for (long long j = J.lo; j < J.hi; ++j)
    f(d.Row<T>(pic.y + j) + (pic.x + I.lo), s.Row<T>(pic.sy + j) + (pic.sx + I.lo), I.hi - I.lo);
}

inline bool SameFields(const DDPIXELSHIFTS& a, const DDPIXELSHIFTS& b) {
  return a.nShiftR == b.nShiftR && a.nShiftG == b.nShiftG && a.nShiftB == b.nShiftB && a.nMaskR == b.nMaskR &&
         a.nMaskG == b.nMaskG && a.nMaskB == b.nMaskB;
}

// The two 16-bit layouts of red, green and blue the row loops know: 5-6-5 and x-5-5-5 (the top bit
// is not a field).
enum class Fields16 { k565, k555, kOther };
inline Fields16 FieldsOf(const DDPIXELSHIFTS& f) {
  if (SameFields(f, px::kRGB565)) return Fields16::k565;
  if (SameFields(f, px::kXRGB1555)) return Fields16::k555;
  return Fields16::kOther;
}

// Fields of 5 and 6 bits to 0..255 (f * 255 / mask, truncated) and back (c * mask / 255, truncated),
// in 16-bit lanes: no product passes 65535.
template <typename V>
KX_LANES_INLINE constexpr V From5(V f) {
  return (f * 2106) >> 8;
}
template <typename V>
KX_LANES_INLINE constexpr V From6(V f) {
  return (f << 2) + ((f * 49) >> 10);
}
template <typename V>
KX_LANES_INLINE constexpr V To5(V c) {
  return (c * 249) >> 11;
}
template <typename V>
KX_LANES_INLINE constexpr V To6(V c) {
  return (c * 253) >> 10;
}

constexpr bool FieldConversionsHold() {
  for (std::uint32_t f = 0; f < 64; ++f) {
    if (f < 32 && From5(f) != px::FromField(f, 31)) return false;
    if (From6(f) != px::FromField(f, 63)) return false;
  }
  for (std::uint32_t c = 0; c < 256; ++c)
    if (To5(c) != px::ToField(c, 31) || To6(c) != px::ToField(c, 63)) return false;
  return true;
}
static_assert(FieldConversionsHold());

// The running sum of a vector of 16-bit lanes, lane by lane. Sixteen lanes are two halves of eight
// (AVX2 shifts each half on its own), the second then taking the first's total.
KX_LANES_INLINE lanes::u16x8 Prefix(lanes::u16x8 x) {
  x += __builtin_shufflevector(x, lanes::u16x8{}, 8, 0, 1, 2, 3, 4, 5, 6);
  x += __builtin_shufflevector(x, lanes::u16x8{}, 8, 8, 0, 1, 2, 3, 4, 5);
  x += __builtin_shufflevector(x, lanes::u16x8{}, 8, 8, 8, 8, 0, 1, 2, 3);
  return x;
}
KX_LANES_INLINE lanes::u16x16 Prefix(lanes::u16x16 x) {
  const lanes::u16x16 z{};
  x += __builtin_shufflevector(x, z, 16, 0, 1, 2, 3, 4, 5, 6, 16, 8, 9, 10, 11, 12, 13, 14);
  x += __builtin_shufflevector(x, z, 16, 16, 0, 1, 2, 3, 4, 5, 16, 16, 8, 9, 10, 11, 12, 13);
  x += __builtin_shufflevector(x, z, 16, 16, 16, 16, 0, 1, 2, 3, 16, 16, 16, 16, 8, 9, 10, 11);
  return x + __builtin_shufflevector(x, z, 16, 16, 16, 16, 16, 16, 16, 16, 7, 7, 7, 7, 7, 7, 7, 7);
}
// The last lane in every lane.
KX_LANES_INLINE lanes::u16x8 Last(lanes::u16x8 x) { return __builtin_shufflevector(x, x, 7, 7, 7, 7, 7, 7, 7, 7); }
KX_LANES_INLINE lanes::u16x16 Last(lanes::u16x16 x) {
  return __builtin_shufflevector(x, x, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15);
}

// Rows [j0, j1) of the destination, from column x on, take the bits of bits[i] that mask[i] has, for
// n pixels of any depth (a band of blocks, every row the same). A mask of all ones (whole) is a copy.
template <typename T>
void MaskedRows(const cLockedPixels& d, long long x, long long j0, long long j1, const T* bits, const T* mask,
                long long n, bool whole) {
  if (whole) {
    for (long long j = j0; j < j1; ++j) std::memcpy(d.Row<T>(j) + x, bits, static_cast<std::size_t>(n) * sizeof(T));
    return;
  }
  lanes::Run([&](auto lanes) KX_LANES_LAMBDA {
    using V = typename decltype(lanes)::u8;
    constexpr long long k = sizeof(V) / sizeof(T);
    for (long long j = j0; j < j1; ++j) {
      T* row = d.Row<T>(j) + x;
      long long i = 0;
      for (; i + k <= n; i += k) {
        const V m = lanes::Load<V>(mask + i);
        lanes::Store(row + i, (lanes::Load<V>(row + i) & ~m) | (lanes::Load<V>(bits + i) & m));
      }
      for (; i < n; ++i) row[i] = static_cast<T>((row[i] & ~mask[i]) | (bits[i] & mask[i]));
    }
  });
}

// The DirectDraw colour key as a 16-bit pixel: a key beyond 16 bits matches no pixel.
struct KEY16 {
  std::uint16_t v;
  bool bAny;
};
inline KEY16 Key16(std::uint32_t key) { return {static_cast<std::uint16_t>(key), key <= 0xFFFFu}; }
template <typename V>
KX_LANES_INLINE V IsKey(V p, const KEY16& k) {
  return k.bAny ? lanes::Mask<V>(p == k.v) : V{};
}

}  // namespace fx
