// The demo's pictures: the cast, items and shots (art_sprites.cpp), the blocks, backgrounds, map and
// screens (art_scenery.cpp), the letters of the texts (art_letters.cpp). Numbers below are the
// picture numbers the game data uses.
#pragma once

#include <string>

#include "game_builder.h"

namespace kxbuild {

// The side of a picture cell.
inline constexpr int kCell = 32;

// Character picture numbers: the row of bmp\Character1.bmp.
enum : int {
  kHeroRow = 1,
  kSpitterRow,
  kFrogRow,
  kKnightRow,
  kBatRow,
  kSlabRow,
  kCrateRow,
  kSageRow,
  kBossRow,
  kFallenLordRow,  // the keep's lord falling: kStaggerColumn, kSlumpColumn, then lying
};
// The frame columns of every row, and the column of the hurt pose.
inline constexpr int kFrameColumns = 8;
inline constexpr int kHurtColumn = 5;
enum : int { kStandColumn = 0, kWalkColumn = 1, kJumpColumn = 3, kAttackColumn = 4, kFlyColumn = 6 };
// The fallen lord's row: the hit's flash and the slump; every later column shows him lying.
enum : int { kStaggerColumn = 0, kSlumpColumn = 1, kLyingColumn = 2 };

// Item picture numbers (rows of bmp\Item.bmp, two frames each). Each picture means one thing: a
// coin and a gem score, a heart gives back an HP (the status bar's HP icon), a potion all of them,
// the hero's head an extra life (the status bar's lives icon), and the flag ends the stage.
enum : int { kCoinItem = 1, kHeartItem, kGoalItem, kPotionItem, kGemItem, kLifeItem };
// Shot picture numbers (rows of 16-pixel cells of bmp\Shot.bmp).
enum : int { kBoltShot = 1, kFireShot };

// Block picture numbers (cells of bmp\Block.bmp, 15 a column).
enum : int {
  kGroundBlock = 1,  // earth under a grass top
  kBrickBlock,       // a wall of bricks
  kSpringBlock,      // a spring
  kGooBlock,         // sticky goo: no jumping from it
  kBeltRightBlock,   // a conveyor belt running right
  kItemBlock,        // a block with an item in it
  kBeltRight2Block,  // the same belt, for data that numbers it so
  kBeltLeftBlock,    // a conveyor belt running left
  kEarthBlock,       // earth, for the cells below the top
  kStoneBlock,       // castle stone
  kRockBlock,        // cave rock
  kDashBlock,        // a floor that speeds the walker up
  kUsedBlock,        // an item block that has given its item
};

class cCanvas;
// The status bar's five icons (16 x 16 each, side by side): score, score, HP, SP, lives.
void DrawStatusIcons(cCanvas& c, int x, int y);
// The world map's lives icon (16 x 16).
void DrawLifeIcon(cCanvas& c, int x, int y);
// The mark beside the ranking row and result line a play has just reached (16 x 16).
void DrawNewResultMark(cCanvas& c, int x, int y);
// The world map's walker (32 x 32): facing 0 down, 1 up, 2 left, 3 right; frame 0 or 1.
void DrawMapWalker(cCanvas& c, int x, int y, int facing, int frame);

PICTURE MakeCharacterSheet();
// Character sheets 2 to 8: the same cast at night, for games that number characters past 15.
PICTURE MakeNightCharacterSheet();
PICTURE MakeItemSheet();
PICTURE MakeItemMiniSheet();
PICTURE MakeShotSheet();
PICTURE MakeBlockSheet();
PICTURE MakeMarkSheet();
// The symbol picture: the capitals A to Z in 16-pixel cells, which the 16-pixel font draws for the
// letters a to z when the game turns its symbols on.
PICTURE MakeSymbolSheet();
PICTURE MakeDebugSheet();
// The stages' background layers (640 x 480, tiled), by name: "Sky", "Hills", "Trees", "Dusk",
// "Towers", "Cave", "Crystals", "Hall", "Pillars".
PICTURE MakeBackdrop(const std::string& name);
// The world map's terrain chips (32 x 32, five a row: 0 open ground, 1 ridge), its node pictures
// (column 0 not cleared, 32 cleared; the stages' flag in every row but kWayRow) and the picture
// behind it.
inline constexpr int kWayRow = 1;  // a gate shut across the way, and the road open once cleared
PICTURE MakeWorldMapChips();
PICTURE MakeWorldEvents();
PICTURE MakeWorldBack();
PICTURE MakeLoadingPicture();
// The hit spark's frames, 32 x 32 each in a row.
PICTURE MakeSparkSheet();
// A sword's swing: frames of 32 x 32 in a row, facing left or right.
PICTURE MakeSwordSheet(bool right);

}  // namespace kxbuild
