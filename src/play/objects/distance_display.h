// The areas of the distance conditions, drawn over the stage so that a game's maker sees where
// characters react: once per drawn frame, after the front map chips.
#pragma once

#include <cstdint>
#include <functional>

#include "gfx/dd_types.h"

struct DDSURFACEDATA;
class cCharaBase;
class cCond;
class cStageWorld;
class cSystemData;

// What one distance condition puts on the screen: two lines 1 pixel wide over the whole screen
// (vertical at x = nA and nB, or horizontal at y = nA and nB), or a circle of radius nB around
// (nA, nC); in the palette entry dwColour.
enum : int { DISTAREA_NONE = 0, DISTAREA_VLINES = 1, DISTAREA_HLINES = 2, DISTAREA_CIRCLE = 3 };
struct DISTAREA {
  int nShape = DISTAREA_NONE;
  int nA = 0, nB = 0, nC = 0;
  DWORD dwColour = 0;
  bool operator==(const DISTAREA&) const = default;
};

// A distance condition's reach in pixels: half blocks of 16 plus the extra pixels, kept within int.
int DistancePixels(const cCond& cond);
// The window of distance modes 0-5 around an object facing right (or left): how far it reaches
// behind and in front, and whether it spreads both ways.
void DistanceWindow(int mode, bool facingRight, int d, int& back, int& front, int& bothSides);

// The area DrawDistanceCond paints for obj (its screen rectangle brought up to date when the
// object does not appear and the condition shows it off-stage); nShape NONE when nothing shows.
DISTAREA DistanceCondArea(cCharaBase& obj, const cCond& cond, int counter);
// One step of a blink counter (0..31, the run's DistDisplayCounter); it stands while the palette
// itself cycles (by the System record's colour cycle).
int AdvanceDistDisplayCounter(const cSystemData& sys, std::int32_t& counter);
// The distance conditions the display walks, in its order, over the shown objects by side: their
// appearance conditions (flows 0) or the start conditions of their flows (flows 1). Conditions
// that are once-only and have held are passed over. The objects are those of the world w.
void ForEachDisplayedDistanceCond(const cStageWorld& w, int flows,
                                  const std::function<void(cCharaBase&, const cCond&)>& each);

// Steps the run's blink counter, then draws the conditions of the world's objects.
void DrawDistanceConds(const cStageWorld& w, DDSURFACEDATA* target);
