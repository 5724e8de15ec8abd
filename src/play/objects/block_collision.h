// The block test after each single-axis move of a character or the player: the most significant
// block along the leading edge of the body box, the push-out to the cell boundary, the contact
// flags and block triggers, and whether the block kills the object. Also the ground stick after
// a block effect and the free-place test of summons and warps.
//
// Results: PASS_GO_ON, or PASS_DIES when a player-operated object touched a deadly block or an
// object that blocks destroy touched any block.
#pragma once

#include <list>

class cCharaBase;
class cChara;
class cPlayer;

// Tile index of the most significant tile on a vertical (x1 = x2) or horizontal (y1 = y2) edge,
// probed at giant scale + 1 points; 0 for any other segment; -1 for a tile outside the map.
int ProbeEdge(const cCharaBase& obj, int x1, int y1, int x2, int y2);
// The tile under the feet nearest the box's centre among the most significant ones.
int FindFootTile(const cCharaBase& obj);
// The first of the most significant of the four corner tiles.
int FindCornerTile(int column1, int row1, int column2, int row2, int side);

int BlockHitLeft(cCharaBase& obj);
int BlockHitRight(cCharaBase& obj);
int BlockHitCeiling(cCharaBase& obj);
int BlockHitFloor(cCharaBase& obj);
// After the horizontal move, and after the vertical move.
int BlockHitX(cCharaBase& obj);
int BlockHitY(cCharaBase& obj);
// The re-tests after the block-character pass.
int BlockHitXAgain(cCharaBase& obj);
int BlockHitYAgain(cCharaBase& obj);
// The player kept inside the view on an axis that scrolls by itself, or while it flies: pushed
// back from the edge it passed, with the contact of that side. The vertical one gives PASS_DIES
// when a walking player is pushed out at the bottom.
void ScreenEdgeX(cPlayer& player);
int ScreenEdgeY(cPlayer& player);
// When a block effect on the player ends: follow a floor that steps down.
void StickToGround(cCharaBase& obj);
// The box hits a block or a block character.
int IsPlaceBlocked(const cCharaBase& obj);
int OverlapsBlockChara(const cCharaBase& obj, const std::list<cChara>& list);
