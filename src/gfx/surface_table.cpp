/*
 * Fixes the definition of each system surface in a constant table and copies it into the writable
 * tables that the rest of the program uses. A small static object runs the reset before main, and
 * the same reset can be called again later to return to that state. Each pass empties the surface
 * entries, restores the definitions, puts the background names in and then links the aliases. An
 * alias entry reaches its base through a pointer into the same array, so the link holds for as
 * long as the program runs. Everything is matched by position: the enum, the alias list and the
 * definitions have to keep one order.
 */
#include "gfx/surface_table.h"

#include <cstdio>

#include "gfx/gfx_state.h"
#include "gfx/gfx_texts.h"

// Live state of each surface, indexed by SURFACEID. Alias entries hold pointers to other elements
// of this array, so it must stay at a fixed address.
DDSURFACEDATA SurfaceTable[kSurfaceTableCount];
// Writable copy of kSurfaceDefs. It is separate because file names in it are replaced while the
// program runs, and a reset needs the untouched originals to go back to.
DDSURFACEDEF SurfaceDefTable[kSurfaceTableCount];

// Checks a few anchor positions, since a name inserted in the middle of the enum would shift each
// later row onto the wrong picture. It does not count the rows: a forgotten last entry in kAliasOf
// would be filled with 0, which means an alias of entry 0 and not "none" (-1).
static_assert(SF_COUNT == 72 && SF_LOADING == 45 && SF_SYMBOL == 51 && SF_BACK1 == 56 && SF_WORKSCREEN3 == 68 &&
                  SF_WORKLARGE == 70,
              "the names follow the table's rows");

namespace {
constexpr int V = 0;  // video memory
constexpr int S = 1;  // system memory

// file, key, DirectDraw memory, Direct3D memory, alias, palette-index map, optional, mirror w, mirror h, w, h
#define DEF(file, key, dd, dt, alias, opt, mw, w, h) \
  { file, key, dd, dt, alias, 0, opt, mw, 0, w, h }

// The base entry of each alias entry (-1: none).
constexpr int kAliasOf[kSurfaceTableCount] = {
    -1, -1, -1, 2,  -1, 4,  -1, 6,  -1, 8,  -1, 10, -1, 12, -1, 14, -1, 16, -1, 18, -1, 20, 4,  4,
    6,  6,  8,  8,  10, 10, 12, 12, 14, 14, 16, 16, 18, 18, 20, 20, -1, 40, -1, -1, 43, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 68, -1, -1,
};

// Row i belongs to SURFACEID i, and its alias flag is 1 exactly where kAliasOf[i] is not -1, so
// change both together. For example row 23, Character1 in system memory with mirror width 32, has
// the flag set and kAliasOf[23] is 4, the plain Character1 row. DEF leaves out the palette-index
// map and the mirror height, which are 0 in each row.
const DDSURFACEDEF kSurfaceDefs[kSurfaceTableCount] = {
    DEF("bmp\\plt\\Palette.bmp", 0, S, 0, 0, 0, 0, 0, 0),
    DEF("bmp\\Debug.bmp", 1, V, 0, 0, 0, 0, 0, 0),
    DEF("bmp\\Block.bmp", 1, V, 0, 0, 0, 0, 0, 0),
    DEF("bmp\\Block.bmp", 1, S, 0, 1, 0, 0, 0, 0),
    DEF("bmp\\Character1.bmp", 1, V, 0, 0, 0, 0, 0, 0),
    DEF("bmp\\Character1.bmp", 1, V, 0, 1, 0, 32, 0, 0),
    DEF("bmp\\Character2.bmp", 1, V, 0, 0, 1, 0, 0, 0),
    DEF("bmp\\Character2.bmp", 1, V, 0, 1, 1, 32, 0, 0),
    DEF("bmp\\Character3.bmp", 1, V, 0, 0, 1, 0, 0, 0),
    DEF("bmp\\Character3.bmp", 1, V, 0, 1, 1, 32, 0, 0),
    DEF("bmp\\Character4.bmp", 1, V, 0, 0, 1, 0, 0, 0),
    DEF("bmp\\Character4.bmp", 1, V, 0, 1, 1, 32, 0, 0),
    DEF("bmp\\Character5.bmp", 1, V, 0, 0, 1, 0, 0, 0),
    DEF("bmp\\Character5.bmp", 1, V, 0, 1, 1, 32, 0, 0),
    DEF("bmp\\Character6.bmp", 1, V, 0, 0, 1, 0, 0, 0),
    DEF("bmp\\Character6.bmp", 1, V, 0, 1, 1, 32, 0, 0),
    DEF("bmp\\Character7.bmp", 1, V, 0, 0, 1, 0, 0, 0),
    DEF("bmp\\Character7.bmp", 1, V, 0, 1, 1, 32, 0, 0),
    DEF("bmp\\Character8.bmp", 1, V, 0, 0, 1, 0, 0, 0),
    DEF("bmp\\Character8.bmp", 1, V, 0, 1, 1, 32, 0, 0),
    DEF("bmp\\Shot.bmp", 1, V, 0, 0, 0, 0, 0, 0),
    DEF("bmp\\Shot.bmp", 1, V, 0, 1, 0, 16, 0, 0),
    DEF("bmp\\Character1.bmp", 1, S, 0, 1, 0, 0, 0, 0),
    DEF("bmp\\Character1.bmp", 1, S, 0, 1, 0, 32, 0, 0),
    DEF("bmp\\Character2.bmp", 1, S, 0, 1, 1, 0, 0, 0),
    DEF("bmp\\Character2.bmp", 1, S, 0, 1, 1, 32, 0, 0),
    DEF("bmp\\Character3.bmp", 1, S, 0, 1, 1, 0, 0, 0),
    DEF("bmp\\Character3.bmp", 1, S, 0, 1, 1, 32, 0, 0),
    DEF("bmp\\Character4.bmp", 1, S, 0, 1, 1, 0, 0, 0),
    DEF("bmp\\Character4.bmp", 1, S, 0, 1, 1, 32, 0, 0),
    DEF("bmp\\Character5.bmp", 1, S, 0, 1, 1, 0, 0, 0),
    DEF("bmp\\Character5.bmp", 1, S, 0, 1, 1, 32, 0, 0),
    DEF("bmp\\Character6.bmp", 1, S, 0, 1, 1, 0, 0, 0),
    DEF("bmp\\Character6.bmp", 1, S, 0, 1, 1, 32, 0, 0),
    DEF("bmp\\Character7.bmp", 1, S, 0, 1, 1, 0, 0, 0),
    DEF("bmp\\Character7.bmp", 1, S, 0, 1, 1, 32, 0, 0),
    DEF("bmp\\Character8.bmp", 1, S, 0, 1, 1, 0, 0, 0),
    DEF("bmp\\Character8.bmp", 1, S, 0, 1, 1, 32, 0, 0),
    DEF("bmp\\Shot.bmp", 1, S, 0, 1, 0, 0, 0, 0),
    DEF("bmp\\Shot.bmp", 1, S, 0, 1, 0, 16, 0, 0),
    DEF("bmp\\Item.bmp", 1, V, 0, 0, 0, 0, 0, 0),
    DEF("bmp\\Item.bmp", 1, S, 0, 1, 0, 0, 0, 0),
    DEF("bmp\\Item_Mini.bmp", 1, V, 0, 0, 0, 0, 0, 0),
    DEF("bmp\\Mark.bmp", 1, V, 0, 0, 0, 0, 0, 0),
    DEF("bmp\\Mark.bmp", 1, S, 0, 1, 0, 0, 0, 0),
    DEF("bmp\\Loading.bmp", 1, V, 0, 0, 1, 0, 0, 0),
    DEF("bmp\\Window.bmp", 1, V, 0, 0, 0, 0, 0, 0),
    DEF("bmp\\StatusWindow.bmp", 1, V, 0, 0, 0, 0, 0, 0),
    DEF("bmp\\Title.bmp", 0, V, 0, 0, 0, 0, 0, 0),
    DEF("bmp\\GameMode.bmp", 1, V, 0, 0, 1, 0, 0, 0),
    DEF("bmp\\Accessory.bmp", 1, V, 0, 0, 0, 0, 0, 0),
    DEF("bmp\\Symbol.bmp", 1, V, 0, 0, 0, 0, 0, 0),
    DEF("bmp\\Word.bmp", 1, V, 0, 0, 0, 0, 0, 0),
    DEF("bmp\\WorldMapChip.bmp", 1, V, 0, 0, 0, 0, 0, 0),
    DEF("bmp\\WorldEvent.bmp", 1, S, 0, 0, 0, 0, 0, 0),
    DEF("bmp\\WorldBack.bmp", 0, S, 0, 0, 1, 0, 0, 0),
    DEF("", 1, V, 0, 0, 1, 0, 0, 0),
    DEF("", 1, V, 0, 0, 1, 0, 0, 0),
    DEF("", 1, V, 0, 0, 1, 0, 0, 0),
    DEF("", 1, V, 0, 0, 1, 0, 0, 0),
    DEF("", 1, V, 0, 0, 1, 0, 0, 0),
    DEF("", 1, V, 0, 0, 1, 0, 0, 0),
    DEF("", 1, V, 0, 0, 1, 0, 0, 0),
    DEF("", 1, V, 0, 0, 1, 0, 0, 0),
    DEF("E", 1, S, 0, 0, 0, 0, 256, 960),
    DEF("E", 1, S, 0, 0, 0, 0, 256, 960),
    DEF("E", 1, S, 0, 0, 0, 0, 640, 480),
    DEF("E", 0, S, 0, 0, 0, 0, 640, 480),
    DEF("E", 1, V, 0, 0, 0, 0, 640, 480),
    DEF("E", 1, S, 0, 1, 0, 0, 640, 480),
    DEF("E", 1, V, 2, 0, 0, 0, 1024, 1024),
    DEF("E", 1, S, 1, 0, 0, 0, 1024, 1024),
};
#undef DEF
}  // namespace

// Writes each entry's link, null for a base entry, so it can be repeated at any time. No target in
// kAliasOf is itself an alias: a mirrored system twin such as 25 points straight at 6, and one
// step always reaches the base.
void LinkMirrorSurfaces() {
  for (int i = 0; i < kSurfaceTableCount; ++i)
    SurfaceTable[i].lpBaseSD = kAliasOf[i] >= 0 ? &SurfaceTable[kAliasOf[i]] : nullptr;
}

// Discards what both tables held, including background file names set since the last reset.
void ResetSurfaceTables() {
  for (int i = 0; i < kSurfaceTableCount; ++i) {
    // This clears lpBaseSD as well, which is why the links are made again at the end.
    SurfaceTable[i] = DDSURFACEDATA{};
    SurfaceDefTable[i] = kSurfaceDefs[i];
  }
  // The background placeholders' names are code page 932 texts, copied in at start; the stage code
  // puts its background files in their place.
  const char* back[8] = {kTxtBack1, kTxtBack2, kTxtBack3, kTxtBack4, kTxtBack5, kTxtBack6, kTxtBack7, kTxtBack8};
  // Fills rows 56 to 63, whose names in the constant table are empty. It has to follow the copy
  // above, which would overwrite the names. The text goes through "%s" so that a percent sign in
  // it is not read as a format, and a name longer than the field is cut off, still terminated.
  for (int i = 0; i < 8; ++i)
    std::snprintf(SurfaceDefTable[SF_BACK1 + i].szFileName, sizeof SurfaceDefTable[SF_BACK1 + i].szFileName, "%s",
                  back[i]);
  LinkMirrorSurfaces();
}

namespace {
// Objects in one source file are initialised in the order they are defined, so this one must stay
// below the two tables it fills.
struct ResetAtStart {
  ResetAtStart() { ResetSurfaceTables(); }
} resetAtStart;
}  // namespace
