// Reads BMP pictures (8-bit with a colour table, 24- and 32-bit, uncompressed) from game paths.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/zeroed_memory.h"

struct cBmpImage {
  int nWidth = 0;
  int nHeight = 0;
  int nBitCount = 0;                  // 8, 24 or 32 as stored in the file
  std::uint32_t vColors[256] = {};    // colour table, 0x00RRGGBB (8-bit pictures)
  int nColors = 0;
  // Written whole by the decoder, so their memory is not cleared first.
  plat::ZeroedVector<std::uint8_t> vIndex;   // 8-bit pictures: indices, top row first
  plat::ZeroedVector<std::uint32_t> vRGB;    // every picture: 0x00RRGGBB, top row first

  std::uint32_t RGBAt(int x, int y) const { return vRGB[static_cast<std::size_t>(y) * nWidth + x]; }
};

// Why a picture could not be read.
enum class BmpError { None, Missing, Truncated, BadHeader, Unsupported, TooLarge };

// Reads a picture from memory; never reads outside the buffer.
BmpError DecodeBmp(const std::uint8_t* data, std::size_t size, cBmpImage& out);
// Reads a picture from a game path (Shift-JIS, backslashes, relative to the game folder).
BmpError LoadBmpFile(const char* gamePath, cBmpImage& out);
const char* BmpErrorText(BmpError e);
