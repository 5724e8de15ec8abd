#include "gamedata/map_geometry.h"

#include <bit>

bool GetMapGeometry(std::int32_t width, std::int32_t height, MAPGEOMETRY& out) {
  if (width < 0 || height < 0 || width > kMaxStageBlocks || height > kMaxStageBlocks) return false;
  // The smallest power of two above width + 19: the bit length of width + 19.
  const int shift = std::bit_width(static_cast<std::uint32_t>(width) + 2 * kMapMargin - 1);
  const std::int32_t rows = height + 2 * kMapMargin;
  const std::size_t cells = (std::size_t{1} << shift) * static_cast<std::size_t>(rows);
  if (cells > kMaxMapCells) return false;
  out = {shift, rows, cells};
  return true;
}
