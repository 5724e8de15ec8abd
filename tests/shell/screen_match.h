// Finding a picture of the demo on a screenshot of the real program, pixel for pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "art_palette.h"
#include "game_builder.h"

namespace kxtest {

// Whether the screen (w x h pixels) shows a picture of pw x ph pixels anywhere: at(x, y) gives the
// picture's palette index of each pixel, and every pixel but the transparent ones shows its colour
// of the demo's palette.
template <class AT>
bool ShowsPalettePicture(const std::vector<std::uint32_t>& px, int w, int h, int pw, int ph, AT at) {
  const std::uint32_t* colours = kxbuild::DemoColors();
  for (int top = 0; top + ph <= h; ++top)
    for (int left = 0; left + pw <= w; ++left) {
      bool same = true;
      for (int y = 0; y < ph && same; ++y)
        for (int x = 0; x < pw && same; ++x) {
          const std::uint8_t ix = at(x, y);
          same = ix == kxbuild::P_CLEAR ||
                 ((px[static_cast<std::size_t>(top + y) * w + left + x] ^ colours[ix]) & 0xFFFFFFu) == 0;
        }
      if (same) return true;
    }
  return false;
}

}  // namespace kxtest
