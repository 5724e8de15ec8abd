/*
 * Turns a stage record into what a stage start needs: sub-step units, two scroll axes and a filled
 * block map. SetupStageGeometry keeps the order, because the auto-scroll speeds are divided by the
 * world's m_dSubSteps, which ApplySubStepUnits has to copy in first. Only the block map can report
 * failure, and by then the units and axes are already changed. CentreView ends in Clamp, so it
 * needs the limits from SetupScrollAxes.
 */
#include "play/world/stage_geometry.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>

#include "gamedata/map_geometry.h"
#include "gamedata/stage_data.h"
#include "play/world/map_block.h"
#include "play/world/play_math.h"
#include "play/world/stage_world.h"

namespace {
// Saturates where a plain cast would wrap, so an extreme size from a stage record keeps its sign.
int ToInt(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); }

// The fields every stage start gives an axis. The world's pixel size is the stored extent plus
// the view's 640 pixels.
void FillAxis(cScrollAxis& a, int axis, int view, int cells, std::int32_t storedExtent) {
  a.m_nAxis = axis;
  a.m_nView = view;
  a.m_nBorder = kBorderCells;
  a.m_nWorldCells = ToInt(std::int64_t{cells} + 2 * kBorderCells);
  a.m_nStageStart = kBorderCells * kCellPixels;
  a.m_nStageEnd = std::max(0, ToInt((std::int64_t{cells} + kBorderCells) * kCellPixels));
  a.m_nWorldPixels = std::max(0, ToInt(std::int64_t{storedExtent} + kViewWidth));
}
}  // namespace

void ApplySubStepUnits(cStageWorld& world, cStageData& stage) {
  stage.SetHitCheckLevel(stage.m_nHitCheckLevel);
  world.SetSubStepUnits(stage);
}

void SetupScrollAxes(cStageWorld& world, const cStageData& stage) {
  cScrollAxis& x = world.m_ScrollX;
  cScrollAxis& y = world.m_ScrollY;
  FillAxis(x, 0, kViewWidth, stage.m_nWidth, stage.m_nViewExtraX);
  MAPGEOMETRY g;
  if (GetMapGeometry(std::max(stage.m_nWidth, 0), std::max(stage.m_nHeight, 0), g)) {
    x.m_nShift = g.nShift;
    x.m_nPitch = 1 << g.nShift;
  } else {
    x.m_nShift = x.m_nPitch = 0;
  }
  FillAxis(y, 1, kViewHeight, stage.m_nHeight, stage.m_nViewExtraY);
  y.m_nPitch = y.m_nWorldCells;
  y.m_nShift = 0;
  x.SetAutoScroll(stage.m_bAutoScrollX, stage.m_nAutoScrollX, world.m_dSubSteps);
  y.SetAutoScroll(stage.m_bAutoScrollY, stage.m_nAutoScrollY, world.m_dSubSteps);
  // SetLimits reads the stage start, stage end and world pixels, so both FillAxis calls have to
  // come before it.
  x.SetLimits(stage.m_nScrollMinX, stage.m_nScrollMaxX, stage.m_bScrollMinX, stage.m_bScrollMaxX);
  y.SetLimits(stage.m_nScrollMinY, stage.m_nScrollMaxY, stage.m_bScrollMinY, stage.m_bScrollMaxY);
}

int BuildBlockMap(cBlockMap& map, const cStageData& stage) {
  try {
    if (!map.Reset(stage.m_nWidth, stage.m_nHeight)) return 0;
    for (const cBlockDef& placed : stage.m_vPlacedBlock) {
      const std::int32_t index = map.Index(placed.m_nX, placed.m_nY);
      if (index < 0) continue;
      cMapBlock& cell = map.vecCells.At(index);
      // Only the cBlockDef part is assigned; m_bOnceHeld belongs to the cell and is reset
      // separately. Of two blocks placed on one cell, the later one stays.
      static_cast<cBlockDef&>(cell) = placed;
      cell.m_bOnceHeld = 0;
    }
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

void CentreView(cStageWorld& world, double x, double y, int cellW, int cellH) {
  // With a 32-pixel cell at x = 1000 the position is 1000 - 320 + 16 = 696, which puts the middle
  // of the view at 1016.
  world.m_ScrollX.m_dPos = x - kViewWidth / 2 + cellW / 2;
  world.m_ScrollY.m_dPos = y - kViewHeight / 2 + cellH / 2;
  world.m_ScrollX.Clamp();
  world.m_ScrollY.Clamp();
}

int SetupStageGeometry(cStageWorld& world, cStageData& stage, cBlockMap& map) {
  ApplySubStepUnits(world, stage);
  SetupScrollAxes(world, stage);
  return BuildBlockMap(map, stage);
}
