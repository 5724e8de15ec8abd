// The software device's drawing primitives for the Direct3D-style back end: the textured quad with
// the texture-stage operations and source-alpha blending, the coloured quad and the device clear.
#pragma once

#include "gfx/dd_types.h"

struct RASTERSTATE {
  DWORD dwDiffuse = 0xFFFFFFFF;
  int nColorOp = 4;
  int nAlphaOp = 2;
  DWORD dwFactor = 0xFFFFFFFF;  // texture factor (BLENDFACTORALPHA takes its alpha)
};

// Draws the quad that covers pixels (x, y)..(x + w - 1, y + h - 1) of the target, sampling the source
// rectangle at each pixel centre (point sampling, wrapping at the texture's size). A negative source
// width or height samples mirrored. Pixels outside the target are not touched.
void RasterTexturedQuad(DDPIXELBUF* dst, int x, int y, int w, int h, DDPIXELBUF* src, int sx, int sy, int sw, int sh,
                        const RASTERSTATE& rs);
// The quad of one colour: colour and alpha from the colour itself, blended over the target.
void RasterColorQuad(DDPIXELBUF* dst, int x, int y, int w, int h, DWORD color);
// Device clear: the rectangle takes the value as it stands (no blending).
void RasterClear(DDPIXELBUF* dst, int x, int y, int w, int h, DWORD color);

// The same three pixel by pixel through px::Decode, px::StageOp, px::BlendOver and px::Store: the rule
// itself, which the row loops above must give exactly (the tests hold them to it).
void RasterTexturedQuadGeneric(DDPIXELBUF* dst, int x, int y, int w, int h, DDPIXELBUF* src, int sx, int sy, int sw,
                               int sh, const RASTERSTATE& rs);
void RasterColorQuadGeneric(DDPIXELBUF* dst, int x, int y, int w, int h, DWORD color);
void RasterClearGeneric(DDPIXELBUF* dst, int x, int y, int w, int h, DWORD color);

// A corner of a pre-transformed triangle: its place on the target, where pixel centres lie at whole
// numbers (a picture's corner at x - 0.5 covers pixel x), and its place on the texture in texels.
struct RASTERVERTEX {
  float x, y;
  double u, v;
};

// Draws the triangle as the device does: corners snapped to 1/256 pixel, every pixel centre inside
// it covered, one on an edge only when that is a top or a left edge (so triangles that share an edge
// cover each pixel once); the texel at floor(u), floor(v) interpolated without perspective from the
// corners (exactly, to 1/65536 texel) and wrapped at the texture's size; then texture stage 0 and
// the blend as the quad. On an axis-aligned rectangle it draws what RasterTexturedQuad draws.
// Pixels from clipWidth and clipHeight on (a surface smaller than its memory) are left alone.
void RasterTexturedTriangle(DDPIXELBUF* dst, const RASTERVERTEX& a, const RASTERVERTEX& b, const RASTERVERTEX& c,
                            DDPIXELBUF* src, const RASTERSTATE& rs, int clipWidth = 1 << 30, int clipHeight = 1 << 30);
// The same pixel by pixel: the rule the row loops above must give exactly.
void RasterTexturedTriangleGeneric(DDPIXELBUF* dst, const RASTERVERTEX& a, const RASTERVERTEX& b, const RASTERVERTEX& c,
                                   DDPIXELBUF* src, const RASTERSTATE& rs, int clipWidth = 1 << 30,
                                   int clipHeight = 1 << 30);

// Texel column (or row) that the quad samples for target column j of a quad w wide over source
// start s and signed size sw: floor(s + (j + 0.5) * sw / w).
constexpr int QuadSample(int s, int sw, int j, int w) {
  long long num = 2ll * s * w + (2ll * j + 1) * sw;
  long long den = 2ll * w;
  long long q = num / den;
  if ((num % den != 0) && ((num < 0) != (den < 0))) --q;
  return static_cast<int>(q);
}
