// Pixel layouts and every rounding rule of the software device, in one place.
//
// Both back ends draw on the CPU. What the original left to the video driver (texture conversion,
// modulation, alpha blending, saturation) is decided here once; the golden-image tests pin it.
//   - channel -> n-bit field: c * mask / 255, truncated (the rule the layer's own code uses everywhere)
//   - n-bit field -> channel in the effects that convert fields by formula (the DirectDraw mosaic,
//     colour change and translucency at 16 bits): f * 255 / mask, truncated (FromField)
//   - n-bit field -> channel when the device reads a pixel (sampling, blending, the presented frame):
//     f * 255 / mask rounded up (Expand), so that reading and writing back an untouched pixel keeps it
//   - what the device itself writes (quad results, clears): channel -> field rounded to nearest (Store)
//   - modulate a * b and the blend s * a + d * (255 - a): divided by 255 and rounded half up
//   - add and subtract saturate at 255 and 0
//   - 16-bit software copies into the full-screen 5-6-5 back buffer double the 5-bit green field
//   - effect values computed in floating point (shifts, offsets) become ints through TruncToInt only
#pragma once

#include <cmath>
#include <cstdint>

struct DDPIXELSHIFTS {
  int nShiftR, nShiftG, nShiftB, nShiftA;
  int nMaskR, nMaskG, nMaskB, nMaskA;
};

namespace px {

inline constexpr DDPIXELSHIFTS kARGB8888{16, 8, 0, 24, 255, 255, 255, 255};
inline constexpr DDPIXELSHIFTS kXRGB8888{16, 8, 0, 0, 255, 255, 255, 0};
inline constexpr DDPIXELSHIFTS kARGB1555{10, 5, 0, 15, 31, 31, 31, 1};
inline constexpr DDPIXELSHIFTS kRGB565{11, 5, 0, 16, 31, 63, 31, 0};
inline constexpr DDPIXELSHIFTS kXRGB1555{10, 5, 0, 0, 31, 31, 31, 0};

constexpr std::uint32_t ToField(std::uint32_t c, std::uint32_t mask) { return c * mask / 255; }
constexpr std::uint32_t FromField(std::uint32_t f, std::uint32_t mask) { return mask ? f * 255 / mask : 255; }
constexpr std::uint32_t Expand(std::uint32_t f, std::uint32_t mask) { return mask ? (f * 255 + mask - 1) / mask : 255; }

// v / 255 rounded half up, exact for 0 <= v <= 65025.
constexpr std::uint32_t Div255(std::uint32_t v) { return (v + 128 + ((v + 128) >> 8)) >> 8; }
constexpr std::uint32_t Modulate(std::uint32_t a, std::uint32_t b) { return Div255(a * b); }
constexpr std::uint32_t Lerp(std::uint32_t s, std::uint32_t d, std::uint32_t a) {
  return Div255(s * a + d * (255 - a));
}
constexpr std::uint32_t AddSat(std::uint32_t a, std::uint32_t b) { return a + b > 255 ? 255 : a + b; }
constexpr std::uint32_t SubSat(std::uint32_t a, std::uint32_t b) { return a > b ? a - b : 0; }

constexpr std::uint32_t A(std::uint32_t argb) { return argb >> 24; }
constexpr std::uint32_t R(std::uint32_t argb) { return (argb >> 16) & 255; }
constexpr std::uint32_t G(std::uint32_t argb) { return (argb >> 8) & 255; }
constexpr std::uint32_t B(std::uint32_t argb) { return argb & 255; }
constexpr std::uint32_t Pack(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}

// A colour 0xAARRGGBB into a pixel of the layout; a layout without alpha ignores it.
constexpr std::uint32_t Encode(std::uint32_t argb, const DDPIXELSHIFTS& f) {
  std::uint32_t p = ToField(R(argb), f.nMaskR) << f.nShiftR | ToField(G(argb), f.nMaskG) << f.nShiftG |
                    ToField(B(argb), f.nMaskB) << f.nShiftB;
  if (f.nMaskA) p |= ToField(A(argb), f.nMaskA) << f.nShiftA;
  return p;
}

// A colour as the device writes it into a target of the layout: each field rounded to nearest.
constexpr std::uint32_t Store(std::uint32_t argb, const DDPIXELSHIFTS& f) {
  auto round = [](std::uint32_t c, std::uint32_t mask) { return (c * mask + 127) / 255; };
  std::uint32_t p = round(R(argb), f.nMaskR) << f.nShiftR | round(G(argb), f.nMaskG) << f.nShiftG |
                    round(B(argb), f.nMaskB) << f.nShiftB;
  if (f.nMaskA) p |= round(A(argb), f.nMaskA) << f.nShiftA;
  return p;
}

// A pixel of the layout into 0xAARRGGBB; a layout without alpha reads as opaque.
constexpr std::uint32_t Decode(std::uint32_t p, const DDPIXELSHIFTS& f) {
  std::uint32_t a = f.nMaskA ? Expand((p >> f.nShiftA) & f.nMaskA, f.nMaskA) : 255;
  return Pack(a, Expand((p >> f.nShiftR) & f.nMaskR, f.nMaskR), Expand((p >> f.nShiftG) & f.nMaskG, f.nMaskG),
              Expand((p >> f.nShiftB) & f.nMaskB, f.nMaskB));
}

// A 1-5-5-5 texel written by software into the 5-6-5 back buffer: fields move, green doubles.
constexpr std::uint16_t Texel1555To565(std::uint32_t t) {
  return static_cast<std::uint16_t>(((t >> 10) & 31) << 11 | ((t >> 5) & 31) * 2 << 5 | (t & 31));
}

// One pixel of the D3D blend: source over target with the source's alpha, on all four channels.
constexpr std::uint32_t BlendOver(std::uint32_t src, std::uint32_t dst) {
  std::uint32_t a = A(src);
  if (a == 255) return src;
  if (a == 0) return dst;
  return Pack(Lerp(A(src), A(dst), a), Lerp(R(src), R(dst), a), Lerp(G(src), G(dst), a), Lerp(B(src), B(dst), a));
}

// Texture-stage operations (the numbers the callers pass).
enum : int {
  TOP_DISABLE = 1,
  TOP_SELECTARG1 = 2,
  TOP_SELECTARG2 = 3,
  TOP_MODULATE = 4,
  TOP_ADD = 7,
  TOP_SUBTRACT = 10,
  TOP_BLENDFACTORALPHA = 14,
};

// One channel through a stage operation; arg1 is the texture, arg2 the diffuse or factor.
constexpr std::uint32_t StageOp(int op, std::uint32_t arg1, std::uint32_t arg2, std::uint32_t factorAlpha) {
  switch (op) {
    case TOP_DISABLE:  // stage 0 disabled: the vertex colour passes
    case TOP_SELECTARG2: return arg2;
    case TOP_SELECTARG1: return arg1;
    case TOP_MODULATE: return Modulate(arg1, arg2);
    case TOP_ADD: return AddSat(arg1, arg2);
    case TOP_SUBTRACT: return SubSat(arg1, arg2);
    case TOP_BLENDFACTORALPHA: return Lerp(arg1, arg2, factorAlpha);
    default: return arg1;
  }
}

// A computed effect value (a strip's shift, a lens offset) truncated toward zero. False for a value
// that is not a number or does not fit an int: the caller draws nothing for it.
inline bool TruncToInt(double v, int& out) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return false;
  out = static_cast<int>(v);
  return true;
}

// The whole part of the square root of n, exact for every 64-bit value (a double square root alone
// can be one off once n passes 2^52).
inline std::uint64_t FloorSqrt(std::uint64_t n) {
  std::uint64_t r = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(n)));
  if (r > 0xFFFFFFFFull) r = 0xFFFFFFFFull;
  while (r > 0 && r > n / r) --r;
  while (r + 1 <= n / (r + 1)) ++r;
  return r;
}

// The software colour change of the Direct3D-style back end: floor(s * k/255 + c * (1 - k/255)),
// in double as written.
inline std::uint32_t FactorMix(std::uint32_t s, std::uint32_t c, int k) {
  const double a = k / 255.0;
  return static_cast<std::uint32_t>(std::floor(s * a + c * (1.0 - a)));
}

// A field plus an added colour's field, held at the field's maximum.
constexpr std::uint32_t AddField(std::uint32_t f, std::uint32_t add, std::uint32_t mask) {
  return f + add > mask ? mask : f + add;
}

}  // namespace px
