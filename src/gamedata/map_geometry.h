// The shape of a stage's block map: a margin of 10 empty cells on every side and rows of a
// power-of-two pitch. The stage file reader refuses sizes whose map could not be built.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::int32_t kMapMargin = 10;
// Larger maps are not stages the editor could have made; a file that asks for one is damaged.
inline constexpr std::int32_t kMaxStageBlocks = 32767;  // positions are 16-bit
inline constexpr std::size_t kMaxMapCells = std::size_t{1} << 22;

struct MAPGEOMETRY {
  int nShift = 0;          // row pitch is 1 << nShift
  std::int32_t nRows = 0;  // height + 2 margins
  std::size_t nCells = 0;  // pitch × rows
};

// The map of a width × height stage; false when the size is negative or the map would be too large.
bool GetMapGeometry(std::int32_t width, std::int32_t height, MAPGEOMETRY& out);
