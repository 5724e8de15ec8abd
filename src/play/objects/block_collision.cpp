/*
 * Tests the body box against the map after a move and takes it out of walls, floors and ceilings.
 * BlockHitX and BlockHitY choose which side to test first; the side tests probe an edge with
 * ProbeEdge, act on the highest-ranking tile found, and set contacts, position and triggers or
 * land the object. They read edges derived from the position, so OnMovedX or OnMovedY has to run
 * after a change before the next side is tested. Death is only reported, as PASS_DIES, and the
 * remaining work is left to the caller.
 */
#include "play/objects/block_collision.h"

#include <climits>
#include <cstdint>
#include <cstdlib>

#include "play/objects/chara.h"
#include "play/objects/player.h"
#include "play/world/map_block.h"
#include "play/world/play_math.h"
#include "play/world/rules.h"
#include "play/world/stage_world.h"

namespace {
// Together these bound the push-out to 15 * 0.1 = 1.5 pixels, after which it stops even if the
// object still hits a solid block.
constexpr int kPushOutSteps = 15;
constexpr double kPushOutStep = 0.1;

// The fly mode counts only while the object flies: a walking object with mode 0 still collides.
// Mode 1 collides like a walker but has its own test order in BlockHitX and BlockHitY.
bool PassesBlocks(const cCharaBase& o) { return o.m_bFlying && o.m_cFlyMode == 0; }
bool DiesOnBlocks(const cCharaBase& o) { return o.m_bFlying && o.m_cFlyMode == 2; }
// Decided by the operation value and not by the object's class.
bool PlayerOperated(const cCharaBase& o) { return o.m_nOperation == 0; }
// A walking object that rises does not land, unless the older rule lands it.
bool RisingWalker(const cCharaBase& o) { return !LandWhileRising(o.World()) && !o.m_bFlying && o.m_dSpeedY < 0; }

int ClampTo(int v, int high) {
  if (v < 0) v = 0;
  if (v > high) v = high;
  return v;
}

// Cells are 32 pixels wide and high: pixel 70 lies in cell 70 >> 5 = 2. The shift rounds down, so
// pixel -1 gives cell -1 and not cell 0.
int TileOfPixel(const cStageWorld& w, int x, int y) { return w.TileIndex(x >> 5, y >> 5); }

int KindOf(cStageWorld& w, int tile, int side) { return w.HitKind(w.TileAt(tile), side); }

// Both walls raise 11 and 12; the caller adds 13 for the left wall or 14 for the right.
void RaiseWallTriggers(cCharaBase& obj, int sideTrigger) {
  obj.RaiseTrigger(11);
  obj.RaiseTrigger(12);
  obj.RaiseTrigger(sideTrigger);
}

// A player-operated object gets the tile nearest its centre from the denser foot probe; for others
// the tile already probed is good enough.
int FloorTileOf(const cCharaBase& obj, int probed) { return PlayerOperated(obj) ? FindFootTile(obj) : probed; }

// These share TouchedKind's return value with the block kinds, so they must differ from
// BLOCKHIT_SOLID and BLOCKHIT_DEADLY.
constexpr int kTouchedNothing = -1;
constexpr int kTouchedDeath = -2;
// The block most significant on an edge, seen from a wall or ceiling test: nothing, death (a
// deadly block for a player-operated object, any block for one that blocks destroy), or its kind.
int TouchedKind(const cCharaBase& obj, int x1, int y1, int x2, int y2) {
  const int kind = KindOf(obj.World(), ProbeEdge(obj, x1, y1, x2, y2), obj.m_nSide);
  if (kind != BLOCKHIT_SOLID && kind != BLOCKHIT_DEADLY) return kTouchedNothing;
  // A deadly block does not kill an object that is neither player-operated nor destroyed by
  // blocks; its kind is returned and it acts as a wall.
  if ((kind == BLOCKHIT_DEADLY && PlayerOperated(obj)) || DiesOnBlocks(obj)) return kTouchedDeath;
  return kind;
}
}  // namespace

int ProbeEdge(const cCharaBase& obj, int x1, int y1, int x2, int y2) {
  const cStageWorld& w = obj.World();
  const int n = obj.GiantScale() + 1;
  const int maxX = w.m_ScrollX.m_nWorldPixels - 1, maxY = w.m_ScrollY.m_nWorldPixels - 1;
  x1 = ClampTo(x1, maxX);
  x2 = ClampTo(x2, maxX);
  y1 = ClampTo(y1, maxY);
  y2 = ClampTo(y2, maxY);
  if (n <= 0) return 0;
  // The highest kind wins, so the numeric order of the kinds is a ranking these tests depend on.
  // Starting at -1 lets a tile of kind 0 be chosen too.
  int best = -1, result = 0;
  // The points step by the box's size, which comes from the stage file and may be any int.
  if (x1 == x2) {
    int y = y1;
    for (int i = 0; i < n; ++i) {
      const int tile = TileOfPixel(w, x1, y);
      const int kind = KindOf(obj.World(), tile, obj.m_nSide);
      if (kind > best) {
        best = kind;
        result = tile;
      }
      // One less than the unscaled height keeps the points inside the box: from y = 100 with a
      // base height of 32, giant scale 1 probes 100 and 131, and scale 2 adds 162.
      y = SaturateToInt(std::int64_t{y} + obj.m_nBaseBoxH - 1);
      if (y > maxY) y = maxY;
    }
  } else if (y1 == y2) {
    // In 64 bits: the world may be as wide as an int, and a stage's box as long.
    const std::int64_t centre = (std::int64_t{x1} + x2) >> 1;
    std::int64_t bestDistance = INT64_MAX;
    int x = x1;
    for (int i = 0; i < n; ++i) {
      const int tile = TileOfPixel(w, x, y1);
      const int kind = KindOf(obj.World(), tile, obj.m_nSide);
      const std::int64_t distance = std::abs(x - centre);
      // On a vertical edge the first of equal tiles stays; here a tie goes to the point nearer the
      // centre, so an object across two equal floor tiles gets the one more nearly under its
      // middle.
      if (kind > best || (kind == best && distance < bestDistance)) {
        best = kind;
        bestDistance = distance;
        result = tile;
      }
      x = SaturateToInt(std::int64_t{x} + obj.m_nBaseBoxW - 1);
      if (x > maxX) x = maxX;
    }
  }
  return result;
}

int FindFootTile(const cCharaBase& obj) {
  const cStageWorld& w = obj.World();
  const int scale = obj.GiantScale();
  // Made odd so that a probe falls near the centre: scales 1 and 2 both give 3, scale 3 gives 5.
  const int count = scale % 2 != 0 ? scale + 2 : scale + 1;
  // A scale of 0 (a status may set it) or a box narrower than its probe count would divide by 0
  // or never move on: both the divisor and the step are at least 1.
  const int divisor = count - 1 >= 1 ? count - 1 : 1;
  const int step = obj.m_nBoxW / divisor >= 1 ? obj.m_nBoxW / divisor : 1;
  const int row = SaturateToInt(obj.m_dBottom) >> 5;
  const int left = SaturateToInt(obj.m_dX), right = SaturateToInt(obj.m_dRight);
  const int maxX = w.m_ScrollX.m_nWorldPixels - 1;
  const int centre = static_cast<int>((std::int64_t{left} + right) >> 1);
  int best = -1, bestDistance = INT_MAX, result = 0;
  // x is 64 bits wide so that a step past the largest int cannot overflow before it is cut to
  // maxX.
  const auto probe = [&](std::int64_t x) {
    const int px = x > maxX ? maxX : static_cast<int>(x);
    const int tile = w.TileIndex(px >> 5, row);
    const int kind = KindOf(obj.World(), tile, obj.m_nSide);
    const int distance = static_cast<int>(std::llabs(std::int64_t{px} - centre));
    if (kind > best || (kind == best && distance < bestDistance)) {
      best = kind;
      bestDistance = distance;
      result = tile;
    }
  };
  for (std::int64_t x = left; x < right; x += step) probe(x);
  // The loop stops short of the right edge, which the step need not reach exactly. With left 100,
  // right 121 and a step of 11 it probes 100 and 111, and this call adds 121.
  probe(right);
  return result;
}

int FindCornerTile(cStageWorld& w, int column1, int row1, int column2, int row2, int side) {
  const int tiles[4] = {w.TileIndex(column1, row1), w.TileIndex(column2, row1), w.TileIndex(column1, row2),
                        w.TileIndex(column2, row2)};
  int best = -1, result = tiles[0];
  for (int tile : tiles) {
    const int kind = KindOf(w, tile, side);
    // Strictly greater, so among equal corners the earliest in the array is kept.
    if (kind > best) {
      best = kind;
      result = tile;
    }
  }
  return result;
}

int BlockHitLeft(cCharaBase& obj) {
  const int x = SaturateToInt(obj.m_dX);
  const int kind = TouchedKind(obj, x, SaturateToInt(obj.m_dY), x, SaturateToInt(obj.m_dBottom));
  if (kind == kTouchedNothing) return PASS_GO_ON;
  if (kind == kTouchedDeath) return PASS_DIES;
  obj.m_bContactL = 1;
  obj.m_dPushL = 0.0;
  // The left edge goes onto the next cell boundary, keeping its fraction; the first push-out test
  // still sees the tiles from before the snap.
  obj.m_dX += 32 - (SaturateToInt(obj.m_dX) & 31);
  if (kind == BLOCKHIT_SOLID && !OldPushRules(obj.World())) {
    for (int i = 0; i < kPushOutSteps && obj.HitsSolidBlock2(0); ++i) {
      obj.m_dX += kPushOutStep;
      obj.OnMovedX();
    }
  }
  obj.m_dWalkSpeed = 0.0;
  // Needed even when the loop made no step, because the snap changed m_dX without updating what
  // depends on it.
  obj.OnMovedX();
  obj.m_nWallSide = 0;
  RaiseWallTriggers(obj, 13);
  return PASS_GO_ON;
}

int BlockHitRight(cCharaBase& obj) {
  const int x = SaturateToInt(obj.m_dRight);
  const int kind = TouchedKind(obj, x, SaturateToInt(obj.m_dY), x, SaturateToInt(obj.m_dBottom));
  if (kind == kTouchedNothing) return PASS_GO_ON;
  if (kind == kTouchedDeath) return PASS_DIES;
  obj.m_bContactR = 1;
  obj.m_dPushR = 0.0;
  if (kind == BLOCKHIT_SOLID && !OldPushRules(obj.World())) {
    // The right edge onto the wall cell's first pixel, then back out in tenths of a pixel.
    obj.m_dX -= SaturateToInt(obj.m_dRight) & 31;
    for (int i = 0; i < kPushOutSteps && obj.HitsSolidBlock2(0); ++i) {
      obj.m_dX -= kPushOutStep;
      obj.OnMovedX();
    }
  } else {
    // The right edge onto the last free pixel.
    obj.m_dX -= (SaturateToInt(obj.m_dRight) & 31) + 1;
  }
  obj.m_dWalkSpeed = 0.0;
  obj.OnMovedX();
  obj.m_nWallSide = 1;
  RaiseWallTriggers(obj, 14);
  return PASS_GO_ON;
}

int BlockHitCeiling(cCharaBase& obj) {
  const int y = SaturateToInt(obj.m_dY);
  const int kind = TouchedKind(obj, SaturateToInt(obj.m_dX), y, SaturateToInt(obj.m_dRight), y);
  if (kind == kTouchedNothing) return PASS_GO_ON;
  if (kind == kTouchedDeath) return PASS_DIES;
  obj.HitBlockAbove();
  return PASS_GO_ON;
}

int BlockHitFloor(cCharaBase& obj) {
  cStageWorld& w = obj.World();
  const int y = SaturateToInt(obj.m_dBottom);
  const int tile = ProbeEdge(obj, SaturateToInt(obj.m_dX), y, SaturateToInt(obj.m_dRight), y);
  obj.m_lpFloorBlock = &w.TileAt(tile);
  const int kind = KindOf(obj.World(), tile, obj.m_nSide);
  if (kind != BLOCKHIT_SOLID && kind != BLOCKHIT_DEADLY) {
    obj.m_lpFloorBlock = nullptr;
    // Counts the steps without a floor and stops at INT_MAX instead of overflowing. The object
    // becomes airborne only at the limit, so a short gap does not count as a fall.
    if (obj.m_nAirSteps < INT_MAX) ++obj.m_nAirSteps;
    if (obj.m_nAirSteps >= w.m_nAirStepLimit) {
      if (!PlayerOperated(obj)) {
        obj.m_bAirborne = 1;
      } else if (!obj.m_bRiding) {
        if (!w.m_vPlayer.empty()) w.m_vPlayer.At(0).m_bJumpReady = 1;
        obj.m_bAirborne = 1;
      }
    }
    return PASS_GO_ON;
  }
  if (kind == BLOCKHIT_SOLID) {
    if (DiesOnBlocks(obj)) return PASS_DIES;
    // Leaves before LandOnBlock, so that a jump is not ended by the floor it is just leaving. The
    // floor block stays set, but the landing block is not touched.
    if (RisingWalker(obj)) return PASS_GO_ON;
    if (PlayerOperated(obj)) obj.m_lpFloorBlock = &w.TileAt(FindFootTile(obj));
    obj.m_lpLandBlock = obj.m_lpFloorBlock;
  } else {
    // Set before the death test, so the deadly block is on record even when the object dies on it.
    obj.m_lpLandBlock = obj.m_lpFloorBlock;
    if (PlayerOperated(obj) || DiesOnBlocks(obj)) return PASS_DIES;
    if (RisingWalker(obj)) return PASS_GO_ON;
  }
  obj.LandOnBlock();
  return PASS_GO_ON;
}

int BlockHitX(cCharaBase& obj) {
  if (PassesBlocks(obj)) return PASS_GO_ON;
  // The side the object moves towards is tested first, since the second test already sees the
  // position corrected by the first. At speed 0 the left side goes first; fly mode 1 starts on the
  // right whatever its speed.
  const bool rightFirst = obj.m_bFlying && obj.m_cFlyMode == 1 ? true : obj.m_dSpeedX > 0;
  const int first = rightFirst ? BlockHitRight(obj) : BlockHitLeft(obj);
  if (first == PASS_DIES) return first;
  return rightFirst ? BlockHitLeft(obj) : BlockHitRight(obj);
}

int BlockHitY(cCharaBase& obj) {
  if (PassesBlocks(obj)) return PASS_GO_ON;
  // Cleared here because the floor test may come second or, after a death at the ceiling, not at
  // all; an old pointer would otherwise remain.
  obj.m_lpFloorBlock = nullptr;
  const bool floorFirst = obj.m_bFlying && obj.m_cFlyMode == 1 ? true : obj.m_dSpeedY > 0;
  const int first = floorFirst ? BlockHitFloor(obj) : BlockHitCeiling(obj);
  if (first == PASS_DIES) return first;
  return floorFirst ? BlockHitCeiling(obj) : BlockHitFloor(obj);
}

int BlockHitXAgain(cCharaBase& obj) {
  if (PassesBlocks(obj)) return PASS_GO_ON;
  // Both sides are tested even when the first one kills, so both contacts and their triggers are
  // recorded.
  const int right = BlockHitRight(obj);
  const int left = BlockHitLeft(obj);
  return right == PASS_DIES || left == PASS_DIES ? PASS_DIES : PASS_GO_ON;
}

// Differs from BlockHitFloor in that finding no floor changes nothing: the air steps were counted
// by the first test and must not be counted twice for one move.
int BlockHitYAgain(cCharaBase& obj) {
  if (PassesBlocks(obj)) return PASS_GO_ON;
  cStageWorld& w = obj.World();
  const int y = SaturateToInt(obj.m_dBottom);
  const int tile = ProbeEdge(obj, SaturateToInt(obj.m_dX), y, SaturateToInt(obj.m_dRight), y);
  const int kind = KindOf(obj.World(), tile, obj.m_nSide);
  if (kind == BLOCKHIT_SOLID) {
    if (DiesOnBlocks(obj)) return PASS_DIES;
    if (RisingWalker(obj)) return PASS_GO_ON;
    obj.m_lpFloorBlock = obj.m_lpLandBlock = &w.TileAt(FloorTileOf(obj, tile));
    obj.LandOnBlock();
  } else if (kind == BLOCKHIT_DEADLY) {
    obj.m_lpFloorBlock = obj.m_lpLandBlock = &w.TileAt(FloorTileOf(obj, tile));
    if (PlayerOperated(obj) || DiesOnBlocks(obj)) return PASS_DIES;
    if (RisingWalker(obj)) return PASS_GO_ON;
    obj.LandOnBlock();
  }
  return BlockHitCeiling(obj);
}

void ScreenEdgeX(cPlayer& p) {
  const cScrollAxis& a = p.World().m_ScrollX;
  if (!a.m_bAuto && !p.m_bFlying) return;
  // The screen rectangle must be brought up to date first, because the tests below compare it with
  // the view.
  p.CalcScreenRect();
  // The box offset is the gap between the picture's edge and the body's, so it is the body that is
  // held in view. The 64-bit sum cannot overflow.
  if (std::int64_t{p.m_rcScreen.left} + p.m_nBoxOffsetX < 0) {
    p.m_bContactL = 1;
    p.m_dPushL = 0;
    p.m_dX = a.m_dPos;
    p.OnMovedX();
  } else if (std::int64_t{p.m_rcScreen.right} - p.m_nBoxOffsetX + 1 >= kViewWidth) {
    p.m_bContactR = 1;
    p.m_dPushR = 0;
    // Puts m_dX + m_nBoxW on the last column of the view, one less than its width from the scroll
    // position.
    p.m_dX = a.m_dPos + kViewWidth - p.m_nBoxW - 1;
    p.OnMovedX();
  }
}

int ScreenEdgeY(cPlayer& p) {
  const cScrollAxis& a = p.World().m_ScrollY;
  if (!a.m_bAuto && !p.m_bFlying) return PASS_GO_ON;
  p.CalcScreenRect();
  if (std::int64_t{p.m_rcScreen.top} + p.m_nBoxOffsetY < 0) {
    p.m_bContactT = 1;
    p.m_dPushT = 0;
    p.m_dY = a.m_dPos;
    p.OnMovedY();
  } else if (std::int64_t{p.m_rcScreen.bottom} - p.m_nBoxOffsetY + 1 >= kViewHeight) {
    p.m_bContactB = 1;
    p.m_dPushB = 0;
    p.m_dY = a.m_dPos + kViewHeight - p.m_nBoxH - 1;
    p.OnMovedY();
    // Walking, the player is crushed against the bottom of the view.
    if (!p.m_bFlying) return PASS_DIES;
  }
  return PASS_GO_ON;
}

void StickToGround(cCharaBase& obj) {
  const cStageWorld& w = obj.World();
  if (AltFall(obj.World())) {
    if (obj.m_dSpeedY >= 0) obj.m_dSpeedY += 1;
    return;
  }
  const double n = w.m_dSubSteps;
  // Acts only on an object that is nearly at rest vertically. With 4 sub-steps, speeds from 0 to
  // 0.25 qualify; a rising, riding or airborne object is left alone.
  if (!(obj.m_dSpeedY >= 0 && obj.m_dSpeedY <= 1.0 / n) || obj.m_bRiding || obj.m_bAirborne) return;
  const int y = SaturateToInt(std::int64_t{SaturateToInt(obj.m_dBottom)} + 4);
  const int tile =
      ProbeEdge(obj, SaturateToInt(obj.m_dX + obj.m_dSpeedX), y, SaturateToInt(obj.m_dRight + obj.m_dSpeedX), y);
  // The probe lies 4 pixels under the feet, at the place the horizontal speed leads to. If a block
  // is there, the speed becomes 7 pixels shared over the sub-steps, 1.75 with 4 of them, enough to
  // reach it.
  if (KindOf(obj.World(), tile, obj.m_nSide) != 0) obj.m_dSpeedY = 7.0 / n;
}

int OverlapsBlockChara(const cCharaBase& obj, const std::list<cChara>& list) {
  if (PassesBlocks(obj)) return 0;
  for (const cChara& c : list) {
    // A character removed while a walk goes on is still in the list until the walk ends, but has
    // left the stage.
    if (c.m_bRemoved || !c.m_CharaDef.m_bBlockChara || c.m_bDead || !c.m_bAppear || c.m_nKey == obj.m_nKey) continue;
    // The comparisons include equality, so boxes whose edges merely touch count as overlapping.
    if (obj.m_dX <= c.m_dRight && obj.m_dRight >= c.m_dX && obj.m_dY <= c.m_dBottom && obj.m_dBottom >= c.m_dY)
      return 1;
  }
  return 0;
}

int IsPlaceBlocked(const cCharaBase& obj) {
  if (PassesBlocks(obj)) return 0;
  const int tile =
      FindCornerTile(obj.World(), obj.m_nTileLeft, obj.m_nTileTop, obj.m_nTileRight, obj.m_nTileBottom, obj.m_nSide);
  // Any kind other than 0 blocks the place, not just the solid and deadly ones that stop a move.
  if (KindOf(obj.World(), tile, obj.m_nSide) != 0) return 1;
  return OverlapsBlockChara(obj, obj.World().m_lstChara);
}
