/*
 * Keeps character cells in one sheet surface and blits them by code. AddCode only assigns the next
 * free cell and draws no pixels into it. DrawFull finds its cell through the code map, while
 * DrawHalf computes it from the byte.
 */
#include "gfx/glyph_cache.h"

#include "app/sjis_literal.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_surface.h"

// The full-width characters whose glyphs the fast fonts keep ready.
const char* const szFullCacheTable =
    "０１２３４５６７８９ー～、。．！？「」（）｛｝・…※→↑↓←＋－＝○●×"
    "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ"
    "ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ"
    "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらり"
    "るれろわをんがぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽぁぃぅぇぉっゃゅょ"
    "アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリ"
    "ルレロワヲンガギグゲゴザジズゼゾダヂヅデトバビブベボヴパピプペポァィゥェォッャュョ"
    "□■☆★％＆＜＞："_sjis;

cFastFont::cFastFont(int id, int cellWidth, int cellHeight, int cols, int rows)
    : m_nID(id), m_nCellWidth(cellWidth), m_nCellHeight(cellHeight), m_nCols(cols), m_nRows(rows),
      m_nCapacity(cols * rows) {}

cFastFont::~cFastFont() { DDReleaseSurface(&m_sd); }

int cFastFont::CreateSheet(int restore) {
  // Keyed, in video memory / a render-target texture.
  return DDCreateSurface(&m_sd, m_nCellWidth * m_nCols, m_nCellHeight * m_nRows, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0,
                         restore);
}

int cFastFont::AddCode(const char* code) {
  if (Full()) return 0;
  FASTFONTCODE c;
  c.cCode[0] = static_cast<BYTE>(code[0]);
  c.cCode[1] = static_cast<BYTE>(code[1]);
  c.nCell = m_nCount;
  // Cells fill row by row: with 16 columns, cell 35 lands in column 3, row 2.
  c.x = (m_nCount % m_nCols) * m_nCellWidth;
  c.y = (m_nCount / m_nCols) * m_nCellHeight;
  m_lstCodes.push_back(c);
  // The map points into the list, whose nodes stay put as it grows. Bytes 0x82, 0x4F give key
  // 0x824F; a repeated code keeps its first cell but uses up another.
  m_mapCode.emplace(static_cast<unsigned>(c.cCode[0]) << 8 | c.cCode[1], &m_lstCodes.back());
  ++m_nCount;
  return 1;
}

const FASTFONTCODE* cFastFont::Find(unsigned code) const {
  auto it = m_mapCode.find(code);
  return it == m_mapCode.end() ? nullptr : it->second;
}

int cFastFont::DrawHalf(DDSURFACEDATA* sd, int x, int y, BYTE code, int flags) {
  // Code 65 is column 1, row 4, so the sheet needs 16 columns.
  return DDBlt(sd, x, y, m_nCellWidth, m_nCellHeight, &m_sd, (code % 16) * m_nCellWidth, (code / 16) * m_nCellHeight,
               flags);
}

int cFastFont::DrawFull(DDSURFACEDATA* sd, int x, int y, unsigned code, int flags) {
  const FASTFONTCODE* c = Find(code);
  if (!c) return 0;
  DDBlt(sd, x, y, m_nCellWidth, m_nCellHeight, &m_sd, c->x, c->y, flags);
  // Reports that the character was cached, whatever the blit returned.
  return 1;
}
