#include "gfx/dd_raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "gfx/pixel_rows.h"
#include "gfx/vector_lanes.h"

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

// Texels Wrap(QuadSample(s, sw, j0 + k, w), size) for k = 0 .. n - 1, stepping the division instead of
// doing it per pixel: the numerator grows by 2 * sw a pixel over the same denominator 2 * w.
void SampleRun(int s, int sw, int j0, int n, int w, int size, int* out) {
  if (sw == w || sw == -w) {
    // Unscaled: texel s + j, or s - j - 1 mirrored.
    const int step = sw == w ? 1 : -1;
    int q = sw == w ? s + j0 : s - j0 - 1;
    if (q >= 0 && q < size && q + step * (n - 1) >= 0 && q + step * (n - 1) < size) {
      for (int k = 0; k < n; ++k, q += step) out[k] = q;
    } else {
      for (int k = 0; k < n; ++k, q += step) out[k] = Wrap(q, size);
    }
    return;
  }
  const long long den = 2ll * w;
  const long long num = 2ll * s * w + (2ll * j0 + 1) * sw;
  long long q = num / den, r = num % den;
  if (r < 0) {
    r += den;
    --q;
  }
  const long long step = 2ll * sw;
  long long dq = step / den, dr = step % den;
  if (dr < 0) {
    dr += den;
    --dq;
  }
  for (int k = 0; k < n; ++k) {
    out[k] = static_cast<unsigned long long>(q) < static_cast<unsigned long long>(size)
                 ? static_cast<int>(q)
                 : Wrap(static_cast<int>(q % size), size);
    q += dq;
    r += dr;
    if (r >= den) {
      r -= den;
      ++q;
    }
  }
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

// A stage operation on one channel, reduced to what it does with the state of the call.
enum StageKind : int { kOpTex, kOpConst, kOpMod, kOpAdd, kOpSub, kOpLerp, kStageKinds };

template <int K>
inline std::uint32_t StageChannel(std::uint32_t t, std::uint32_t d, std::uint32_t fa) {
  if constexpr (K == kOpTex) return t;
  else if constexpr (K == kOpConst) return d;
  else if constexpr (K == kOpMod) return px::Modulate(t, d);
  else if constexpr (K == kOpAdd) return px::AddSat(t, d);
  else if constexpr (K == kOpSub) return px::SubSat(t, d);
  else return px::Lerp(t, d, fa);
}

// What px::StageOp does with the texel, given the diffuse channels it sees: an operation that leaves
// the texel as it is (modulate by white, add black, a factor of 255) is no operation at all.
int StageKindOf(int op, std::uint32_t diffuseChannels, std::uint32_t white, std::uint32_t fa) {
  switch (op) {
    case px::TOP_DISABLE:
    case px::TOP_SELECTARG2: return kOpConst;
    case px::TOP_MODULATE: return diffuseChannels == white ? kOpTex : kOpMod;
    case px::TOP_ADD: return diffuseChannels == 0 ? kOpTex : kOpAdd;
    case px::TOP_SUBTRACT: return diffuseChannels == 0 ? kOpTex : kOpSub;
    case px::TOP_BLENDFACTORALPHA: return fa == 255 ? kOpTex : kOpLerp;
    default: return kOpTex;  // SELECTARG1 and the operations the device does not know
  }
}

using ShadeFn = void (*)(std::uint32_t* p, int n, std::uint32_t diffuse, std::uint32_t fa);

// Texture stage 0 over a decoded row, in place (the blend comes after).
template <int C, int A>
void ShadeRow(std::uint32_t* p, int n, std::uint32_t d, std::uint32_t fa) {
  const std::uint32_t dr = px::R(d), dg = px::G(d), db = px::B(d), da = px::A(d);
  for (int k = 0; k < n; ++k) {
    const std::uint32_t t = p[k];
    p[k] = px::Pack(StageChannel<A>(px::A(t), da, fa), StageChannel<C>(px::R(t), dr, fa),
                    StageChannel<C>(px::G(t), dg, fa), StageChannel<C>(px::B(t), db, fa));
  }
}

template <int C, std::size_t... A>
constexpr std::array<ShadeFn, kStageKinds> ShadeRowsFor(std::index_sequence<A...>) {
  return {&ShadeRow<C, static_cast<int>(A)>...};
}
template <std::size_t... C>
constexpr std::array<std::array<ShadeFn, kStageKinds>, kStageKinds> ShadeTable(std::index_sequence<C...>) {
  return {ShadeRowsFor<static_cast<int>(C)>(std::make_index_sequence<kStageKinds>{})...};
}
constexpr auto kShadeRows = ShadeTable(std::make_index_sequence<kStageKinds>{});

// The stage's operations as the call uses them, and the row function that applies them (none when
// the texels pass as they are).
ShadeFn ShadeOf(const RASTERSTATE& rs, int& colorKind, int& alphaKind) {
  const std::uint32_t fa = px::A(rs.dwFactor);
  colorKind = StageKindOf(rs.nColorOp, rs.dwDiffuse & 0xFFFFFFu, 0xFFFFFFu, fa);
  alphaKind = StageKindOf(rs.nAlphaOp, px::A(rs.dwDiffuse), 255u, fa);
  return colorKind == kOpTex && alphaKind == kOpTex ? nullptr : kShadeRows[colorKind][alphaKind];
}

void* RowAt(DDPIXELBUF* b, int y, int x) {
  switch (b->nBpp) {
    case 8: return b->Row8(y) + x;
    case 16: return b->Row16(y) + x;
    default: return b->Row32(y) + x;
  }
}

// The target's row of 0xAARRGGBB colours, blended over by `blend`, stored back. 32-bit standard
// targets are blended where they lie.
template <typename BlendFn>
void BlendIntoRow(const rows::Codec& dc, void* row, int n, std::vector<std::uint32_t>& under, BlendFn blend) {
  if (dc.bStd32) {
    blend(static_cast<std::uint32_t*>(row), dc.dwForce, dc.bHasAlpha ? 0xFFFFFFFFu : 0x00FFFFFFu);
    return;
  }
  rows::DecodeRow(dc, row, nullptr, n, under.data());
  blend(under.data(), 0u, 0xFFFFFFFFu);
  rows::StoreRow(dc, under.data(), n, row);
}

}  // namespace

void RasterTexturedQuad(DDPIXELBUF* dst, int x, int y, int w, int h, DDPIXELBUF* src, int sx, int sy, int sw, int sh,
                        const RASTERSTATE& rs) {
  Span s;
  if (!dst || !src || w <= 0 || h <= 0 || !ClipToTarget(dst, x, y, w, h, s)) return;
  // A texture drawn onto itself reads pixels the same call has written: only the pixel order gives that.
  if (src == dst || src->nBpp == 8 || dst->nBpp == 8) {
    RasterTexturedQuadGeneric(dst, x, y, w, h, src, sx, sy, sw, sh, rs);
    return;
  }
  const int n = s.x1 - s.x0;
  const int rowCount = s.y1 - s.y0;
  const rows::Codec& sc = rows::CodecOf(src->nBpp, src->fmt);
  const rows::Codec& dc = rows::CodecOf(dst->nBpp, dst->fmt);
  int colorKind, alphaKind;
  const ShadeFn shade = ShadeOf(rs, colorKind, alphaKind);
  // Texels as they are, both layouts plain, drawn at their size from inside the texture (sprites,
  // glyphs, digits: most quads): one pass over the rectangle, with no sampling tables.
  const int tx = sx + (s.x0 - x), ty = sy + (s.y0 - y);
  if (!shade && sw == w && sh == h && sc.bStd32 && sc.bHasAlpha && dc.bStd32 && tx >= 0 && tx + n <= src->nWidth &&
      ty >= 0 && ty + rowCount <= src->nHeight) {
    rows::BlendRect(src->Row32(ty) + tx, src->nPitch, dst->Row32(s.y0) + s.x0, dst->nPitch, n, rowCount, dc.dwForce,
                    dc.bHasAlpha ? 0xFFFFFFFFu : 0x00FFFFFFu);
    return;
  }
  thread_local std::vector<int> cols, texRows;
  thread_local std::vector<std::uint32_t> tex, under;
  cols.resize(static_cast<std::size_t>(n));
  texRows.resize(static_cast<std::size_t>(s.y1 - s.y0));
  tex.resize(static_cast<std::size_t>(n));
  under.resize(static_cast<std::size_t>(n));
  SampleRun(sx, sw, s.x0 - x, n, w, src->nWidth, cols.data());
  SampleRun(sy, sh, s.y0 - y, s.y1 - s.y0, h, src->nHeight, texRows.data());
  // One texel per pixel in order: rows are read as plain runs.
  const bool straight = sw == w && cols[n - 1] - cols[0] == n - 1;
  const int* colTable = straight ? nullptr : cols.data();
  const int first = straight ? cols[0] : 0;
  // Mirrored without wrapping: the row read backwards.
  const bool mirrored = !straight && sw == -w && cols[0] - cols[n - 1] == n - 1;

  const std::uint32_t fa = px::A(rs.dwFactor);
  // A 16-bit texture on a target of its own layout, texels as they are: the one alpha bit chooses
  // between the texel and the pixel that is there.
  const bool select16 = !shade && sc.nBpp == 16 && &sc == &dc && sc.bRoundTrip && sc.fmt.nMaskA == 1;
  // Colours as they are and alpha from an opaque diffuse (the virtual back buffer's copy): every
  // pixel takes its texel made opaque, a copy where both layouts are plain.
  const bool opaque = colorKind == kOpTex && alphaKind == kOpConst && px::A(rs.dwDiffuse) == 255 &&
                      ((sc.bStd32 && dc.bStd32) || (&sc == &dc && sc.bRoundTrip));

  // Texture rows in order too, texels as they are, both layouts plain: one pass over the rectangle.
  if (!shade && !colTable && sc.bStd32 && sc.bHasAlpha && dc.bStd32 &&
      texRows[rowCount - 1] - texRows[0] == rowCount - 1) {
    rows::BlendRect(src->Row32(texRows[0]) + first, src->nPitch, dst->Row32(s.y0) + s.x0, dst->nPitch, n, rowCount,
                    dc.dwForce, dc.bHasAlpha ? 0xFFFFFFFFu : 0x00FFFFFFu);
    return;
  }
  for (int py = s.y0; py < s.y1; ++py) {
    const int ty = texRows[py - s.y0];
    if (select16) {
      const std::uint16_t* sr = src->Row16(ty) + first;
      std::uint16_t* dr = dst->Row16(py) + s.x0;
      thread_local std::vector<std::uint16_t> texels16;
      const std::uint16_t bit = static_cast<std::uint16_t>(1u << sc.fmt.nShiftA);
      if (colTable) {
        texels16.resize(static_cast<std::size_t>(n));
        if (mirrored) {
          const std::uint16_t* last = sr + colTable[0];
          for (int k = 0; k < n; ++k) texels16[k] = last[-k];
        } else {
          for (int k = 0; k < n; ++k) texels16[k] = sr[colTable[k]];
        }
        sr = texels16.data();
      }
      rows::SelectRow16(sr, dr, n, bit);
      continue;
    }
    if (opaque) {
      if (dc.bStd32) {
        const std::uint32_t* sr = src->Row32(ty) + first;
        std::uint32_t* dr = dst->Row32(py) + s.x0;
        const std::uint32_t keep = dc.bHasAlpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
        if (colTable) {
          for (int k = 0; k < n; ++k) dr[k] = (sr[colTable[k]] | 0xFF000000u) & keep;
        } else {
          rows::SolidRow(sr, dr, n, 0xFF000000u, keep);
        }
      } else {
        const std::uint16_t* sr = src->Row16(ty) + first;
        std::uint16_t* dr = dst->Row16(py) + s.x0;
        const auto solid = static_cast<std::uint16_t>(dc.bHasAlpha ? dc.fmt.nMaskA << dc.fmt.nShiftA : 0);
        if (colTable) {
          for (int k = 0; k < n; ++k) dr[k] = sr[colTable[k]] | solid;
        } else {
          for (int k = 0; k < n; ++k) dr[k] = sr[k] | solid;
        }
      }
      continue;
    }
    if (mirrored && !shade && sc.bStd32 && sc.bHasAlpha) {
      // A mirrored row of texels as they are: blended straight from the texture, read backward.
      const std::uint32_t* last = src->Row32(ty) + colTable[0];
      BlendIntoRow(dc, RowAt(dst, py, s.x0), n, under, [&](std::uint32_t* d, std::uint32_t force, std::uint32_t keep) {
        rows::BlendRowReversed(last, d, n, force, keep);
      });
      continue;
    }
    const std::uint32_t* t = tex.data();
    if (!shade && sc.bStd32 && sc.bHasAlpha && !colTable) {
      t = src->Row32(ty) + first;
    } else if (mirrored && sc.bStd32) {
      const std::uint32_t* last = src->Row32(ty) + colTable[0];
      for (int k = 0; k < n; ++k) tex[k] = last[-k] | sc.dwForce;
      if (shade) shade(tex.data(), n, rs.dwDiffuse, fa);
    } else {
      rows::DecodeRow(sc, RowAt(src, ty, first), colTable, n, tex.data());
      if (shade) shade(tex.data(), n, rs.dwDiffuse, fa);
    }
    BlendIntoRow(dc, RowAt(dst, py, s.x0), n, under, [&](std::uint32_t* d, std::uint32_t force, std::uint32_t keep) {
      rows::BlendRow(t, d, n, force, keep);
    });
  }
}

void RasterColorQuad(DDPIXELBUF* dst, int x, int y, int w, int h, DWORD color) {
  Span s;
  if (!dst || !ClipToTarget(dst, x, y, w, h, s)) return;
  if (dst->nBpp == 8) {
    RasterColorQuadGeneric(dst, x, y, w, h, color);
    return;
  }
  const rows::Codec& dc = rows::CodecOf(dst->nBpp, dst->fmt);
  const int n = s.x1 - s.x0;
  const std::uint32_t a = px::A(color);
  // Clear over a target that reads back as it is leaves it as it is; opaque is a fill.
  if (a == 0 && (dc.bRoundTrip || (dc.bStd32 && dc.bHasAlpha))) return;
  if (a == 255) {
    const std::uint32_t v = dc.Store(color);
    for (int py = s.y0; py < s.y1; ++py) rows::FillRow(RowAt(dst, py, s.x0), dst->nBpp, n, v);
    return;
  }
  thread_local std::vector<std::uint32_t> under;
  under.resize(static_cast<std::size_t>(n));
  for (int py = s.y0; py < s.y1; ++py)
    BlendIntoRow(dc, RowAt(dst, py, s.x0), n, under, [&](std::uint32_t* d, std::uint32_t force, std::uint32_t keep) {
      rows::BlendColorRow(color, d, n, force, keep);
    });
}

void RasterClear(DDPIXELBUF* dst, int x, int y, int w, int h, DWORD color) {
  Span s;
  if (!dst || !ClipToTarget(dst, x, y, w, h, s)) return;
  const std::uint32_t v = px::Store(color, dst->fmt);
  for (int py = s.y0; py < s.y1; ++py) rows::FillRow(RowAt(dst, py, s.x0), dst->nBpp, s.x1 - s.x0, v);
}

void RasterTexturedQuadGeneric(DDPIXELBUF* dst, int x, int y, int w, int h, DDPIXELBUF* src, int sx, int sy, int sw,
                               int sh, const RASTERSTATE& rs) {
  Span s;
  if (!dst || !src || w <= 0 || h <= 0 || !ClipToTarget(dst, x, y, w, h, s)) return;
  for (int py = s.y0; py < s.y1; ++py) {
    int ty = Wrap(QuadSample(sy, sh, py - y, h), src->nHeight);
    for (int px_ = s.x0; px_ < s.x1; ++px_) {
      int tx = Wrap(QuadSample(sx, sw, px_ - x, w), src->nWidth);
      std::uint32_t tex = px::Decode(src->Get(tx, ty), src->fmt);
      std::uint32_t out = Shade(tex, px::Decode(dst->Get(px_, py), dst->fmt), rs);
      dst->Put(px_, py, px::Store(out, dst->fmt));
    }
  }
}

void RasterColorQuadGeneric(DDPIXELBUF* dst, int x, int y, int w, int h, DWORD color) {
  Span s;
  if (!dst || !ClipToTarget(dst, x, y, w, h, s)) return;
  for (int py = s.y0; py < s.y1; ++py)
    for (int px_ = s.x0; px_ < s.x1; ++px_) {
      std::uint32_t out = px::BlendOver(color, px::Decode(dst->Get(px_, py), dst->fmt));
      dst->Put(px_, py, px::Store(out, dst->fmt));
    }
}

void RasterClearGeneric(DDPIXELBUF* dst, int x, int y, int w, int h, DWORD color) {
  Span s;
  if (!dst || !ClipToTarget(dst, x, y, w, h, s)) return;
  std::uint32_t v = px::Store(color, dst->fmt);
  for (int py = s.y0; py < s.y1; ++py)
    for (int px_ = s.x0; px_ < s.x1; ++px_) dst->Put(px_, py, v);
}

// ---- triangles

namespace {

using i128 = __int128;

constexpr int kSubPixel = 256;    // corner positions in 1/256 pixel
constexpr int kSubTexel = 65536;  // texture positions in 1/65536 texel
constexpr double kMaxPlace = 1 << 24;

struct FIXEDVERTEX {
  long long x, y;  // 1/256 pixel
  long long u, v;  // 1/65536 texel
};

bool Snap(const RASTERVERTEX& r, FIXEDVERTEX& f) {
  const double vals[4] = {r.x, r.y, r.u, r.v};
  for (double d : vals)
    if (!(d > -kMaxPlace && d < kMaxPlace)) return false;
  f.x = std::llround(static_cast<double>(r.x) * kSubPixel);
  f.y = std::llround(static_cast<double>(r.y) * kSubPixel);
  f.u = std::llround(r.u * kSubTexel);
  f.v = std::llround(r.v * kSubTexel);
  return true;
}

i128 FloorDiv128(i128 a, i128 b) {
  i128 q = a / b;
  if (a % b != 0 && ((a < 0) != (b < 0))) --q;
  return q;
}

// The edge a -> b as a function of the pixel centre (px, py): e(px) = c + px * step on one row,
// positive inside; `bias` 1 leaves out centres on the edge unless it is a top or a left edge.
struct EDGE {
  long long dx, dy;  // b - a, in 1/256 pixel
  long long ax, ay;
  int bias;
  i128 At(long long px, long long py) const {
    return static_cast<i128>(dx) * (py * kSubPixel - ay) - static_cast<i128>(dy) * (px * kSubPixel - ax);
  }
  i128 Step() const { return -static_cast<i128>(dy) * kSubPixel; }
};

EDGE MakeEdge(const FIXEDVERTEX& a, const FIXEDVERTEX& b) {
  EDGE e{b.x - a.x, b.y - a.y, a.x, a.y, 1};
  const bool left = e.dy < 0, top = e.dy == 0 && e.dx > 0;
  e.bias = left || top ? 0 : 1;
  return e;
}

// One texture coordinate along a row: q = floor(n / den) stepped pixel by pixel without dividing.
struct TEXSTEP {
  long long q;
  i128 r, dr, den;
  long long dq;
  void Start(i128 n, i128 step, i128 d) {
    den = d;
    const i128 q0 = FloorDiv128(n, d);
    q = static_cast<long long>(q0);
    r = n - q0 * d;
    const i128 dq0 = FloorDiv128(step, d);
    dq = static_cast<long long>(dq0);
    dr = step - dq0 * d;
  }
  void Next() {
    q += dq;
    r += dr;
    if (r >= den) {
      r -= den;
      ++q;
    }
  }
};

int WrapLong(long long v, int size) {
  long long m = v % size;
  return static_cast<int>(m < 0 ? m + size : m);
}

std::uint32_t RawTexel(DDPIXELBUF* src, int tx, int ty) {
  switch (src->nBpp) {
    case 16: return src->Row16(ty)[tx];
    case 32: return src->Row32(ty)[tx];
    default: return src->Row8(ty)[tx];
  }
}

// Walks the rows of the triangle: for each row of the target with covered pixels, row(py, xl, n, tu,
// tv) with the texture coordinates of pixel xl ready to step along the row.
template <typename RowFn>
void WalkTriangle(DDPIXELBUF* dst, const RASTERVERTEX& a, const RASTERVERTEX& b, const RASTERVERTEX& c, DDPIXELBUF* src,
                  int clipWidth, int clipHeight, RowFn row) {
  if (!dst || !src || src->nWidth <= 0 || src->nHeight <= 0) return;
  const int width = std::min(clipWidth, dst->nWidth), height = std::min(clipHeight, dst->nHeight);
  FIXEDVERTEX v[3];
  if (!Snap(a, v[0]) || !Snap(b, v[1]) || !Snap(c, v[2])) return;
  i128 area = static_cast<i128>(v[1].x - v[0].x) * (v[2].y - v[0].y) -
              static_cast<i128>(v[2].x - v[0].x) * (v[1].y - v[0].y);
  if (area == 0) return;
  // Either winding draws (nothing is culled): turn it so that the inside is positive.
  if (area < 0) {
    std::swap(v[1], v[2]);
    area = -area;
  }
  // Edge i lies opposite corner i; its function is corner i's share of the area.
  const EDGE e[3] = {MakeEdge(v[1], v[2]), MakeEdge(v[2], v[0]), MakeEdge(v[0], v[1])};
  const i128 den = area * kSubTexel;
  long long minY = v[0].y, maxY = v[0].y;
  for (const FIXEDVERTEX& f : v) minY = std::min(minY, f.y), maxY = std::max(maxY, f.y);
  const long long py0 = std::max<long long>(0, static_cast<long long>(FloorDiv128(minY + kSubPixel - 1, kSubPixel)));
  const long long py1 = std::min<long long>(height - 1, static_cast<long long>(FloorDiv128(maxY, kSubPixel)));
  for (long long py = py0; py <= py1; ++py) {
    // Pixels whose centre passes all three edges: one interval of the row.
    long long xl = 0, xr = width - 1;
    i128 at0[3];
    for (int i = 0; i < 3; ++i) {
      at0[i] = e[i].At(0, py);
      const i128 c0 = at0[i] - e[i].bias, step = e[i].Step();
      const i128 lo = -1, hi = width;
      if (step > 0) xl = std::max(xl, static_cast<long long>(std::clamp(FloorDiv128(-c0 + step - 1, step), lo, hi)));
      else if (step < 0) xr = std::min(xr, static_cast<long long>(std::clamp(FloorDiv128(c0, -step), lo, hi)));
      else if (c0 < 0) xr = -1;
    }
    if (xl > xr) continue;
    i128 nu = 0, nv = 0, du = 0, dv = 0;
    for (int i = 0; i < 3; ++i) {
      const i128 w = at0[i] + e[i].Step() * xl;
      nu += w * v[i].u, nv += w * v[i].v;
      du += e[i].Step() * v[i].u, dv += e[i].Step() * v[i].v;
    }
    TEXSTEP tu, tv;
    tu.Start(nu, du, den);
    tv.Start(nv, dv, den);
    row(static_cast<int>(py), static_cast<int>(xl), static_cast<int>(xr - xl + 1), tu, tv);
  }
}

// A texture coordinate stepped in 64 bits, where its denominator allows.
struct TEXSTEP64 {
  long long q, r, dq, dr, den;
  explicit TEXSTEP64(const TEXSTEP& t)
      : q(t.q), r(static_cast<long long>(t.r)), dq(t.dq), dr(static_cast<long long>(t.dr)),
        den(static_cast<long long>(t.den)) {}
  void Next() {
    q += dq;
    r += dr;
    const long long over = r >= den;
    r -= over ? den : 0;
    q += over;
  }
  // Steps of m pixels (den below 2^60 keeps m * dr in range for m up to 4).
  void Stride(int m) {
    dq = dq * m + dr * m / den;
    dr = dr * m % den;
  }
};

// Texels of n pixels into t: four pixels apart in four independent steps, so that each step's carry
// does not wait for the one before.
template <typename T, typename Fn>
void FetchRow(const T* texels, long long pitch, const TEXSTEP& tu, const TEXSTEP& tv, int n, std::uint32_t* t,
              Fn decode) {
  TEXSTEP64 u[4] = {TEXSTEP64(tu), TEXSTEP64(tu), TEXSTEP64(tu), TEXSTEP64(tu)};
  TEXSTEP64 v[4] = {TEXSTEP64(tv), TEXSTEP64(tv), TEXSTEP64(tv), TEXSTEP64(tv)};
  for (int l = 1; l < 4; ++l)
    for (int m = 0; m < l; ++m) u[l].Next(), v[l].Next();
  for (int l = 0; l < 4; ++l) u[l].Stride(4), v[l].Stride(4);
  int k = 0;
  for (; k + 4 <= n; k += 4)
    for (int l = 0; l < 4; ++l) {
      t[k + l] = decode(texels[v[l].q * pitch + u[l].q]);
      u[l].Next(), v[l].Next();
    }
  for (int l = 0; k < n; ++k, ++l) t[k] = decode(texels[v[l].q * pitch + u[l].q]);
}

#if KX_LANES_WIDE
using i64x4 = long long __attribute__((vector_size(32)));

// FetchRow with the four steps side by side in one AVX2 register: lane l steps pixels l, l + 4, ...
// with the same carries.
template <typename T, typename Fn>
__attribute__((target("avx2"))) void FetchRowWide(const T* texels, long long pitch, const TEXSTEP& tu,
                                                  const TEXSTEP& tv, int n, std::uint32_t* t, Fn decode) {
  TEXSTEP64 u[4] = {TEXSTEP64(tu), TEXSTEP64(tu), TEXSTEP64(tu), TEXSTEP64(tu)};
  TEXSTEP64 v[4] = {TEXSTEP64(tv), TEXSTEP64(tv), TEXSTEP64(tv), TEXSTEP64(tv)};
  for (int l = 1; l < 4; ++l)
    for (int m = 0; m < l; ++m) u[l].Next(), v[l].Next();
  for (int l = 0; l < 4; ++l) u[l].Stride(4), v[l].Stride(4);
  i64x4 uq{u[0].q, u[1].q, u[2].q, u[3].q}, ur{u[0].r, u[1].r, u[2].r, u[3].r};
  i64x4 vq{v[0].q, v[1].q, v[2].q, v[3].q}, vr{v[0].r, v[1].r, v[2].r, v[3].r};
  const long long udq = u[0].dq, udr = u[0].dr, uden = u[0].den, vdq = v[0].dq, vdr = v[0].dr, vden = v[0].den;
  // Rows of the texture below 2^31 and a pitch below 2^32: the row's start is one 32 x 32-bit product.
  using i32x8 = int __attribute__((vector_size(32)));
  const i64x4 vpitch = i64x4{} + pitch;
  int k = 0;
  for (; k + 4 <= n; k += 4) {
    const i64x4 at = reinterpret_cast<i64x4>(
                         __builtin_ia32_pmuludq256(reinterpret_cast<i32x8>(vq), reinterpret_cast<i32x8>(vpitch))) +
                     uq;
    long long idx[4];
    std::memcpy(idx, &at, sizeof idx);
    for (int l = 0; l < 4; ++l) t[k + l] = decode(texels[idx[l]]);
    uq += udq, ur += udr;
    const i64x4 uo = ur >= uden;  // all ones where the remainder carries
    ur -= uo & uden, uq -= uo;
    vq += vdq, vr += vdr;
    const i64x4 vo = vr >= vden;
    vr -= vo & vden, vq -= vo;
  }
  for (int l = 0; k < n; ++k, ++l) t[k] = decode(texels[vq[l] * pitch + uq[l]]);
}
#endif

// The texel coordinate of the last of n pixels, and whether all n lie inside [0, size): the
// coordinate only grows or only shrinks along a row.
bool StaysInside(const TEXSTEP& t, int n, int size) {
  if (t.q < 0 || t.q >= size) return false;
  const i128 last = static_cast<i128>(t.q) * t.den + t.r + (static_cast<i128>(t.dq) * t.den + t.dr) * (n - 1);
  const i128 q = FloorDiv128(last, t.den);
  return q >= 0 && q < size;
}

}  // namespace

void RasterTexturedTriangle(DDPIXELBUF* dst, const RASTERVERTEX& a, const RASTERVERTEX& b, const RASTERVERTEX& c,
                            DDPIXELBUF* src, const RASTERSTATE& rs, int clipWidth, int clipHeight) {
  if (!dst || !src || src == dst || src->nBpp == 8 || dst->nBpp == 8) {
    RasterTexturedTriangleGeneric(dst, a, b, c, src, rs, clipWidth, clipHeight);
    return;
  }
  const rows::Codec& sc = rows::CodecOf(src->nBpp, src->fmt);
  const rows::Codec& dc = rows::CodecOf(dst->nBpp, dst->fmt);
  const std::uint32_t fa = px::A(rs.dwFactor);
  int colorKind, alphaKind;
  const ShadeFn shade = ShadeOf(rs, colorKind, alphaKind);
  const int W = src->nWidth, H = src->nHeight;
  const long long pitch = src->nPitch;
  thread_local std::vector<std::uint32_t> tex, under;
  WalkTriangle(dst, a, b, c, src, clipWidth, clipHeight, [&](int py, int xl, int n, TEXSTEP& tu, TEXSTEP& tv) {
    tex.resize(static_cast<std::size_t>(n));
    under.resize(static_cast<std::size_t>(n));
    std::uint32_t* t = tex.data();
    // A row whose texels all lie inside the texture, with coordinates that step in 64 bits: no wrap.
    const bool plain = tu.den < (i128{1} << 60) && StaysInside(tu, n, W) && StaysInside(tv, n, H);
    [[maybe_unused]] const bool wide = lanes::WideOn() && pitch < (1ll << 32) && H < (1 << 30);
    auto fetch = [&](const auto* texels, auto decode) {
#if KX_LANES_WIDE
      if (wide) return FetchRowWide(texels, pitch, tu, tv, n, t, decode);
#endif
      FetchRow(texels, pitch, tu, tv, n, t, decode);
    };
    if (plain && sc.bStd32) {
      const std::uint32_t force = sc.dwForce;
      fetch(src->Row32(0), [force](std::uint32_t p) { return p | force; });
    } else if (plain && src->nBpp == 32) {
      fetch(src->Row32(0), [&sc](std::uint32_t p) { return sc.Decode(p); });
    } else if (plain) {
      fetch(src->Row16(0), [&sc](std::uint32_t p) { return sc.Decode(p); });
    } else {
      for (int k = 0; k < n; ++k, tu.Next(), tv.Next())
        t[k] = sc.Decode(RawTexel(src, WrapLong(tu.q, W), WrapLong(tv.q, H)));
    }
    if (shade) shade(t, n, rs.dwDiffuse, fa);
    BlendIntoRow(dc, RowAt(dst, py, xl), n, under, [&](std::uint32_t* d, std::uint32_t force, std::uint32_t keep) {
      rows::BlendRow(t, d, n, force, keep);
    });
  });
}

void RasterTexturedTriangleGeneric(DDPIXELBUF* dst, const RASTERVERTEX& a, const RASTERVERTEX& b, const RASTERVERTEX& c,
                                   DDPIXELBUF* src, const RASTERSTATE& rs, int clipWidth, int clipHeight) {
  WalkTriangle(dst, a, b, c, src, clipWidth, clipHeight, [&](int py, int xl, int n, TEXSTEP& tu, TEXSTEP& tv) {
    for (int k = 0; k < n; ++k, tu.Next(), tv.Next()) {
      const std::uint32_t t =
          px::Decode(RawTexel(src, WrapLong(tu.q, src->nWidth), WrapLong(tv.q, src->nHeight)), src->fmt);
      const int ix = xl + k;
      dst->Put(ix, py, px::Store(Shade(t, px::Decode(dst->Get(ix, py), dst->fmt), rs), dst->fmt));
    }
  });
}
