/*
 * Copies and fills rectangles of DDPIXELBUF pixels on the CPU. SoftBlt and SoftCopyD3D pick a row
 * loop by pixel size, and the loop clips its columns once before it starts, so the inner loops
 * need few tests. Calls the row loops cannot take, such as a buffer copied onto itself, go to the
 * Generic forms, which test and move one pixel at a time in reading order. Both forms must compute
 * source positions by the same formula, so a change to one belongs in the other too.
 */
#include "gfx/dd_soft_blit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "gfx/pixel_rows.h"

namespace {

template <typename T>
T* Row(DDPIXELBUF* b, int y) {
  if constexpr (sizeof(T) == 1) return b->Row8(y);
  else if constexpr (sizeof(T) == 2) return b->Row16(y);
  else return b->Row32(y);
}

// Source column of each target column j in [j0, j1), -1 where it falls outside [0, limit).
void ColumnTable(int j0, int j1, int sx, int sw, int w, int limit, int adjust, std::vector<int>& out) {
  // An empty range gives an empty table; a negative length cast to size_t would become a huge one.
  out.resize(static_cast<std::size_t>(j1 > j0 ? j1 - j0 : 0));
  for (int j = j0; j < j1; ++j) {
    // The product is taken in 64 bits so that large sizes do not overflow. For a mirrored range
    // adjust is 1: with sx = 8, sw = -8 and w = 8, column 0 reads 7 and column 7 reads 0.
    int rx = sx + static_cast<int>(static_cast<long long>(j) * sw / w) - adjust;
    out[j - j0] = rx >= 0 && rx < limit ? rx : -1;
  }
}

// Equal sizes copy whole row spans; stretches look each column up in a table built once, so only
// the row division is repeated.
template <typename T>
void BltRows(DDPIXELBUF* d, int x, int y, int w, int h, DDPIXELBUF* s, int sx, int sy, int sw, int sh, bool keyed,
             std::uint32_t key) {
  // Target columns and rows inside the target; each one's source place is checked against the source.
  const int j0 = std::max(0, -x), j1 = std::min(w, d->nWidth - x);
  const int i0 = std::max(0, -y), i1 = std::min(h, d->nHeight - y);
  if (j0 >= j1 || i0 >= i1) return;
  if (w == sw && h == sh) {
    // Without scaling, target and source limits intersect as one span of j, so no column needs its
    // own test. With x = -2 and sx = 0, the span starts at j = 2 and reads column 2 into column 0.
    const int a = std::max(j0, -sx), b = std::min(j1, s->nWidth - sx);
    if (a >= b) return;
    const int n = b - a;
    for (int i = std::max(i0, -sy); i < i1 && sy + i < s->nHeight; ++i) {
      // The __restrict promise and the memcpy below need rows that do not overlap; SoftBlt keeps d
      // == s away from here.
      const T* __restrict sr = Row<T>(s, sy + i) + sx + a;
      T* __restrict dr = Row<T>(d, y + i) + x + a;
      if (keyed) {
        // A select rather than a branch: the compiler turns the row into vector blends.
        for (int j = 0; j < n; ++j) dr[j] = sr[j] == key ? dr[j] : sr[j];
      } else {
        std::memcpy(dr, sr, sizeof(T) * static_cast<std::size_t>(n));
      }
    }
    return;
  }
  // Kept per thread to reuse its memory between calls; ColumnTable rewrites every entry, so
  // nothing stale is read.
  thread_local std::vector<int> cols;
  ColumnTable(j0, j1, sx, sw, w, s->nWidth, 0, cols);
  const int n = j1 - j0;
  for (int i = i0; i < i1; ++i) {
    const int ry = sy + static_cast<int>(static_cast<long long>(i) * sh / h);
    if (ry < 0 || ry >= s->nHeight) continue;
    const T* sr = Row<T>(s, ry);
    T* dr = Row<T>(d, y + i) + x + j0;
    for (int k = 0; k < n; ++k) {
      const int rx = cols[k];
      if (rx < 0) continue;
      const T v = sr[rx];
      // v widens to 32 bits for the test, so a key with bits above the pixel size matches nothing.
      if (!(keyed && v == key)) dr[k] = v;
    }
  }
}

}  // namespace

void SoftBlt(DDPIXELBUF* d, int x, int y, int w, int h, DDPIXELBUF* s, int sx, int sy, int sw, int sh, bool keyed,
             std::uint32_t key) {
  // A buffer copied onto itself sees its own writes: only the pixel order gives that.
  if (w <= 0 || h <= 0 || d->nBpp != s->nBpp || d == s) {
    // Empty sizes are harmless there: the loops do not run, so the divisions by w and h are never
    // reached. Between different depths the raw value is passed on without conversion.
    SoftBltGeneric(d, x, y, w, h, s, sx, sy, sw, sh, keyed, key);
    return;
  }
  switch (d->nBpp) {
    case 8: BltRows<std::uint8_t>(d, x, y, w, h, s, sx, sy, sw, sh, keyed, key); break;
    case 16: BltRows<std::uint16_t>(d, x, y, w, h, s, sx, sy, sw, sh, keyed, key); break;
    default: BltRows<std::uint32_t>(d, x, y, w, h, s, sx, sy, sw, sh, keyed, key); break;
  }
}

// Each write lands before the next read, which shows when d == s: with x = 1, sx = 0 and w = 3,
// pixel 0 ends up in columns 1, 2 and 3.
void SoftBltGeneric(DDPIXELBUF* d, int x, int y, int w, int h, DDPIXELBUF* s, int sx, int sy, int sw, int sh,
                    bool keyed, std::uint32_t key) {
  for (int i = 0; i < h; ++i) {
    int ty = y + i;
    int ry = sy + static_cast<int>(static_cast<long long>(i) * sh / h);
    if (ty < 0 || ty >= d->nHeight || ry < 0 || ry >= s->nHeight) continue;
    for (int j = 0; j < w; ++j) {
      int tx = x + j;
      int rx = sx + static_cast<int>(static_cast<long long>(j) * sw / w);
      if (tx < 0 || tx >= d->nWidth || rx < 0 || rx >= s->nWidth) continue;
      std::uint32_t v = s->Get(rx, ry);
      if (keyed && v == key) continue;
      d->Put(tx, ty, v);
    }
  }
}

namespace {

template <typename T>
void CopyD3DRows(DDPIXELBUF* d, int x, int y, int w, int h, DDPIXELBUF* s, int sx, int sy, int sw, int sh,
                 const SOFTCOPYLIMITS& lim, bool keyed, bool to565) {
  const bool same = w == sw && h == sh;
  // The surface can be smaller than its buffer, so the tighter of the two sizes bounds each side.
  const int dW = std::min(lim.nDstWidth, d->nWidth), dH = std::min(lim.nDstHeight, d->nHeight);
  const int sW = std::min(lim.nSrcWidth, s->nWidth), sH = std::min(lim.nSrcHeight, s->nHeight);
  const int j0 = std::max(0, -x), j1 = std::min(w, dW - x);
  if (j0 >= j1) return;
  thread_local std::vector<int> cols;
  if (same) {
    cols.resize(static_cast<std::size_t>(j1 - j0));
    for (int j = j0; j < j1; ++j) cols[j - j0] = sx + j >= 0 && sx + j < sW ? sx + j : -1;
  } else {
    // A negative sw starts at the right edge, one past the last texel, hence the step back by 1.
    ColumnTable(j0, j1, sx, sw, w, sW, sw < 0 ? 1 : 0, cols);
  }
  const int n = j1 - j0;
  for (int i = 0; i < h; ++i) {
    const int ty = y + i;
    const int ry = same ? sy + i : sy + static_cast<int>(static_cast<long long>(i) * sh / h) - (sh < 0 ? 1 : 0);
    if (ty < 0 || ty >= dH || ry < 0 || ry >= sH) continue;
    const T* sr = Row<T>(s, ry);
    T* dr = Row<T>(d, ty) + x + j0;
    for (int k = 0; k < n; ++k) {
      const int rx = cols[k];
      if (rx < 0) continue;
      const std::uint32_t v = sr[rx];
      if (keyed) {
        // The test reads the source texel before any conversion to 5-6-5, which has no alpha bits.
        // So 0x5FFF is left out and 0x8000 is written. Texels of 8 bits have no test and are all
        // copied.
        if (sizeof(T) == 2 && (v & 0xA000u) == 0) continue;
        if (sizeof(T) == 4 && (v >> 24) == 0) continue;
      }
      dr[k] = static_cast<T>(to565 ? px::Texel1555To565(v) : v);
    }
  }
}

}  // namespace

void SoftCopyD3D(DDPIXELBUF* d, int x, int y, int w, int h, DDPIXELBUF* s, int sx, int sy, int sw, int sh,
                 const SOFTCOPYLIMITS& lim, bool keyed, bool to565) {
  if (w <= 0 || h <= 0 || d->nBpp != s->nBpp || (to565 && d->nBpp != 16) || d == s) {
    SoftCopyD3DGeneric(d, x, y, w, h, s, sx, sy, sw, sh, lim, keyed, to565);
    return;
  }
  switch (d->nBpp) {
    case 8: CopyD3DRows<std::uint8_t>(d, x, y, w, h, s, sx, sy, sw, sh, lim, keyed, to565); break;
    case 16: CopyD3DRows<std::uint16_t>(d, x, y, w, h, s, sx, sy, sw, sh, lim, keyed, to565); break;
    default: CopyD3DRows<std::uint32_t>(d, x, y, w, h, s, sx, sy, sw, sh, lim, keyed, to565); break;
  }
}

void SoftCopyD3DGeneric(DDPIXELBUF* d, int x, int y, int w, int h, DDPIXELBUF* s, int sx, int sy, int sw, int sh,
                        const SOFTCOPYLIMITS& lim, bool keyed, bool to565) {
  bool same = w == sw && h == sh;
  for (int i = 0; i < h; ++i) {
    int ty = y + i;
    int ry = same ? sy + i : sy + static_cast<int>(static_cast<long long>(i) * sh / h) - (sh < 0 ? 1 : 0);
    if (ty < 0 || ty >= lim.nDstHeight || ry < 0 || ry >= lim.nSrcHeight || ty >= d->nHeight || ry >= s->nHeight)
      continue;
    for (int j = 0; j < w; ++j) {
      int tx = x + j;
      int rx = same ? sx + j : sx + static_cast<int>(static_cast<long long>(j) * sw / w) - (sw < 0 ? 1 : 0);
      if (tx < 0 || tx >= lim.nDstWidth || rx < 0 || rx >= lim.nSrcWidth || tx >= d->nWidth || rx >= s->nWidth)
        continue;
      std::uint32_t v = s->Get(rx, ry);
      if (keyed) {
        if (s->nBpp == 16 && (v & 0xA000u) == 0) continue;
        if (s->nBpp == 32 && (v >> 24) == 0) continue;
      }
      d->Put(tx, ty, to565 ? px::Texel1555To565(v) : v);
    }
  }
}

// Clips to the given size and the buffer together, then fills row by row. Cutting the left edge
// leaves the right one in place: x = -2 and w = 5 fill columns 0 to 2.
void SoftFill(DDPIXELBUF* b, int width, int height, int x, int y, int w, int h, std::uint32_t value) {
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min({x + w, width, b->nWidth}), y1 = std::min({y + h, height, b->nHeight});
  // Keeps a zero or negative count from FillRow; an empty height needs no test, as the loop does
  // not run.
  if (x0 >= x1) return;
  for (int py = y0; py < y1; ++py) {
    // x0 is added to a typed pointer, before the cast, so it counts pixels and not bytes.
    void* row = b->nBpp == 8    ? static_cast<void*>(b->Row8(py) + x0)
                : b->nBpp == 16 ? static_cast<void*>(b->Row16(py) + x0)
                                : static_cast<void*>(b->Row32(py) + x0);
    rows::FillRow(row, b->nBpp, x1 - x0, value);
  }
}

void SoftFillGeneric(DDPIXELBUF* b, int width, int height, int x, int y, int w, int h, std::uint32_t value) {
  int x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
  int x1 = x + w > width ? width : x + w, y1 = y + h > height ? height : y + h;
  if (x1 > b->nWidth) x1 = b->nWidth;
  if (y1 > b->nHeight) y1 = b->nHeight;
  for (int py = y0; py < y1; ++py)
    for (int px_ = x0; px_ < x1; ++px_) b->Put(px_, py, value);
}
