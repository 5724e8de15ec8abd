// The 72 system surfaces and their definitions.
#pragma once

#include "gfx/dd_types.h"

// The entries of SurfaceTable. A _MIRROR entry draws its base entry's cells mirrored; a _SYS entry is
// the system-memory twin of the picture before it.
// clang-format off
enum SURFACEID : int {
  SF_PALETTE,  // the palette picture
  SF_DEBUG,    // the debug font
  SF_BLOCK, SF_BLOCK_SYS,
  SF_CHARA1, SF_CHARA1_MIRROR,
  SF_CHARA2, SF_CHARA2_MIRROR,
  SF_CHARA3, SF_CHARA3_MIRROR,
  SF_CHARA4, SF_CHARA4_MIRROR,
  SF_CHARA5, SF_CHARA5_MIRROR,
  SF_CHARA6, SF_CHARA6_MIRROR,
  SF_CHARA7, SF_CHARA7_MIRROR,
  SF_CHARA8, SF_CHARA8_MIRROR,
  SF_SHOT, SF_SHOT_MIRROR,
  SF_CHARA1_SYS, SF_CHARA1_MIRROR_SYS,
  SF_CHARA2_SYS, SF_CHARA2_MIRROR_SYS,
  SF_CHARA3_SYS, SF_CHARA3_MIRROR_SYS,
  SF_CHARA4_SYS, SF_CHARA4_MIRROR_SYS,
  SF_CHARA5_SYS, SF_CHARA5_MIRROR_SYS,
  SF_CHARA6_SYS, SF_CHARA6_MIRROR_SYS,
  SF_CHARA7_SYS, SF_CHARA7_MIRROR_SYS,
  SF_CHARA8_SYS, SF_CHARA8_MIRROR_SYS,
  SF_SHOT_SYS, SF_SHOT_MIRROR_SYS,
  SF_ITEM, SF_ITEM_SYS, SF_ITEMMINI, SF_MARK, SF_MARK_SYS,
  SF_LOADING,  // the loading picture
  SF_WINDOW, SF_STATUSWINDOW, SF_TITLE, SF_GAMEMODE, SF_ACCESSORY,
  SF_SYMBOL,   // the symbols of the system fonts
  SF_WORD, SF_WORLDMAPCHIP, SF_WORLDEVENT, SF_WORLDBACK,
  SF_BACK1, SF_BACK2, SF_BACK3, SF_BACK4, SF_BACK5, SF_BACK6, SF_BACK7, SF_BACK8,  // the stage's backgrounds
  // Work surfaces: two of 256 x 960, three of the screen's size (the last with a system twin) and one
  // of 1024 x 1024 with its system twin.
  SF_WORKCELL1, SF_WORKCELL2, SF_WORKSCREEN1, SF_WORKSCREEN2, SF_WORKSCREEN3, SF_WORKSCREEN3_SYS,
  SF_WORKLARGE, SF_WORKLARGE_SYS,
  SF_COUNT
};
// clang-format on

inline constexpr int kSurfaceTableCount = SF_COUNT;

// Points each alias entry of SurfaceTable (gfx_state.h) at the entry whose picture it shares (done
// at static initialisation too).
void LinkMirrorSurfaces();
// Every entry empty, every definition as the table fixes it, the aliases linked.
void ResetSurfaceTables();
