/*
 * Draws into a row-by-row array of 32-bit pixels. Fills and blends keep to both the clip rectangle
 * and the canvas, while copying heeds the canvas bounds alone. Resizing discards the picture and
 * resets the clip, so a clip must be set after it.
 */
#include "platform/ui_canvas.h"

#include <algorithm>

namespace plat {

void Canvas::Resize(int width, int height, std::uint32_t fill) {
  m_width = std::max(width, 0);
  m_height = std::max(height, 0);
  m_pixels.assign(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), fill);
  ResetClip();
}

void Canvas::FillRect(const Rect& r, std::uint32_t colour) {
  int x0 = std::max({r.x, m_clip.x, 0}), y0 = std::max({r.y, m_clip.y, 0});
  int x1 = std::min({r.x + r.w, m_clip.x + m_clip.w, m_width});
  int y1 = std::min({r.y + r.h, m_clip.y + m_clip.h, m_height});
  // Where nothing overlaps, x1 can lie left of x0; the max makes that an empty span instead of a
  // reversed one.
  for (int y = y0; y < y1; ++y) std::fill(Row(y) + x0, Row(y) + std::max(x0, x1), colour);
}

void Canvas::FrameRect(const Rect& r, std::uint32_t colour) {
  // Without this, a rectangle of zero width would still get its one-pixel side columns.
  if (r.w <= 0 || r.h <= 0) return;
  FillRect({r.x, r.y, r.w, 1}, colour);
  FillRect({r.x, r.y + r.h - 1, r.w, 1}, colour);
  FillRect({r.x, r.y, 1, r.h}, colour);
  FillRect({r.x + r.w - 1, r.y, 1, r.h}, colour);
}

void Canvas::Blend(int x, int y, std::uint32_t colour, std::uint8_t alpha) {
  if (alpha == 0 || !Inside(x, y)) return;
  std::uint32_t& d = Row(y)[x];
  if (alpha == 255) {
    d = colour | 0xFF000000u;
    return;
  }
  // (s × a + d × (255 − a) + 127) / 255 per channel, rounded to nearest.
  auto mix = [&](int shift) {
    // With s = 200, t = 100 and alpha = 128: (25600 + 12700 + 127) / 255 = 150.
    unsigned s = (colour >> shift) & 0xFF, t = (d >> shift) & 0xFF;
    return ((s * alpha + t * (255u - alpha) + 127u) / 255u) << shift;
  };
  d = 0xFF000000u | mix(16) | mix(8) | mix(0);
}

void Canvas::Copy(const Canvas& from, int x, int y) {
  for (int sy = 0; sy < from.Height(); ++sy) {
    int dy = y + sy;
    if (dy < 0 || dy >= m_height) continue;
    for (int sx = 0; sx < from.Width(); ++sx) {
      int dx = x + sx;
      if (dx >= 0 && dx < m_width) Row(dy)[dx] = from.At(sx, sy);
    }
  }
}

}  // namespace plat
