// How the software effects reach pixels: both surfaces locked through cSurfaceLock, and one pixel
// accessor templated on the layout of the back end and depth, which says what a transparent pixel
// is, what the channels are and how a result is written.
#pragma once

#include <cstdint>

#include "gfx/dd_effect_bounds.h"
#include "gfx/dd_raster.h"
#include "gfx/dd_surface.h"

namespace fx {

// A surface locked for a software effect. Width and height are the surface's own size, cut to the
// memory behind it: effects read and write nothing outside them.
struct cLockedPixels {
  cSurfaceLock lock;
  DDPIXELBUF* lpBuf = nullptr;
  int nWidth = 0, nHeight = 0;
  bool b565 = false;  // the full-screen 5-6-5 back buffer of the Direct3D-style back end

  bool Lock(DDSURFACEDATA* sd);
  template <typename T>
  T* Row(long long y) const {
    if constexpr (sizeof(T) == 1) return lpBuf->Row8(static_cast<int>(y));
    else if constexpr (sizeof(T) == 2) return lpBuf->Row16(static_cast<int>(y));
    else return lpBuf->Row32(static_cast<int>(y));
  }
  bool Inside(long long x, long long y) const { return x >= 0 && y >= 0 && x < nWidth && y < nHeight; }
};

// The destination, then the source; when either lock fails neither stays locked.
bool LockPair(cLockedPixels& dst, DDSURFACEDATA* dstSD, cLockedPixels& src, DDSURFACEDATA* srcSD);

// A surface drawn onto itself: the two locks reach the same memory.
inline bool SameBuffer(const cLockedPixels& d, const cLockedPixels& s) { return d.lpBuf == s.lpBuf; }

// A copy of locked pixels for as long as the object lives, for a call that draws a surface onto
// itself and must read the picture as it was before the call.
class cPixelsCopy {
 public:
  explicit cPixelsCopy(const cLockedPixels& from);
  ~cPixelsCopy();
  cPixelsCopy(const cPixelsCopy&) = delete;
  cPixelsCopy& operator=(const cPixelsCopy&) = delete;
  const cLockedPixels& Pixels() const { return m_View; }

 private:
  cLockedPixels m_View;
};

// The effects' flags word: 1 draws the source with its colour key, anything else draws it whole.
inline bool KeyFlag(int flags) { return flags == 1; }

// Back end and depth of a software path.
enum class Path { DD8, DD16, DD32, D3D16, D3D32 };
// The path the running back end takes; DD8 stands for any other depth, whose paths draw nothing.
Path CurrentPath();

// Red, green and blue as fields of the path's channel sizes.
struct FIELDS {
  std::uint32_t r, g, b;
};

// What a path needs to know about the call: both layouts, the key, the add of a blend parameter.
struct PIXELCTX {
  DDPIXELSHIFTS src{}, dst{};
  std::uint32_t dwKey = 0;  // the DirectDraw colour key
  bool bDst565 = false;
  bool bAdd = false;  // a blend parameter with the add operation (Direct3D software paths)
  FIELDS add{};       // its colour as fields
};

// Fills the context for the path from the locked surfaces and the blend parameter.
PIXELCTX MakeContext(Path p, const cLockedPixels& dst, const cLockedPixels& src, const DDBLENDPARAM* blend);

template <Path P>
struct Layout;

template <>
struct Layout<Path::DD8> {
  using T = std::uint8_t;
  static bool Transparent(T p, const PIXELCTX& c) { return p == c.dwKey; }
};

// 16 bits on DirectDraw: the display's fields.
template <>
struct Layout<Path::DD16> {
  using T = std::uint16_t;
  static bool Transparent(T p, const PIXELCTX& c) { return p == c.dwKey; }
  static FIELDS Max(const PIXELCTX& c) {
    return {static_cast<std::uint32_t>(c.src.nMaskR), static_cast<std::uint32_t>(c.src.nMaskG),
            static_cast<std::uint32_t>(c.src.nMaskB)};
  }
  static FIELDS Read(T p, const PIXELCTX& c) {
    const DDPIXELSHIFTS& f = c.src;
    return {(p >> f.nShiftR) & static_cast<std::uint32_t>(f.nMaskR),
            (p >> f.nShiftG) & static_cast<std::uint32_t>(f.nMaskG),
            (p >> f.nShiftB) & static_cast<std::uint32_t>(f.nMaskB)};
  }
  static T Write(FIELDS v, T, const PIXELCTX& c) {
    const DDPIXELSHIFTS& f = c.dst;
    return static_cast<T>(v.r << f.nShiftR | v.g << f.nShiftG | v.b << f.nShiftB);
  }
};

// 32 bits on DirectDraw: bytes; the fourth byte is the destination's own and stays.
template <>
struct Layout<Path::DD32> {
  using T = std::uint32_t;
  static bool Transparent(T p, const PIXELCTX& c) { return (p & 0xFFFFFFu) == (c.dwKey & 0xFFFFFFu); }
  static FIELDS Max(const PIXELCTX&) { return {255, 255, 255}; }
  static FIELDS Read(T p, const PIXELCTX&) { return {px::R(p), px::G(p), px::B(p)}; }
  static T Write(FIELDS v, T under, const PIXELCTX&) { return (under & 0xFF000000u) | v.r << 16 | v.g << 8 | v.b; }
};

// 16 bits on Direct3D: 5-bit fields of the 1-5-5-5 textures, the top bit the opacity; results go to
// the full-screen back buffer as 5-6-5 with the green field doubled.
template <>
struct Layout<Path::D3D16> {
  using T = std::uint16_t;
  static bool Transparent(T p, const PIXELCTX& c) {
    return c.src.nMaskA && !((p >> c.src.nShiftA) & static_cast<std::uint32_t>(c.src.nMaskA));
  }
  static FIELDS Max(const PIXELCTX&) { return {31, 31, 31}; }
  static FIELDS Read(T p, const PIXELCTX& c) {
    const DDPIXELSHIFTS& f = c.src;
    std::uint32_t g = (p >> f.nShiftG) & static_cast<std::uint32_t>(f.nMaskG);
    return {(p >> f.nShiftR) & 31u, f.nMaskG == 63 ? g >> 1 : g, (p >> f.nShiftB) & 31u};
  }
  // A 1-5-5-5 pixel as it goes to the destination.
  static T Put(std::uint32_t texel, const PIXELCTX& c) {
    return static_cast<T>(c.bDst565 ? px::Texel1555To565(texel) : texel);
  }
  static T Write(FIELDS v, T, const PIXELCTX& c) { return Put(0x8000u | v.r << 10 | v.g << 5 | v.b, c); }
};

// 32 bits on Direct3D: bytes, alpha 255 where the destination has alpha.
template <>
struct Layout<Path::D3D32> {
  using T = std::uint32_t;
  static bool Transparent(T p, const PIXELCTX& c) { return c.src.nMaskA && (p >> 24) == 0; }
  static FIELDS Max(const PIXELCTX&) { return {255, 255, 255}; }
  static FIELDS Read(T p, const PIXELCTX&) { return {px::R(p), px::G(p), px::B(p)}; }
  static T Put(std::uint32_t argb, const PIXELCTX& c) { return c.dst.nMaskA ? argb : argb & 0xFFFFFFu; }
  static T Write(FIELDS v, T, const PIXELCTX& c) { return Put(0xFF000000u | v.r << 16 | v.g << 8 | v.b, c); }
};

// The add of a blend parameter: each field raised by the colour's, held at its maximum.
template <Path P>
FIELDS AddColor(FIELDS v, const PIXELCTX& c) {
  if (!c.bAdd) return v;
  const FIELDS m = Layout<P>::Max(c);
  return {px::AddField(v.r, c.add.r, m.r), px::AddField(v.g, c.add.g, m.g), px::AddField(v.b, c.add.b, m.b)};
}

// A Direct3D source pixel written unchanged but for the add (which also makes it opaque).
template <Path P>
typename Layout<P>::T AddToPixel(typename Layout<P>::T p, const PIXELCTX& c) {
  using L = Layout<P>;
  if (!c.bAdd) return L::Put(p, c);
  return L::Write(AddColor<P>(L::Read(p, c), c), p, c);
}

// Fields to 0..255 (field * 255 / mask) and back (channel * mask / 255) as tables, made once per call
// for layouts whose masks are known only at run time.
struct FIELDTABLES {
  std::uint8_t from[3][256];
  std::uint8_t to[3][256];
  explicit FIELDTABLES(FIELDS max) {
    const std::uint32_t m[3] = {max.r & 255, max.g & 255, max.b & 255};
    for (int c = 0; c < 3; ++c)
      for (std::uint32_t v = 0; v < 256; ++v) {
        from[c][v] = static_cast<std::uint8_t>(v <= m[c] ? px::FromField(v, m[c]) : 255);
        to[c][v] = static_cast<std::uint8_t>(px::ToField(v, m[c]));
      }
  }
};

// The range [lo, hi) of picture offsets o whose place pos + o lies inside [0, size).
struct RANGE {
  long long lo, hi;
  bool Empty() const { return lo >= hi; }
};
inline RANGE Inside(long long pos, long long extent, long long size) { return {Max(0, -pos), Min(extent, size - pos)}; }
inline RANGE Both(RANGE a, RANGE b) { return {Max(a.lo, b.lo), Min(a.hi, b.hi)}; }

}  // namespace fx

namespace fx {

// The Direct3D choice of path: the quad when the destination (alias resolved, the back buffer
// redirected while the virtual one is on) is a render target and the source texture is not in
// system memory; the software path otherwise.
bool UseQuad(DDSURFACEDATA* dst, DDSURFACEDATA* src);

// Both surfaces as the quad path draws them: aliases resolved and the back buffer redirected.
void ResolveForQuad(DDSURFACEDATA*& dst, DDSURFACEDATA*& src);

// Opens the scene on the destination as the quad path does: false (nothing to draw) when the source
// has no vertex buffer, the scene or the render target is refused, or the device is lost. The caller
// draws and then calls EndQuad.
bool BeginQuad(DDSURFACEDATA* dst, DDSURFACEDATA* src);
void EndQuad();

// The textured quad of the colour change and translucency: the picture at (x, y), its source
// rectangle mirrored for alias surfaces, drawn with the given stage state.
void DrawEffectQuad(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy,
                    const RASTERSTATE& rs);

}  // namespace fx
