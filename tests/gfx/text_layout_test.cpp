// Where text goes: fixed cells, measures, and the bitmap character sheet. Texts that are not valid
// Shift-JIS lay out what they can and stop at their end.
#include "gfx/font_layout.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

// GoogleTest finds this through argument-dependent lookup on FONTCELL, which would not reach into
// the unnamed namespace below, so it has to stay outside.
inline void PrintTo(const FONTCELL& c, std::ostream* os) {
  *os << "{" << int(c.nKind) << ", 0x" << std::hex << c.wCode << std::dec << ", " << c.nX << ", " << c.nY << "}";
}

namespace {

// The text is a std::string so that a case can hold a zero byte in its middle. The expected cells
// are compared as a whole, so their order and number count too.
struct CellCase {
  const char* name;
  std::string text;
  FONTCELLGRID cellGrid;
  std::vector<FONTCELL> cells;
};

// After the cell's width and height, the flags are centring, proportional gothic and symbols, in
// that order.
constexpr FONTCELLGRID kFont1{16, 16, false, false, false};
constexpr FONTCELLGRID kFont1Symbols{16, 16, false, false, true};
constexpr FONTCELLGRID kPGothicCells{16, 16, false, true, false};
constexpr FONTCELLGRID kPGothicCentredCells{16, 16, true, true, false};
constexpr auto F = FONTCELL::kFull;
constexpr auto H = FONTCELL::kHalf;
constexpr auto S = FONTCELL::kSymbol;

TEST(TextLayout, CellsOfEachKindOfText) {
  // Half-width characters advance a whole cell too: in "a\x81@b c" the spaces take the cells at 16
  // and 48, which puts b at 32 and c at 64. A bracket's shift of 16 / 4 = 4 does not add up: the
  // second stands at 16 + 4 = 20.
  const CellCase cases[] = {
      {"two full-width letters, a new line and a symbol",
       "\x82`\x82"
       "a\nc",
       kFont1Symbols,
       {{F, 0x8260, 0, 0}, {F, 0x8261, 16, 0}, {S, 2, 0, 16}}},
      {"letters without symbols are characters", "c", kFont1, {{H, 'c', 0, 0}}},
      {"both spaces only advance", "a\x81@b c", kFont1, {{H, 'a', 0, 0}, {H, 'b', 32, 0}, {H, 'c', 64, 0}}},
      {"brackets of the proportional gothic shift a quarter cell",
       "\x81i(",
       kPGothicCells,
       {{F, 0x8169, 4, 0}, {H, '(', 20, 0}}},
      {"not when centred", "\x81i(", kPGothicCentredCells, {{F, 0x8169, 0, 0}, {H, '(', 16, 0}}},
      {"nor in other faces", "\x81i", kFont1, {{F, 0x8169, 0, 0}}},
      {"half-width katakana is one byte", "\xb1", kFont1, {{H, 0xB1, 0, 0}}},
      {"a lone lead byte at the end is a byte of its own", "A\x82", kFont1, {{H, 'A', 0, 0}, {H, 0x82, 16, 0}}},
      {"a lead byte before an invalid trail byte",
       "\x82\x0a"
       "B",
       kFont1,
       {{H, 0x82, 0, 0}, {H, 'B', 0, 16}}},
      {"the user-defined area is a pair", "\xf0\x40X", kFont1, {{F, 0xF040, 0, 0}, {H, 'X', 16, 0}}},
      {"the text ends at a zero byte", std::string("AB\0CD", 5), kFont1, {{H, 'A', 0, 0}, {H, 'B', 16, 0}}},
  };
  for (const CellCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<FONTCELL> cells;
    LayoutCells(c.text, c.cellGrid, cells);
    EXPECT_EQ(cells, c.cells);
  }
}

TEST(TextLayout, FixedExtentCountsPairsOnceAndLinesOfAtMost511Bytes) {
  int w = 0, h = 0;
  GetFixedExtent(w, h,
                 "\x82`\x82"
                 "a\nc",
                 16, 16);
  // The longer line has two pairs, 2 * 16 = 32, and two lines of 16 make the height.
  EXPECT_EQ(w, 32);
  EXPECT_EQ(h, 32);
  GetFixedExtent(w, h, std::string(600, 'x') + "\n", 10, 12);
  // Only 511 of the 600 bytes count towards the width: 511 * 10 = 5110.
  EXPECT_EQ(w, 5110);
  EXPECT_EQ(h, 24);
  GetFixedExtent(w, h, "A\x82", 10, 10);  // a lone lead byte counts as a character
  EXPECT_EQ(w, 20);
  // The length leaves out the line break itself.
  EXPECT_EQ(GetLineLength("abc\ndef"), 3);
  EXPECT_EQ(GetLineLength("abc"), 3);
}

TEST(TextLayout, SheetTextRowsAndWrapping) {
  std::vector<SHEETCELL> cells;
  LayoutSheetText("A\xb1\xc5", 10, 12, 640, cells);
  ASSERT_EQ(cells.size(), 3u);
  // The column is the code's low hex digit. 'A' (0x41) has its high digit as row 4, but the
  // katakana rows are moved: 0xB1 is in row 1, 0xC5 in row 8.
  EXPECT_EQ(std::vector<int>(
                {cells[0].nCol, cells[0].nRow, cells[1].nCol, cells[1].nRow, cells[2].nCol, cells[2].nRow}),
            std::vector<int>({1, 4, 1, 1, 5, 8}));
  cells.clear();
  LayoutSheetText(std::string(65, '0'), 10, 12, 640, cells);
  // 64 characters of 10 pixels fill the 640 exactly, so the 65th is the first to wrap.
  EXPECT_EQ(cells[63].nX, 630);
  EXPECT_EQ(cells[64].nX, 0);
  EXPECT_EQ(cells[64].nY, 12);
}

}  // namespace
