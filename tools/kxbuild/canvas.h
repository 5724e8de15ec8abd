// A picture being drawn as palette indexes: fills, frames, lines, discs, block letters and pixel
// grids. Everything the builder draws goes through it, so every picture keeps to the demo palette.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game_builder.h"

namespace kxbuild {

// A pixel grid: rows of equal length, one character a pixel, read through a legend.
using GRID = std::vector<const char*>;
// The palette index of a grid character; 0 (transparent) for '.' and unknown characters.
std::uint8_t GridColour(char c);

class cCanvas {
 public:
  cCanvas(int w, int h, std::uint8_t fill) : m_nW(w), m_nH(h), m_vIx(static_cast<std::size_t>(w) * h, fill) {}
  int Width() const { return m_nW; }
  int Height() const { return m_nH; }
  std::uint8_t At(int x, int y) const {
    return x >= 0 && y >= 0 && x < m_nW && y < m_nH ? m_vIx[static_cast<std::size_t>(y) * m_nW + x] : 0;
  }
  void Put(int x, int y, std::uint8_t c) {
    if (x >= 0 && y >= 0 && x < m_nW && y < m_nH) m_vIx[static_cast<std::size_t>(y) * m_nW + x] = c;
  }
  void Fill(int x, int y, int w, int h, std::uint8_t c) {
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) Put(x + i, y + j, c);
  }
  void Frame(int x, int y, int w, int h, std::uint8_t c) {
    Fill(x, y, w, 1, c);
    Fill(x, y + h - 1, w, 1, c);
    Fill(x, y, 1, h, c);
    Fill(x + w - 1, y, 1, h, c);
  }
  // A filled ellipse inside the box.
  void Disc(int x, int y, int w, int h, std::uint8_t c);
  // Rows y0 to y1 blended through a ramp of colours (first at y0, last at y1), dithered in a 4 x 4
  // ordered pattern.
  void Gradient(int y0, int y1, const std::vector<std::uint8_t>& ramp);
  // A line of one-pixel steps.
  void Line(int x0, int y0, int x1, int y1, std::uint8_t c);
  // The grid at (x, y), each grid pixel a scale x scale block; mirrored reads its rows right to left.
  void Grid(int x, int y, const GRID& grid, int scale = 1, bool mirrored = false);
  // Every pixel of colour from in the box becomes to.
  void Recolour(int x, int y, int w, int h, std::uint8_t from, std::uint8_t to);
  // Text in block letters of scale s, a black outline around each block, centred in the box.
  void Text(int bx, int by, int bw, int bh, const std::string& text, int s, std::uint8_t colour);
  // Another picture's pixels at (x, y); its transparent pixels leave these as they are.
  void Paste(int x, int y, const PICTURE& p);
  PICTURE Take() { return {m_nW, m_nH, std::move(m_vIx)}; }

 private:
  int m_nW, m_nH;
  std::vector<std::uint8_t> m_vIx;
};

}  // namespace kxbuild
