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

// The pixel rows of a picture whose header has been read and checked (every row is in the buffer),
// decoded one at a time by whoever needs them, with no copy of the whole picture in between.
struct cBmpRows {
  const std::uint8_t* lpData = nullptr;  // the file's bytes, owned by the caller
  std::size_t nStride = 0;
  std::size_t nBitsOffset = 0;
  bool bTopDown = false;

  // Row y (top row first) as stored: palette indices for 8-bit pictures.
  const std::uint8_t* Row(const cBmpImage& img, int y) const {
    const int fileRow = bTopDown ? y : img.nHeight - 1 - y;
    return lpData + nBitsOffset + nStride * static_cast<std::size_t>(fileRow);
  }
  // Row y as 0x00RRGGBB, nWidth values.
  void RowRGB(const cBmpImage& img, int y, std::uint32_t* out) const;
};

// Reads a picture's header and colour table into `out` (its pixel vectors stay empty) and checks that
// every row is in the buffer; never reads outside it.
BmpError ReadBmpHeader(const std::uint8_t* data, std::size_t size, cBmpImage& out, cBmpRows& rows);
// Reads a picture from memory; never reads outside the buffer.
BmpError DecodeBmp(const std::uint8_t* data, std::size_t size, cBmpImage& out);
// Reads a picture from a game path (Shift-JIS, backslashes, relative to the game folder).
BmpError LoadBmpFile(const char* gamePath, cBmpImage& out);
// Reads a picture's file into `bytes` and its header as ReadBmpHeader does; the rows point into `bytes`.
BmpError LoadBmpFileRows(const char* gamePath, std::vector<std::uint8_t>& bytes, cBmpImage& out, cBmpRows& rows);
const char* BmpErrorText(BmpError e);
