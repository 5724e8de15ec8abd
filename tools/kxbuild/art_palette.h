// The demo's one palette by name. Every picture the builder writes is an 8-bit picture with this
// colour table, so that the 8-bit screen mode (which copies indexes) and the others (which copy
// colours) show the same thing. Entry 0 is the transparent colour (the palette picture's first
// pixel); entry 16 is what the stage shows where nothing is drawn; 240 and up are the colours of the
// system pictures and texts.
#pragma once

#include <cstdint>

namespace kxbuild {

// clang-format off
enum : std::uint8_t {
  P_CLEAR = 0,
  P_INK = 1, P_SHADOW,
  P_GREY1, P_GREY2, P_GREY3, P_GREY4, P_GREY5,
  P_SKIN_D, P_SKIN, P_SKIN_L,
  P_HAIR, P_HAIR_L,
  P_TUNIC_D, P_TUNIC, P_TUNIC_L,
  P_EMPTY = 16,
  P_SCARF_D = 17, P_SCARF, P_SCARF_L,
  P_BOOT, P_BELT,
  P_SKY0, P_SKY1, P_SKY2, P_SKY3, P_SKY4,
  P_CLOUD, P_CLOUD_S,
  P_HILL_FAR, P_HILL_FAR_L,
  P_HILL_D, P_HILL, P_HILL_L,
  P_GRASS_D, P_GRASS, P_GRASS_L,
  P_DIRT_D, P_DIRT, P_DIRT_L,
  P_STONE_D, P_STONE, P_STONE_L,
  P_BRICK_D, P_BRICK, P_BRICK_L,
  P_WOOD_D, P_WOOD, P_WOOD_L,
  P_METAL_D, P_METAL, P_METAL_L,
  P_CAVE0, P_CAVE1, P_CAVE2, P_CAVE3,
  P_CRYSTAL_D, P_CRYSTAL, P_CRYSTAL_L,
  P_KEEP0, P_KEEP1, P_KEEP2, P_KEEP3,
  P_FLAME_R, P_FLAME_O, P_FLAME_Y,
  P_GOLD_D, P_GOLD, P_GOLD_L,
  P_PURPLE_D, P_PURPLE, P_PURPLE_L,
  P_ORANGE_D, P_ORANGE, P_ORANGE_L,
  P_BAT_D, P_BAT,
  P_BOSS_D, P_BOSS, P_BOSS_L, P_BOSS_BELLY,
  P_ROBE_D, P_ROBE, P_ROBE_L,
  P_HEART_D, P_HEART, P_HEART_L,
  P_SHOT_D, P_SHOT, P_SHOT_L,
  P_ESHOT_D, P_ESHOT, P_ESHOT_L,
  P_GOO_D, P_GOO, P_GOO_L,
  P_NIGHT0, P_NIGHT1, P_NIGHT2,
  P_FIELD_D, P_FIELD, P_FIELD_L,
  P_ROAD, P_ROAD_L,
  P_WATER_D, P_WATER, P_WATER_L,
  P_NAMED_END,
  // The system pictures' colours.
  P_WHITE = 240, P_TEXT = 241, P_WINDOW_D = 242, P_WINDOW_L = 243, P_YELLOW = 244, P_RED = 245, P_BLUE = 246,
  P_DARK = 247, P_ORANGE_SYS = 248, P_TEXT_SHADOW = 249, P_BLACK = 255,
};
// clang-format on

}  // namespace kxbuild
