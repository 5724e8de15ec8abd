#include "gfx/dd_raster.h"

#include <vector>

namespace {

struct Span {
  int x0, x1, y0, y1;  // covered target pixels, half-open
};

bool ClipToTarget(const DDPIXELBUF* dst, int x, int y, int w, int h, Span& s) {
  s.x0 = x < 0 ? 0 : x;
  s.y0 = y < 0 ? 0 : y;
  s.x1 = x + w > dst->nWidth ? dst->nWidth : x + w;
  s.y1 = y + h > dst->nHeight ? dst->nHeight : y + h;
  return s.x0 < s.x1 && s.y0 < s.y1;
}

int Wrap(int v, int size) {
  int m = v % size;
  return m < 0 ? m + size : m;
}

// Texture stage 0 and the blend, on one pixel.
inline std::uint32_t Shade(std::uint32_t tex, std::uint32_t dstArgb, const RASTERSTATE& rs) {
  std::uint32_t d = rs.dwDiffuse;
  std::uint32_t fa = px::A(rs.dwFactor);
  std::uint32_t r = px::StageOp(rs.nColorOp, px::R(tex), px::R(d), fa);
  std::uint32_t g = px::StageOp(rs.nColorOp, px::G(tex), px::G(d), fa);
  std::uint32_t b = px::StageOp(rs.nColorOp, px::B(tex), px::B(d), fa);
  std::uint32_t a = px::StageOp(rs.nAlphaOp, px::A(tex), px::A(d), fa);
  return px::BlendOver(px::Pack(a, r, g, b), dstArgb);
}

bool IsPlainTexture(const RASTERSTATE& rs) {
  // Modulate by white and take the texture's alpha: the texel passes unchanged into the blend.
  return rs.dwDiffuse == 0xFFFFFFFF && (rs.nColorOp == 4 || rs.nColorOp == 2) && rs.nAlphaOp == 2;
}

// Source over target for packed 8-bit channels, two channels per multiply; the same rounding as
// px::Lerp (Div255 on each lane).
// Exact at alpha 255 and 0 too, so it runs without branches.
inline std::uint32_t BlendPacked(std::uint32_t s, std::uint32_t d) {
  std::uint32_t a = s >> 24;
  std::uint32_t ia = 255 - a;
  std::uint32_t rb = (s & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * ia + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  std::uint32_t ag = ((s >> 8) & 0x00FF00FFu) * a + ((d >> 8) & 0x00FF00FFu) * ia + 0x00800080u;
  ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return ag | rb;
}

}  // namespace

void RasterTexturedQuad(DDPIXELBUF* dst, int x, int y, int w, int h, DDPIXELBUF* src, int sx, int sy, int sw, int sh,
                        const RASTERSTATE& rs) {
  Span s;
  if (!dst || !src || w <= 0 || h <= 0 || !ClipToTarget(dst, x, y, w, h, s)) return;
  // Columns are the same on every row: work them out once.
  thread_local std::vector<int> cols;
  cols.resize(static_cast<std::size_t>(s.x1 - s.x0));
  for (int px_ = s.x0; px_ < s.x1; ++px_) cols[px_ - s.x0] = Wrap(QuadSample(sx, sw, px_ - x, w), src->nWidth);
  bool fast32 = src->nBpp == 32 && dst->nBpp == 32 && src->fmt.nMaskA == 255 && IsPlainTexture(rs) &&
                src->fmt.nShiftR == 16 && dst->fmt.nShiftR == 16;
  bool dstAlpha = dst->fmt.nMaskA != 0;
  bool straight = sw == w && cols.back() - cols.front() == s.x1 - s.x0 - 1;
  for (int py = s.y0; py < s.y1; ++py) {
    int ty = Wrap(QuadSample(sy, sh, py - y, h), src->nHeight);
    if (fast32) {
      std::uint32_t* drow = dst->Row32(py);
      std::uint32_t keep = dstAlpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
      std::uint32_t force = dstAlpha ? 0u : 0xFF000000u;
      if (straight) {
        // One texel per pixel in order: the rows are plain runs.
        const std::uint32_t* __restrict srow = src->Row32(ty) + cols[0];
        std::uint32_t* __restrict out = drow + s.x0;
        int n = s.x1 - s.x0;
        for (int k = 0; k < n; ++k) out[k] = BlendPacked(srow[k], out[k] | force) & keep;
      } else {
        const std::uint32_t* srow = src->Row32(ty);
        for (int px_ = s.x0; px_ < s.x1; ++px_)
          drow[px_] = BlendPacked(srow[cols[px_ - s.x0]], drow[px_] | force) & keep;
      }
      continue;
    }
    for (int px_ = s.x0; px_ < s.x1; ++px_) {
      std::uint32_t tex = px::Decode(src->Get(cols[px_ - s.x0], ty), src->fmt);
      std::uint32_t out = Shade(tex, px::Decode(dst->Get(px_, py), dst->fmt), rs);
      dst->Put(px_, py, px::Store(out, dst->fmt));
    }
  }
}

void RasterColorQuad(DDPIXELBUF* dst, int x, int y, int w, int h, DWORD color) {
  Span s;
  if (!dst || !ClipToTarget(dst, x, y, w, h, s)) return;
  for (int py = s.y0; py < s.y1; ++py)
    for (int px_ = s.x0; px_ < s.x1; ++px_) {
      std::uint32_t out = px::BlendOver(color, px::Decode(dst->Get(px_, py), dst->fmt));
      dst->Put(px_, py, px::Store(out, dst->fmt));
    }
}

void RasterClear(DDPIXELBUF* dst, int x, int y, int w, int h, DWORD color) {
  Span s;
  if (!dst || !ClipToTarget(dst, x, y, w, h, s)) return;
  std::uint32_t v = px::Store(color, dst->fmt);
  for (int py = s.y0; py < s.y1; ++py)
    for (int px_ = s.x0; px_ < s.x1; ++px_) dst->Put(px_, py, v);
}
