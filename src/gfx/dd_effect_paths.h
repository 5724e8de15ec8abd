// The software paths of the pixel effects and of the rotation, on pixels already locked. Each comes in
// two forms: the row loops the effects draw with, which pick their inner loop once per call from the
// back end, the layouts and the arguments, and the pixel-by-pixel rule (Generic) that the row loops
// must give exactly (the tests hold them to it). A row loop hands the call to the rule wherever it
// has no loop of its own: a layout it does not know, a surface drawn onto itself (only the pixel
// order gives what it sees of its own writes), values too large for its arithmetic.
#pragma once

#include <utility>

#include "gfx/dd_effect_access.h"

namespace fx {

// The picture of a call: w x h pixels from (sx, sy) of the source, drawn with their top-left at (x, y).
struct PICTURE {
  long long x, y, w, h, sx, sy;
};

struct BLURCALL {
  PICTURE pic;
  long long rx, ry;  // both at least 1
  bool keyed;
};
void SoftBlur(Path p, const cLockedPixels& d, const cLockedPixels& s, const BLURCALL& a, const PIXELCTX& c);
void SoftBlurGeneric(Path p, const cLockedPixels& d, const cLockedPixels& s, const BLURCALL& a, const PIXELCTX& c);

struct MOSAICCALL {
  PICTURE pic;
  long long size;  // at least 1
  bool keyed;
};
void SoftMosaic(Path p, const cLockedPixels& d, const cLockedPixels& s, const MOSAICCALL& a, const PIXELCTX& c);
void SoftMosaicGeneric(Path p, const cLockedPixels& d, const cLockedPixels& s, const MOSAICCALL& a, const PIXELCTX& c);

struct LENSCALL {
  long long cx, cy;    // the centre on the destination
  long long R, D, K;   // radius, distance and floor(sqrt(D^2 + R^2)), with D < K
  long long scx, scy;  // the centre on the source
  bool keyed, clear;
};
void SoftLens(Path p, const cLockedPixels& d, const cLockedPixels& s, const LENSCALL& a, const PIXELCTX& c);
void SoftLensGeneric(Path p, const cLockedPixels& d, const cLockedPixels& s, const LENSCALL& a, const PIXELCTX& c);

struct COLORCHANGECALL {
  PICTURE pic;
  bool keyed;
  PALETTEENTRY colour;  // the palette entry pulled toward
  BYTE index;           // its index (8 bits)
  int strength;
  const BYTE* lpBlendTable;  // 256 x 256 (8 bits)
};
void SoftColorChange(Path p, const cLockedPixels& d, const cLockedPixels& s, const COLORCHANGECALL& a,
                     const PIXELCTX& c);
void SoftColorChangeGeneric(Path p, const cLockedPixels& d, const cLockedPixels& s, const COLORCHANGECALL& a,
                            const PIXELCTX& c);

struct TRANSLUCENTCALL {
  PICTURE pic;
  bool keyed;
  const BYTE* lpBlendTable;  // 256 x 256 (8 bits)
};
void SoftTranslucent(Path p, const cLockedPixels& d, const cLockedPixels& s, const TRANSLUCENTCALL& a,
                     const PIXELCTX& c);
void SoftTranslucentGeneric(Path p, const cLockedPixels& d, const cLockedPixels& s, const TRANSLUCENTCALL& a,
                            const PIXELCTX& c);

struct ROTATECALL {
  long long x, y, w, h, pivotX, pivotY;  // all inside the coordinate range, w and h at least 1
  int angle;
  long long sx, sy;
  bool keyed;
};
void SoftRotate(Path p, const cLockedPixels& d, const cLockedPixels& s, const ROTATECALL& a, const PIXELCTX& c);
void SoftRotateGeneric(Path p, const cLockedPixels& d, const cLockedPixels& s, const ROTATECALL& a, const PIXELCTX& c);
// A pixel as the software turn writes it: the source's bits unchanged, also onto the 16-bit
// full-screen back buffer of Direct3D (no 5-6-5 conversion there, unlike a blit); a 32-bit Direct3D
// destination without alpha of its own takes none.
template <Path P, typename T>
T RotatedPixel(T p, const PIXELCTX& c) {
  if constexpr (P == Path::D3D32) return Layout<P>::Put(p, c);
  else return p;
}

// fn(std::integral_constant<Path, P>) for the path p: one instance of a template per path.
template <typename Fn>
void ForPath(Path p, Fn&& fn) {
  switch (p) {
    case Path::DD8: fn(std::integral_constant<Path, Path::DD8>{}); break;
    case Path::DD16: fn(std::integral_constant<Path, Path::DD16>{}); break;
    case Path::DD32: fn(std::integral_constant<Path, Path::DD32>{}); break;
    case Path::D3D16: fn(std::integral_constant<Path, Path::D3D16>{}); break;
    case Path::D3D32: fn(std::integral_constant<Path, Path::D3D32>{}); break;
  }
}

}  // namespace fx
