// The stage's background layers and map chips, and the count of its blocks.
#include <cmath>

#include "app/saturate.h"
#include "gamedata/game_records.h"
#include "gamedata/stage_data.h"
#include "gfx/dd_batch.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_tile.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"
#include "play/stage/stage_layers.h"
#include "play/stage/stage_pictures.h"
#include "play/stage/stage_scene.h"
#include "play/world/map_block.h"

namespace {

int ToIntOrZero(double v) {
  // Offsets that no int holds (or no number at all) start the picture at its edge.
  if (!std::isfinite(v) || v <= -2147483648.0 || v >= 2147483648.0) return 0;
  return static_cast<int>(v);
}

int Wrap(int v, int size) {
  // A picture of no size has no position inside it.
  if (size <= 0) return 0;
  v %= size;
  return v < 0 ? v + size : v;
}

}  // namespace

void BackgroundSourceOffset(const cBgLayer& layer, double scrollX, double scrollY, int width, int height, int& x,
                            int& y) {
  const double sx = static_cast<double>(ToIntOrZero(scrollX + 0.5)) - 320.0;
  const double sy = static_cast<double>(ToIntOrZero(scrollY)) - 320.0;
  x = Wrap(ToIntOrZero(sx * layer.m_dScrollRateX + (layer.m_bAutoMoveX ? layer.m_dAutoOffsetX : 0.0)), width);
  y = Wrap(ToIntOrZero(sy * layer.m_dScrollRateY + (layer.m_bAutoMoveY ? layer.m_dAutoOffsetY : 0.0)), height);
}

void cStageScene::DrawBackgrounds(DDSURFACEDATA* target, int front) {
  bool drawn = false;
  for (std::size_t i = 0; i < Records().recStageFile.m_vBgLayer.size() && i < kBackgroundLayers; ++i) {
    const cBgLayer& layer = Records().recStageFile.m_vBgLayer[i];
    if (!layer.m_bVisible || layer.m_nDrawGroup != front) continue;
    // The back pass lays its first layer down opaque; everything over it keeps its holes.
    const int flags = !front && !drawn ? 0 : 1;
    if (layer.m_bFill) {
      DDFillRect(target, 0, 0, 640, 480, static_cast<DWORD>(layer.m_nFillColor));
      drawn = true;
      continue;
    }
    DDSURFACEDATA* picture = &SurfaceTable[kFirstBackground + i];
    const int w = picture->nWidth, h = picture->nHeight;
    if (!DDSurfaceBuf(picture) || w <= 0 || h <= 0) continue;
    int ox = 0, oy = 0;
    BackgroundSourceOffset(layer, m_World.m_ScrollX.m_dPos, m_World.m_ScrollY.m_dPos, w, h, ox, oy);
    DDBeginBatch(0);
    DDBltTiled(target, 0, 0, 640, 480, picture, ox, oy, flags, &m_BackTiles[i]);
    DDEndBatch();
    drawn = true;
  }
  if (!front && !drawn) DDClearSurface(target, 16);
}

void cStageScene::DrawMapChips(DDSURFACEDATA* target, int layer) {
  const int X = SaturateToInt(m_World.m_ScrollX.m_dPos), Y = SaturateToInt(m_World.m_ScrollY.m_dPos);
  const int columns = m_World.m_ScrollX.m_nWorldCells, rows = m_World.m_ScrollY.m_nWorldCells;
  DDBeginBatch(1);
  DDBatchAddTexture(&SurfaceTable[SF_MARK]);
  for (int r = 0; r < 16; ++r) {
    const int row = (Y >> 5) + r;
    if (row < 0 || row >= rows) continue;
    for (int c = 0; c < 21; ++c) {
      const int column = (X >> 5) + c;
      if (column < 0 || column >= columns) continue;
      const int index = m_World.TileIndex(column, row);
      if (index < 0) continue;
      cMapBlock& cell = m_World.TileAt(index);
      if (cell.m_nGraphic == 0 || cell.m_cDrawLayer != layer || cell.m_bHidden || !m_World.BlockAppears(cell)) continue;
      cell.Draw(m_World, target, 32 * c - (X & 31), 32 * r - (Y & 31));
    }
  }
  DDEndBatch();
}

int cStageScene::CountBlocks() { return CountStageBlocks(m_World); }

int CountStageBlocks(cStageWorld& world) {
  const cScrollAxis& ax = world.m_ScrollX;
  const cScrollAxis& ay = world.m_ScrollY;
  int count = 0;
  for (int row = ay.m_nStageStart >> 5; row < ay.m_nStageEnd >> 5; ++row)
    for (int column = ax.m_nStageStart >> 5; column < ax.m_nStageEnd >> 5; ++column) {
      const int index = world.TileIndex(column, row);
      if (index < 0) continue;
      cMapBlock& cell = world.TileAt(index);
      if (cell.m_nGraphic != 0 && world.BlockAppears(cell)) ++count;
    }
  return count;
}
