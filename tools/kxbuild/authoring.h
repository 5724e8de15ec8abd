// Small helpers for writing game data by hand: block maps as rows of text, characters and items
// with their flows, and the commands the demo's stages use. Tests use them for fixtures too.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/block_def.h"
#include "gamedata/chara_def.h"
#include "gamedata/flow.h"
#include "gamedata/item_def.h"

class cStageData;
class cWorldMap;
class cWorldMapArea;
class cWorldMapStage;

namespace kxbuild {

// Blocks from rows of text, row 0 at stage row `top`, one character a cell:
//   '#' ground   '=' wall   '^' spring   '~' no-jump floor   '>' '<' floor pushing right / left
//   '?' a block that gives the stage palette's first item (entry 1)   anything else: empty
// A key condition: `key` held, for any length of time.
cKeyCond Held(int key);
// A key condition: every one of `keys` let go.
cKeyCond Released(std::initializer_list<int> keys);
// One block of picture `graphic` at stage cell (x, y).
cBlockDef Block(int x, int y, int graphic);

// The story maps' field: the back picture's name, two terrains (open ground, and a wall that
// cannot be walked on) and one row of wall across.
void BuildMapField(cWorldMap& map);
// A node entry of stage number stageNo, its title and stage file.
cWorldMapStage MapNode(int stageNo, const char* title, const char* file);
// A wall: the shut gate of WorldEvent.bmp, the way shown open once stage opener is cleared. It
// stands last in its area, behind the entry that opener's clear lets through.
cWorldMapStage MapWall(int opener);
// A new area at map cell (x, y), without the default entry a new area holds.
cWorldMapArea& AddMapArea(cWorldMap& map, int x, int y);

void PlaceBlockRows(cStageData& stage, const std::vector<std::string>& rows, int top = 0);

// Directions of moves and turns.
enum : int { DIR_LEFT = 2, DIR_RIGHT = 3 };
// Player keys as key conditions name them.
enum : int { KEY_LEFT = 1, KEY_RIGHT = 2, KEY_ANY_DIRECTION = 9, KEY_BUTTON1 = 11, KEY_BUTTON2 = 12 };

// Commands.
cFlowCmd Walk(int direction, int tenths, int speed);
cFlowCmd Wait(int tenths);
cFlowCmd Turn(int direction);
cFlowCmd Jump(int halfBlocks);
// Shots of picture `graphic`: `count` in a fan of `spread` degrees, at `speed` tenths of a pixel a
// frame; aimed, the fan's middle points at the player.
cFlowCmd Fire(int count, int spread, int speed, int power, int graphic = 1, bool aimed = false);
cFlowCmd Swing(int swordType, int power);
cFlowCmd Code(const std::string& text);
// The next command of character kind `kind` in the same flow gets its setting `setting` (the index of
// the kind's variable-linked parameters) from common variable `commonVar`.
cFlowCmd Arrange(int kind, int setting, int commonVar);
// The running character's status switch `which` (1 transparent ... 5 size, 6 follow the
// auto-scroll) set to `value`.
cFlowCmd StatusSwitch(int which, int value);
cFlowCmd Sound(int number);
cFlowCmd CharaEffect(int number);
cFlowCmd ScreenEffect(int number);
// Picture list entry `entry` at its own size at the screen's centre, in front of the blocks and
// characters, for `tenths` of a second.
cFlowCmd ShowPicture(int entry, int tenths);
// The demo's texts in the 16-pixel font are written in capitals and stored with lower-case letters:
// with the game's symbols on, the font draws a lower-case letter a to z as the symbol picture's cell
// of that capital (art_letters.cpp), which fills its cell where the font's own capitals stand apart.
// Double-byte characters stay whole; a message's escapes read their letters in either case.
std::string SymbolLetters(std::string_view text);
// A message in a window at the screen's centre, waiting for decide, its letters drawn as symbols
// (SymbolLetters); each line is set a blank in from the window's sides. Choices are written in the
// text as "#R<value>"; the chosen value goes to flow variable fA.
cFlowCmd Message(const std::string& text, bool choices);
// A message in a window at the screen's centre for `tenths` of a second, the stage held meanwhile.
cFlowCmd TimedMessage(const std::string& text, int tenths);
// Character `entry` of the stage's palette, its cell centred above the running character's box and
// then moved (dx, dy) pixels.
cFlowCmd Summon(int entry, int dx, int dy);
// Block `entry` of the stage's palette, put on the cell under the point (dx, dy) pixels from the
// top left of the cell above the running character's (its own cell with dx 0 and dy 32).
cFlowCmd SummonBlock(int entry, int dx, int dy);
// Every shot of side `side` gone, on screen or off.
cFlowCmd VanishShots(int side);
// Ends the stage: destination 0 the next numbered part, 3 the world (the stage) cleared; the play
// counts as cleared.
cFlowCmd StageClear(int destination);
// The command with database animation `anime` leading into it.
cFlowCmd Animated(cFlowCmd cmd, int anime);
// The same command in an item's command set.
cFlowCmd AsItemCmd(cFlowCmd cmd);

// Flows.
cFlow Always(std::vector<cFlowCmd> cmds);
// Runs while the player holds `key` (walks, jumps, fires).
cFlow WhileHeld(int key, std::vector<cFlowCmd> cmds);
// Runs each time the character is hit by a shot.
cFlow WhenShot(std::vector<cFlowCmd> cmds);
// Runs each time the character loses HP, to a shot or a touch.
cFlow WhenHurt(std::vector<cFlowCmd> cmds);
// Runs while the character's HP is at most `percent` of its maximum (or above it with above).
cFlow WhileHp(int percent, bool above, std::vector<cFlowCmd> cmds);

// Characters and items, positioned in cells.
cCharaDef Player(int x, int y, int graphic);
cCharaDef Enemy(int x, int y, int graphic, int hp, std::vector<cFlow> flows);
cItemDef Item(int x, int y, int graphic, std::vector<cFlowCmd> cmds = {});

}  // namespace kxbuild
