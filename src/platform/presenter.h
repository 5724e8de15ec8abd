// Hands finished frames to the window thread, which shows them (or keeps them for a screenshot).
#pragma once

#include <cstdint>

namespace plat {

// Copies one finished frame (32-bit pixels 0xAARRGGBB, pitch in pixels) into the presenter's mailbox; the
// latest frame wins. Never blocks on the window thread. Called on the window thread, it presents at once.
void PresentFrame(const std::uint32_t* pixels, int width, int height, int pitchPixels);

}  // namespace plat
