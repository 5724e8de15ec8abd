// A plain 32-bit pixel buffer (0xAARRGGBB) that the dialog toolkit draws into and shows.
#pragma once

#include <cstdint>
#include <vector>

namespace plat {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool Contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

class Canvas {
 public:
  Canvas() = default;
  Canvas(int width, int height, std::uint32_t fill = 0xFF000000u) { Resize(width, height, fill); }

  void Resize(int width, int height, std::uint32_t fill = 0xFF000000u);
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  std::uint32_t* Row(int y) {
    return m_pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width);
  }
  const std::uint32_t* Row(int y) const {
    return m_pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width);
  }
  const std::vector<std::uint32_t>& Pixels() const { return m_pixels; }
  std::uint32_t At(int x, int y) const { return Row(y)[x]; }

  // Drawing is limited to this rectangle (and the canvas).
  void SetClip(const Rect& clip) { m_clip = clip; }
  void ResetClip() { m_clip = {0, 0, m_width, m_height}; }

  void FillRect(const Rect& r, std::uint32_t colour);
  void FrameRect(const Rect& r, std::uint32_t colour);  // one pixel wide, inside r
  // Mixes colour into one pixel with weight alpha (0..255); exact: alpha 255 writes the colour.
  void Blend(int x, int y, std::uint32_t colour, std::uint8_t alpha);
  // Copies another canvas to (x, y).
  void Copy(const Canvas& from, int x, int y);

 private:
  bool Inside(int x, int y) const {
    return x >= m_clip.x && y >= m_clip.y && x < m_clip.x + m_clip.w && y < m_clip.y + m_clip.h && x >= 0 && y >= 0 &&
           x < m_width && y < m_height;
  }

  int m_width = 0;
  int m_height = 0;
  Rect m_clip;
  std::vector<std::uint32_t> m_pixels;
};

}  // namespace plat
