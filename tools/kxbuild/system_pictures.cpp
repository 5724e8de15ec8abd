// The system pictures whose contents a player sees in play: the caption sheet, the accessory sheet
// (menu cursor, status icons and gauges) and the window picture. Drawn with a small block font on the
// demo palette, the same bytes on every run.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "art.h"
#include "art_palette.h"
#include "canvas.h"
#include "game_builder.h"

namespace kxbuild {
namespace {

constexpr std::uint8_t kClear = P_CLEAR;
constexpr std::uint8_t kWhite = P_WHITE;
constexpr std::uint8_t kBlack = P_BLACK;
constexpr std::uint8_t kWindowDark = P_WINDOW_D;
constexpr std::uint8_t kWindowLight = P_WINDOW_L;
constexpr std::uint8_t kYellow = P_YELLOW;
constexpr std::uint8_t kRed = P_RED;
constexpr std::uint8_t kBlue = P_BLUE;
constexpr std::uint8_t kGrey = P_DARK;
constexpr std::uint8_t kOrange = P_ORANGE_SYS;

}  // namespace

PICTURE MakeCaptionSheet() {
  cCanvas c(320, 192, kClear);
  c.Text(0, 0, 128, 32, "START", 3, kWhite);
  c.Text(160, 0, 80, 32, "READY", 2, kYellow);
  c.Text(0, 32, 128, 32, "REPLAY", 3, kWhite);
  // The stage's end draws its clear caption at (256, 192) and the result panel from y 224, right
  // under it: the word keeps to the top of its cell, so that a gap stays between the two.
  c.Text(0, 64, 128, 23, "CLEAR", 3, kYellow);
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
  // Status icons: score, score, HP, SP, lives; the world map's lives icon below them, and beside it
  // the mark of the ranking row and result line just reached.
  DrawStatusIcons(c, 0, 32);
  DrawLifeIcon(c, 0, 48);
  DrawNewResultMark(c, 16, 48);
  // The world map's walker, two frames per facing (down, up, left, right).
  const struct { int x, y; } facing[4] = {{0, 64}, {64, 64}, {64, 96}, {0, 96}};
  for (int f = 0; f < 4; ++f)
    for (int frame = 0; frame < 2; ++frame) DrawMapWalker(c, facing[f].x + 32 * frame, facing[f].y, f, frame);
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
  cCanvas c(640, 480, P_NIGHT0);
  // A night sky that warms toward the horizon, stars and a moon, and the ridge the game is named
  // after, dark enough for the menu's white letters.
  c.Gradient(0, 340, {P_NIGHT0, P_NIGHT0, P_NIGHT1, P_NIGHT2, P_PURPLE_D, P_BRICK_D});
  for (int i = 0; i < 70; ++i) c.Put((i * 151 + i * i * 7) % 640, (i * 67 + i * i) % 230, i % 4 ? P_GREY3 : P_WHITE);
  c.Disc(500, 196, 48, 48, P_GOLD_L);
  c.Disc(512, 206, 10, 8, P_GOLD);
  c.Disc(522, 214, 6, 6, P_GOLD);
  c.Disc(508, 222, 8, 6, P_GOLD);
  for (int x = 0; x < 640; ++x) {
    const int peak = x < 320 ? x : 640 - x;
    const int h = 420 - peak * 150 / 320 + ((x / 4) * 37 % 13);
    c.Fill(x, h, 1, 480 - h, P_NIGHT1);
    c.Fill(x, h, 1, 2, P_NIGHT2);
  }
  c.Fill(60, 56, 520, 120, P_NIGHT0);
  c.Frame(60, 56, 520, 120, kYellow);
  c.Frame(63, 59, 514, 114, P_GOLD_D);
  c.Text(60, 56, 520, 120, name, 8, kOrange);
  return c.Take();
}

PICTURE MakeSignPicture(const std::string& text) {
  cCanvas c(320, 64, kWindowDark);
  c.Frame(0, 0, 320, 64, kYellow);
  c.Text(0, 0, 320, 64, text, 3, kWhite);
  return c.Take();
}

}  // namespace kxbuild
