/*
 * Draws text onto surfaces through either back end, as fixed cells or as proportional lines.
 * Create loads the face, colour, work surface and optional glyph sheets, and must succeed before
 * Draw shows anything. Draw measures the text, lays it out, then takes each character from a sheet
 * or has PutGlyph plot it, going through the shared work surface when the target cannot be drawn
 * on directly. Symbol pictures are laid over the finished text. Created fonts stand in FontList,
 * through which DDRestoreFonts reaches them after a device loss to redraw their sheets.
 */
#include "gfx/dd_text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/report.h"
#include "app/sjis_literal.h"
#include "gfx/dd_batch.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_present.h"
#include "gfx/dd_surface.h"
#include "gfx/font_draw.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"

namespace {

const char* const kTxtNoCells = "※フォントクラスで文字間が未設定！"_sjis;

// Only asks for shutdown and then returns, so each caller must still leave with its own failure
// result.
void Fatal(const char* debugLine) {
  DebugLog(debugLine);
  bQuit = 1;
  if (HWND wnd = hWndMain) plat::PostMessage(wnd, WM_CLOSE, 0, 0);
}

bool HasMemory(DDSURFACEDATA* sd) { return DDSurfaceBuf(sd) != nullptr; }

// Puts a glyph into a buffer, within the clip rectangle. DirectDraw writes the text pixel where the
// two-level glyph is set; Direct3D blends the coverage over the target, as the sprite did.
void PlotGlyph(DDPIXELBUF* b, const plat::Glyph& g, int penX, int baseline, DWORD colour, bool blend, int cx0, int cy0,
               int cx1, int cy1) {
  // The rectangle is half-open and is cut to the buffer here, which lets callers pass limits far
  // outside it.
  cx0 = std::max(cx0, 0);
  cy0 = std::max(cy0, 0);
  cx1 = std::min(cx1, b->nWidth);
  cy1 = std::min(cy1, b->nHeight);
  // g.top counts upwards from the baseline, so the first glyph row lies at baseline - top.
  const int x0 = penX + g.left, y0 = baseline - g.top;
  for (int y = 0; y < g.height; ++y) {
    int ty = y0 + y;
    if (ty < cy0 || ty >= cy1) continue;
    for (int x = 0; x < g.width; ++x) {
      int tx = x0 + x;
      if (tx < cx0 || tx >= cx1) continue;
      std::uint32_t cov =
          g.coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(g.width) + static_cast<std::size_t>(x)];
      if (!cov) continue;
      if (!blend) {
        // Coverage runs to 255, so a pixel is set from about half coverage on: 127 is dropped, 128
        // is drawn.
        if (cov >= 128) b->Put(tx, ty, colour);
        continue;
      }
      // Coverage takes the place of the colour's own top byte as alpha: coverage 0x80 with
      // 0xFFFF0000 gives 0x80FF0000.
      std::uint32_t src = cov << 24 | (colour & 0xFFFFFFu);
      std::uint32_t dst = px::Decode(b->Get(tx, ty), b->fmt);
      b->Put(tx, ty, px::Store(px::BlendOver(src, dst), b->fmt));
    }
  }
}

}  // namespace

cFont::~cFont() { Release(); }

void cFont::Release() {
  // FontList holds plain pointers, so the font must leave it before it dies or DDRestoreFonts
  // would call a dead object. Removing a font that is not listed does nothing, so a repeated
  // Release does no harm.
  FontList.remove(this);
  m_lpFastFont_Half.reset();
  m_lpFastFont_Full.reset();
  if (HasMemory(&m_sdWork)) DDReleaseSurface(&m_sdWork);
  m_lpFace.reset();
}

// May be called again on a living font: the work surface is kept, the sheets are made anew.
// Returns 0 when the face, the work surface or a sheet cannot be made; missing cell sizes only
// leave the font without sheets and still return 1.
int cFont::Create(const char* face, int width, int height, int spaceX, int spaceY, int colorNum,
                  DDSURFACEDATA* windowSD, int frameWidth, int frameColor, DDSURFACEDATA* symbolSD, int cacheMode) {
  m_strFace = face ? face : "";
  // Points into m_strFace, so it has to be set again after each assignment to that string.
  m_lpszFace = m_strFace.c_str();
  m_nWidth = width;
  m_nHeight = height;
  m_nSpaceX = spaceX;
  m_nSpaceY = spaceY;
  // Keeps the number inside the 256 palette entries; 300 becomes 255.
  m_nColorNum = std::clamp(colorNum, 0, 255);
  m_lpFace = plat::FontFace::OpenForFace(m_strFace, height);
  if (!m_lpFace) {
    // No face at all (not even the Japanese gothic) can be loaded: nothing could ever be drawn.
    ReportErrorf("Font Err %s", m_lpszFace);
    return 0;
  }
  const PALETTEENTRY& pe = palMain[m_nColorNum];
  if (lpDTCon) {
    m_dwColor = 0xFF000000u | static_cast<DWORD>(pe.peRed) << 16 | static_cast<DWORD>(pe.peGreen) << 8 | pe.peBlue;
    // The shadow is the text colour at 40 percent, rounded down: a component of 128 gives 51.
    auto dim = [](BYTE c) { return static_cast<DWORD>(c * 0.4); };
    m_dwShadowColor = 0xFF000000u | dim(pe.peRed) << 16 | dim(pe.peGreen) << 8 | dim(pe.peBlue);
  } else {
    // No shadow colour is set here, because PutGlyph draws outline and shadow under Direct3D only.
    m_dwColor = PalNumToRGB(static_cast<DWORD>(m_nColorNum));
  }
  // The work surface has the back buffer's size, and PlotGlyph cuts off whatever of a text reaches
  // beyond it.
  if (!HasMemory(&m_sdWork) &&
      !DDCreateSurface(&m_sdWork, BackBuffer.nWidth, BackBuffer.nHeight, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0)) {
    Fatal("DDCreateSurface Font::Work");
    return 0;
  }
  if (lpDTCon) m_nID = lpDTCon->nNextFontID++;
  else if (lpDDCon) m_nID = lpDDCon->nNextFontID++;
  // A second Create must not list the font twice, or each restore would run twice for it.
  if (std::find(FontList.begin(), FontList.end(), this) == FontList.end()) FontList.push_back(this);
  // The window and symbol surfaces are borrowed: Release does not free them, so they must outlive
  // their use by the font.
  m_lpWindowSD = windowSD;
  m_nFrameWidth = frameWidth;
  m_nFrameColor = frameColor;
  m_lpSymbolSD = symbolSD;
  m_bSymbols = symbolSD != nullptr;
  m_nCacheMode = cacheMode;
  // Dropped before the cache mode is looked at, so that a font recreated with mode 0 keeps no old
  // sheets.
  m_lpFastFont_Half.reset();
  m_lpFastFont_Full.reset();
  if (cacheMode == 0) return 1;
  // The sheet sizes below divide by the cell width and height, so both must be above zero.
  if (!HasCells()) {
    DebugLog(kTxtNoCells);
    return 1;
  }
  int cols, rows;
  if (lpDTCon) {
    // As many cells as fit into 1024 pixels, at most 32 each way: a width of 24 would allow 42 and
    // gives 32, a width of 40 gives 25.
    cols = std::min(1024 / spaceX, 32);
    rows = std::min(1024 / spaceY, 32);
  } else {
    cols = std::min(nDDWidth / spaceX, 32);
    rows = std::min(nDDHeight / spaceY, 30);
  }
  // 16 by 16 cells give each single-byte code its own place, so this sheet needs no list of codes.
  m_lpFastFont_Half = std::make_unique<cFastFont>(0, spaceX, spaceY, 16, 16);
  if (!m_lpFastFont_Half->CreateSheet(0)) {
    m_lpFastFont_Half.reset();
    Fatal("m_lpFastFont_Half Err");
    return 0;
  }
  // A cell larger than the limit makes the division 0; the sheet still gets one column or row.
  m_lpFastFont_Full = std::make_unique<cFastFont>(1, spaceX, spaceY, std::max(cols, 1), std::max(rows, 1));
  if (!m_lpFastFont_Full->CreateSheet(0)) {
    m_lpFastFont_Full.reset();
    Fatal("m_lpFastFont_Full Err");
    return 0;
  }
  BuildHalfCache(0);
  BuildFullCache(0);
  return 1;
}

FONTCELLGRID cFont::CellGrid(bool symbols) const {
  return {m_nSpaceX, m_nSpaceY, m_bCentre != 0, plat::IsProportionalGothicFace(m_strFace), symbols};
}

DWORD cFont::TextPixel(DDSURFACEDATA*) const {
  if (lpDTCon || nDDBpp != 8) return m_dwColor;
  // At 8 bits the text colour's entry shows its loaded colour while the text is drawn, and the
  // colour becomes the first palette entry that holds it.
  const PALETTEENTRY& want = palMain[m_nColorNum];
  for (int i = 0; i < 256; ++i) {
    const PALETTEENTRY& e = i == m_nColorNum ? want : palWork[i];
    // The lowest matching index wins: with text colour 7 and the same colour in entry 3, the
    // answer is 3. Entry 7 is compared with itself, so the search ends there at the latest.
    if (e.peRed == want.peRed && e.peGreen == want.peGreen && e.peBlue == want.peBlue) return static_cast<DWORD>(i);
  }
  return static_cast<DWORD>(m_nColorNum);
}

void cFont::DrawChar(DDSURFACEDATA* sd, int x, int y, unsigned code, bool doubleByte) {
  // Limits this wide mean no clipping of its own; PlotGlyph narrows them to the buffer.
  const int big = 1 << 20;
  PutGlyph(sd, x, y, code, doubleByte, -big, -big, big, big);
}

// The drawing origin may be shifted for brackets, but the clip rectangle stays on the cell itself.
void cFont::RenderIntoCache(cFastFont& cache, const FASTFONTCODE& cell, unsigned code, bool doubleByte, int cellX,
                            int cellY) {
  // Each cell is drawn on its own, so that no glyph reaches into a neighbour's cell.
  PutGlyph(&cache.m_sd, cellX, cellY, code, doubleByte, cell.x, cell.y, cell.x + cache.m_nCellWidth,
           cell.y + cache.m_nCellHeight);
}

void cFont::PutGlyph(DDSURFACEDATA* sd, int x, int y, unsigned code, bool doubleByte, int x0, int y0, int x1, int y1) {
  if (!m_lpFace) return;
  const bool d3d = lpDTCon != nullptr;
  cSurfaceLock lock(sd);
  if (!lock.Locked() || !lock.m_lpBuf) return;
  DDPIXELBUF* b = lock.m_lpBuf;
  // A texture with one alpha bit that starts transparent (the 16-bit glyph sheets and work surface)
  // keeps a blended pixel only where coverage squared reaches half: thin anti-aliased strokes would
  // vanish ("0" drawn as "C"). The faces of the original were bitmap-crisp at such sizes, so these
  // targets get two-level glyphs, as DirectDraw's keyed surfaces do.
  const bool oneBitAlpha = b->fmt.nMaskA == 1 && !(sd->lpDT && sd->lpDT->bBackBuffer);
  const plat::Glyph* g =
      GlyphOfCode(*m_lpFace, code, d3d && !oneBitAlpha ? plat::GlyphStyle::Gray : plat::GlyphStyle::Mono);
  if (!g) return;
  // Text in cells is placed inside its cell; proportional text (no cell width) puts each glyph at its
  // pen, as the plain text call does, whatever the cell settings say.
  int dx = 0, dy = 0;
  // Only this placement reads doubleByte, so the flag makes no difference to proportional text.
  if (HasCells()) CellGlyphOrigin(CellGrid(false), m_lpFace->CellHeight(), g->advance, doubleByte, dx, dy);
  const int penX = x + dx, baseline = y + dy + m_lpFace->Ascent();
  if (d3d) {
    // Decorations grow with the cell height: 1 pixel up to a height of 31, 2 from 32, 3 from 48.
    const int k = std::max(m_nSpaceY / 16, 1);
    // Outline takes precedence when both flags are set. Either one is drawn before the glyph,
    // which then covers the middle.
    if (m_bOutline) {
      const int off[4][2] = {{-k, 0}, {k, 0}, {0, -k}, {0, k}};
      for (const auto& o : off) PlotGlyph(b, *g, penX + o[0], baseline + o[1], m_dwShadowColor, true, x0, y0, x1, y1);
    } else if (m_bShadow) {
      PlotGlyph(b, *g, penX + k, baseline + k, m_dwShadowColor, true, x0, y0, x1, y1);
    }
  }
  PlotGlyph(b, *g, penX, baseline, TextPixel(sd), d3d, x0, y0, x1, y1);
}

void cFont::BuildHalfCache(int restore) {
  cFastFont* c = m_lpFastFont_Half.get();
  if (!c) return;
  // Glyphs are plotted over what is there, so the old ones must be wiped before a redraw.
  DDClearSurface(&c->m_sd, 0);
  const FONTCELLGRID cellGrid = CellGrid(false);
  // Row 0 (codes 0 to 15) stays empty; every other code is drawn in its own cell.
  for (unsigned code = 16; code < 256; ++code) {
    // The place follows from the code alone: 0x41 is 65, so column 1 of row 4, which is (12, 96)
    // with cells of 12 by 24.
    FASTFONTCODE cell{{static_cast<BYTE>(code), 0},
                      static_cast<int>(code),
                      static_cast<int>(code % 16) * c->m_nCellWidth,
                      static_cast<int>(code / 16) * c->m_nCellHeight};
    RenderIntoCache(*c, cell, code, false, cell.x + BracketShift(cellGrid, code), cell.y);
  }
  (void)restore;
}

void cFont::BuildFullCache(int restore) {
  cFastFont* c = m_lpFastFont_Full.get();
  if (!c) return;
  // A restore keeps the list, including codes added while drawing, so each character returns to
  // the cell it had. Only an empty list is filled from the table, until the table ends or AddCode
  // refuses.
  if (!restore && c->m_lstCodes.empty()) {
    for (const char* p = szFullCacheTable; p[0] && p[1]; p += 2)
      if (!c->AddCode(p)) break;
  }
  DDClearSurface(&c->m_sd, 0);
  const FONTCELLGRID cellGrid = CellGrid(false);
  // The first filling was drawn as a text, so its brackets carry the face's shift.
  for (const FASTFONTCODE& cell : c->m_lstCodes) {
    // The lead byte goes on top: 0x82 and 0xA0 make 0x82A0, the form that Draw's cells carry.
    unsigned code = static_cast<unsigned>(cell.cCode[0]) << 8 | cell.cCode[1];
    RenderIntoCache(*c, cell, code, true, cell.x + BracketShift(cellGrid, code), cell.y);
  }
}

void cFont::GetFixedExtent(int& width, int& height, const char* text) {
  ::GetFixedExtent(width, height, text ? text : "", m_nSpaceX, m_nSpaceY);
}

void cFont::GetExtent(const char* text, int& width, int& height) {
  if (!text) text = "";
  if (HasCells()) {
    GetFixedExtent(width, height, text);
    return;
  }
  width = 0;
  int lines = 0;
  std::string_view s = text;
  for (std::size_t start = 0;; ++lines) {
    std::size_t end = s.find('\n', start);
    if (m_lpFace) width = std::max(width, TextWidth(*m_lpFace, s.substr(start)));
    if (end == std::string_view::npos) {
      ++lines;
      break;
    }
    start = end + 1;
  }
  // A trailing line break counts as one more line: "a\n" with a line distance of 24 is 48 high.
  // Proportional text therefore needs a positive m_nSpaceY too, or Draw sees a height of 0 and
  // draws nothing.
  height = lines * m_nSpaceY;
}

int cFont::Draw(DDSURFACEDATA* sd, int x, int y, const char* text, int noSymbols) {
  if (!sd || !text || !m_lpFace) return 0;
  const bool symbols = m_bSymbols && !noSymbols;
  int w, h;
  GetExtent(text, w, h);
  // Nothing to draw counts as success; 0 is kept for a missing surface, text or face.
  if (w <= 0 || h <= 0) return 1;
  if (!HasCells()) {
    // Only the area copied to the target later is blanked, which removes the previous text from
    // the shared work surface.
    DDFillRect(&m_sdWork, 0, 0, w, h, 0);
    // Proportional lines, each one cell height below the last.
    std::string_view s = text;
    int line = 0;
    for (std::size_t start = 0;; line += m_nSpaceY) {
      std::size_t end = s.find('\n', start);
      std::string_view row = s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
      int pen = 0;
      for (std::size_t i = 0; i < row.size() && row[i] != '\0';) {
        CP932CHAR ch = NextCp932Char(row, i);
        // A character without a glyph is skipped and does not move the pen.
        if (const plat::Glyph* g = GlyphOfCode(*m_lpFace, ch.nCode, plat::GlyphStyle::Gray)) {
          DrawChar(&m_sdWork, pen, line, ch.nCode, true);
          pen += g->advance;
        }
        i += static_cast<std::size_t>(ch.nLength);
      }
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
    DDBlt(sd, x, y, w, h, &m_sdWork, 0, 0, 1);
    return 1;
  }
  // Direct3D draws straight into a video-memory target (the back buffer, render-target textures);
  // other targets, and every DirectDraw one, get the text through the keyed work surface.
  DDSURFACEDATA* target = sd;
  DDResolveBaseSD(target);
  DDRedirectBackBuffer(target);
  const bool direct = lpDTCon && target->lpDT && target->lpDT->nMemType == DTMEMORYTYPE_VIDEO_RT;
  DDSURFACEDATA* glyphs = direct ? target : &m_sdWork;
  // On the work surface the text starts at (0, 0); the blit after the loop moves it to (x, y).
  const int gx = direct ? x : 0, gy = direct ? y : 0;
  if (!direct) DDFillRect(&m_sdWork, 0, 0, w, h, 0);
  std::vector<FONTCELL> cells;
  LayoutCells(text, CellGrid(symbols), cells);
  const bool caches = CachesOn();
  // The loop must not return early, since the batch has to be closed by DDEndBatch.
  DDBeginBatch(1);
  for (const FONTCELL& c : cells) {
    // Left blank here, for DrawSymbols to fill in after the text is in place.
    if (c.nKind == FONTCELL::kSymbol) continue;
    const bool full = c.nKind == FONTCELL::kFull;
    if (caches) {
      if (!full) {
        m_lpFastFont_Half->DrawHalf(sd, x + c.nX, y + c.nY, static_cast<BYTE>(c.wCode), 1);
        continue;
      }
      // Fails when the character has no cell yet; it is then added, rendered and drawn by a second
      // call, so later draws find it at once.
      if (m_lpFastFont_Full->DrawFull(sd, x + c.nX, y + c.nY, c.wCode, 1)) continue;
      const char bytes[2] = {static_cast<char>(c.wCode >> 8), static_cast<char>(c.wCode & 0xFF)};
      if (m_lpFastFont_Full->AddCode(bytes)) {
        const FASTFONTCODE& cell = m_lpFastFont_Full->m_lstCodes.back();
        RenderIntoCache(*m_lpFastFont_Full, cell, c.wCode, true, cell.x, cell.y);
        m_lpFastFont_Full->DrawFull(sd, x + c.nX, y + c.nY, c.wCode, 1);
        continue;
      }
      // A full cache draws further characters directly, every time.
    }
    DrawChar(glyphs, gx + c.nX, gy + c.nY, c.wCode, full);
  }
  DDEndBatch();
  // With caches on, the work surface holds just the characters that found no room in the
  // full-width sheet.
  if (!direct) DDBlt(sd, x, y, w, h, &m_sdWork, 0, 0, 1);
  if (symbols) DrawSymbols(sd, x, y, text);
  return 1;
}

int cFont::Printf(DDSURFACEDATA* sd, int x, int y, const char* format, ...) {
  // Longer output is cut to 255 bytes and the terminator.
  char buf[256];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  return Draw(sd, x, y, buf, 0);
}

void cFont::DrawSymbols(DDSURFACEDATA* sd, int x, int y, const char* text) {
  if (!m_bSymbols || !m_lpSymbolSD || !HasMemory(m_lpSymbolSD) || m_nSpaceX <= 0 || !text) return;
  std::vector<FONTCELL> cells;
  // Centring is on and the proportional face rule off whatever the font's settings, so symbol
  // cells do not depend on m_bCentre.
  LayoutCells(text, {m_nSpaceX, m_nSpaceY, true, false, true}, cells);
  DDBeginBatch(1);
  // The symbol's code is its index in a single row of pictures, each one cell wide: code 2 with a
  // cell width of 24 starts at 48.
  for (const FONTCELL& c : cells)
    if (c.nKind == FONTCELL::kSymbol)
      DDBlt(sd, x + c.nX, y + c.nY, m_nSpaceX, m_nSpaceY, m_lpSymbolSD, m_nSpaceX * c.wCode, 0, 1);
  DDEndBatch();
}

namespace {
// 10000 is the mark for centring and works for each axis alone. The middle is that of the window
// picture, not of the target: 640 wide with a box of 200 gives x = 220. Without a window picture
// the value stays as it is.
void CentreOn(DDSURFACEDATA* window, int& x, int& y, int width, int height) {
  if (!window) return;
  if (x == 10000) x = window->nWidth / 2 - width / 2;
  if (y == 10000) y = window->nHeight / 2 - height / 2;
}
}  // namespace

void cFont::DrawWindow(DDSURFACEDATA* sd, int x, int y, int width, int height) {
  CentreOn(m_lpWindowSD, x, y, width, height);
  DDDrawFrameBox(sd, x, y, width, height, m_lpWindowSD, m_nFrameWidth, static_cast<DWORD>(m_nFrameColor));
}

void cFont::DrawWindowFrame(DDSURFACEDATA* sd, int x, int y, int width, int height) {
  CentreOn(m_lpWindowSD, x, y, width, height);
  DDDrawFrameOutside(sd, x, y, width, height, m_nFrameWidth, static_cast<DWORD>(m_nFrameColor));
}

void cFont::DrawTextBox(DDSURFACEDATA* sd, int x, int y, int width, int height, const char* text, int indent) {
  DrawTextBoxColor(sd, x, y, width, height, text, indent, m_dwColor);
}

void cFont::DrawTextBoxColor(DDSURFACEDATA* sd, int x, int y, int width, int height, const char* text, int indent,
                             DWORD) {
  // One zero is enough to have both sizes measured from the text, so a given width is lost when
  // the height is 0.
  if (width == 0 || height == 0) {
    int tw, th;
    GetExtent(text, tw, th);
    width = indent + tw;
    height = th;
  }
  CentreOn(m_lpWindowSD, x, y, width, height);
  if (m_lpWindowSD) DDBlt(sd, x, y, width, height, m_lpWindowSD, 0, 0, 1);
  Draw(sd, x + indent, y, text, 0);
  // The frame lies around the box, not on it: a 100 by 50 box at (10, 10) with a frame of 4 gives
  // 108 by 58 at (6, 6).
  DDDrawFrame(sd, x - m_nFrameWidth, y - m_nFrameWidth, width + 2 * m_nFrameWidth, height + 2 * m_nFrameWidth,
              m_nFrameWidth, static_cast<DWORD>(m_nFrameColor));
}

void cFont::PrintfBox(DDSURFACEDATA* sd, int x, int y, int width, int height, const char* format, ...) {
  char buf[5120];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  DrawTextBoxColor(sd, x, y, width, height, buf, 0, m_dwColor);
}

void cFont::Restore() {
  // Direct3D marks the loss on the surface record, DirectDraw on its pixel buffer; recover clears
  // both marks.
  auto lost = [](DDSURFACEDATA* sd) {
    if (lpDTCon) return sd->bLost != 0;
    DDPIXELBUF* b = DDSurfaceBuf(sd);
    return b && b->bLost != 0;
  };
  auto recover = [](DDSURFACEDATA* sd) {
    sd->bLost = 0;
    if (DDPIXELBUF* b = DDSurfaceBuf(sd)) b->bLost = 0;
  };
  // The work surface needs no redraw, because Draw blanks the part it uses each time.
  if (lost(&m_sdWork)) recover(&m_sdWork);
  bool rebuild = false;
  for (cFastFont* c : {m_lpFastFont_Half.get(), m_lpFastFont_Full.get()})
    if (c && lost(&c->m_sd)) {
      recover(&c->m_sd);
      rebuild = true;
    }
  // One lost sheet has both redrawn.
  if (!rebuild) return;
  BuildHalfCache(1);
  BuildFullCache(1);
}

int DDCreateFonts(cFont* fonts, DDFONTDEF* defs, int count) {
  // An index outside the table, such as -1, means no picture and becomes null.
  auto table = [](int i) -> DDSURFACEDATA* { return i >= 0 && i < kSurfaceTableCount ? &SurfaceTable[i] : nullptr; };
  int ok = 1;
  for (int i = 0; i < count; ++i) {
    const DDFONTDEF& d = defs[i];
    // A failure is remembered but does not stop the loop, so the remaining fonts are still
    // created.
    if (!fonts[i].Create(d.szFace, d.nWidth, d.nHeight, d.nSpaceX, d.nSpaceY, d.nColorNum, table(d.nWindowSD),
                         d.nFrameWidth, d.nFrameColor, table(d.nSymbolSD), d.nCacheMode))
      ok = 0;
  }
  return ok;
}

void DDRestoreFonts() {
  for (cFont* f : FontList) f->Restore();
}

// Expects an array of at least three fonts, already created: Create sets m_bSymbols from the
// symbol surface and would undo the choice made here.
void DDSetSystemFontOptions(cFont* fonts, int textOption, int decoration, int digitSheetMode) {
  for (int i = 0; i < 3; ++i) {
    cFont& font = fonts[i];
    font.m_bShadow = decoration == 1;
    font.m_bOutline = decoration == 2;
    font.m_bSymbols = i == 1 && textOption && font.m_lpSymbolSD ? 1 : 0;
  }
  fonts[1].m_bCentre = digitSheetMode;
}
