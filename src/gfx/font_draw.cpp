/*
 * Turns CP932 bytes into glyphs and blends them onto a canvas. Proportional and fixed-cell text
 * share GlyphOfCode and DrawGlyph and differ in where the pen comes from: DrawTextLine adds up
 * glyph advances, while DrawCellText takes positions from LayoutCells. TextWidth walks a line just
 * as DrawTextLine does, so the stopping rules of the two loops have to change together.
 */
#include "gfx/font_draw.h"

#include <vector>

#include "platform/text_codec.h"

CP932CHAR NextCp932Char(std::string_view text, std::size_t i) {
  // The casts to an unsigned byte stop values from 0x80 up being sign-extended: 0x82 0xA0 gives
  // code 0x82A0 and length 2.
  if (plat::IsCp932PairAt(text, i))
    return {static_cast<unsigned>(static_cast<std::uint8_t>(text[i])) << 8 | static_cast<std::uint8_t>(text[i + 1]), 2};
  return {static_cast<std::uint8_t>(text[i]), 1};
}

const plat::Glyph* GlyphOfCode(plat::FontFace& face, unsigned code, plat::GlyphStyle style) {
  if (code < 0x20 || code == 0x7F) return nullptr;
  char32_t cp = plat::Cp932CodePoint(code);
  if (cp == 0 || (cp >= 0xE000 && cp <= 0xF8FF)) return nullptr;  // no character, or the user-defined area
  return face.GetGlyph(cp, style);
}

void DrawGlyph(plat::Canvas& canvas, const plat::Glyph& glyph, int penX, int baseline, std::uint32_t colour) {
  // glyph.top counts upwards from the baseline: with baseline 20 and top 12 the first row lands on
  // y 8.
  const int x0 = penX + glyph.left, y0 = baseline - glyph.top;
  for (int y = 0; y < glyph.height; ++y)
    for (int x = 0; x < glyph.width; ++x)
      canvas.Blend(x0 + x, y0 + y, colour,
                   glyph.coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(glyph.width) +
                                  static_cast<std::size_t>(x)]);
}

int TextWidth(plat::FontFace& face, std::string_view text) {
  int width = 0;
  for (std::size_t i = 0; i < text.size() && text[i] != '\n' && text[i] != '\0';) {
    CP932CHAR c = NextCp932Char(text, i);
    // A character without a glyph adds no width, just as DrawTextLine leaves its pen where it is.
    if (const plat::Glyph* g = GlyphOfCode(face, c.nCode, plat::GlyphStyle::Gray)) width += g->advance;
    i += static_cast<std::size_t>(c.nLength);
  }
  return width;
}

void DrawTextLine(plat::Canvas& canvas, plat::FontFace& face, int x, int y, std::string_view text, std::uint32_t colour,
                  plat::GlyphStyle style) {
  const int baseline = y + face.Ascent();
  for (std::size_t i = 0; i < text.size() && text[i] != '\n' && text[i] != '\0';) {
    CP932CHAR c = NextCp932Char(text, i);
    if (const plat::Glyph* g = GlyphOfCode(face, c.nCode, style)) {
      DrawGlyph(canvas, *g, x, baseline, colour);
      x += g->advance;
    }
    // The step stands outside the glyph test, since a character without a glyph must be passed too
    // or the loop would not end.
    i += static_cast<std::size_t>(c.nLength);
  }
}

void CellGlyphOrigin(const FONTCELLGRID& cellGrid, int fontHeight, int advance, bool doubleByte, int& dx, int& dy) {
  if (cellGrid.bCentre) {
    // Each half is rounded down by itself: a cell of 15 and an advance of 8 give 7 - 4 = 3.
    dx = cellGrid.nSpaceX / 2 - advance / 2;
    dy = cellGrid.nSpaceY / 2 - fontHeight / 2;
  } else if (doubleByte) {
    dx = 0;
    dy = 0;
  } else {
    dx = cellGrid.nSpaceX / 8;
    // A cell height of 32 gives 1 and 16 gives 0, while 10 gives -1, one pixel above the cell.
    dy = cellGrid.nSpaceY / 16 - 1;
  }
}

void DrawCellText(plat::Canvas& canvas, plat::FontFace& face, const FONTCELLGRID& cellGrid, int x, int y,
                  std::string_view text, std::uint32_t colour, plat::GlyphStyle style) {
  std::vector<FONTCELL> cells;
  LayoutCells(text, cellGrid, cells);
  for (const FONTCELL& c : cells) {
    if (c.nKind == FONTCELL::kSymbol) continue;
    const plat::Glyph* g = GlyphOfCode(face, c.wCode, style);
    if (!g) continue;
    int dx, dy;
    CellGlyphOrigin(cellGrid, face.CellHeight(), g->advance, c.nKind == FONTCELL::kFull, dx, dy);
    // The cell offsets lead to the glyph's top edge, and the ascent then takes the pen down to the
    // baseline.
    DrawGlyph(canvas, *g, x + c.nX + dx, y + c.nY + dy + face.Ascent(), colour);
  }
}
