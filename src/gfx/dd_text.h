// The three system fonts: text in fixed cells drawn through either back end, optionally from glyph
// caches, with symbol pictures for lower-case letters, window boxes and text boxes.
#pragma once

#include <list>
#include <memory>

#include "gfx/dd_types.h"
#include "gfx/font_layout.h"
#include "gfx/glyph_cache.h"
#include "platform/font_face.h"

struct DDFONTDEF {
  char szFace[256];
  int nWidth;     // GDI character width (0)
  int nHeight;    // character height
  int nSpaceX;    // cell width
  int nSpaceY;    // cell height, the line distance
  int nColorNum;  // palette number of the text colour
  bool bShadow;
  int nWindowType;  // not used by the font
  int nWindowSD;    // SurfaceTable index of the window picture
  int nFrameWidth;
  int nFrameColor;  // palette number
  int nSymbolSD;    // SurfaceTable index of the symbol picture
  int nCacheMode;   // 0 none; otherwise glyph caches (2: as the back end's setting says)
};

class cFont {
 public:
  cFont() = default;
  ~cFont();
  cFont(const cFont&) = delete;
  cFont& operator=(const cFont&) = delete;

  int Create(const char* face, int width, int height, int spaceX, int spaceY, int colorNum, DDSURFACEDATA* windowSD,
             int frameWidth, int frameColor, DDSURFACEDATA* symbolSD, int cacheMode);
  void Release();

  // Draws a text of lines at (x, y); noSymbols keeps a..z letters.
  int Draw(DDSURFACEDATA* sd, int x, int y, const char* text, int noSymbols = 0);
  int Printf(DDSURFACEDATA* sd, int x, int y, const char* format, ...) __attribute__((format(printf, 5, 6)));
  void DrawSymbols(DDSURFACEDATA* sd, int x, int y, const char* text);
  // The size of a text: in fixed cells when the font has them, else measured line by line.
  void GetExtent(const char* text, int& width, int& height);
  void GetFixedExtent(int& width, int& height, const char* text);

  // x or y of 10000 centres the box on the window picture.
  void DrawWindow(DDSURFACEDATA* sd, int x, int y, int width, int height);
  void DrawWindowFrame(DDSURFACEDATA* sd, int x, int y, int width, int height);
  void DrawTextBox(DDSURFACEDATA* sd, int x, int y, int width, int height, const char* text, int indent = 0);
  void DrawTextBoxColor(DDSURFACEDATA* sd, int x, int y, int width, int height, const char* text, int indent,
                        DWORD color);
  void PrintfBox(DDSURFACEDATA* sd, int x, int y, int width, int height, const char* format, ...)
      __attribute__((format(printf, 7, 8)));

  // After a device loss: remakes what was lost and draws the caches again.
  void Restore();
  void BuildHalfCache(int restore);
  void BuildFullCache(int restore);

  bool HasCells() const { return m_nSpaceX > 0 && m_nSpaceY > 0; }
  int LineHeight() const { return m_nSpaceY; }

  int m_nID = 0;
  std::unique_ptr<plat::FontFace> m_lpFace;  // stands for the GDI and D3DX fonts
  const char* m_lpszFace = "";
  int m_nWidth = 0, m_nHeight = 0, m_nSpaceX = 0, m_nSpaceY = 0, m_nColorNum = 0;
  DWORD m_dwColor = 0;  // Direct3D: 0xFFRRGGBB; DirectDraw: the pixel value of the target's format
  bool m_bShadow = false;
  bool m_bOutline = false;
  DWORD m_dwShadowColor = 0;
  bool m_bCentre = false;
  DDSURFACEDATA m_sdWork;
  DDSURFACEDATA* m_lpWindowSD = nullptr;
  int m_nFrameWidth = 0, m_nFrameColor = 0;
  DDSURFACEDATA* m_lpSymbolSD = nullptr;
  bool m_bSymbols = false;
  int m_nCacheMode = 0;
  std::unique_ptr<cFastFont> m_lpFastFont_Half;
  std::unique_ptr<cFastFont> m_lpFastFont_Full;

 private:
  FONTCELLGRID CellGrid(bool symbols) const;
  bool CachesOn() const { return m_nCacheMode && m_lpFastFont_Half && m_lpFastFont_Full; }
  // One character's glyph (with the Direct3D decorations) in the cell at (x, y) of the surface.
  void DrawChar(DDSURFACEDATA* sd, int x, int y, unsigned code, bool doubleByte);
  // The glyph placed in its cell at (x, y), drawn within the clip rectangle (x0, y0)-(x1, y1).
  void PutGlyph(DDSURFACEDATA* sd, int x, int y, unsigned code, bool doubleByte, int x0, int y0, int x1, int y1);
  // Renders one cached character into its sheet cell.
  void RenderIntoCache(cFastFont& cache, const FASTFONTCODE& cell, unsigned code, bool doubleByte, int cellX,
                       int cellY);
  DWORD TextPixel(DDSURFACEDATA* sd) const;
  std::string m_strFace;
};

int DDCreateFonts(cFont* fonts, DDFONTDEF* defs, int count);
// The game's options for the three system fonts: only the second (the message font) draws symbols,
// and only when the game asks for them (textOption) and it has a symbol sheet; all three get the
// decoration (0 none, 1 shadow, 2 outline); the second centres its digits as digitSheetMode says.
void DDSetSystemFontOptions(cFont* fonts, int textOption, int decoration, int digitSheetMode);
// After a device reset or restore: every font remakes what it lost.
void DDRestoreFonts();
