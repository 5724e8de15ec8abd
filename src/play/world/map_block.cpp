/*
 * Sizes the block map and turns stage coordinates into cell indexes.
 */
#include "play/world/map_block.h"

int cBlockMap::Reset(std::int32_t width, std::int32_t height) {
  MAPGEOMETRY g;
  if (!GetMapGeometry(width, height, g)) return 0;
  cMapBlock empty;
  empty.MakeEmpty();
  vecCells.assign(g.nCells, empty);
  m_Geometry = g;
  m_nWidth = width;
  m_nHeight = height;
  return 1;
}

std::int32_t cBlockMap::Index(std::int32_t x, std::int32_t y) const {
  // Widened to 64 bits so that adding the margin cannot overflow. With a margin of 10, block (0,
  // 0) is column 10 of row 10.
  const std::int64_t cx = std::int64_t{x} + kMapMargin, cy = std::int64_t{y} + kMapMargin;
  if (cx < 0 || cy < 0 || cx >= (std::int64_t{1} << m_Geometry.nShift) || cy >= m_Geometry.nRows) return -1;
  return static_cast<std::int32_t>((cy << m_Geometry.nShift) + cx);
}
