/*
 * Draws command menus and plain text lists with one installed font, on a grid of 16 pixels per
 * character and per row. DrawCmdMenu and GetCmdMenuX both take the window width from
 * WidestCaption, so a position from the one fits the window of the other. SetMenuFonts has to run
 * first: until then MenuFont returns null and both drawing functions return without drawing.
 */
#include "scene/menu_draw.h"

#include <algorithm>
#include <string>

#include "app/text_utils.h"
#include "gamedata/menu_cmd.h"
#include "gamedata/system_data.h"
#include "gfx/dd_text.h"

namespace {

cFont* gFonts = nullptr;

// Characters of the widest enabled caption.
int WidestCaption(const std::vector<cCmd>& menu) {
  int widest = 0;
  for (const cCmd& c : menu)
    if (c.m_bEnabled) widest = std::max(widest, CountChars(c.m_strCaption));
  return widest;
}

}  // namespace

void SetMenuFonts(cFont* fonts) { gFonts = fonts; }

cFont* MenuFont(int n) { return gFonts && n >= 0 && n < 3 ? &gFonts[n] : nullptr; }

void DrawCmdMenu(DDSURFACEDATA* target, int x, int y, const std::vector<cCmd>& menu) {
  cFont* font = MenuFont(1);
  const int widest = WidestCaption(menu);
  if (widest == 0 || !font) return;
  const int rows = cCmd::GetEnabledCount(menu);
  // The extra column holds the 16-pixel indent of the captions: 5 characters and 3 rows give 96 x
  // 48 pixels.
  const int w = (widest + 1) * 16, h = rows * 16;
  font->DrawWindow(target, x, y, w, h);
  for (int j = 0; j < rows; ++j) {
    // Disabled entries take up no row, so row j has to be turned into an index of menu first.
    const int entry = cCmd::GetCmdNum(j, menu);
    font->Draw(target, x + 16, y + 16 * j, menu[static_cast<std::size_t>(entry)].m_strCaption.c_str());
  }
  font->DrawWindowFrame(target, x, y, w, h);
}

int GetCmdMenuX(int x, const std::vector<cCmd>& menu) {
  const int widest = WidestCaption(menu);
  return widest == 0 ? x : x - ((widest + 1) * 16) / 2;
}

void DrawTextList(const cSystemData& sys, DDSURFACEDATA* target, int x, int y, int first, int count, int cursorGap) {
  cFont* font = MenuFont(1);
  if (count <= 0 || !font) return;
  std::string text;
  int widest = 0;
  for (int i = 0; i < count; ++i) {
    const std::string& line = sys.m_vSysText.At(first + i);
    widest = std::max(widest, CountChars(line));
    text += (cursorGap ? " " : "") + line + "\n";
  }
  // The blank put before each line needs its own column in the box.
  if (cursorGap) ++widest;
  // The texts are the game's own: drawn as they stand, never as a format.
  font->PrintfBox(target, x, y, widest * 16, count * 16, "%s", text.c_str());
}
