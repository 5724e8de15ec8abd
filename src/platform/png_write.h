// Writes 32-bit frames as PNG files (screenshots of scripted runs).
#pragma once

#include <cstdint>
#include <string>

namespace plat {

// pixels: 0xAARRGGBB, width * height, rows top to bottom. Written as 8-bit RGB. False on any failure
// (the file is then not left half written).
bool WritePngRgb(const std::string& hostPath, const std::uint32_t* pixels, int width, int height);

}  // namespace plat
