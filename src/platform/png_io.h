// PNG files of 32-bit pixels (0xAARRGGBB), for screenshots and the golden images of the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Writes the pixels as an 8-bit RGBA PNG (atomically). False on any failure.
bool WritePng(const std::string& hostPath, const std::uint32_t* pixels, int width, int height, int pitchPixels);
// Reads any PNG into 0xAARRGGBB pixels. False when the file is missing or not a readable PNG.
bool ReadPng(const std::string& hostPath, std::vector<std::uint32_t>& pixels, int& width, int& height);

}  // namespace plat
