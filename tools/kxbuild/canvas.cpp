/*
 * Draws shapes, dithered ramps, pixel grids and block letters into a canvas of palette indexes.
 * Each routine ends in Put, directly or through Fill, and Put drops pixels off the canvas, so a
 * shape may hang over an edge. A later call overwrites an earlier one, so call order decides what
 * lies on top. Grid and Paste skip P_CLEAR pixels, which lets pictures be layered.
 */
#include "canvas.h"

#include <algorithm>
#include <cstdlib>

#include "art_palette.h"

namespace kxbuild {

namespace {

// 5 x 7 glyphs, one string of 7 rows of 5 columns each ('#' set).
struct GLYPH {
  char c;
  // Rows run together without separators: row r, column c is at r * 5 + c, so each string needs
  // exactly 35 characters.
  const char* rows;
};
constexpr GLYPH kGlyphs[] = {
    {'A', ".###.#...##...#######...##...##...#"}, {'B', "####.#...##...#####.#...##...#####."},
    {'C', ".#####....#....#....#....#.....####"}, {'D', "####.#...##...##...##...##...#####."},
    {'E', "######....#....####.#....#....#####"}, {'F', "######....####.#....#....#....#...."},
    {'G', ".#####....#....#..###...##...#.###."}, {'H', "#...##...##...#######...##...##...#"},
    {'I', ".###...#....#....#....#....#...###."}, {'J', "..###...#....#....#....##...#.###."},
    {'K', "#...##..#.#.#..##...#.#..#..#.#...#"}, {'L', "#....#....#....#....#....#....#####"},
    {'M', "#...###.###.#.##...##...##...##...#"}, {'N', "#...###..##.#.##..###...##...##...#"},
    {'O', ".###.#...##...##...##...##...#.###."}, {'P', "####.#...##...#####.#....#....#...."},
    {'Q', ".###.#...##...##...##.#.##..#..##.#"}, {'R', "####.#...##...#####.#.#..#..#.#...#"},
    {'S', ".#####....#.....###.....#....#####."}, {'T', "#####..#....#....#....#....#....#.."},
    {'U', "#...##...##...##...##...##...#.###."}, {'V', "#...##...##...##...##...#.#.#...#.."},
    {'W', "#...##...##...##...##.#.###.###...#"}, {'X', "#...##...#.#.#...#...#.#.#...##...#"},
    {'Y', "#...##...#.#.#...#....#....#....#.."}, {'Z', "#####....#...#...#...#...#....#####"},
    {'0', ".###.#...##..###.#.###..##...#.###."}, {'1', "..#...##....#....#....#....#...###."},
    {'2', ".###.#...#....#...#...#...#...#####"}, {'3', "####.....#....#.###.....#....#####."},
    {'4', "...#...##..#.#.#..#.#####...#....#."}, {'5', "######....####.....#....#....#####."},
    {'6', ".###.#....#....####.#...##...#.###."}, {'7', "#####....#...#...#...#....#....#..."},
    {'8', ".###.#...##...#.###.#...##...#.###."}, {'9', ".###.#...##...#.####....#....#.###."},
    {'!', "..#....#....#....#....#.........#.."}, {'?', ".###.#...#....#...#...#.........#.."},
    {'-', "...............###................."}, {'.', "...............................#.."},
    {':', ".......#...............#..........."}, {'\'', "..#....#...#......................."},
};

const char* Rows(char ch) {
  for (const GLYPH& g : kGlyphs)
    if (g.c == ch) return g.rows;
  // Blanks, lower-case letters and other characters outside the table end here; Text leaves their
  // cell empty.
  return nullptr;
}

}  // namespace

void cCanvas::Disc(int x, int y, int w, int h, std::uint8_t c) {
  // Inside when (2i + 1 - w)^2 / w^2 + (2j + 1 - h)^2 / h^2 <= 1, in integers.
  const long long ww = static_cast<long long>(w) * w, hh = static_cast<long long>(h) * h;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      // Doubled pixel centres keep even sizes symmetric without fractions: for w = 4, dx runs -3,
      // -1, 1, 3. A 4 x 4 disc loses just its corners, where 9 * 16 + 9 * 16 = 288 exceeds 256.
      const long long dx = 2 * i + 1 - w, dy = 2 * j + 1 - h;
      if (dx * dx * hh + dy * dy * ww <= ww * hh) Put(x + i, y + j, c);
    }
}

void cCanvas::Gradient(int y0, int y1, const std::vector<std::uint8_t>& ramp) {
  static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  const int steps = static_cast<int>(ramp.size()) - 1;
  for (int y = y0; y < y1; ++y) {
    // Position along the ramp in sixteenths.
    const int t = (y - y0) * steps * 16 / std::max(1, y1 - y0);
    // With three colours over 8 rows, the fourth row has t = 3 * 2 * 16 / 8 = 12: still the first
    // pair, 12 sixteenths of the way to its second colour.
    const int i = t / 16, f = t % 16;
    for (int x = 0; x < m_nW; ++x) {
      const std::uint8_t a = ramp[static_cast<std::size_t>(i)];
      // The clamp matters for a ramp of one colour, where steps is 0 and i + 1 would read past the
      // end.
      const std::uint8_t b = ramp[static_cast<std::size_t>(std::min(i + 1, steps))];
      // Thresholds run 0 to 15, so f = 0 gives pure a. They follow canvas coordinates, so the
      // pattern lines up between neighbouring gradients.
      Put(x, y, f > kBayer[y & 3][x & 3] ? b : a);
    }
  }
}

// Bresenham's method, both end points included; equal end points give one pixel.
void cCanvas::Line(int x0, int y0, int x1, int y1, std::uint8_t c) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  for (int err = dx + dy;;) {
    Put(x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    // Both tests use this one value from before either step, so a single pass can move diagonally.
    // From (0, 0) to (3, 1) the pixels are (0, 0), (1, 0), (2, 1), (3, 1).
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
}

void cCanvas::Grid(int x, int y, const GRID& grid, int scale, bool mirrored) {
  for (std::size_t r = 0; r < grid.size(); ++r) {
    const std::string row = grid[r];
    const int n = static_cast<int>(row.size());
    for (int i = 0; i < n; ++i) {
      const std::uint8_t c = GridColour(row[static_cast<std::size_t>(mirrored ? n - 1 - i : i)]);
      if (c != P_CLEAR) Fill(x + i * scale, y + static_cast<int>(r) * scale, scale, scale, c);
    }
  }
}

void cCanvas::Recolour(int x, int y, int w, int h, std::uint8_t from, std::uint8_t to) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (At(i, j) == from && i >= 0 && j >= 0 && i < m_nW && j < m_nH) Put(i, j, to);
}

void cCanvas::Text(int bx, int by, int bw, int bh, const std::string& text, int s, std::uint8_t colour) {
  const int advance = 6 * s;
  // Five columns and a gap make a cell; the last gap is dropped so the text centres truly. Four
  // letters at scale 2 are 4 * 12 - 2 = 46 wide.
  const int width = static_cast<int>(text.size()) * advance - s;
  const int x0 = bx + (bw - width) / 2, y0 = by + (bh - 7 * s) / 2;
  // All outlines go down before any colour; in a single pass the outline of one block would cover
  // the edge of its coloured neighbour.
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t k = 0; k < text.size(); ++k) {
      const char* rows = Rows(text[k]);
      if (!rows) continue;
      for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 5; ++c) {
          if (rows[r * 5 + c] != '#') continue;
          const int x = x0 + static_cast<int>(k) * advance + c * s, y = y0 + r * s;
          if (pass == 0) Fill(x - 1, y - 1, s + 2, s + 2, P_BLACK);
          else Fill(x, y, s, s, colour);
        }
    }
}

void cCanvas::Paste(int x, int y, const PICTURE& p) {
  for (int j = 0; j < p.h; ++j)
    for (int i = 0; i < p.w; ++i) {
      // Pixels are stored row by row, so p.ix must hold at least w * h entries.
      const std::uint8_t c = p.ix[static_cast<std::size_t>(j) * p.w + i];
      if (c != P_CLEAR) Put(x + i, y + j, c);
    }
}

}  // namespace kxbuild
