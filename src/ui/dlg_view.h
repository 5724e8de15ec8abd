// Draws a dialog of the toolkit (frame, caption and every control) into a canvas with the text code
// of the game, and tells which control a point falls on.
#pragma once

#include <string_view>

#include "platform/font_face.h"
#include "platform/ui_canvas.h"
#include "ui/dlg_dialog.h"

// The dialogs' font (the 9-point proportional gothic of the resources, 12 pixels), opened once;
// nullptr when no font can be found.
plat::FontFace* DialogFace();

class cDialogView {
 public:
  // face: the dialogs' font (the 9-point proportional gothic, 12 pixels).
  explicit cDialogView(plat::FontFace& face) : m_Face(face) {}

  // The window's size in pixels, frame and caption included.
  void WindowSize(const cDialog& dlg, int& width, int& height) const;
  // Draws the dialog window with its top-left corner at (x, y). composition: the input method's
  // text not yet committed (UTF-8), shown at the focused edit's caret.
  void Draw(plat::Canvas& canvas, cDialog& dlg, int x, int y, std::string_view composition = {});

  // Window coordinates (from the window's top-left): the control there (0 none) and, for a list box,
  // the entry (-1 none).
  int HitTest(cDialog& dlg, int x, int y, int* listEntry) const;
  // Whether the point is on the caption's close box (only a caption with the system menu has one).
  bool HitClose(const cDialog& dlg, int x, int y) const;
  // The part of the window (window coordinates) whose drag moves it: the caption but its close box,
  // where the caption's text is drawn; empty without a caption.
  plat::Rect DragArea(const cDialog& dlg) const;
  // A click on a list box's scroll bar: the rows to scroll (a page up or down), 0 elsewhere.
  int HitScrollBar(cDialog& dlg, int x, int y) const;
  // A control's rectangle in window coordinates.
  plat::Rect ItemRect(const cDialog& dlg, const DLGITEMDEF& def) const;
  // The caret of the focused edit in window coordinates (where the input method shows its window).
  plat::Rect CaretRect(cDialog& dlg) const;
  int ListRowHeight() const { return m_Face.CellHeight() + 2; }

 private:
  int CaptionHeight(const cDialog& dlg) const;
  // The caption's close box (window coordinates): a square at its right end; empty without the
  // system menu.
  plat::Rect CloseBox(const cDialog& dlg) const;
  void DrawText(plat::Canvas& c, int x, int y, std::string_view text, std::uint32_t colour);
  // Draws text wrapped into the rectangle, lines split at line feeds and where the width runs out.
  void DrawWrapped(plat::Canvas& c, const plat::Rect& r, std::string_view text, std::uint32_t colour, bool centre);
  void DrawItem(plat::Canvas& c, cDialog& dlg, DLGITEM& item, int ox, int oy, std::string_view composition);

  plat::FontFace& m_Face;
};
