// Reads BMP pictures in every form the Windows picture loader reads: the Windows headers (40 bytes and
// the longer ones that add bit-field masks and colour spaces) and the OS/2 12-byte one; 1, 4 and 8 bits
// with a colour table (8 and 4 bits also run-length encoded), 16 and 32 bits plain or with bit-field
// masks, 24 bits; rows bottom-up or, uncompressed, top-down.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/zeroed_memory.h"

struct cBmpImage {
  int nWidth = 0;
  int nHeight = 0;
  int nBitCount = 0;                // 1, 4, 8, 16, 24 or 32 as stored in the file
  std::uint32_t vColors[256] = {};  // colour table, 0x00RRGGBB; entries the file does not give are black
  int nColors = 0;
  // Written whole by the decoder, so their memory is not cleared first.
  plat::ZeroedVector<std::uint8_t> vIndex;  // pictures with a colour table: indices, top row first
  plat::ZeroedVector<std::uint32_t> vRGB;   // every picture: 0x00RRGGBB, top row first

  // Pixels are colour-table indices (1, 4 and 8 bits).
  bool Indexed() const { return nBitCount <= 8; }
  std::uint32_t RGBAt(int x, int y) const { return vRGB[static_cast<std::size_t>(y) * nWidth + x]; }
};

// Why a picture could not be read.
enum class BmpError { None, Missing, Truncated, BadHeader, Unsupported, TooLarge };

// One colour channel of a 16- or 32-bit pixel: where its bits are and how many.
struct BMPCHANNEL {
  std::uint32_t nMask = 0;
  int nShift = 0;
  int nBits = 0;
};

// The pixel rows of a picture whose header has been read and checked (every row is in the buffer),
// decoded one at a time by whoever needs them, with no copy of the whole picture in between (a
// run-length-encoded picture is expanded into indices once, when its header is read).
struct cBmpRows {
  const std::uint8_t* lpData = nullptr;  // the file's bytes, owned by the caller
  std::size_t nStride = 0;
  std::size_t nBitsOffset = 0;
  bool bTopDown = false;
  BMPCHANNEL channel[3];                       // red, green, blue of 16- and 32-bit pictures
  plat::ZeroedVector<std::uint8_t> vExpanded;  // run-length-encoded pictures: indices, top row first

  // Row y (top row first) of an indexed picture as one index a pixel: straight from the file for 8
  // bits, else unpacked into `scratch` (nWidth bytes).
  const std::uint8_t* IndexRow(const cBmpImage& img, int y, std::uint8_t* scratch) const;
  // Row y as 0x00RRGGBB, nWidth values.
  void RowRGB(const cBmpImage& img, int y, std::uint32_t* out) const;

 private:
  const std::uint8_t* FileRow(const cBmpImage& img, int y) const;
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
