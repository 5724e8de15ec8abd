// The row loops of the colour change and translucency: whole rows of vectors where the rule is
// arithmetic on fields, look-ups in tables made once per call where it is a table.
#include <array>
#include <cstring>
#include <type_traits>

#include "gfx/dd_effect_rows.h"

namespace fx {
namespace color_rows {

using lanes::i16x8;
using lanes::i32x4;
using lanes::Mask;
using lanes::Rows2;
using lanes::Select;
using lanes::u16x8;
using lanes::u32x4;

// ---- translucency

// floor((a + b) / 2) of each byte.
inline u32x4 ByteAverage(u32x4 a, u32x4 b) { return (a & b) + (((a ^ b) >> 1) & 0x7F7F7F7Fu); }

// Two fields averaged through 0..255 and back, To((From(a) + From(b)) >> 1). For 5 bits that
// depends only on s = a + b: (s - 1) >> 1, but 0 for s = 0 and 31 for s = 62. For 6 bits, From6(f)
// is 4f + f / 21, so the average is To6(2s + (a / 21 + b / 21) / 2).
template <typename V>
KX_LANES_INLINE constexpr V Mid5(V s) {
  if constexpr (std::is_integral_v<V>) return s == 0 ? 0 : s == 62 ? 31 : (s - 1) >> 1;
  else return (lanes::SubSat(s, V{} + 1) - Mask<V>(s == 62)) >> 1;
}
template <typename V>
KX_LANES_INLINE constexpr V Mid6(V a, V b) {
  return To6(((a + b) << 1) + ((((a * 49) >> 10) + ((b * 49) >> 10)) >> 1));
}
constexpr bool MidsHold() {
  for (std::uint32_t a = 0; a < 64; ++a)
    for (std::uint32_t b = 0; b < 64; ++b) {
      if (a < 32 && b < 32 && Mid5(a + b) != px::ToField((px::FromField(a, 31) + px::FromField(b, 31)) >> 1, 31))
        return false;
      if (Mid6(a, b) != px::ToField((px::FromField(a, 63) + px::FromField(b, 63)) >> 1, 63)) return false;
    }
  return true;
}
static_assert(MidsHold());

// Each field of two 16-bit pixels to 0..255, the two averaged, and back to the field.
template <bool G6, typename V>
KX_LANES_INLINE V Mix16(V a, V b) {
  constexpr int kR = G6 ? 11 : 10;
  const V r = Mid5((a >> kR & 31) + (b >> kR & 31)), bl = Mid5((a & 31) + (b & 31));
  const V g = G6 ? Mid6(a >> 5 & 63, b >> 5 & 63) : Mid5((a >> 5 & 31) + (b >> 5 & 31));
  return r << kR | g << 5 | bl;
}

template <bool G6>
void TranslucentDD16(const cLockedPixels& d, const cLockedPixels& s, const TRANSLUCENTCALL& a, const PIXELCTX& c) {
  const KEY16 key = Key16(c.dwKey);
  const bool keyed = a.keyed;
  lanes::Run([&](auto lanes) KX_LANES_LAMBDA {
    using V = typename decltype(lanes)::u16;
    ForEachRow<std::uint16_t>(d, s, a.pic,
                              [&](std::uint16_t* dr, const std::uint16_t* sr, long long n) KX_LANES_LAMBDA {
                                Rows2<V>(dr, sr, n, [&](V out, V p) KX_LANES_LAMBDA {
                                  // Over a transparent pixel the source pixel goes as it is.
                                  const V mixed = Select(IsKey(out, key), p, Mix16<G6>(out, p));
                                  return keyed ? Select(IsKey(p, key), out, mixed) : mixed;
                                });
                              });
  });
}

void TranslucentDD32(const cLockedPixels& d, const cLockedPixels& s, const TRANSLUCENTCALL& a, const PIXELCTX& c) {
  const std::uint32_t key = c.dwKey & 0xFFFFFFu;
  const bool keyed = a.keyed;
  ForEachRow<std::uint32_t>(d, s, a.pic, [&](std::uint32_t* dr, const std::uint32_t* sr, long long n) {
    Rows2<u32x4>(dr, sr, n, [&](u32x4 out, u32x4 p) {
      const u32x4 over = Mask<u32x4>((out & 0xFFFFFFu) == key);
      // The fourth byte is the destination's own.
      const u32x4 mixed = (out & 0xFF000000u) | (Select(over, p, ByteAverage(out, p)) & 0xFFFFFFu);
      return keyed ? Select(Mask<u32x4>((p & 0xFFFFFFu) == key), out, mixed) : mixed;
    });
  });
}

void TranslucentD3D32(const cLockedPixels& d, const cLockedPixels& s, const TRANSLUCENTCALL& a, const PIXELCTX& c) {
  const bool skip = a.keyed && c.src.nMaskA;
  const std::uint32_t keep = c.dst.nMaskA ? 0xFFFFFFFFu : 0x00FFFFFFu;
  ForEachRow<std::uint32_t>(d, s, a.pic, [&](std::uint32_t* dr, const std::uint32_t* sr, long long n) {
    Rows2<u32x4>(dr, sr, n, [&](u32x4 out, u32x4 p) {
      const u32x4 mixed = ((ByteAverage(out, p) & 0xFFFFFFu) | 0xFF000000u) & keep;
      return skip ? Select(Mask<u32x4>((p >> 24) == 0), out, mixed) : mixed;
    });
  });
}

// 16 bits on Direct3D: 5-bit fields of the texture (a 5-6-5 source's green halved) over the target's.
template <bool SrcG6, bool Dst565>
void TranslucentD3D16(const cLockedPixels& d, const cLockedPixels& s, const TRANSLUCENTCALL& a, const PIXELCTX& c) {
  const bool skip = a.keyed && c.src.nMaskA;
  const int shiftA = c.src.nShiftA;
  const std::uint16_t maskA = static_cast<std::uint16_t>(c.src.nMaskA);
  ForEachRow<std::uint16_t>(d, s, a.pic, [&](std::uint16_t* dr, const std::uint16_t* sr, long long n) {
    Rows2<u16x8>(dr, sr, n, [&](u16x8 out, u16x8 p) {
      const u16x8 r = (p >> (SrcG6 ? 11 : 10)) & 31, b = p & 31;
      const u16x8 g = SrcG6 ? ((p >> 5) & 63) >> 1 : (p >> 5) & 31;
      u16x8 mixed;
      if constexpr (Dst565) {
        // The 6-bit green of the back buffer meets the doubled 5-bit green of the texture.
        mixed = (((out >> 11) & 31) + r) >> 1 << 11 | (((out >> 5) & 63) + 2 * g) >> 1 << 5 | ((out & 31) + b) >> 1;
      } else {
        mixed = 0x8000 | (((out >> 10) & 31) + r) >> 1 << 10 | (((out >> 5) & 31) + g) >> 1 << 5 |
                ((out & 31) + b) >> 1;
      }
      return skip ? Select(Mask<u16x8>(((p >> shiftA) & maskA) == 0), out, mixed) : mixed;
    });
  });
}

void TranslucentDD8(const cLockedPixels& d, const cLockedPixels& s, const TRANSLUCENTCALL& a) {
  const BYTE* table = a.lpBlendTable;
  const bool keyed = a.keyed;
  // One look-up per pixel in the game's table: no arithmetic stands for it. Where AVX2 is there,
  // eight at a time by its gather: each lane reads the four bytes that end at its entry (from the
  // table's fourth byte on, so that no read leaves the table) and keeps the last.
  lanes::Run([&]([[maybe_unused]] auto lanes) KX_LANES_LAMBDA {
    ForEachRow<std::uint8_t>(d, s, a.pic, [&](std::uint8_t* dr, const std::uint8_t* sr, long long n) KX_LANES_LAMBDA {
      long long k = 0;
#if KX_LANES_WIDE
      if constexpr (decltype(lanes)::kWide) {
        using I = lanes::i32x8;
        // Copies in registers: the pixels written are bytes, which may alias anything in memory.
        const BYTE* const tab = table;
        const bool key0 = keyed;
        // Eight bytes as eight 32-bit lanes, and back.
        auto widen = [](const std::uint8_t* b) KX_LANES_LAMBDA {
          const lanes::u64x2 v{lanes::Load<std::uint64_t>(b), 0};
          return reinterpret_cast<I>(__builtin_ia32_pmovzxbd256(reinterpret_cast<lanes::i8x16>(v)));
        };
        auto narrow = [](I v) KX_LANES_LAMBDA {
          const I w = reinterpret_cast<I>(__builtin_ia32_packusdw256(v, v));
          const I b = reinterpret_cast<I>(
              __builtin_ia32_packuswb256(reinterpret_cast<lanes::i16x16>(w), reinterpret_cast<lanes::i16x16>(w)));
          return reinterpret_cast<lanes::u64x4>(__builtin_ia32_permvarsi256(b, I{0, 4, 0, 4, 0, 4, 0, 4}))[0];
        };
        for (; k + 8 <= n; k += 8) {
          const I p = widen(sr + k), out = widen(dr + k);
          const I at = out << 8 | p;
          const I got = __builtin_ia32_gathersiv8si(I{}, reinterpret_cast<const int*>(tab), (at > 3 ? at : I{} + 3) - 3,
                                                    I{} - 1, 1);
          I v = (out == 0) ? p : reinterpret_cast<I>(reinterpret_cast<lanes::u32x8>(got) >> 24);
          if (key0) v = (p == 0) ? out : v;
          const std::uint64_t bytes = narrow(v);
          std::memcpy(dr + k, &bytes, 8);
        }
      }
#endif
      for (; k < n; ++k) {
        const std::uint32_t p = sr[k], out = dr[k];
        // Index 0 is the transparent one here, whatever the key.
        if (keyed && p == 0) continue;
        dr[k] = out == 0 ? static_cast<std::uint8_t>(p) : table[out * 256 + p];
      }
    });
  });
}

// ---- colour change

// Halving toward the colour n times, v -> (v + c) >> 1 repeated, is c + floor((v - c) / 2^n): each
// step halves the signed distance, rounding down. Past 8 steps nothing changes for 8-bit values.
inline int Halvings(int strength) { return strength < 0 ? 0 : strength > 15 ? 15 : strength; }

template <bool G6>
void ColorChangeDD16(const cLockedPixels& d, const cLockedPixels& s, const COLORCHANGECALL& a, const PIXELCTX& c) {
  constexpr int kR = G6 ? 11 : 10;
  auto colour = [](BYTE field, std::uint32_t mask) {
    // The palette holds the display's raw fields in this mode.
    const std::uint32_t v = px::FromField(field, mask);
    return static_cast<short>(v > 255 ? 255 : v);
  };
  const short cr = colour(a.colour.peRed, 31), cg = colour(a.colour.peGreen, G6 ? 63 : 31);
  const short cb = colour(a.colour.peBlue, 31);
  const int n = Halvings(a.strength);
  const KEY16 key = Key16(c.dwKey);
  const bool keyed = a.keyed;
  lanes::Run([&](auto lanes) KX_LANES_LAMBDA {
    using V = typename decltype(lanes)::u16;
    using I = typename decltype(lanes)::i16;
    auto toward = [n](V v, short col)
                      KX_LANES_LAMBDA { return reinterpret_cast<V>(col + ((reinterpret_cast<I>(v) - col) >> n)); };
    ForEachRow<std::uint16_t>(d, s, a.pic,
                              [&](std::uint16_t* dr, const std::uint16_t* sr, long long count) KX_LANES_LAMBDA {
                                Rows2<V>(dr, sr, count, [&](V out, V p) KX_LANES_LAMBDA {
                                  const V r = To5(toward(From5((p >> kR) & 31), cr)),
                                          b = To5(toward(From5(p & 31), cb));
                                  const V g = G6 ? To6(toward(From6((p >> 5) & 63), cg))
                                                 : To5(toward(From5((p >> 5) & 31), cg));
                                  const V changed = r << kR | g << 5 | b;
                                  return keyed ? Select(IsKey(p, key), out, changed) : changed;
                                });
                              });
  });
}

void ColorChangeDD32(const cLockedPixels& d, const cLockedPixels& s, const COLORCHANGECALL& a, const PIXELCTX& c) {
  const i32x4 cr = i32x4{} + a.colour.peRed, cg = i32x4{} + a.colour.peGreen, cb = i32x4{} + a.colour.peBlue;
  const int n = Halvings(a.strength);
  const std::uint32_t key = c.dwKey & 0xFFFFFFu;
  const bool keyed = a.keyed;
  ForEachRow<std::uint32_t>(d, s, a.pic, [&](std::uint32_t* dr, const std::uint32_t* sr, long long count) {
    Rows2<u32x4>(dr, sr, count, [&](u32x4 out, u32x4 p) {
      const i32x4 v = reinterpret_cast<i32x4>(p);
      const i32x4 r = cr + ((((v >> 16) & 255) - cr) >> n), g = cg + ((((v >> 8) & 255) - cg) >> n);
      const i32x4 b = cb + (((v & 255) - cb) >> n);
      // The fourth byte is the destination's own.
      const u32x4 changed = (out & 0xFF000000u) | reinterpret_cast<u32x4>(r << 16 | g << 8 | b);
      return keyed ? Select(Mask<u32x4>((p & 0xFFFFFFu) == key), out, changed) : changed;
    });
  });
}

// 8 bits: the index through the table raised to the strength (made by the rule, once per call).
void ColorChangeDD8(const cLockedPixels& d, const cLockedPixels& s, const COLORCHANGECALL& a, const PIXELCTX& c) {
  std::array<BYTE, 256> result{}, step{};
  for (int i = 0; i < 256; ++i) result[i] = static_cast<BYTE>(i), step[i] = a.lpBlendTable[i * 256 + a.index];
  for (unsigned e = a.strength > 0 ? static_cast<unsigned>(a.strength) : 0u; e; e >>= 1) {
    if (e & 1)
      for (auto& r : result) r = step[r];
    std::array<BYTE, 256> sq{};
    for (int i = 0; i < 256; ++i) sq[i] = step[step[i]];
    step = sq;
  }
  // A key beyond 8 bits matches no index.
  const int key = a.keyed && c.dwKey <= 255 ? static_cast<int>(c.dwKey) : -1;
  // Where AVX2 is there, 32 indices at a time through the table's sixteen rows of sixteen: every row
  // looks up the indices' low four bits, then the high four bits pick the row, one bit at a time
  // (each halving the rows left by a blend on that bit).
  lanes::u8x32 rows[16];
  for (int h = 0; h < 16; ++h)
    for (int i = 0; i < 32; ++i) rows[h][i] = result[static_cast<std::size_t>(h * 16 + i % 16)];
  lanes::Run([&]([[maybe_unused]] auto lanes) KX_LANES_LAMBDA {
    ForEachRow<std::uint8_t>(d, s, a.pic, [&](std::uint8_t* dr, const std::uint8_t* sr, long long n) KX_LANES_LAMBDA {
      // Eight indices in one load, their results gathered into one store, the key's kept by a select.
      const lanes::u8x8 vkey = lanes::u8x8{} + static_cast<std::uint8_t>(key);
      long long k = 0;
#if KX_LANES_WIDE
      if constexpr (decltype(lanes)::kWide) {
        using B = lanes::u8x32;
        using C = lanes::i8x32;
        const B bkey = B{} + static_cast<std::uint8_t>(key);
        for (; k + 32 <= n; k += 32) {
          const B p = lanes::Load<B>(sr + k);
          const C low = reinterpret_cast<C>(p & 0x0F);
          C v[16];
          for (int h = 0; h < 16; ++h) v[h] = __builtin_ia32_pshufb256(reinterpret_cast<C>(rows[h]), low);
          // Bits 4, 5, 6 and 7 of each index in turn at the top of its byte, where the blend reads it.
          for (int left = 8, up = 3; left >= 1; left /= 2, --up) {
            const C bit = reinterpret_cast<C>(reinterpret_cast<lanes::u16x16>(p) << up);
            for (int h = 0; h < left; ++h) v[h] = __builtin_ia32_pblendvb256(v[2 * h], v[2 * h + 1], bit);
          }
          B changed = reinterpret_cast<B>(v[0]);
          if (key >= 0) changed = lanes::Select(lanes::Mask<B>(p == bkey), lanes::Load<B>(dr + k), changed);
          lanes::Store(dr + k, changed);
        }
      }
#endif
      for (; k + 8 <= n; k += 8) {
        const lanes::u8x8 p = lanes::Load<lanes::u8x8>(sr + k);
        const lanes::u8x8 changed{result[p[0]], result[p[1]], result[p[2]], result[p[3]],
                                  result[p[4]], result[p[5]], result[p[6]], result[p[7]]};
        if (key < 0) {
          lanes::Store(dr + k, changed);
        } else {
          const lanes::u8x8 keep = reinterpret_cast<lanes::u8x8>(p == vkey);
          lanes::Store(dr + k, (keep & lanes::Load<lanes::u8x8>(dr + k)) | (~keep & changed));
        }
      }
      for (; k < n; ++k) dr[k] = key >= 0 && sr[k] == key ? dr[k] : result[sr[k]];
    });
  });
}

// Direct3D: per field value, the add and the mix toward the colour as one table of ready-shifted
// results; the rule's own formulas (double included) fill it.
int SoftFactor(int strength) {
  static constexpr int k[4] = {128, 64, 32, 16};
  return strength >= 1 && strength <= 4 ? k[strength - 1] : 0;
}

template <Path P>
void ColorChangeD3D(const cLockedPixels& d, const cLockedPixels& s, const COLORCHANGECALL& a, const PIXELCTX& c) {
  using T = typename Layout<P>::T;
  constexpr bool k16 = P == Path::D3D16;
  constexpr std::uint32_t kMax = k16 ? 31 : 255;
  const bool dst565 = k16 && c.bDst565;
  // Where each channel's result lands in the written pixel, and what the written pixel always holds.
  const int shift[3] = {k16 ? (dst565 ? 11 : 10) : 16, k16 ? 5 : 8, 0};
  const std::uint32_t base = k16 ? (dst565 ? 0u : 0x8000u) : (c.dst.nMaskA ? 0xFF000000u : 0u);
  const BYTE bytes[3] = {a.colour.peRed, a.colour.peGreen, a.colour.peBlue};
  const std::uint32_t add[3] = {c.add.r, c.add.g, c.add.b};
  std::array<std::array<std::uint32_t, kMax + 1>, 3> table;
  for (int ch = 0; ch < 3; ++ch) {
    const std::uint32_t col = px::ToField(bytes[ch], kMax);
    for (std::uint32_t f = 0; f <= kMax; ++f) {
      const std::uint32_t v = c.bAdd ? px::AddField(f, add[ch], kMax) : f;
      std::uint32_t out = a.strength == 1 ? (v + col) >> 1 : px::FactorMix(v, col, SoftFactor(a.strength));
      if (dst565 && ch == 1) out *= 2;  // the green doubles into the 6-bit field
      table[ch][f] = out << shift[ch];
    }
  }
  const bool skip = a.keyed && c.src.nMaskA;
  const int shiftA = c.src.nShiftA;
  const std::uint32_t maskA = static_cast<std::uint32_t>(c.src.nMaskA);
  const DDPIXELSHIFTS& f = c.src;
  const bool srcG6 = k16 && f.nMaskG == 63;
  ForEachRow<T>(d, s, a.pic, [&](T* dr, const T* sr, long long n) {
    for (long long k = 0; k < n; ++k) {
      const std::uint32_t p = sr[k];
      if (skip && !((p >> shiftA) & maskA)) continue;
      std::uint32_t r, g, b;
      if constexpr (k16) {
        r = (p >> f.nShiftR) & 31u, g = (p >> f.nShiftG) & static_cast<std::uint32_t>(f.nMaskG),
        b = (p >> f.nShiftB) & 31u;
        if (srcG6) g >>= 1;
      } else {
        r = px::R(p), g = px::G(p), b = px::B(p);
      }
      dr[k] = static_cast<T>(base | table[0][r] | table[1][g] | table[2][b]);
    }
  });
}

}  // namespace color_rows

void SoftTranslucent(Path p, const cLockedPixels& d, const cLockedPixels& s, const TRANSLUCENTCALL& a,
                     const PIXELCTX& c) {
  using namespace color_rows;
  if (!SameBuffer(d, s)) {
    switch (p) {
      case Path::DD8: return TranslucentDD8(d, s, a);
      case Path::DD16:
        if (SameFields(c.src, c.dst)) {
          if (FieldsOf(c.src) == Fields16::k565) return TranslucentDD16<true>(d, s, a, c);
          if (FieldsOf(c.src) == Fields16::k555) return TranslucentDD16<false>(d, s, a, c);
        }
        break;
      case Path::DD32: return TranslucentDD32(d, s, a, c);
      case Path::D3D32: return TranslucentD3D32(d, s, a, c);
      case Path::D3D16: {
        const Fields16 src = FieldsOf(c.src);
        const bool dst1555 = !c.bDst565 && FieldsOf(c.dst) == Fields16::k555;
        if (src == Fields16::kOther || !(c.bDst565 || dst1555)) break;
        if (src == Fields16::k565)
          return c.bDst565 ? TranslucentD3D16<true, true>(d, s, a, c) : TranslucentD3D16<true, false>(d, s, a, c);
        return c.bDst565 ? TranslucentD3D16<false, true>(d, s, a, c) : TranslucentD3D16<false, false>(d, s, a, c);
      }
    }
  }
  SoftTranslucentGeneric(p, d, s, a, c);
}

void SoftColorChange(Path p, const cLockedPixels& d, const cLockedPixels& s, const COLORCHANGECALL& a,
                     const PIXELCTX& c) {
  using namespace color_rows;
  if (!SameBuffer(d, s)) {
    switch (p) {
      case Path::DD8: return ColorChangeDD8(d, s, a, c);
      case Path::DD16:
        if (SameFields(c.src, c.dst)) {
          if (FieldsOf(c.src) == Fields16::k565) return ColorChangeDD16<true>(d, s, a, c);
          if (FieldsOf(c.src) == Fields16::k555) return ColorChangeDD16<false>(d, s, a, c);
        }
        break;
      case Path::DD32: return ColorChangeDD32(d, s, a, c);
      case Path::D3D32: return ColorChangeD3D<Path::D3D32>(d, s, a, c);
      case Path::D3D16:
        // The written pixel is 1-5-5-5, or 5-6-5 in the full-screen back buffer.
        if (FieldsOf(c.src) != Fields16::kOther) return ColorChangeD3D<Path::D3D16>(d, s, a, c);
        break;
    }
  }
  SoftColorChangeGeneric(p, d, s, a, c);
}

}  // namespace fx
