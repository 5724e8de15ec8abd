// Finding a picture of the demo on a screenshot of the real program, pixel for pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "art_palette.h"
#include "game_builder.h"

namespace kxtest {

// Whether the screen (w pixels wide) shows a picture of pw x ph pixels with its top-left corner at
// (left, top): at(x, y) gives the picture's palette index of each pixel, and every pixel but the
// transparent ones shows its colour of the demo's palette.
template <class AT>
bool ShowsPalettePictureAt(const std::vector<std::uint32_t>& px, int w, int pw, int ph, AT at, int left, int top) {
  const std::uint32_t* colours = kxbuild::DemoColors();
  for (int y = 0; y < ph; ++y)
    for (int x = 0; x < pw; ++x) {
      const std::uint8_t ix = at(x, y);
      if (ix != kxbuild::P_CLEAR && ((px[static_cast<std::size_t>(top + y) * w + left + x] ^ colours[ix]) & 0xFFFFFFu))
        return false;
    }
  return true;
}

// The same anywhere on the screen (w x h pixels).
template <class AT>
bool ShowsPalettePicture(const std::vector<std::uint32_t>& px, int w, int h, int pw, int ph, AT at) {
  for (int top = 0; top + ph <= h; ++top)
    for (int left = 0; left + pw <= w; ++left)
      if (ShowsPalettePictureAt(px, w, pw, ph, at, left, top)) return true;
  return false;
}

// Whether the screen shows the cell of size x size pixels at (sx, sy) of a demo picture sheet at
// (left, top).
inline bool ShowsSheetCell(const std::vector<std::uint32_t>& px, int w, const kxbuild::PICTURE& sheet, int sx, int sy,
                           int size, int left, int top) {
  const auto at = [&](int x, int y) { return sheet.ix[static_cast<std::size_t>(sy + y) * sheet.w + sx + x]; };
  return ShowsPalettePictureAt(px, w, size, size, at, left, top);
}

}  // namespace kxtest
