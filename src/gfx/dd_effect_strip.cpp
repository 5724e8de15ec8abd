#include "gfx/dd_effect_strip.h"

#include "app/det_math.h"
#include "gfx/dd_batch.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_effect_bounds.h"
#include "gfx/gfx_state.h"
#include "gfx/dd_surface.h"

DDSTRIPBLITS DDDefaultStripBlits() { return {&DDBlt, &DDBltStretch, &DDBeginBatch, &DDEndBatch}; }

namespace {

using fx::CeilDiv;
using fx::FitCoords;
using fx::FloorDiv;
using fx::Max;
using fx::Min;

// One piece as a plain blit; a piece placed beyond the coordinate range cannot show and is left out.
int Piece(DDSURFACEDATA* dst, long long x, long long y, long long w, long long h, DDSURFACEDATA* src, long long sx,
          long long sy, int flags) {
  if (!FitCoords(x, y, w, h, sx, sy)) return 0;
  return StripBlits.lpBlt(dst, static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h), src,
                          static_cast<int>(sx), static_cast<int>(sy), flags);
}

// The pieces a strip effect cuts along one axis can only show where the destination and the source
// both have pixels: offsets o with lo < o + size and o < hi, in picture coordinates.
struct Window {
  long long lo, hi;
};
Window VisibleAlong(long long pos, long long srcPos, int dstSize, int srcSize) {
  return {Max(-pos, -srcPos), Min(dstSize - pos, srcSize - srcPos)};
}

}  // namespace

void DDEffectWave(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nWaveCount, double dAmplitude,
                  int nPhase, int nThickness, DDSURFACEDATA* lpSrcSD, int nSrcX, int nSrcY, int nFlags, int bColumns) {
  if (nThickness <= 0) return;
  StripBlits.lpBeginBatch(0);
  if (lpDstSD && lpSrcSD && nWidth > 0 && nHeight > 0 && FitCoords(x, y, nWidth, nHeight, nSrcX, nSrcY)) {
    const double k = nWaveCount * kDegToRad;
    const long long t = nThickness;
    const int extent = bColumns ? nWidth : nHeight;
    const double step = (360.0 / extent) * nThickness;
    const Window vis = bColumns ? VisibleAlong(x, nSrcX, lpDstSD->nWidth, lpSrcSD->nWidth)
                                : VisibleAlong(y, nSrcY, lpDstSD->nHeight, lpSrcSD->nHeight);
    double sum = 0;
    // The sum runs over every strip from the first, so a strip's shift does not depend on which
    // strips before it could be seen.
    for (long long o = 0; o < extent && o < vis.hi; o += t) {
      sum += step;
      const long long size = Min(t, extent - o);
      if (o + size <= vis.lo) continue;
      int shift;
      if (!px::TruncToInt(dAmplitude * DetSin(k * (nPhase + sum)) + 0.5, shift)) continue;
      if (bColumns) {
        Piece(lpDstSD, x + o, static_cast<long long>(y) + shift, size, nHeight, lpSrcSD, nSrcX + o, nSrcY, nFlags);
      } else {
        Piece(lpDstSD, static_cast<long long>(x) + shift, y + o, nWidth, size, lpSrcSD, nSrcX, nSrcY + o, nFlags);
      }
    }
  }
  StripBlits.lpEndBatch();
}

int DDEffectSplit(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nThickness, int nOffset,
                  DDSURFACEDATA* lpSrcSD, int nSrcX, int nSrcY, int nFlags, int bColumns) {
  if (nThickness == 0) return Piece(lpDstSD, x, y, nWidth, nHeight, lpSrcSD, nSrcX, nSrcY, nFlags);
  StripBlits.lpBeginBatch(0);
  if (lpDstSD && lpSrcSD && nThickness > 0 && FitCoords(x, y, nWidth, nHeight, nSrcX, nSrcY, nOffset)) {
    const long long t = nThickness;
    const long long n = (bColumns ? nWidth : nHeight) / t;
    const Window vis = bColumns ? VisibleAlong(x, nSrcX, lpDstSD->nWidth, lpSrcSD->nWidth)
                                : VisibleAlong(y, nSrcY, lpDstSD->nHeight, lpSrcSD->nHeight);
    // Strips i with vis.lo < (i + 1) t and i t < vis.hi.
    const long long first = Max(0, FloorDiv(vis.lo, t));
    const long long last = Min(n - 1, CeilDiv(vis.hi, t) - 1);
    for (int parity = 1; parity >= 0; --parity) {
      const long long sign = parity ? -1 : 1;
      for (long long i = first + ((first & 1) != parity); i <= last; i += 2) {
        if (bColumns) {
          Piece(lpDstSD, x + i * t, y + sign * nOffset, t, nHeight, lpSrcSD, nSrcX + i * t, nSrcY, nFlags);
        } else {
          Piece(lpDstSD, x + sign * nOffset, y + i * t, nWidth, t, lpSrcSD, nSrcX, nSrcY + i * t, nFlags);
        }
      }
    }
  }
  StripBlits.lpEndBatch();
  return 0;
}

int DDEffectDepthRotate(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpFrontSD,
                        int nFrontX, int nFrontY, DDSURFACEDATA* lpBackSD, int nBackX, int nBackY, int nSrcWidth,
                        int nSrcHeight, int nFlags, int nPosition, int nAxis) {
  if (nAxis != 0 && nAxis != 1) return 1;
  const long long size = nAxis == 0 ? nWidth : nHeight;
  const long long u = size >> 1;
  if (u < 1 || !FitCoords(x, y, nWidth, nHeight)) return 0;
  const long long q = nPosition / u, r = nPosition % u;
  const long long v = q % 2 == 0 ? r : u - r - 1;
  const bool back = ((u + nPosition) / size) % 2 != 0;
  DDSURFACEDATA* src = back ? lpBackSD : lpFrontSD;
  const int sx = back ? nBackX : nFrontX, sy = back ? nBackY : nFrontY;
  const long long dx = nAxis == 0 ? x + v : x, dy = nAxis == 0 ? y : y + v;
  const long long dw = nAxis == 0 ? nWidth - 2 * v : nWidth, dh = nAxis == 0 ? nHeight : nHeight - 2 * v;
  if (!FitCoords(dx, dy, dw, dh, sx, sy, nSrcWidth, nSrcHeight)) return 0;
  return StripBlits.lpBltStretch(lpDstSD, static_cast<int>(dx), static_cast<int>(dy), static_cast<int>(dw),
                                 static_cast<int>(dh), src, sx, sy, nSrcWidth, nSrcHeight, nFlags);
}

void DDEffectBurst(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcSD, int nSrcX,
                   int nSrcY, int nSpread, int nFlags) {
  StripBlits.lpBeginBatch(0);
  if (FitCoords(x, y, nWidth, nHeight, nSrcX, nSrcY, nSpread)) {
    const long long hw = nWidth >> 1, hh = nHeight >> 1, s = nSpread;
    Piece(lpDstSD, x - s, y - s, hw, hh, lpSrcSD, nSrcX, nSrcY, nFlags);
    Piece(lpDstSD, x + hw + s, y - s, hw, hh, lpSrcSD, nSrcX + hw, nSrcY, nFlags);
    Piece(lpDstSD, x - s, y + hh + s, hw, hh, lpSrcSD, nSrcX, nSrcY + hh, nFlags);
    Piece(lpDstSD, x + hw + s, y + hh + s, hw, hh, lpSrcSD, nSrcX + hw, nSrcY + hh, nFlags);
  }
  StripBlits.lpEndBatch();
}

namespace {

// One span of the circle: the row range [row, row + rows) of the picture, half span s about the
// centre, cut to the source's columns [left, right).
void CircleSpan(DDSURFACEDATA* dst, long long cx, long long cy, long long row, long long rows, long long s,
                DDSURFACEDATA* src, long long scx, long long scy, long long left, long long right, int flags) {
  long long sx = scx - s, dx = cx - s, span = 2 * s;
  if (sx < left) {
    span -= left - sx;
    dx += left - sx;
    sx = left;
  }
  if (sx + span >= right) span = right - sx;
  if (span <= 0 || !FitCoords(dx, cy + row, span, rows, sx, scy + row)) return;
  const int ix = static_cast<int>(dx), iy = static_cast<int>(cy + row), w = static_cast<int>(span);
  const int h = static_cast<int>(rows), isx = static_cast<int>(sx), isy = static_cast<int>(scy + row);
  // A copy at the same size either way; the Direct3D-style back end takes it as a stretch.
  if (lpDTCon) StripBlits.lpBltStretch(dst, ix, iy, w, h, src, isx, isy, w, h, flags);
  else StripBlits.lpBlt(dst, ix, iy, w, h, src, isx, isy, flags);
}

// The half span at row offset m of a circle of radius r: floor(sqrt(r^2 - m^2)), one less where it
// reaches the radius, and 0 for a row outside the circle.
long long HalfSpan(long long r, long long m) {
  const long long d = r * r - m * m;
  if (d < 0) return 0;
  const long long s = static_cast<long long>(px::FloorSqrt(static_cast<std::uint64_t>(d)));
  return s == r ? r - 1 : s;
}

}  // namespace

void DDEffectCircle(DDSURFACEDATA* lpDstSD, int nCenterX, int nCenterY, int nHalfWidth, int nHalfHeight, int nRadius,
                    int nThickness, DDSURFACEDATA* lpSrcSD, int nSrcCenterX, int nSrcCenterY, int nFlags) {
  if (nRadius <= 0 || nThickness <= 0 || !lpDstSD || !lpSrcSD) return;
  DDResolveBaseSD(lpDstSD);
  DDResolveBaseSD(lpSrcSD);
  const long long R = nRadius, t = nThickness, hh = nHalfHeight, cy = nCenterY;
  const long long left = Max(static_cast<long long>(nSrcCenterX) - nHalfWidth, 0);
  const long long right = Min(static_cast<long long>(nSrcCenterX) + nHalfWidth, lpSrcSD->nWidth);
  // Rows of the destination, as offsets from the centre.
  const long long top = -cy, bottom = lpDstSD->nHeight - 1 - cy;
  auto span = [&](long long row, long long rows, long long s) {
    CircleSpan(lpDstSD, nCenterX, cy, row, rows, s, lpSrcSD, nSrcCenterX, nSrcCenterY, left, right, nFlags);
  };
  StripBlits.lpBeginBatch(0);
  if (t == 1) {
    // Rows R - 1 down to -R, those at or past the half height left out.
    for (long long i = Min(Min(R - 1, hh - 1), bottom); i >= Max(Max(-R, -hh), top); --i) span(i, 1, HalfSpan(R, i));
  } else {
    long long h = R - t;
    // Bands starting at or below the half height are skipped: go to the first that starts above it.
    if (h >= hh) h -= CeilDiv(h - hh + 1, t) * t;
    for (; h >= -R; h -= t) {
      if (h >= hh) continue;
      if (h + t <= -hh) break;
      if (h + t > hh) h = hh - t;
      if (h < -hh) h = -hh;
      // Above the destination: so is every band after it.
      if (h + t <= top) break;
      if (h > bottom) {
        // Below the destination: step to the last band of the grid that is still below it.
        h -= (CeilDiv(h - bottom, t) - 1) * t;
        continue;
      }
      span(h, t, HalfSpan(R, h + (t >> 1)));
    }
  }
  StripBlits.lpEndBatch();
}
