// Where the characters of a text go: the fixed cells of the system fonts, the bitmap character sheet
// of the frames-per-second text, and the measures the message windows and boxes take from them.
// Nothing here draws; the font code walks these layouts.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// One character of a text in fixed cells.
struct FONTCELL {
  enum Kind : std::uint8_t {
    kFull,    // a double-byte character, wCode = lead << 8 | trail
    kHalf,    // a single byte, wCode = the byte (a lone lead byte included)
    kSymbol,  // a lower-case letter shown as symbol picture cell wCode (0 = 'a')
  };
  Kind nKind;
  std::uint16_t wCode;
  int nX;  // top-left of the cell from the text's origin, bracket shift included
  int nY;
  bool operator==(const FONTCELL&) const = default;
};

struct FONTCELLGRID {
  int nSpaceX = 0;              // cell width
  int nSpaceY = 0;              // cell height (line distance)
  bool bCentre = false;         // characters are centred in their cells (no bracket shift then)
  bool bShiftBrackets = false;  // the face is the proportional gothic, whose brackets sit left
  bool bSymbols = false;        // a..z stand for symbol picture cells
};

// How far a character is drawn right of its cell: a quarter cell for the brackets ( ) { } and their
// full-width forms when the cell layout asks for the shift, else 0.
int BracketShift(const FONTCELLGRID& cellGrid, unsigned code);

// The text is read up to its end or its first zero byte, whichever comes first. Spaces (both widths)
// only advance; a line feed starts the next line. A lead byte without a valid trail byte is a single
// byte of its own.
void LayoutCells(std::string_view text, const FONTCELLGRID& cellGrid, std::vector<FONTCELL>& out);

// The number of bytes before the first line feed or the end.
int GetLineLength(std::string_view text);

// The size of a text in fixed cells: the longest line's character count (a double-byte pair counts one;
// only the first 511 bytes of a line count, as the line buffer held) × cell width, lines × cell height.
void GetFixedExtent(int& width, int& height, std::string_view text, int spaceX, int spaceY);

// One cell of the 16-column bitmap character sheet.
struct SHEETCELL {
  int nCol, nRow;  // the cell of the sheet
  int nX, nY;      // where it goes, from the text's origin
};
// Lays out a text of the sheet font; a line that reaches lineWidth continues on the next line.
void LayoutSheetText(std::string_view text, int cellWidth, int cellHeight, int lineWidth, std::vector<SHEETCELL>& out);
