// The demo's blocks, background layers, world map, marks and effects, drawn with shapes and
// ordered dithering on the demo palette. Background layers are 640 x 480 and tile sideways; the
// layers after the first leave their upper part transparent so the ones behind show through.
#include <array>
#include <cstdint>
#include <string>

#include "art.h"
#include "art_palette.h"
#include "canvas.h"

namespace kxbuild {

namespace {

// A small hash of a position, the same on every machine: scattered details without a generator.
int Hash(int x, int y, int seed = 0) {
  // Unsigned arithmetic wraps on overflow by definition, so negative positions are fine as input
  // too; Hall passes -32 for stones that start left of the picture.
  unsigned v = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u +
               static_cast<unsigned>(seed) * 2246822519u;
  // Folds the high bits into the low ones, because callers keep only a small remainder of the
  // result.
  v = (v ^ (v >> 13)) * 1274126177u;
  // The mask limits the result to 0..32767. It is never negative, so `Hash(...) % n` can be used
  // directly as an offset from 0 to n - 1.
  return static_cast<int>((v ^ (v >> 16)) & 0x7FFF);
}

// A skyline that repeats every `period` pixels: a sum of two waves, heights in pixels below y.
int Ridge(int x, int period, int y, int amp, int seed) {
  auto wave = [&](int p, int a) {
    // Adding p before the second remainder keeps t in 0..p-1 even where x + seed * 37 is negative.
    const int t = ((x + seed * 37) % p + p) % p;
    const int tri = t < p / 2 ? t : p - t;  // 0..p/2
    // Scales the triangle to 0..a: at the middle of the period tri is p / 2 and the result is a.
    return tri * a * 2 / p;
  };
  // The result is a y coordinate, so taller waves give smaller values, down to y - amp - amp / 3.
  // For Hills at x = 0 the waves give 20 and 27, and the crest is at 330 - 47 = 283.
  return y - wave(period, amp) - wave(period / 4 + 1, amp / 3);
}

void Clouds(cCanvas& c, int y, int count, int seed) {
  for (int i = 0; i < count; ++i) {
    // Clouds are spaced evenly and then pushed right by up to 59 pixels; the last remainder brings
    // the start back into 0..639.
    const int cx = (i * 640 / count + Hash(i, seed) % 60) % 640, cy = y + Hash(i, seed + 1) % 60;
    const int w = 70 + Hash(i, seed + 2) % 60;
    // Each cloud is drawn three times, one picture width apart, so that one cut off at the right
    // edge goes on at the left. A cloud 100 wide at 600 covers 600 to 699; its copy at -40 fills 0
    // to 59.
    for (int dx : {-640, 0, 640}) {
      c.Disc(cx + dx, cy + 8, w, 20, P_CLOUD_S);
      c.Disc(cx + dx + 10, cy, w - 30, 22, P_CLOUD);
      c.Disc(cx + dx + w / 3, cy - 8, w / 2, 22, P_CLOUD);
    }
  }
}

// ---- blocks ----

void Speckle(cCanvas& c, int x, int y, int w, int h, std::uint8_t dark, std::uint8_t light, int seed) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      // The hash takes the position inside the area, not on the sheet, so the same size and seed
      // give the same specks wherever the area lies. About one pixel in 23 turns dark and as many
      // turn light.
      const int v = Hash(i, j, seed) % 23;
      if (v == 0) c.Put(x + i, y + j, dark);
      else if (v == 1) c.Put(x + i, y + j, light);
    }
}

// The ground and earth blocks both use this with the same seed, so their soil is identical below
// the grass.
void Earth(cCanvas& c, int x, int y) {
  c.Fill(x, y, kCell, kCell, P_DIRT);
  Speckle(c, x, y, kCell, kCell, P_DIRT_D, P_DIRT_L, 1);
  // A few stones.
  c.Disc(x + 5, y + 20, 6, 4, P_DIRT_D);
  c.Disc(x + 20, y + 9, 5, 3, P_DIRT_D);
  c.Put(x + 21, y + 9, P_DIRT_L);
}

// Paints over the top of a cell that is already filled, so it must come after Earth, which fills
// the whole cell.
void GrassTop(cCanvas& c, int x, int y) {
  c.Fill(x, y, kCell, 6, P_GRASS);
  c.Fill(x, y, kCell, 1, P_GRASS_L);
  for (int i = 0; i < kCell; ++i) {
    // The depth of the grass in this column, 6 to 9. The first 6 rows are already green, so a
    // depth of 9 adds three dark pixels below them and a depth of 6 adds none.
    const int hang = 6 + Hash(i, 7) % 4;
    c.Fill(x + i, y + 6, 1, hang - 6, P_GRASS_D);
    if (Hash(i, 9) % 3 == 0) c.Put(x + i, y + 1, P_GRASS_L);
  }
}

void Bricks(cCanvas& c, int x, int y, std::uint8_t mortar, std::uint8_t face, std::uint8_t light, int bw, int bh) {
  c.Fill(x, y, kCell, kCell, mortar);
  for (int row = 0; row < kCell / bh; ++row)
    for (int k = -1; k <= kCell / bw; ++k) {
      // Odd rows move right by half a brick. Starting at k = -1 fills the gap this leaves: with bw
      // = 16 that brick begins at x - 8 and its right part shows at the left edge.
      const int bx = x + k * bw + (row % 2) * (bw / 2), by = y + row * bh;
      for (int j = 0; j < bh - 1; ++j)
        for (int i = 0; i < bw - 1; ++i) {
          const int px = bx + i;
          // Bricks overlap the sides of the cell, and without this test they would paint into the
          // neighbouring cell of the sheet.
          if (px < x || px >= x + kCell) continue;
          c.Put(px, by + j, i == 0 || j == 0 ? light : face);
        }
    }
}

void Chevrons(cCanvas& c, int x, int y, bool right, std::uint8_t colour) {
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 7; ++j) {
      // Runs 0, 1, 2, 3, 2, 1, 0 down the seven rows, which bends the stroke into an arrowhead.
      // For the left direction 3 - d mirrors it inside the same four columns.
      const int d = j < 4 ? j : 6 - j;
      const int px = right ? x + 4 + k * 9 + d : x + 4 + k * 9 + 3 - d;
      c.Fill(px, y + 12 + j, 2, 1, colour);
    }
}

void Belt(cCanvas& c, int x, int y, bool right) {
  c.Fill(x, y, kCell, kCell, P_METAL_D);
  c.Fill(x, y, kCell, 4, P_METAL_L);
  c.Fill(x, y + 4, kCell, 22, P_SHADOW);
  Chevrons(c, x, y, right, P_GOLD);
  c.Fill(x, y + 26, kCell, 6, P_METAL);
  for (int i = 0; i < 4; ++i) c.Disc(x + 2 + i * 8, y + 27, 5, 5, P_METAL_D);
}

// A riveted box in three shades of one colour.
void Box(cCanvas& c, int x, int y, std::uint8_t dark, std::uint8_t mid, std::uint8_t light) {
  // The dark fill stays visible as a one-pixel outline, since the next fill is inset by one on
  // each side.
  c.Fill(x, y, kCell, kCell, dark);
  c.Fill(x + 1, y + 1, kCell - 2, kCell - 2, mid);
  c.Fill(x + 1, y + 1, kCell - 2, 2, light);
  c.Fill(x + 1, y + 1, 2, kCell - 2, light);
  for (const auto& [rx, ry] : {std::pair{3, 3}, std::pair{27, 3}, std::pair{3, 27}, std::pair{27, 27}})
    c.Fill(x + rx, y + ry, 2, 2, dark);
}

void ItemBox(cCanvas& c, int x, int y) {
  Box(c, x, y, P_GOLD_D, P_GOLD, P_GOLD_L);
  c.Grid(x + 8, y + 6,
         {".kkkkk..", "kwwwwwk.", "kwk.kwwk", "...kwwk.", "..kwwk..", "..kwk...", "..kkk...", "..kwk...", "..kkk..."},
         2);
}

// Fills no background, so the gaps around the coils keep the sheet's transparent colour.
void Spring(cCanvas& c, int x, int y) {
  c.Fill(x + 2, y + 26, 28, 6, P_METAL_D);
  c.Fill(x + 2, y + 26, 28, 2, P_METAL);
  for (int k = 0; k < 4; ++k) {
    c.Line(x + 6, y + 24 - k * 4, x + 26, y + 22 - k * 4, P_METAL_L);
    c.Line(x + 6, y + 23 - k * 4, x + 26, y + 21 - k * 4, P_METAL);
  }
  c.Fill(x + 1, y + 2, 30, 6, P_SCARF_D);
  c.Fill(x + 1, y + 2, 30, 3, P_SCARF);
  c.Fill(x + 3, y + 2, 10, 1, P_SCARF_L);
}

void Goo(cCanvas& c, int x, int y) {
  c.Fill(x, y, kCell, kCell, P_GOO_D);
  c.Fill(x, y, kCell, 10, P_GOO);
  // Drips of 0 to 5 pixels give the surface an uneven lower edge.
  for (int i = 0; i < kCell; ++i) c.Fill(x + i, y + 10, 1, Hash(i, 3) % 6, P_GOO);
  c.Disc(x + 5, y + 3, 6, 5, P_GOO_L);
  c.Disc(x + 19, y + 5, 4, 4, P_GOO_L);
  c.Disc(x + 12, y + 18, 5, 5, P_GOO);
  c.Disc(x + 24, y + 22, 4, 4, P_GOO);
}

void Stone(cCanvas& c, int x, int y) {
  Bricks(c, x, y, P_STONE_D, P_STONE, P_STONE_L, 16, 16);
  Speckle(c, x, y, kCell, kCell, P_STONE_D, P_STONE_L, 4);
}

void Rock(cCanvas& c, int x, int y) {
  c.Fill(x, y, kCell, kCell, P_CAVE2);
  Speckle(c, x, y, kCell, kCell, P_CAVE1, P_CAVE3, 5);
  c.Disc(x + 3, y + 4, 12, 9, P_CAVE3);
  c.Disc(x + 17, y + 16, 12, 10, P_CAVE3);
  c.Disc(x + 5, y + 22, 8, 6, P_CAVE1);
  c.Put(x + 8, y + 6, P_CRYSTAL_L);
  c.Put(x + 22, y + 18, P_CRYSTAL);
}

void Dash(cCanvas& c, int x, int y) {
  c.Fill(x, y, kCell, kCell, P_GRASS_D);
  c.Fill(x, y, kCell, 4, P_GRASS_L);
  c.Fill(x, y + 4, kCell, 24, P_HILL_D);
  Chevrons(c, x, y, true, P_WHITE);
  c.Fill(x, y + 28, kCell, 4, P_GRASS_D);
}

}  // namespace

PICTURE MakeBlockSheet() {
  cCanvas c(64, 15 * kCell, P_CLEAR);
  // Block numbers run down the sheet, 15 to a column: block 16 is in column 1, row 1. The sheet is
  // two columns wide, so numbers up to 29 fit.
  auto at = [](int n) { return std::pair{(n / 15) * kCell, (n % 15) * kCell}; };
  {
    const auto [x, y] = at(kGroundBlock);
    Earth(c, x, y);
    GrassTop(c, x, y);
  }
  {
    const auto [x, y] = at(kBrickBlock);
    Bricks(c, x, y, P_BRICK_D, P_BRICK, P_BRICK_L, 16, 8);
  }
  {
    const auto [x, y] = at(kSpringBlock);
    Spring(c, x, y);
  }
  {
    const auto [x, y] = at(kGooBlock);
    Goo(c, x, y);
  }
  // Both right-hand belts get the same picture.
  for (const int n : {kBeltRightBlock, kBeltRight2Block}) {
    const auto [x, y] = at(n);
    Belt(c, x, y, true);
  }
  {
    const auto [x, y] = at(kBeltLeftBlock);
    Belt(c, x, y, false);
  }
  {
    const auto [x, y] = at(kItemBlock);
    ItemBox(c, x, y);
  }
  {
    const auto [x, y] = at(kEarthBlock);
    Earth(c, x, y);
  }
  {
    const auto [x, y] = at(kStoneBlock);
    Stone(c, x, y);
  }
  {
    const auto [x, y] = at(kRockBlock);
    Rock(c, x, y);
  }
  {
    const auto [x, y] = at(kDashBlock);
    Dash(c, x, y);
  }
  {
    // The item box once it has given its item: dull, with nothing in it.
    const auto [x, y] = at(kUsedBlock);
    Box(c, x, y, P_DIRT_D, P_DIRT, P_DIRT_L);
  }
  return c.Take();
}

// ---- background layers ----

PICTURE MakeBackdrop(const std::string& name) {
  // Starts transparent. Sky, Dusk, Cave and Hall then cover the whole picture, while the other
  // named layers leave parts clear for what lies behind them.
  cCanvas c(640, 480, P_CLEAR);
  if (name == "Sky") {
    c.Gradient(0, 480, {P_SKY0, P_SKY1, P_SKY2, P_SKY3, P_SKY4, P_SKY4});
    c.Disc(500, 50, 44, 44, P_GOLD_L);
    c.Disc(506, 56, 32, 32, P_WHITE);
    Clouds(c, 40, 4, 1);
    Clouds(c, 150, 3, 2);
  } else if (name == "Hills") {
    for (int x = 0; x < 640; ++x) {
      const int top = Ridge(x, 320, 330, 90, 1);
      // The crest lies between 210 and 330, and nothing is drawn above it. The first three rows
      // are the light rim.
      for (int y = top; y < 480; ++y) c.Put(x, y, (y - top) < 3 ? P_HILL_FAR_L : P_HILL_FAR);
    }
  } else if (name == "Trees") {
    for (int x = 0; x < 640; ++x) {
      const int top = Ridge(x, 640, 400, 60, 3);
      for (int y = top; y < 480; ++y) c.Put(x, y, (y - top) < 4 ? P_HILL_L : y > 440 ? P_HILL_D : P_HILL);
    }
    // Round trees along the hill, trunks below their crowns.
    for (int i = 0; i < 9; ++i) {
      // The Ridge arguments must match those of the hill above, or the trees would float or sink.
      // The trunk ends 46 below ty, which is 10 pixels into the hill. The last crown ends before
      // 640, so no copies across the edge are needed.
      const int tx = i * 71 + Hash(i, 11) % 30, ty = Ridge(tx, 640, 400, 60, 3) - 36;
      c.Fill(tx + 12, ty + 26, 6, 20, P_WOOD_D);
      c.Disc(tx, ty, 30, 34, P_GRASS_D);
      c.Disc(tx + 4, ty + 3, 20, 22, P_GRASS);
      c.Disc(tx + 7, ty + 5, 8, 8, P_GRASS_L);
    }
  } else if (name == "Dusk") {
    c.Gradient(0, 480, {P_NIGHT1, P_NIGHT2, P_PURPLE_D, P_BRICK_D, P_ORANGE_D, P_ORANGE});
    for (int i = 0; i < 60; ++i) c.Put(Hash(i, 21) % 640, Hash(i, 22) % 180, i % 3 ? P_GREY4 : P_WHITE);
    c.Disc(120, 330, 70, 70, P_ORANGE_L);
  } else if (name == "Towers") {
    // A far wall with towers and lit windows.
    for (int k = 0; k < 5; ++k) {
      const int x = k * 128 + 20, w = 44, top = 220 + Hash(k, 31) % 60;
      c.Fill(x, top, w, 480 - top, P_KEEP1);
      // Battlements 7 wide with gaps of 4: at 0, 11, 22 and 33 of the tower's 44 pixels.
      for (int m = 0; m < w; m += 11) c.Fill(x + m, top - 8, 7, 8, P_KEEP1);
      c.Fill(x + w / 2 - 3, top + 20, 6, 10, P_FLAME_O);
    }
    // Drawn after the towers in the same colour, so their lower parts merge with the wall.
    c.Fill(0, 330, 640, 150, P_KEEP1);
    for (int m = 0; m < 640; m += 16) c.Fill(m, 322, 10, 8, P_KEEP1);
    for (int i = 0; i < 12; ++i) c.Fill(Hash(i, 33) % 620 + 10, 350 + Hash(i, 34) % 100, 4, 6, P_FLAME_O);
  } else if (name == "Cave") {
    c.Gradient(0, 480, {P_CAVE0, P_CAVE1, P_CAVE1, P_CAVE2, P_CAVE1});
    for (int i = 0; i < 40; ++i) {
      const int x = Hash(i, 41) % 640, y = Hash(i, 42) % 480, w = 30 + Hash(i, 43) % 60;
      for (int dx : {-640, 0, 640}) c.Disc(x + dx, y, w, w / 2, i % 2 ? P_CAVE2 : P_CAVE0);
    }
  } else if (name == "Crystals") {
    // Stalactites from the roof and crystals glowing on the floor.
    for (int x = 0; x < 640; ++x) {
      const int len = 20 + Hash(x / 24, 51) % 70 - (x % 24 < 12 ? x % 24 : 24 - x % 24) * 4;
      // The length can fall below zero: a base of 20 less 12 * 4 is -28, and that column of the
      // roof stays empty.
      if (len > 0) c.Fill(x, 0, 1, len, x % 24 == 11 ? P_CAVE3 : P_CAVE2);
      const int floor = 430 + Hash(x / 40, 52) % 20;
      c.Fill(x, floor, 1, 480 - floor, P_CAVE2);
    }
    for (int i = 0; i < 10; ++i) {
      const int x = i * 64 + Hash(i, 53) % 40, y = 420 - Hash(i, 54) % 30, h = 24 + Hash(i, 55) % 30;
      for (int j = 0; j < h; ++j) {
        // Half the width at height j: 7 at the foot, and 1 in the top row because h is at least
        // 24.
        const int half = (h - j) * 6 / h + 1;
        c.Fill(x - half, y - j, 2 * half, 1, j % 5 == 0 ? P_CRYSTAL_L : P_CRYSTAL);
      }
      c.Fill(x - 1, y - h + 4, 1, h - 6, P_CRYSTAL_L);
    }
  } else if (name == "Hall") {
    // A dark keep wall: big stones, and torches in brackets.
    for (int y = 0; y < 480; y += 32)
      for (int x = -32; x < 640; x += 64) {
        // Odd rows move by half a stone. Starting at -32 lets both kinds of row reach both edges:
        // even rows span -32 to 672, odd ones 0 to 704.
        const int ox = x + ((y / 32) % 2) * 32;
        c.Fill(ox, y, 64, 32, P_KEEP0);
        c.Fill(ox + 1, y + 1, 62, 30, (Hash(ox, y) % 3) ? P_KEEP1 : P_KEEP2);
        c.Fill(ox + 1, y + 1, 62, 1, P_KEEP2);
      }
    for (int k = 0; k < 4; ++k) {
      const int x = 80 + k * 160, y = 150;
      // The glow goes first, then the bracket, then flames that get smaller and brighter; each
      // covers the middle of the one before. The torches are 160 apart, also across the seam
      // between two tiles.
      c.Disc(x - 30, y - 40, 60, 70, P_KEEP2);
      c.Fill(x - 3, y, 6, 14, P_WOOD_D);
      c.Disc(x - 7, y - 16, 14, 18, P_FLAME_R);
      c.Disc(x - 5, y - 12, 10, 13, P_FLAME_O);
      c.Disc(x - 3, y - 8, 6, 8, P_FLAME_Y);
    }
  } else if (name == "Pillars") {
    for (int k = 0; k < 3; ++k) {
      const int x = 60 + k * 213;
      c.Fill(x, 0, 48, 480, P_KEEP2);
      c.Fill(x + 4, 0, 8, 480, P_KEEP3);
      c.Fill(x + 40, 0, 8, 480, P_KEEP1);
      // A banner with the lord's sign.
      c.Fill(x + 8, 60, 32, 120, P_BOSS);
      c.Fill(x + 8, 60, 32, 4, P_GOLD);
      // The pointed end of the banner: each row is 4 narrower and starts 2 further right, from 32
      // wide down to 4.
      for (int j = 0; j < 8; ++j) c.Fill(x + 8 + j * 2, 180 + j, 32 - j * 4, 1, P_BOSS);
      c.Disc(x + 16, 100, 16, 16, P_GOLD);
      c.Disc(x + 20, 104, 8, 8, P_BOSS_D);
    }
  } else {
    // An unknown name is no error: it gives a plain picture in the colour the stage shows where
    // nothing is drawn.
    c.Fill(0, 0, 640, 480, P_EMPTY);
  }
  return c.Take();
}

// ---- the world map ----

PICTURE MakeWorldMapChips() {
  cCanvas c(160, kCell, P_CLEAR);
  // Chip 0, open ground: a field with tufts and a few flowers.
  c.Fill(0, 0, kCell, kCell, P_FIELD);
  Speckle(c, 0, 0, kCell, kCell, P_FIELD_D, P_FIELD_L, 61);
  for (const auto& [x, y] : {std::pair{6, 8}, std::pair{20, 4}, std::pair{14, 20}, std::pair{26, 24}}) {
    c.Fill(x, y, 1, 3, P_FIELD_D);
    c.Fill(x + 2, y + 1, 1, 2, P_FIELD_D);
  }
  c.Put(10, 26, P_GOLD_L);
  c.Put(24, 12, P_WHITE);
  // Chip 1, a ridge nobody can cross: grey peaks with snow.
  c.Fill(kCell, 0, kCell, kCell, P_FIELD_D);
  for (int j = 0; j < kCell; ++j) {
    // Half the width of the peak, growing from 0 at the top. The order of the fills matters: the
    // full width in light stone, the right half in shade, then snow over both halves in the first
    // 8 rows.
    const int half = j * 16 / kCell;
    c.Fill(kCell + 16 - half, j, 2 * half, 1, P_STONE);
    c.Fill(kCell + 16, j, half, 1, P_STONE_D);
    if (j < 8) c.Fill(kCell + 16 - half, j, 2 * half, 1, P_WHITE);
  }
  for (int j = 10; j < kCell; ++j) {
    const int half = (j - 10) * 10 / 22;
    c.Fill(kCell + 6 - half, j, 2 * half, 1, P_STONE_D);
    c.Fill(kCell + 26 - half, j, 2 * half, 1, P_STONE);
  }
  return c.Take();
}

namespace {

// A stone gate post, 6 wide, from y + 5 down to y + 27, with a capstone.
void GatePost(cCanvas& c, int x, int y) {
  c.Fill(x, y + 7, 6, 21, P_INK);
  c.Fill(x + 1, y + 8, 4, 19, P_STONE);
  c.Fill(x + 1, y + 8, 1, 19, P_STONE_L);
  c.Fill(x + 4, y + 8, 1, 19, P_STONE_D);
  c.Fill(x + 1, y + 17, 4, 1, P_STONE_D);
  // The capstone comes last because it hides the top row of the shaft. It is one pixel wider on
  // each side, so the post needs 8 columns in all.
  c.Fill(x - 1, y + 4, 8, 4, P_INK);
  c.Fill(x, y + 5, 6, 2, P_STONE_L);
}

// The way a wall keeps: shut, a barred wooden gate between two posts; open, the posts beside a road
// that runs through the cell, the gate's leaves folded back against them.
void WayCell(cCanvas& c, int x, int y, bool open) {
  c.Disc(x + 1, y + 22, 30, 10, P_SHADOW);
  if (open) {
    c.Fill(x, y + 14, kCell, 13, P_ROAD);
    c.Fill(x, y + 14, kCell, 1, P_DIRT_L);
    c.Fill(x, y + 26, kCell, 1, P_DIRT_L);
    for (const auto& [i, j] : {std::pair{3, 18}, std::pair{13, 22}, std::pair{19, 16}, std::pair{27, 21}})
      c.Fill(x + i, y + j, 2, 1, P_ROAD_L);
    // The open gate's posts stand 4 higher than the shut one's. Their capstones then start exactly
    // at the top of the cell, so they cannot move up further without leaving it.
    GatePost(c, x + 1, y - 4);
    GatePost(c, x + 25, y - 4);
    // The leaves, seen edge on.
    c.Fill(x + 7, y + 4, 3, 12, P_INK);
    c.Fill(x + 8, y + 5, 1, 10, P_WOOD);
    c.Fill(x + 22, y + 4, 3, 12, P_INK);
    c.Fill(x + 23, y + 5, 1, 10, P_WOOD);
    return;
  }
  GatePost(c, x + 1, y);
  GatePost(c, x + 25, y);
  // Planks from post to post, two iron bands and a lock.
  c.Fill(x + 7, y + 10, 18, 17, P_INK);
  // Planks are 3 wide at steps of 4, and the ink underneath shows through as the dark joints.
  for (int k = 0; k < 4; ++k) {
    c.Fill(x + 8 + 4 * k, y + 11, 3, 15, P_WOOD);
    c.Fill(x + 8 + 4 * k, y + 11, 1, 15, P_WOOD_L);
  }
  for (const int band : {13, 22}) {
    c.Fill(x + 7, y + band, 18, 2, P_METAL_D);
    c.Fill(x + 7, y + band, 18, 1, P_METAL);
  }
  c.Fill(x + 14, y + 16, 5, 5, P_INK);
  c.Fill(x + 15, y + 17, 3, 3, P_GOLD);
  c.Put(x + 16, y + 18, P_INK);
}

}  // namespace

PICTURE MakeWorldEvents() {
  cCanvas c(64, 4 * kCell, P_CLEAR);
  // The left column is the state before clearing and the right one after it. The row drawn here is
  // skipped in the loop below, which would otherwise put a pad and flag over the gate.
  for (int cleared = 0; cleared < 2; ++cleared) WayCell(c, cleared * kCell, kWayRow * kCell, cleared != 0);
  for (int row = 0; row < 4; ++row)
    for (int cleared = 0; cleared < 2; ++cleared) {
      if (row == kWayRow) continue;
      const int x = cleared * kCell, y = row * kCell;
      // A round stone pad with a flag: red while the stage waits, gold with a star once cleared.
      c.Disc(x + 3, y + 20, 26, 11, P_INK);
      c.Disc(x + 4, y + 20, 24, 9, cleared ? P_GOLD : P_STONE_L);
      c.Disc(x + 7, y + 22, 18, 5, cleared ? P_GOLD_D : P_STONE);
      c.Fill(x + 15, y + 2, 2, 22, P_INK);
      c.Fill(x + 17, y + 3, 11, 8, P_INK);
      c.Fill(x + 17, y + 4, 10, 6, cleared ? P_GOLD_L : P_SCARF);
      if (cleared) c.Grid(x + 19, y + 5, {".k.", "kkk", ".k."}, 1);
    }
  return c.Take();
}

PICTURE MakeWorldBack() {
  cCanvas c(640, 480, P_WATER);
  // Short wave strokes every 32 pixels, with every other row moved by 16. Both 640 / 32 and the
  // row count of 60, an even number, come out whole, so the pattern also continues across the
  // picture's edges.
  for (int y = 0; y < 480; y += 8)
    for (int x = (y / 8 % 2) * 16; x < 640; x += 32) c.Fill(x, y, 10, 1, P_WATER_L);
  return c.Take();
}

PICTURE MakeLoadingPicture() {
  cCanvas c(640, 480, P_NIGHT0);
  // The gradient begins with the background colour at mid-height, so no edge shows where it
  // starts.
  c.Gradient(240, 480, {P_NIGHT0, P_NIGHT1, P_NIGHT2});
  c.Text(0, 200, 640, 80, "LOADING...", 4, P_WHITE);
  return c.Take();
}

// ---- marks, effects ----

PICTURE MakeMarkSheet() {
  cCanvas c(64, 64, P_CLEAR);
  // Mark 0 a yellow "!" bubble, mark 1 a white "?" bubble (and the same beside, marks 15 and 16).
  for (int col = 0; col < 2; ++col)
    for (int m = 0; m < 2; ++m) {
      const int x = col * kCell, y = m * kCell;
      c.Disc(x + 6, y + 2, 20, 20, P_INK);
      c.Disc(x + 7, y + 3, 18, 18, m == 0 ? P_YELLOW : P_WHITE);
      c.Fill(x + 14, y + 22, 4, 4, P_INK);
      c.Text(x, y + 2, kCell, 20, m == 0 ? "!" : "?", 2, m == 0 ? P_SCARF : P_TUNIC);
    }
  return c.Take();
}

PICTURE MakeDebugSheet() {
  cCanvas c(64, 32, P_CLEAR);
  c.Frame(0, 0, 32, 32, P_RED);
  c.Frame(32, 0, 32, 32, P_BLUE);
  return c.Take();
}

PICTURE MakeSparkSheet() {
  cCanvas c(4 * kCell, kCell, P_CLEAR);
  for (int f = 0; f < 4; ++f) {
    // The rays reach 4, 8, 12 and 16 pixels from the centre in the four frames, each drawn from
    // half that distance outwards so that the burst opens up.
    const int x = f * kCell + 16, y = 16, r = 4 + f * 4;
    for (int k = 0; k < 8; ++k) {
      static constexpr int dx[8] = {1, 1, 0, -1, -1, -1, 0, 1}, dy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
      c.Line(x + dx[k] * (r / 2), y + dy[k] * (r / 2), x + dx[k] * r, y + dy[k] * r, f < 2 ? P_FLAME_Y : P_FLAME_O);
    }
    // The white core shrinks from 12 to 8 to 4 pixels around the same centre; in the last frame
    // its size would be 0.
    if (f < 3) c.Disc(x - (6 - 2 * f), y - (6 - 2 * f), 12 - 4 * f, 12 - 4 * f, P_WHITE);
  }
  return c.Take();
}

PICTURE MakeSwordSheet(bool right) {
  // Three frames of a swing, the blade coming down in front of its owner.
  cCanvas c(3 * kCell, kCell, P_CLEAR);
  // Per frame the hilt's x and y, then the tip's x and y, for a sword pointing right.
  const int angles[3][4] = {{6, 2, 26, 8}, {4, 14, 30, 16}, {6, 28, 26, 22}};
  for (int f = 0; f < 3; ++f) {
    const int* a = angles[f];
    const int x = f * kCell;
    // Mirrors a column within the cell for the left-hand sheet: 6 becomes 25. Rows are not
    // changed.
    auto px = [&](int v) { return right ? x + v : x + kCell - 1 - v; };
    c.Line(px(a[0]), a[1], px(a[2]), a[3], P_INK);
    c.Line(px(a[0]), a[1] + 1, px(a[2]), a[3] + 1, P_METAL_L);
    c.Line(px(a[0]), a[1] + 2, px(a[2]), a[3] + 2, P_WHITE);
    c.Line(px(a[0]), a[1] + 3, px(a[2]), a[3] + 3, P_INK);
    // Fill needs the left edge, and mirroring swaps the ends: columns 6 and 9 become 25 and 22, so
    // the smaller one is the start.
    c.Fill(std::min(px(a[0]), px(a[0] + 3)), a[1] - 2, 4, 8, P_GOLD);
  }
  return c.Take();
}

PICTURE MakeNightCharacterSheet() {
  PICTURE p = MakeCharacterSheet();
  cCanvas c(p.w, p.h, P_CLEAR);
  c.Paste(0, 0, p);
  // The replacements run one after another on the same pixels, so order counts. Purple must turn
  // into P_BAT before the scarf turns into P_PURPLE; the other way round, scarves would end up in
  // the bat's colour as well.
  for (const auto& [from, to] :
       {std::pair{P_TUNIC, P_ROBE}, std::pair{P_TUNIC_D, P_ROBE_D}, std::pair{P_TUNIC_L, P_ROBE_L},
        std::pair{P_PURPLE, P_BAT}, std::pair{P_ORANGE, P_GOLD}, std::pair{P_SCARF, P_PURPLE}})
    c.Recolour(0, 0, p.w, p.h, from, to);
  return c.Take();
}

}  // namespace kxbuild
