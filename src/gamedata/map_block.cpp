/*
 * Lays a stage's block map out as one flat array with empty cells around the stage. Reset sizes
 * the array and stores its shape, and Index uses that shape to turn stage coordinates into array
 * positions.
 */
#include "gamedata/map_block.h"

#include <bit>

cBlockMap vecMapBlock;

bool GetMapGeometry(std::int32_t width, std::int32_t height, MAPGEOMETRY& out) {
  if (width < 0 || height < 0 || width > kMaxStageBlocks || height > kMaxStageBlocks) return false;
  // The smallest power of two above width + 19: the bit length of width + 19.
  const int shift = std::bit_width(static_cast<std::uint32_t>(width) + 2 * kMapMargin - 1);
  const std::int32_t rows = height + 2 * kMapMargin;
  const std::size_t cells = (std::size_t{1} << shift) * static_cast<std::size_t>(rows);
  // Width 20 and height 15 give shift 6 and 35 rows, so 64 × 35 = 2240 cells.
  if (cells > kMaxMapCells) return false;
  out = {shift, rows, cells};
  return true;
}

// The size is checked before anything changes, so a refused one leaves the old map whole.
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

// With shift 6, (0, 0) gives 10 × 64 + 10 = 650. The 64-bit sums keep extreme coordinates from
// overflowing; columns that only pad the pitch count as inside.
std::int32_t cBlockMap::Index(std::int32_t x, std::int32_t y) const {
  const std::int64_t cx = std::int64_t{x} + kMapMargin, cy = std::int64_t{y} + kMapMargin;
  if (cx < 0 || cy < 0 || cx >= (std::int64_t{1} << m_Geometry.nShift) || cy >= m_Geometry.nRows) return -1;
  return static_cast<std::int32_t>((cy << m_Geometry.nShift) + cx);
}
