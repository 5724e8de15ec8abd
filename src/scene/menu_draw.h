// Command menus and text lists as stage play and the front end draw them: framed windows of font 1
// rows, 16 pixels a character.
#pragma once

#include <vector>

class cCmd;
class cFont;
class cSystemData;
struct DDSURFACEDATA;

// The system fonts (three) the menus draw with; start-up installs the program's, tests their own.
void SetMenuFonts(cFont* fonts);
// Font n of the installed ones; null when none are installed.
cFont* MenuFont(int n);

// The enabled entries of menu in a window whose top-left corner is (x, y); nothing when every
// enabled caption is empty.
void DrawCmdMenu(DDSURFACEDATA* target, int x, int y, const std::vector<cCmd>& menu);
// The left edge that centres the menu's window on x.
int GetCmdMenuX(int x, const std::vector<cCmd>& menu);
// count texts of the System record sys from first, one per 16-pixel line in a text box at (x, y);
// with cursorGap each line starts with a blank where the menu cursor goes.
void DrawTextList(const cSystemData& sys, DDSURFACEDATA* target, int x, int y, int first, int count, int cursorGap);
