#include "gfx/dd_tile.h"

#include <algorithm>
#include <cstring>

#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_surface.h"
#include "gfx/gfx_state.h"

namespace {

// Up to this many tiles the picture is drawn tile by tile: a screen-sized picture never needs more.
constexpr long long kDirectTiles = 4;

long long TileCount(int size, int start, int picture) {
  // The first tile is picture - start wide, every later one picture wide.
  return size <= picture - start ? 1 : 1 + (static_cast<long long>(size) - (picture - start) + picture - 1) / picture;
}

bool SameFormat(const DDPIXELBUF* a, const DDPIXELBUF* b) {
  return a->nBpp == b->nBpp && std::memcmp(&a->fmt, &b->fmt, sizeof a->fmt) == 0;
}

// Makes `scratch` a surface that blits as `src` does (back end, memory kind, colour key, pixel
// layout), width x height; false when none can be made so.
bool PrepareScratch(DDSURFACEDATA* scratch, DDSURFACEDATA* src, int width, int height) {
  const bool d3d = src->lpDT != nullptr;
  auto matches = [&] {
    const DDPIXELBUF* s = DDSurfaceBuf(src);
    const DDPIXELBUF* t = DDSurfaceBuf(scratch);
    if (!s || !t || scratch->nWidth != width || scratch->nHeight != height || !SameFormat(s, t)) return false;
    if (d3d) return scratch->lpDT && scratch->lpDT->nMemType == src->lpDT->nMemType;
    return scratch->lpDDS != nullptr;
  };
  if (!matches()) {
    DDReleaseSurface(scratch);
    const int key = d3d ? src->lpDT->bColorKey : src->lpDDS->bColorKey;
    const int dtMemType = d3d ? src->lpDT->nMemType : DTMEMORYTYPE_VIDEO_RT;
    if (!DDCreateSurface(scratch, width, height, key ? 1 : 0, src->nMemType, dtMemType, 0, 0) || !matches()) {
      DDReleaseSurface(scratch);
      return false;
    }
  }
  // The key as the picture has it, whatever the current colour key is now.
  if (d3d) scratch->lpDT->bColorKey = src->lpDT->bColorKey;
  else
    *scratch->lpDDS =
        DDDATA{scratch->lpDDS->lpDDSurface, scratch->lpDDS->lpPalIndex, src->lpDDS->bColorKey, src->lpDDS->dwColorKey};
  return true;
}

// Lays src out over the whole of `scratch` as the tiles would put it: scratch pixel (i, j) is src's
// pixel ((sx + i) mod w, (sy + j) mod h), w x h being src's picture size.
bool LayOut(DDSURFACEDATA* scratch, DDSURFACEDATA* src, int sx, int sy) {
  cSurfaceLock from, to;
  if (!from.Lock(src) || !to.Lock(scratch) || from.m_lpSD != src || !SameFormat(from.m_lpBuf, to.m_lpBuf)) return false;
  const std::size_t bpp = static_cast<std::size_t>(from.m_nBytesPerPixel);
  const std::size_t w = static_cast<std::size_t>(src->nWidth), h = static_cast<std::size_t>(src->nHeight);
  const std::size_t width = static_cast<std::size_t>(scratch->nWidth),
                    height = static_cast<std::size_t>(scratch->nHeight);
  auto* fromBits = static_cast<std::uint8_t*>(from.m_lpBits);
  auto* toBits = static_cast<std::uint8_t*>(to.m_lpBits);
  const std::size_t fromPitch = static_cast<std::size_t>(from.m_nPitch) * bpp,
                    toPitch = static_cast<std::size_t>(to.m_nPitch) * bpp;
  for (std::size_t j = 0; j < height; ++j) {
    std::uint8_t* row = toBits + j * toPitch;
    if (j >= h) {
      // The picture's rows come round again: this row is the one a picture height above.
      std::memcpy(row, row - h * toPitch, width * bpp);
      continue;
    }
    const std::uint8_t* line = fromBits + ((static_cast<std::size_t>(sy) + j) % h) * fromPitch;
    std::size_t i = 0;
    // The first piece from sx to the picture's edge, then whole widths, then what is left.
    for (std::size_t at = static_cast<std::size_t>(sx); i < width; at = 0) {
      const std::size_t n = std::min(w - at, width - i);
      std::memcpy(row + i * bpp, line + at * bpp, n * bpp);
      i += n;
    }
  }
  return true;
}

}  // namespace

void DDBltTiles(DDSURFACEDATA* dst, int x, int y, int width, int height, DDSURFACEDATA* src, int sx, int sy,
                int flags) {
  const int w = src->nWidth, h = src->nHeight;
  if (w <= 0 || h <= 0) return;
  // The last tile of a row or column is cut at the rectangle's edge.
  for (int ty = y, tsy = sy; ty < y + height; ty += h - tsy, tsy = 0)
    for (int tx = x, tsx = sx; tx < x + width; tx += w - tsx, tsx = 0)
      DDBlt(dst, tx, ty, std::min(w - tsx, x + width - tx), std::min(h - tsy, y + height - ty), src, tsx, tsy, flags);
}

void DDBltTiled(DDSURFACEDATA* dst, int x, int y, int width, int height, DDSURFACEDATA* src, int sx, int sy, int flags,
                DDSURFACEDATA* scratch) {
  const int w = src->nWidth, h = src->nHeight;
  if (width <= 0 || height <= 0 || w <= 0 || h <= 0 || sx < 0 || sx >= w || sy < 0 || sy >= h) return;
  // Pictures drawn through another surface (aliases, mirrored cells) or kept in system memory
  // take their own paths: tile by tile.
  const bool layable = src->lpDT
                           ? !src->lpBaseSD && src->lpDT->nMemType == DTMEMORYTYPE_VIDEO_RT && !src->lpDT->bRenderTarget
                           : src->lpDDS != nullptr;
  if (TileCount(width, sx, w) * TileCount(height, sy, h) <= kDirectTiles || !layable ||
      !PrepareScratch(scratch, src, width, height) || !LayOut(scratch, src, sx, sy)) {
    DDBltTiles(dst, x, y, width, height, src, sx, sy, flags);
    return;
  }
  DDBlt(dst, x, y, width, height, scratch, 0, 0, flags);
}
