// Text onto a plain 32-bit canvas: the dialog toolkit's labels, and the fixed-cell text of the system
// fonts drawn glyph by glyph (the form without glyph caches).
#pragma once

#include <cstdint>
#include <string_view>

#include "gfx/font_layout.h"
#include "platform/font_face.h"
#include "platform/ui_canvas.h"

// One CP932 character of text at i: its code (byte, or lead << 8 | trail) and its length (1 or 2).
struct CP932CHAR {
  unsigned nCode;
  int nLength;
};
CP932CHAR NextCp932Char(std::string_view text, std::size_t i);

// The glyph of one CP932 code; nullptr for codes that draw nothing (control bytes, lone lead bytes,
// the user-defined area, characters the fonts lack).
const plat::Glyph* GlyphOfCode(plat::FontFace& face, unsigned code, plat::GlyphStyle style);

// Puts a glyph with its pen at (penX, baseline).
void DrawGlyph(plat::Canvas& canvas, const plat::Glyph& glyph, int penX, int baseline, std::uint32_t colour);

// One line of proportional text (up to a line feed or the end), its cell's top-left at (x, y).
int TextWidth(plat::FontFace& face, std::string_view text);
void DrawTextLine(plat::Canvas& canvas, plat::FontFace& face, int x, int y, std::string_view text, std::uint32_t colour,
                  plat::GlyphStyle style);

// Where a character's glyph goes inside its cell, as the system fonts place it: a single byte an
// eighth of a cell right and a sixteenth (less one) down, a double byte at the corner; centred by its
// advance and the font height when centre is set.
void CellGlyphOrigin(const FONTCELLGRID& cellGrid, int fontHeight, int advance, bool doubleByte, int& dx, int& dy);

// The cells of a text drawn glyph by glyph; symbol cells are left to the caller.
void DrawCellText(plat::Canvas& canvas, plat::FontFace& face, const FONTCELLGRID& cellGrid, int x, int y,
                  std::string_view text, std::uint32_t colour, plat::GlyphStyle style);
