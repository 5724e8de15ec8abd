/*
 * Builds the 256-entry colour table of the demo pictures and translates the letters of the sprite
 * grids into indexes of that table. A grid letter reaches its colour in two steps: GridColour
 * turns the letter into an index, and the table from DemoColors turns the index into red, green
 * and blue. Changing an RGB value here therefore recolours each picture that uses the index,
 * without touching a grid. The table is filled on the first call of DemoColors and shared by later
 * ones, while the letters are searched afresh on each lookup.
 */
#include "art_palette.h"

#include "canvas.h"
#include "game_builder.h"

namespace kxbuild {

namespace {

// One palette entry. Entries are placed by their index, not by their position in the list, so the
// list can be reordered freely as long as no index appears twice; with a duplicate the later one
// would win.
struct NAMED {
  std::uint8_t ix;
  // Red in bits 16 to 23, green in 8 to 15, blue in 0 to 7; the top byte stays zero.
  std::uint32_t rgb;
};
// clang-format off
constexpr NAMED kNamed[] = {
    {P_CLEAR, 0xFF00FF},  // the transparent colour
    {P_INK, 0x1A1420},       {P_SHADOW, 0x3A3048},
    {P_GREY1, 0x5A5A68},     {P_GREY2, 0x80808C},     {P_GREY3, 0xA8A8B0},    {P_GREY4, 0xD0D0D4},
    {P_GREY5, 0xF4F4F0},
    {P_SKIN_D, 0xC07850},    {P_SKIN, 0xF0B088},      {P_SKIN_L, 0xFFD8B8},
    {P_HAIR, 0x603018},      {P_HAIR_L, 0x985030},
    {P_TUNIC_D, 0x1C3C8C},   {P_TUNIC, 0x2C64D0},     {P_TUNIC_L, 0x64A0F8},
    {P_EMPTY, 0x203040},
    {P_SCARF_D, 0x901820},   {P_SCARF, 0xE03838},     {P_SCARF_L, 0xFF7868},
    {P_BOOT, 0x583018},      {P_BELT, 0x8C6020},
    {P_SKY0, 0x2850A0},      {P_SKY1, 0x3870C0},      {P_SKY2, 0x5890D8},     {P_SKY3, 0x80B4E8},
    {P_SKY4, 0xB0D8F4},
    {P_CLOUD, 0xFCFCFF},     {P_CLOUD_S, 0xC8DCF0},
    {P_HILL_FAR, 0x6C94BC},  {P_HILL_FAR_L, 0x88ACCC},
    {P_HILL_D, 0x2C7838},    {P_HILL, 0x3C9C48},      {P_HILL_L, 0x5CB860},
    {P_GRASS_D, 0x1E6C28},   {P_GRASS, 0x38A838},     {P_GRASS_L, 0x78D860},
    {P_DIRT_D, 0x5C3418},    {P_DIRT, 0x8C5828},      {P_DIRT_L, 0xB87C40},
    {P_STONE_D, 0x484858},   {P_STONE, 0x707088},     {P_STONE_L, 0x9C9CB0},
    {P_BRICK_D, 0x6C2418},   {P_BRICK, 0xA84030},     {P_BRICK_L, 0xD06848},
    {P_WOOD_D, 0x5C3414},    {P_WOOD, 0x9C6430},      {P_WOOD_L, 0xCC9050},
    {P_METAL_D, 0x404858},   {P_METAL, 0x8890A0},     {P_METAL_L, 0xC8D0DC},
    {P_CAVE0, 0x100C18},     {P_CAVE1, 0x241C30},     {P_CAVE2, 0x3C2C48},    {P_CAVE3, 0x584060},
    {P_CRYSTAL_D, 0x208890}, {P_CRYSTAL, 0x40D0D0},   {P_CRYSTAL_L, 0xA8FFF0},
    {P_KEEP0, 0x18141C},     {P_KEEP1, 0x2C2430},     {P_KEEP2, 0x443848},    {P_KEEP3, 0x5C4C60},
    {P_FLAME_R, 0xD83010},   {P_FLAME_O, 0xF88818},   {P_FLAME_Y, 0xFFE040},
    {P_GOLD_D, 0xA06800},    {P_GOLD, 0xF0B820},      {P_GOLD_L, 0xFFF080},
    {P_PURPLE_D, 0x481868},  {P_PURPLE, 0x8030B0},    {P_PURPLE_L, 0xC070E8},
    {P_ORANGE_D, 0x984010},  {P_ORANGE, 0xE07820},    {P_ORANGE_L, 0xFFB050},
    {P_BAT_D, 0x281838},     {P_BAT, 0x583878},
    {P_BOSS_D, 0x501010},    {P_BOSS, 0x902020},      {P_BOSS_L, 0xD04830},   {P_BOSS_BELLY, 0xE8B060},
    {P_ROBE_D, 0x285020},    {P_ROBE, 0x4C8C3C},      {P_ROBE_L, 0x88C470},
    {P_HEART_D, 0x901030},   {P_HEART, 0xF03050},     {P_HEART_L, 0xFF98A8},
    {P_SHOT_D, 0x1890C8},    {P_SHOT, 0x60E0FF},      {P_SHOT_L, 0xE0FFFF},
    {P_ESHOT_D, 0xA01010},   {P_ESHOT, 0xFF5020},     {P_ESHOT_L, 0xFFD0A0},
    {P_GOO_D, 0x402050},     {P_GOO, 0x7040A0},       {P_GOO_L, 0xA878D0},
    {P_NIGHT0, 0x080818},    {P_NIGHT1, 0x141838},    {P_NIGHT2, 0x242C58},
    {P_FIELD_D, 0x4C8C30},   {P_FIELD, 0x6CAC40},     {P_FIELD_L, 0x94C858},
    {P_ROAD, 0xC8A870},      {P_ROAD_L, 0xE0C890},
    {P_WATER_D, 0x1C4C98},   {P_WATER, 0x3070C8},     {P_WATER_L, 0x70A8E8},
    // The system pictures and texts.
    {P_WHITE, 0xFFFFFF},     {P_TEXT, 0xF8F8F0},      {P_WINDOW_D, 0x182848}, {P_WINDOW_L, 0x203458},
    {P_YELLOW, 0xFFD030},    {P_RED, 0xE03030},       {P_BLUE, 0x3070E0},     {P_DARK, 0x404048},
    {P_ORANGE_SYS, 0xF08020}, {P_BLACK, 0x000000},
    // The shadow the fonts draw under P_TEXT: its channels times 0.4.
    {P_TEXT_SHADOW, 0x636360},
};
// clang-format on
static_assert(P_NAMED_END < P_WHITE, "the named colours run into the system colours");

// One letter of the grid alphabet. Case matters: 'k' is P_INK and 'K' is P_SHADOW. A letter listed
// twice would take its first entry, because the search stops at the first match.
struct LEGEND {
  char c;
  std::uint8_t ix;
};
// One letter per colour for the pixel grids of the sprites.
// clang-format off
constexpr LEGEND kLegend[] = {
    {'k', P_INK},      {'K', P_SHADOW},    {'1', P_GREY1},      {'2', P_GREY2},     {'3', P_GREY3},
    {'4', P_GREY4},    {'5', P_GREY5},     {'s', P_SKIN},       {'S', P_SKIN_D},    {'z', P_SKIN_L},
    {'h', P_HAIR},     {'H', P_HAIR_L},    {'t', P_TUNIC},      {'T', P_TUNIC_D},   {'u', P_TUNIC_L},
    {'r', P_SCARF},    {'R', P_SCARF_D},   {'q', P_SCARF_L},    {'b', P_BOOT},      {'y', P_GOLD},
    {'Y', P_GOLD_D},   {'j', P_GOLD_L},    {'p', P_PURPLE},     {'P', P_PURPLE_D},  {'v', P_PURPLE_L},
    {'o', P_ORANGE},   {'O', P_ORANGE_D},  {'a', P_ORANGE_L},   {'m', P_METAL},     {'M', P_METAL_D},
    {'n', P_METAL_L},  {'x', P_BAT},       {'X', P_BAT_D},      {'e', P_FLAME_Y},   {'d', P_BOSS},
    {'D', P_BOSS_D},   {'f', P_BOSS_L},    {'F', P_BOSS_BELLY}, {'g', P_ROBE},      {'G', P_ROBE_D},
    {'i', P_ROBE_L},   {'c', P_HEART},     {'C', P_HEART_D},    {'l', P_HEART_L},   {'6', P_SHOT_D},
    {'7', P_SHOT},     {'8', P_SHOT_L},    {'!', P_ESHOT_D},    {'%', P_ESHOT},     {'^', P_ESHOT_L},
    {'W', P_WOOD},     {'V', P_WOOD_D},    {'Q', P_WOOD_L},     {'E', P_GRASS},     {'A', P_GRASS_D},
    {'B', P_GRASS_L},  {'N', P_CRYSTAL},   {'Z', P_CRYSTAL_L},  {'L', P_FLAME_R},   {'U', P_FLAME_O},
    {'w', P_WHITE},    {'#', P_BLACK},     {'I', P_STONE},      {'J', P_STONE_D},   {'+', P_STONE_L},
};
// clang-format on

}  // namespace

std::uint8_t GridColour(char c) {
  for (const LEGEND& l : kLegend)
    if (l.c == c) return l.ix;
  // The '.' of the grids has no entry and ends up here, which makes it transparent. A mistyped
  // letter does the same, so it shows as a hole in the picture and not as an error.
  return P_CLEAR;
}

// Returns a static array of 256 entries that stays valid for the whole run; the caller must not
// free it. Each call gives the same pointer.
const std::uint32_t* DemoColors() {
  static std::uint32_t colors[256];
  static bool made = false;
  if (!made) {
    // Entries no picture uses: a grey ramp, so that a stray index still shows as a plain colour.
    for (int i = 0; i < 256; ++i) {
      const std::uint32_t v = static_cast<std::uint32_t>(i);
      // The same value in all three channels: index 250, which has no name, becomes 0xFAFAFA.
      colors[i] = v << 16 | v << 8 | v;
    }
    // This has to follow the ramp, which writes all 256 entries and would wipe out the names.
    // Entry 0, for example, is black after the ramp and 0xFF00FF after this line.
    for (const NAMED& n : kNamed) colors[n.ix] = n.rgb;
    made = true;
  }
  return colors;
}

}  // namespace kxbuild
