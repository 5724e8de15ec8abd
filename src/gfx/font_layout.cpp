/*
 * Walks the bytes of a text and turns them into pixel offsets from its origin, or into its size.
 * Functions that take a text first cut it at a zero byte through UpToZero. LayoutCells and
 * GetFixedExtent count a CP932 pair as one cell and must agree on that for measured boxes to fit
 * the text, while LayoutSheetText gives each byte but the line feed a cell of its own.
 */
#include "gfx/font_layout.h"

#include <algorithm>

#include "platform/text_codec.h"

namespace {

std::string_view UpToZero(std::string_view text) {
  std::size_t z = text.find('\0');
  return z == std::string_view::npos ? text : text.substr(0, z);
}

bool IsShiftedBracket(unsigned code) {
  switch (code) {
    case '(':
    case ')':
    case '{':
    case '}':
    case 0x8169:
    case 0x816A:
    case 0x816F:
    case 0x8170:  // （ ） ｛ ｝
      return true;
    default: return false;
  }
}

}  // namespace

int BracketShift(const FONTCELLGRID& cellGrid, unsigned code) {
  // A cell 16 wide shifts its brackets by 4. Centring wins over the shift when both flags are set.
  return (!cellGrid.bCentre && cellGrid.bShiftBrackets && IsShiftedBracket(code)) ? cellGrid.nSpaceX / 4 : 0;
}

void LayoutCells(std::string_view text, const FONTCELLGRID& cellGrid, std::vector<FONTCELL>& out) {
  text = UpToZero(text);
  int col = 0, line = 0;
  for (std::size_t i = 0; i < text.size();) {
    auto b = static_cast<std::uint8_t>(text[i]);
    if (plat::IsCp932PairAt(text, i)) {
      unsigned code = static_cast<unsigned>(b) << 8 | static_cast<std::uint8_t>(text[i + 1]);
      if (code != 0x8140)  // the full-width space only advances
        out.push_back({FONTCELL::kFull, static_cast<std::uint16_t>(code), col + BracketShift(cellGrid, code), line});
      col += cellGrid.nSpaceX;
      i += 2;
      continue;
    }
    // Stepping past the byte here lets each branch below continue without touching i.
    ++i;
    if (b == '\n') {
      col = 0;
      line += cellGrid.nSpaceY;
      continue;
    }
    if (b == ' ') {
      col += cellGrid.nSpaceX;
      continue;
    }
    // With symbols on, 'c' becomes picture cell 2. Symbols get no bracket shift.
    if (cellGrid.bSymbols && b >= 'a' && b <= 'z')
      out.push_back({FONTCELL::kSymbol, static_cast<std::uint16_t>(b - 'a'), col, line});
    else out.push_back({FONTCELL::kHalf, b, col + BracketShift(cellGrid, b), line});
    col += cellGrid.nSpaceX;
  }
}

int GetLineLength(std::string_view text) {
  text = UpToZero(text);
  std::size_t n = text.find('\n');
  return static_cast<int>(n == std::string_view::npos ? text.size() : n);
}

void GetFixedExtent(int& width, int& height, std::string_view text, int spaceX, int spaceY) {
  text = UpToZero(text);
  constexpr std::size_t kLineBuffer = 511;
  int widest = 0, lines = 0;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // The cut is in bytes and may split a pair; the lead byte left over still counts as one
    // character.
    line = line.substr(0, kLineBuffer);
    int chars = 0;
    for (std::size_t i = 0; i < line.size(); ++chars) i += plat::IsCp932PairAt(line, i) ? 2 : 1;
    widest = std::max(widest, chars);
    ++lines;
    // The test comes after the count, so an empty text is one line high and a final line feed adds
    // a line. "AB\nC" in 8 by 16 cells measures 16 by 32.
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  width = widest * spaceX;
  height = lines * spaceY;
}

void LayoutSheetText(std::string_view text, int cellWidth, int cellHeight, int lineWidth, std::vector<SHEETCELL>& out) {
  text = UpToZero(text);
  int col = 0, line = 0;
  for (char c : text) {
    auto b = static_cast<std::uint8_t>(c);
    if (b == '\n') {
      col = 0;
      line += cellHeight;
      continue;
    }
    // The high four bits pick the row and the low four the column: 'A' (0x41) is row 4, column 1,
    // and 0xB1 moves from row 11 to row 1.
    int row = b >> 4;
    if (b >= 0xA6 && b <= 0xBF) row -= 10;      // half-width katakana ｦ..ｿ sit in rows 0 and 1 of the sheet
    else if (b >= 0xC0 && b <= 0xDD) row -= 4;  // ﾀ..ﾝ in rows 8 and 9
    out.push_back({b & 0x0F, row, col, line});
    col += cellWidth;
    // The wrap is tested after a cell is placed, so even a cell wider than the line is put out. At
    // 640 with cells of 16, the 41st character starts the next line; a lineWidth of 0 or less
    // turns wrapping off.
    if (lineWidth > 0 && col >= lineWidth) {
      col = 0;
      line += cellHeight;
    }
  }
}
