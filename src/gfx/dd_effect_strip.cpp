#include "gfx/dd_effect_strip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "gfx/dd_batch.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_surface.h"

void DDEffectCircle(DDSURFACEDATA* dst, int cx, int cy, int hw, int hh, int radius, int band, DDSURFACEDATA* src,
                    int scx, int scy, int flags) {
  if (radius <= 0 || band <= 0) return;
  DDResolveBaseSD(dst);
  DDResolveBaseSD(src);
  const int left = std::max(scx - hw, 0), right = std::min(scx + hw, src->nWidth);
  const std::int64_t r2 = std::int64_t{radius} * radius;
  auto span = [&](int i, int rows, std::int64_t d) {
    // A band moved to fit the half height can have its middle row outside the circle: no span.
    int s = static_cast<int>(std::floor(std::sqrt(static_cast<double>(std::max<std::int64_t>(r2 - d * d, 0)))));
    if (s == radius) s = radius - 1;
    int sx = scx - s, dx = cx - s, w = 2 * s;
    if (sx < left) {
      dx += left - sx;
      w -= left - sx;
      sx = left;
    }
    if (sx + w >= right) w = right - sx;
    if (w <= 0) return;
    if (lpDTCon)
      DDBltStretch(dst, dx, cy + i, w, rows, src, sx, scy + i, w, rows, flags);
    else
      DDBlt(dst, dx, cy + i, w, rows, src, sx, scy + i, flags);
  };
  DDBeginBatch(0);
  if (band == 1) {
    for (int i = radius - 1; i >= -radius; --i) {
      if (i >= hh) continue;
      if (i < -hh) break;
      span(i, 1, i);
    }
  } else {
    for (int h = radius - band; h >= -radius; h -= band) {
      if (h >= hh) continue;
      if (h + band <= -hh) break;
      if (h + band > hh) h = hh - band;
      if (h < -hh) h = -hh;
      span(h, band, h + (band >> 1));
    }
  }
  DDEndBatch();
}
