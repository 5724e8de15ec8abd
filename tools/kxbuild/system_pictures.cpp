// The system pictures whose contents a player sees in play: the caption sheet, the accessory sheet
// (menu cursor, status icons and gauges) and the window picture. Drawn with a small block font on the
// demo palette, the same bytes on every run.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game_builder.h"

namespace kxbuild {
namespace {

// 5 x 7 glyphs, one string of 7 rows of 5 columns each ('#' set).
struct GLYPH {
  char c;
  const char* rows;
};
constexpr GLYPH kGlyphs[] = {
    {'A', ".###.#...##...#######...##...##...#"}, {'C', ".#####....#....#....#....#.....####"},
    {'D', "####.#...##...##...##...##...#####."}, {'E', "######....#....####.#....#....#####"},
    {'G', ".#####....#....#..###...##...#.###."}, {'L', "#....#....#....#....#....#....#####"},
    {'M', "#...###.###.#.##...##...##...##...#"}, {'O', ".###.#...##...##...##...##...#.###."},
    {'P', "####.#...##...#####.#....#....#...."}, {'R', "####.#...##...#####.#.#..#..#.#...#"},
    {'S', ".#####....#.....###.....#....#####."}, {'T', "#####..#....#....#....#....#....#.."},
    {'V', "#...##...##...##...##...#.#.#...#.."}, {'Y', "#...##...#.#.#...#....#....#....#.."},
    {'0', ".###.#...##..###.#.###..##...#.###."}, {'1', "..#...##....#....#....#....#...###."},
    {'2', ".###.#...#....#...#...#...#...#####"}, {'3', "####.....#....#.###.....#....#####."},
    {'4', "...#...##..#.#.#..#.#####...#....#."}, {'5', "######....####.....#....#....#####."},
    {'6', ".###.#....#....####.#...##...#.###."}, {'7', "#####....#...#...#...#....#....#..."},
    {'8', ".###.#...##...#.###.#...##...#.###."}, {'9', ".###.#...##...#.####....#....#.###."},
    {'F', "######....####.#....#....#....#...."}, {'H', "#...##...##...#######...##...##...#"},
    {'I', ".###...#....#....#....#....#...###."}, {'N', "#...###..##.#.##..###...##...##...#"},
    {'Q', ".###.#...##...##...##.#.##..#..##.#"}, {'U', "#...##...##...##...##...##...#.###."},
};

constexpr std::uint8_t kClear = 0;     // the transparent colour
constexpr std::uint8_t kWhite = 240;
constexpr std::uint8_t kBlack = 255;
constexpr std::uint8_t kWindowDark = 242;
constexpr std::uint8_t kWindowLight = 243;
constexpr std::uint8_t kYellow = 244;
constexpr std::uint8_t kRed = 245;
constexpr std::uint8_t kBlue = 246;
constexpr std::uint8_t kGrey = 247;
constexpr std::uint8_t kOrange = 248;

class cCanvas {
 public:
  cCanvas(int w, int h, std::uint8_t fill) : m_nW(w), m_nH(h), m_vIx(static_cast<std::size_t>(w) * h, fill) {}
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
  // Text in block letters of scale s, a black outline around each block, centred in the box.
  void Text(int bx, int by, int bw, int bh, const std::string& text, int s, std::uint8_t colour) {
    const int advance = 6 * s;
    const int width = static_cast<int>(text.size()) * advance - s;
    const int x0 = bx + (bw - width) / 2, y0 = by + (bh - 7 * s) / 2;
    for (int pass = 0; pass < 2; ++pass)
      for (std::size_t k = 0; k < text.size(); ++k) {
        const char* rows = Rows(text[k]);
        if (!rows) continue;
        for (int r = 0; r < 7; ++r)
          for (int c = 0; c < 5; ++c) {
            if (rows[r * 5 + c] != '#') continue;
            const int x = x0 + static_cast<int>(k) * advance + c * s, y = y0 + r * s;
            if (pass == 0) Fill(x - 1, y - 1, s + 2, s + 2, kBlack);
            else Fill(x, y, s, s, colour);
          }
      }
  }
  PICTURE Take() { return {m_nW, m_nH, std::move(m_vIx)}; }

 private:
  static const char* Rows(char ch) {
    for (const GLYPH& g : kGlyphs)
      if (g.c == ch) return g.rows;
    return nullptr;
  }
  int m_nW, m_nH;
  std::vector<std::uint8_t> m_vIx;
};

}  // namespace

void SetSystemPictureColours(std::uint32_t* colours) {
  colours[kWhite] = 0xFFFFFF;
  colours[241] = 0xF8F8F0;  // the system fonts' text
  colours[kWindowDark] = 0x182848;
  colours[kWindowLight] = 0x203458;
  colours[kYellow] = 0xFFD030;
  colours[kRed] = 0xE03030;
  colours[kBlue] = 0x3070E0;
  colours[kGrey] = 0x404048;
  colours[kOrange] = 0xF08020;
  colours[kBlack] = 0x000000;
}

PICTURE MakeCaptionSheet() {
  cCanvas c(320, 192, kClear);
  c.Text(0, 0, 128, 32, "START", 3, kWhite);
  c.Text(160, 0, 80, 32, "READY", 2, kYellow);
  c.Text(0, 32, 128, 32, "REPLAY", 3, kWhite);
  c.Text(0, 64, 128, 32, "CLEAR", 3, kYellow);
  c.Text(0, 96, 144, 32, "GAME OVER", 2, kRed);
  for (int d = 0; d < 10; ++d) {
    c.Text(32 * d, 128, 32, 32, std::string(1, static_cast<char>('0' + d)), 3, kWhite);
    c.Text(32 * d, 160, 32, 32, std::string(1, static_cast<char>('0' + d)), 3, kYellow);
  }
  return c.Take();
}

PICTURE MakeAccessorySheet() {
  cCanvas c(128, 224, kClear);
  // The title menu's cursor: a large triangle pointing right.
  for (int y = 0; y < 24; ++y) {
    const int half = y < 12 ? y : 23 - y;
    c.Fill(6, 4 + y, half + 1, 1, kYellow);
  }
  // The marker of the entry being edited or chosen: a small square.
  c.Fill(80 + 4, 4, 8, 8, kOrange);
  c.Frame(80 + 4, 4, 8, 8, kBlack);
  // The menu cursor: a triangle pointing right.
  for (int y = 0; y < 12; ++y) {
    const int half = y < 6 ? y : 11 - y;
    c.Fill(64 + 3, 2 + y, half + 1, 1, kYellow);
  }
  // The lists' scroll bar: the thumb cell at (64, 16) and the track cell at (80, 16), both stretched.
  c.Fill(64 + 4, 16, 8, 16, kYellow);
  c.Fill(80 + 6, 16, 4, 16, kGrey);
  // The stage select's cleared mark: a yellow disc with a dark ring.
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      const int dx = 2 * x - 23, dy = 2 * y - 23, r = dx * dx + dy * dy;
      if (r < 23 * 23) c.Put(96 + 4 + x, 4 + y, r < 17 * 17 ? kYellow : kBlack);
    }
  // Status icons: score, score, HP, SP, lives.
  const std::uint8_t icon[5] = {kYellow, kOrange, kRed, kBlue, kWhite};
  for (int i = 0; i < 5; ++i) {
    c.Fill(16 * i + 2, 34, 12, 12, icon[i]);
    c.Frame(16 * i + 2, 34, 12, 12, kBlack);
  }
  // The world map's life icon.
  c.Fill(2, 50, 12, 12, kRed);
  c.Frame(2, 50, 12, 12, kBlack);
  // The world map's marker, two frames per facing (down, up, left, right): a body with a mark on
  // the side it faces, one pixel higher in the second frame.
  const struct {
    int x, y, markX, markY;
  } facing[4] = {{0, 64, 12, 24}, {64, 64, 12, 4}, {64, 96, 4, 14}, {0, 96, 20, 14}};
  for (const auto& f : facing)
    for (int frame = 0; frame < 2; ++frame) {
      const int x = f.x + 32 * frame, y = f.y - frame;
      c.Fill(x + 8, y + 6, 16, 22, kWhite);
      c.Frame(x + 8, y + 6, 16, 22, kBlack);
      c.Fill(x + f.markX, y + f.markY, 8, 4, kBlue);
    }
  // Gauges: HP at x 0, SP at x 64; frame, fill and low-state fill, each 50 x 16.
  for (int g = 0; g < 2; ++g) {
    const int x = 64 * g;
    c.Fill(x, 128, 50, 16, kGrey);
    c.Frame(x, 128, 50, 16, kWhite);
    c.Fill(x, 144, 50, 16, g == 0 ? kRed : kBlue);
    c.Fill(x, 160, 50, 16, kOrange);
    // The gauges over characters, 2 pixels high: back, bar, low bar, loss, gain.
    const std::uint8_t rows[5] = {kBlack, g == 0 ? kRed : kBlue, kOrange, kWhite, kYellow};
    for (int k = 0; k < 5; ++k) c.Fill(x, 208 + 2 * k, 50, 2, rows[k]);
  }
  return c.Take();
}

PICTURE MakeTitleMenuPicture() {
  cCanvas c(256, 224, kClear);
  const char* items[] = {"START", "CONTINUE", "CHALLENGE", "FREE", "REPLAY", "OPTION", "QUIT"};
  for (int i = 0; i < 7; ++i) c.Text(0, 32 * i, 256, 32, items[i], 3, kWhite);
  return c.Take();
}

PICTURE MakeStatusWindowPicture() {
  cCanvas c(640, 32, kWindowDark);
  c.Fill(0, 0, 640, 1, kWindowLight);
  c.Fill(0, 19, 640, 1, kWindowLight);
  c.Fill(0, 20, 640, 12, kClear);
  return c.Take();
}

PICTURE MakeWindowPicture() {
  cCanvas c(640, 480, kWindowDark);
  // A faint diagonal weave, so that window boxes read as windows.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if ((x + y) % 8 == 0) c.Put(x, y, kWindowLight);
  return c.Take();
}

}  // namespace kxbuild

namespace kxbuild {

PICTURE MakeTitlePicture(const std::string& name) {
  cCanvas c(640, 480, kWindowDark);
  // A night sky over hills: bands that darken upwards, a row of stars, the hills in front.
  for (int y = 0; y < 480; ++y) c.Fill(0, y, 640, 1, y < 160 ? kBlack : y < 320 ? kWindowDark : kWindowLight);
  for (int i = 0; i < 40; ++i) c.Put((i * 151) % 640, (i * 67) % 150, kWhite);
  for (int x = 0; x < 640; ++x) {
    const int h = 380 + ((x / 4) * 37 % 23) - (x % 160 < 80 ? x % 80 : 80 - x % 80) / 2;
    c.Fill(x, h, 1, 480 - h, kGrey);
  }
  c.Frame(60, 56, 520, 120, kYellow);
  c.Text(60, 56, 520, 120, name, 8, kOrange);
  return c.Take();
}

PICTURE MakeMapChips() {
  cCanvas c(160, 32, kWindowDark);
  // Chip 0, open ground: a field with a sparse pattern of tufts.
  c.Fill(0, 0, 32, 32, kWindowLight);
  for (int i = 0; i < 6; ++i) c.Fill((i * 11) % 28 + 2, (i * 7) % 26 + 3, 2, 3, kWindowDark);
  // Chip 1, wall: grey bricks in black mortar, every other row offset by half a brick.
  c.Fill(32, 0, 32, 32, kGrey);
  for (int row = 0; row < 4; ++row) {
    c.Fill(32, row * 8, 32, 1, kBlack);
    for (int x = (row % 2) * 8; x < 32; x += 16) c.Fill(32 + x, row * 8, 1, 8, kBlack);
  }
  return c.Take();
}

PICTURE MakeSignPicture(const std::string& text) {
  cCanvas c(320, 64, kWindowDark);
  c.Frame(0, 0, 320, 64, kYellow);
  c.Text(0, 0, 320, 64, text, 3, kWhite);
  return c.Take();
}

}  // namespace kxbuild
