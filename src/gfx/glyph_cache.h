// Glyph caches of the system fonts: sheets of character cells that text is blitted from. The
// half-width sheet holds the 256 single-byte codes at (code mod 16, code / 16); the full-width sheet
// is filled with common characters first and grows as new ones are drawn, up to its capacity.
#pragma once

#include <cstdint>
#include <list>
#include <unordered_map>

#include "gfx/dd_types.h"

// The full-width characters a cache starts with, in cell order (CP932 pairs).
extern const char* const szFullCacheTable;

struct FASTFONTCODE {
  BYTE cCode[2];  // lead and trail byte
  int nCell;
  int x, y;  // the cell's top-left in the sheet
};

class cFastFont {
 public:
  // ID 0 half-width, 1 full-width. The sheet is made by the font (it needs the back end).
  cFastFont(int id, int cellWidth, int cellHeight, int cols, int rows);
  ~cFastFont();
  cFastFont(const cFastFont&) = delete;
  cFastFont& operator=(const cFastFont&) = delete;

  // Makes (or, after a loss, remakes) the sheet; 0 on failure.
  int CreateSheet(int restore);
  // Adds a character (its two bytes); 0 when the cache is full.
  int AddCode(const char* code);
  // The cached character's cell, or nullptr.
  const FASTFONTCODE* Find(unsigned code) const;
  // Blits the cell of a single byte (taken as 0..255).
  int DrawHalf(DDSURFACEDATA* sd, int x, int y, BYTE code, int flags);
  // Blits a cached character; 0 when it is not cached.
  int DrawFull(DDSURFACEDATA* sd, int x, int y, unsigned code, int flags);
  bool Full() const { return m_nCount >= m_nCapacity; }

  int m_nID;
  int m_nCellWidth, m_nCellHeight;
  int m_nCols, m_nRows;
  int m_nCapacity;
  DDSURFACEDATA m_sd;
  std::list<FASTFONTCODE> m_lstCodes;
  int m_nCount = 0;

 private:
  // Code -> its entry, so that a screen of cached text does not search the list per character.
  std::unordered_map<unsigned, const FASTFONTCODE*> m_mapCode;
};
