// The row loops of the mosaic: per band of blocks, each block's colour once (its corner, or the
// average of its pixels from column sums taken over the band's rows eight columns at a time), laid
// out as one row of colours and a mask of the blocks drawn, then every row of the band takes it.
#include <vector>

#include "gfx/dd_effect_rows.h"

namespace fx {
namespace mosaic_rows {

using lanes::Load;
using lanes::Mask;
using lanes::Select;
using lanes::Store;

// The low halves of the 32-bit lanes of two vectors, in order.
template <typename V, typename U>
KX_LANES_INLINE V Low16(U a, U b) {
  if constexpr (sizeof(U) == 32)
    return __builtin_shufflevector(reinterpret_cast<V>(a), reinterpret_cast<V>(b), 0, 2, 4, 6, 8, 10, 12, 14, 16, 18,
                                   20, 22, 24, 26, 28, 30);
  else return __builtin_shufflevector(reinterpret_cast<V>(a), reinterpret_cast<V>(b), 0, 2, 4, 6, 8, 10, 12, 14);
}

// One vector of pixels' channels in 0..255 (16-bit fields through f * 255 / mask), and which are
// transparent.
template <typename W, bool G6>
KX_LANES_INLINE void Channels(const std::uint16_t* row, const KEY16& key, std::uint32_t, bool keyed,
                              typename W::u16 ch[3], typename W::u16& clear) {
  using V = typename W::u16;
  const V p = Load<V>(row);
  ch[0] = From5((p >> (G6 ? 11 : 10)) & 31);
  ch[1] = G6 ? From6((p >> 5) & 63) : From5((p >> 5) & 31);
  ch[2] = From5(p & 31);
  clear = keyed ? IsKey(p, key) : V{};
}
template <typename W, bool G6>
KX_LANES_INLINE void Channels(const std::uint32_t* row, const KEY16&, std::uint32_t key, bool keyed,
                              typename W::u16 ch[3], typename W::u16& clear) {
  using V = typename W::u16;
  using U = typename W::u32;
  constexpr int k = sizeof(U) / 4;
  const U a = Load<U>(row), b = Load<U>(row + k);
  ch[0] = Low16<V>(a >> 16, b >> 16) & 255, ch[1] = Low16<V>(a >> 8, b >> 8) & 255, ch[2] = Low16<V>(a, b) & 255;
  clear = keyed ? Low16<V>(Mask<U>((a & 0xFFFFFFu) == key), Mask<U>((b & 0xFFFFFFu) == key)) : V{};
}

// n / c for n and c below 2^32, c at least 2, as one multiply by m = ceil(2^64 / c): the product
// lies less than n / 2^64 < 1 / c above n / c, and n / c is at least 1 / c below the next whole number.
struct RECIPROCAL {
  std::uint64_t c = 0, m = 0;
  std::uint32_t Div(std::uint64_t n, std::uint64_t count) {
    if (count == 1) return static_cast<std::uint32_t>(n);
    if (count != c) c = count, m = ~std::uint64_t{0} / count + 1;
    return static_cast<std::uint32_t>((static_cast<unsigned __int128>(n) * m) >> 64);
  }
};

// The average colours of DirectDraw at 16 and 32 bits.
template <typename T, bool G6>
void AverageBands(const cLockedPixels& d, const cLockedPixels& s, const MOSAICCALL& a, const PIXELCTX& c, RANGE outI,
                  RANGE outJ, RANGE srcI, RANGE srcJ) {
  const PICTURE& pic = a.pic;
  const long long size = a.size;
  const bool keyed = a.keyed;
  const KEY16 key16 = Key16(c.dwKey);
  const std::uint32_t key24 = c.dwKey & 0xFFFFFFu;
  const long long bi0 = FloorDiv(outI.lo, size) * size;
  const long long blocks = (outI.hi - bi0 + size - 1) / size;
  // Column sums over the source columns the blocks reach, [bi0, bi0 + blocks * size) cut to srcI.
  const long long c0 = Max(bi0, srcI.lo), c1 = Min(bi0 + blocks * size, srcI.hi);
  const long long n = c1 > c0 ? c1 - c0 : 0;
  thread_local std::vector<std::uint16_t> sums[4];
  thread_local std::vector<std::uint32_t> runs[4];
  thread_local std::vector<std::uint16_t> runs16[4];
  thread_local std::vector<T> colours, drawn;
  colours.resize(static_cast<std::size_t>(outI.hi - outI.lo + 8));
  drawn.resize(static_cast<std::size_t>(outI.hi - outI.lo + 8));
  // The fourth byte of a 32-bit pixel is the destination's own.
  const T all = sizeof(T) == 4 ? T(0xFFFFFFu) : T(~T{0});
  T* const colourRow = colours.data();
  T* const drawnRow = drawn.data();
  const std::uint32_t masks[3] = {31, G6 ? 63u : 31u, 31};
  RECIPROCAL divide;
  for (long long bj = FloorDiv(outJ.lo, size) * size; bj < outJ.hi; bj += size) {
    for (auto& v : sums) v.assign(static_cast<std::size_t>(n + 16), 0);
    std::uint16_t* const sum[4] = {sums[0].data(), sums[1].data(), sums[2].data(), sums[3].data()};
    const long long r0 = Max(bj, srcJ.lo), r1 = Min(bj + size, srcJ.hi);
    lanes::Run([&](auto lanes) KX_LANES_LAMBDA {
      using W = decltype(lanes);
      using V = typename W::u16;
      constexpr long long k = sizeof(V) / 2;
      for (long long j = r0; j < r1; ++j) {
        const T* row = s.Row<T>(pic.sy + j) + (pic.sx + c0);
        for (long long t = 0; t < n; t += k) {
          V ch[3], clear;
          T tail[k] = {};
          const T* at = row + t;
          if (t + k > n) {
            for (long long q = t; q < n; ++q) tail[q - t] = row[q];
            at = tail;
          }
          Channels<W, G6>(at, key16, key24, keyed, ch, clear);
          for (long long q = n - t; q < k; ++q) clear[q] = 0xFFFF;
          const V use = ~clear;
          for (int c = 0; c < 3; ++c) Store(sum[c] + t, Load<V>(sum[c] + t) + (ch[c] & use));
          Store(sum[3] + t, Load<V>(sum[3] + t) + (use & 1));
        }
      }
    });
    // Each block's colour from the running sums of the column sums, laid out along the output row.
    // No sum passes 32 bits: 255 times the 257 x 257 pixels of the largest block. Blocks up to 16
    // wide keep the running sums in 16 bits: they wrap, but a block's sum fits, so the difference of
    // two is exact.
    const bool narrowRuns = size <= 16;
    for (int k = 0; k < 4; ++k) {
      if (narrowRuns) {
        runs16[k].resize(static_cast<std::size_t>(n + 16));
        std::uint16_t* run = runs16[k].data();
        run[0] = 0;
        lanes::u16x8 carry{};
        for (long long t = 0; t < n; t += 8) {
          const lanes::u16x8 p = Prefix(Load<lanes::u16x8>(sum[k] + t));
          Store(run + t + 1, p + carry);
          carry += Last(p);
        }
      } else {
        runs[k].resize(static_cast<std::size_t>(n + 1));
        std::uint32_t* run = runs[k].data();
        run[0] = 0;
        for (long long t = 0; t < n; ++t) run[t + 1] = run[t] + sum[k][t];
      }
    }
    auto total = [&](int k, long long lo, long long hi) -> std::uint32_t {
      const std::size_t a = static_cast<std::size_t>(lo), b = static_cast<std::size_t>(hi);
      if (narrowRuns) return static_cast<std::uint16_t>(runs16[k][b] - runs16[k][a]);
      return runs[k][b] - runs[k][a];
    };
    bool whole = sizeof(T) != 4;
    for (long long b = 0; b < blocks; ++b) {
      const long long bi = bi0 + b * size;
      const long long lo = Max(bi, c0) - c0, hi = Min(bi + size, c1) - c0;
      std::uint32_t tot[4] = {};
      if (lo < hi)
        for (int k = 0; k < 4; ++k) tot[k] = total(k, lo, hi);
      bool use = tot[3] != 0;
      T colour = 0;
      if (use) {
        std::uint32_t v[3];
        for (int k = 0; k < 3; ++k) {
          v[k] = divide.Div(tot[k], tot[3]);
          if constexpr (sizeof(T) == 2) v[k] = px::ToField(v[k], masks[k]);
        }
        if constexpr (sizeof(T) == 2) {
          colour = static_cast<T>(v[0] << c.dst.nShiftR | v[1] << c.dst.nShiftG | v[2] << c.dst.nShiftB);
          use = !(keyed && colour == c.dwKey);
        } else {
          colour = v[0] << 16 | v[1] << 8 | v[2];
          use = !(keyed && colour == key24);
        }
      }
      whole = whole && use;
      for (long long i = Max(bi, outI.lo); i < Min(bi + size, outI.hi); ++i)
        colourRow[i - outI.lo] = colour, drawnRow[i - outI.lo] = use ? all : T{0};
    }
    MaskedRows(d, pic.x + outI.lo, pic.y + Max(bj, outJ.lo), pic.y + Min(bj + size, outJ.hi), colourRow, drawnRow,
               outI.hi - outI.lo, whole);
  }
}

// The corner colours of Direct3D and of 8 bits.
template <Path P>
void CornerBands(const cLockedPixels& d, const cLockedPixels& s, const MOSAICCALL& a, const PIXELCTX& c, RANGE outI,
                 RANGE outJ, RANGE srcI, RANGE srcJ) {
  using L = Layout<P>;
  using T = typename L::T;
  const PICTURE& pic = a.pic;
  const long long size = a.size;
  const long long bi0 = FloorDiv(outI.lo, size) * size, w = outI.hi - outI.lo;
  thread_local std::vector<T> colours, drawn;
  colours.resize(static_cast<std::size_t>(w));
  drawn.resize(static_cast<std::size_t>(w));
  for (long long bj = FloorDiv(outJ.lo, size) * size; bj < outJ.hi; bj += size) {
    const bool rowInside = bj >= srcJ.lo && bj < srcJ.hi;
    const T* corners = rowInside ? s.Row<T>(pic.sy + bj) + pic.sx : nullptr;
    bool whole = true;
    for (long long bi = bi0; bi < outI.hi; bi += size) {
      bool use = rowInside && bi >= srcI.lo && bi < srcI.hi;
      T colour = 0;
      if (use) {
        const T corner = corners[bi];
        use = !(a.keyed && L::Transparent(corner, c));
        if constexpr (P == Path::DD8) colour = corner;
        else if constexpr (P == Path::D3D16) colour = AddToPixel<P>(corner, c);
        else colour = c.bAdd ? AddToPixel<P>(corner, c) : L::Put(corner | 0xFF000000u, c);
      }
      whole = whole && use;
      for (long long i = Max(bi, outI.lo); i < Min(bi + size, outI.hi); ++i) {
        colours[static_cast<std::size_t>(i - outI.lo)] = colour;
        drawn[static_cast<std::size_t>(i - outI.lo)] = use ? static_cast<T>(~T{0}) : T{0};
      }
    }
    MaskedRows(d, pic.x + outI.lo, pic.y + Max(bj, outJ.lo), pic.y + Min(bj + size, outJ.hi), colours.data(),
               drawn.data(), w, whole);
  }
}

}  // namespace mosaic_rows

void SoftMosaic(Path p, const cLockedPixels& d, const cLockedPixels& s, const MOSAICCALL& a, const PIXELCTX& c) {
  using namespace mosaic_rows;
  const PICTURE& pic = a.pic;
  const RANGE outI = Inside(pic.x, pic.w, d.nWidth), outJ = Inside(pic.y, pic.h, d.nHeight);
  const RANGE srcI = Inside(pic.sx, pic.w, s.nWidth), srcJ = Inside(pic.sy, pic.h, s.nHeight);
  if (SameBuffer(d, s) || outI.Empty() || outJ.Empty()) return SoftMosaicGeneric(p, d, s, a, c);
  switch (p) {
    case Path::DD8: return CornerBands<Path::DD8>(d, s, a, c, outI, outJ, srcI, srcJ);
    case Path::D3D16: return CornerBands<Path::D3D16>(d, s, a, c, outI, outJ, srcI, srcJ);
    case Path::D3D32: return CornerBands<Path::D3D32>(d, s, a, c, outI, outJ, srcI, srcJ);
    default: break;
  }
  // The averages' column sums in 16 bits: 255 times the rows of a band.
  if (a.size > 257) return SoftMosaicGeneric(p, d, s, a, c);
  if (p == Path::DD32) return AverageBands<std::uint32_t, false>(d, s, a, c, outI, outJ, srcI, srcJ);
  if (SameFields(c.src, c.dst) && FieldsOf(c.src) == Fields16::k565)
    return AverageBands<std::uint16_t, true>(d, s, a, c, outI, outJ, srcI, srcJ);
  if (SameFields(c.src, c.dst) && FieldsOf(c.src) == Fields16::k555)
    return AverageBands<std::uint16_t, false>(d, s, a, c, outI, outJ, srcI, srcJ);
  SoftMosaicGeneric(p, d, s, a, c);
}

}  // namespace fx
