// The colour change and translucency: a textured quad on Direct3D where it can be drawn, software
// paths everywhere else.
#include <array>

#include "gfx/dd_device.h"
#include "gfx/dd_effect_access.h"
#include "gfx/dd_effect_paths.h"
#include "gfx/dd_effect_pixel.h"
#include "gfx/dd_palette.h"
#include "gfx/dd_raster.h"
#include "gfx/gfx_state.h"

using fx::Both;
using fx::cLockedPixels;
using fx::FIELDS;
using fx::Inside;
using fx::KeyFlag;
using fx::Layout;
using fx::Path;
using fx::PIXELCTX;
using fx::RANGE;

namespace {

// f(destination pixel, source pixel) for every picture pixel whose destination and source pixels
// both exist.
template <typename T, typename F>
void ForEachPixel(const cLockedPixels& d, long long x, long long y, long long w, long long h, const cLockedPixels& s,
                  long long sx, long long sy, F f) {
  const RANGE I = Both(Inside(x, w, d.nWidth), Inside(sx, w, s.nWidth));
  const RANGE J = Both(Inside(y, h, d.nHeight), Inside(sy, h, s.nHeight));
  if (I.Empty() || J.Empty()) return;
  const long long n = I.hi - I.lo;
  for (long long j = J.lo; j < J.hi; ++j) {
    const T* sr = s.Row<T>(sy + j) + (sx + I.lo);
    T* dr = d.Row<T>(y + j) + (x + I.lo);
    for (long long k = 0; k < n; ++k) f(dr[k], sr[k]);
  }
}

// ---- colour change

// Texture factors of the quad and of the software path, by strength.
int QuadFactor(int strength) {
  static constexpr int k[4] = {128, 80, 48, 16};
  return strength >= 1 && strength <= 4 ? k[strength - 1] : 0;
}
int SoftFactor(int strength) {
  static constexpr int k[4] = {128, 64, 32, 16};
  return strength >= 1 && strength <= 4 ? k[strength - 1] : 0;
}

// One channel of the DirectDraw paths, in 0..255: halved toward the colour `times` times. The
// halving settles after a few steps, so a huge strength costs no more than a small one.
std::uint32_t HalveToward(std::uint32_t v, std::uint32_t colour, int times) {
  for (int n = 0; n < times; ++n) {
    const std::uint32_t next = (v + colour) >> 1;
    if (next == v) break;
    v = next;
  }
  return v;
}

// The result of each field value 0..max of one channel, made once per call.
struct ChannelTables {
  std::array<std::array<std::uint32_t, 256>, 3> t{};
};

template <Path P>
void ColorChangePath(const cLockedPixels& d, long long x, long long y, long long w, long long h, const cLockedPixels& s,
                     long long sx, long long sy, bool keyed, const PALETTEENTRY& e, BYTE index, int strength,
                     const BYTE* blendTable, const PIXELCTX& c) {
  using L = Layout<P>;
  using T = typename L::T;
  if constexpr (P == Path::DD8) {
    // The blend table applied `strength` times to every index, as powers of the one look-up.
    std::array<BYTE, 256> result{}, step{};
    for (int i = 0; i < 256; ++i) result[i] = static_cast<BYTE>(i), step[i] = blendTable[i * 256 + index];
    for (unsigned e2 = strength > 0 ? static_cast<unsigned>(strength) : 0u; e2; e2 >>= 1) {
      if (e2 & 1)
        for (auto& r : result) r = step[r];
      std::array<BYTE, 256> sq{};
      for (int i = 0; i < 256; ++i) sq[i] = step[step[i]];
      step = sq;
    }
    ForEachPixel<T>(d, x, y, w, h, s, sx, sy, [&](T& out, T p) {
      if (!(keyed && L::Transparent(p, c))) out = result[p];
    });
  } else {
    const FIELDS m = L::Max(c);
    const std::uint32_t mask[3] = {m.r, m.g, m.b};
    const std::uint32_t bytes[3] = {e.peRed, e.peGreen, e.peBlue};
    ChannelTables tab;
    for (int ch = 0; ch < 3; ++ch)
      for (std::uint32_t f = 0; f <= mask[ch]; ++f) {
        std::uint32_t v;
        if constexpr (P == Path::D3D16 || P == Path::D3D32) {
          const std::uint32_t col = px::ToField(bytes[ch], mask[ch]);
          v = strength == 1 ? (f + col) >> 1 : px::FactorMix(f, col, SoftFactor(strength));
        } else if constexpr (P == Path::DD16) {
          // The palette holds the display's raw fields in this mode.
          std::uint32_t col = px::FromField(bytes[ch], mask[ch]);
          if (col > 255) col = 255;
          v = px::ToField(HalveToward(px::FromField(f, mask[ch]), col, strength), mask[ch]);
        } else {
          v = HalveToward(f, bytes[ch], strength);
        }
        tab.t[ch][f] = v;
      }
    ForEachPixel<T>(d, x, y, w, h, s, sx, sy, [&](T& out, T p) {
      if (keyed && L::Transparent(p, c)) return;
      FIELDS f = L::Read(p, c);
      if constexpr (P == Path::D3D16 || P == Path::D3D32) f = fx::AddColor<P>(f, c);
      out = L::Write({tab.t[0][f.r], tab.t[1][f.g], tab.t[2][f.b]}, out, c);
    });
  }
}

// ---- translucency

template <Path P>
void TranslucentPath(const cLockedPixels& d, long long x, long long y, long long w, long long h, const cLockedPixels& s,
                     long long sx, long long sy, bool keyed, const BYTE* table, const PIXELCTX& c) {
  using L = Layout<P>;
  using T = typename L::T;
  const fx::FIELDTABLES tab(P == Path::DD16 ? Layout<Path::DD16>::Max(c) : FIELDS{255, 255, 255});
  ForEachPixel<T>(d, x, y, w, h, s, sx, sy, [&](T& out, T p) {
    if constexpr (P == Path::DD8) {
      // Index 0 is the transparent one here, whatever the key.
      if (keyed && p == 0) return;
      out = out == 0 ? p : table[out * 256 + p];
    } else if constexpr (P == Path::DD16 || P == Path::DD32) {
      if (keyed && L::Transparent(p, c)) return;
      if (L::Transparent(out, c)) {
        // Nothing to mix with: the source pixel as it is (the fourth byte stays the destination's).
        if constexpr (P == Path::DD32) out = (out & 0xFF000000u) | (p & 0xFFFFFFu);
        else out = p;
        return;
      }
      const FIELDS a = L::Read(p, c), b = L::Read(out, c);
      if constexpr (P == Path::DD16) {
        // ((destination * 255 / mask + source * 255 / mask) >> 1) * mask / 255, per channel.
        auto mix = [&](int ch, std::uint32_t u, std::uint32_t v) {
          return tab.to[ch][(tab.from[ch][u] + tab.from[ch][v]) >> 1];
        };
        out = L::Write({mix(0, b.r, a.r), mix(1, b.g, a.g), mix(2, b.b, a.b)}, out, c);
      } else {
        out = L::Write({(b.r + a.r) >> 1, (b.g + a.g) >> 1, (b.b + a.b) >> 1}, out, c);
      }
    } else if constexpr (P == Path::D3D32) {
      if (keyed && L::Transparent(p, c)) return;
      out =
          L::Write({(px::R(p) + px::R(out)) >> 1, (px::G(p) + px::G(out)) >> 1, (px::B(p) + px::B(out)) >> 1}, out, c);
    } else {
      if (keyed && L::Transparent(p, c)) return;
      const FIELDS a = L::Read(p, c);
      if (c.bDst565) {
        // The 6-bit green of the back buffer meets the doubled 5-bit green of the texture.
        const std::uint32_t r = (((out >> 11) & 31u) + a.r) >> 1, g = (((out >> 5) & 63u) + 2 * a.g) >> 1;
        const std::uint32_t b = ((out & 31u) + a.b) >> 1;
        out = static_cast<T>(r << 11 | g << 5 | b);
      } else {
        const DDPIXELSHIFTS& f = c.dst;
        const std::uint32_t r = (((out >> f.nShiftR) & 31u) + a.r) >> 1, g = (((out >> f.nShiftG) & 31u) + a.g) >> 1;
        const std::uint32_t b = (((out >> f.nShiftB) & 31u) + a.b) >> 1;
        out = static_cast<T>(0x8000u | r << 10 | g << 5 | b);
      }
    }
  });
}

}  // namespace

namespace fx {

void SoftColorChangeGeneric(Path p, const cLockedPixels& d, const cLockedPixels& s, const COLORCHANGECALL& a,
                            const PIXELCTX& c) {
  ForPath(p, [&](auto path) {
    ColorChangePath<decltype(path)::value>(d, a.pic.x, a.pic.y, a.pic.w, a.pic.h, s, a.pic.sx, a.pic.sy, a.keyed,
                                           a.colour, a.index, a.strength, a.lpBlendTable, c);
  });
}

void SoftTranslucentGeneric(Path p, const cLockedPixels& d, const cLockedPixels& s, const TRANSLUCENTCALL& a,
                            const PIXELCTX& c) {
  ForPath(p, [&](auto path) {
    TranslucentPath<decltype(path)::value>(d, a.pic.x, a.pic.y, a.pic.w, a.pic.h, s, a.pic.sx, a.pic.sy, a.keyed,
                                           a.lpBlendTable, c);
  });
}

}  // namespace fx

bool DDEffectColorChange(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcSD,
                         int nSrcX, int nSrcY, int nFlags, const PALETTEENTRY* lpPalette, const BYTE* lpBlendTable,
                         BYTE bColorIndex, int nStrength, const DDBLENDPARAM* lpBlend) {
  if (nStrength == 0 || (lpDTCon && nStrength < 1)) return true;
  const Path p = fx::CurrentPath();
  if (!lpPalette && p != Path::DD8) return false;
  if (fx::UseQuad(lpDstSD, lpSrcSD)) {
    const PALETTEENTRY& e = lpPalette[bColorIndex];
    RASTERSTATE rs;
    rs.nColorOp = px::TOP_BLENDFACTORALPHA;
    rs.nAlphaOp = px::TOP_SELECTARG1;
    // The second argument is the texture factor: its colour, and its alpha the share of the texture.
    rs.dwDiffuse = px::Pack(255, e.peRed, e.peGreen, e.peBlue);
    rs.dwFactor = static_cast<DWORD>(QuadFactor(nStrength)) << 24;
    fx::DrawEffectQuad(lpDstSD, x, y, nWidth, nHeight, lpSrcSD, nSrcX, nSrcY, rs);
    return true;
  }
  cLockedPixels d, s;
  if (!fx::LockPair(d, lpDstSD, s, lpSrcSD)) return false;
  const PALETTEENTRY e = lpPalette ? lpPalette[bColorIndex] : PALETTEENTRY{};
  fx::SoftColorChange(p, d, s,
                      {{x, y, nWidth, nHeight, nSrcX, nSrcY}, KeyFlag(nFlags), e, bColorIndex, nStrength, BlendTable},
                      fx::MakeContext(p, d, s, lpBlend));
  return true;
}

bool DDEffectTranslucent(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcSD,
                         int nSrcX, int nSrcY, int nFlags, const BYTE* lpBlendTable, int nAlpha) {
  if (fx::UseQuad(lpDstSD, lpSrcSD)) {
    const int alpha = nAlpha < 0 ? 0 : (nAlpha > 255 ? 255 : nAlpha);
    RASTERSTATE rs;
    rs.nColorOp = px::TOP_MODULATE;
    rs.nAlphaOp = px::TOP_MODULATE;
    rs.dwDiffuse = static_cast<DWORD>(255 - alpha) << 24 | 0xFFFFFFu;
    fx::DrawEffectQuad(lpDstSD, x, y, nWidth, nHeight, lpSrcSD, nSrcX, nSrcY, rs);
    return true;
  }
  const Path p = fx::CurrentPath();
  cLockedPixels d, s;
  if (!fx::LockPair(d, lpDstSD, s, lpSrcSD)) return false;
  fx::SoftTranslucent(
      p, d, s, {{x, y, nWidth, nHeight, nSrcX, nSrcY}, KeyFlag(nFlags), lpBlendTable ? lpBlendTable : BlendTable},
      fx::MakeContext(p, d, s, nullptr));
  return true;
}

bool DDEffectTranslucentHalf(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcSD,
                             int nSrcX, int nSrcY, int nFlags, const BYTE* lpBlendTable) {
  return DDEffectTranslucent(lpDstSD, x, y, nWidth, nHeight, lpSrcSD, nSrcX, nSrcY, nFlags, lpBlendTable, 128);
}
