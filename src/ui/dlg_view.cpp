/*
 * Paints a dialog onto a canvas and tells which part of it a point falls on, with both sides using
 * the same rectangles. Positions come from the dialog's definition in dialog units and are turned
 * into pixels relative to the window's top left corner; Draw adds the window's place on the
 * canvas, while the hit functions expect the caller to have taken it off. Drawing a list box also
 * stores its visible rows and corrects its top entry, and HitTest and HitScrollBar read those
 * values, so a dialog must be drawn before clicks on it are looked up.
 */
#include "ui/dlg_view.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/sjis_literal.h"
#include "gfx/font_draw.h"
#include "platform/text_codec.h"
#include "ui/dlg_message_box.h"

namespace {

// These three sizes are pixels, unlike the item positions, which are dialog units.
constexpr int kFrame = 2;
constexpr int kCaption = 20;
constexpr int kScrollBar = 12;
constexpr std::uint32_t kFace = 0xFFF0F0F0u;
constexpr std::uint32_t kFrameDark = 0xFF404040u;
constexpr std::uint32_t kCaptionBack = 0xFF2A5298u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
// The close box of a box that cannot be closed, greyed on the caption.
constexpr std::uint32_t kGrayClose = 0xFF94A9CBu;
constexpr std::uint32_t kText = 0xFF000000u;
constexpr std::uint32_t kGrayText = 0xFF8C8C8Cu;
constexpr std::uint32_t kEdge = 0xFF7A7A7Au;
constexpr std::uint32_t kButton = 0xFFE1E1E1u;
constexpr std::uint32_t kButtonEdge = 0xFFADADADu;
constexpr std::uint32_t kAccent = 0xFF0078D7u;
constexpr std::uint32_t kGroupEdge = 0xFFBCBCBCu;

// The division drops the fraction: 50 units across are 87 pixels, 14 units down are 21.
int DluX(int v) { return v * kDluXNum / kDluXDen; }
int DluY(int v) { return v * kDluYNum / kDluYDen; }

// Steps from one end to the other by an integer error term (Bresenham), drawing both ends; equal
// ends give one pixel. From (0,0) to (2,1) it draws (0,0), (1,1) and (2,1).
void Line(plat::Canvas& c, int x0, int y0, int x1, int y1, std::uint32_t colour) {
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
  while (true) {
    c.Blend(x0, y0, colour, 255);
    if (x0 == x1 && y0 == y1) break;
    // Both tests use the error from before the step, so x and y can move together for a diagonal
    // step.
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void Disc(plat::Canvas& c, int cx2, int cy2, int r2, std::uint32_t colour) {
  // Centre and radius in half pixels, so that even sizes centre exactly.
  for (int y = (cy2 - r2) / 2 - 1; y <= (cy2 + r2) / 2 + 1; ++y)
    for (int x = (cx2 - r2) / 2 - 1; x <= (cx2 + r2) / 2 + 1; ++x) {
      // A pixel's centre lies at 2x + 1 half pixels. With centre 13 and radius 13, pixel 0 is 12
      // away and pixel 12 is 12 away, while pixel 13 is 14 away: 13 pixels across.
      int px = 2 * x + 1 - cx2, py = 2 * y + 1 - cy2;
      if (px * px + py * py <= r2 * r2) c.Blend(x, y, colour, 255);
    }
}

// The lines are views into text, which must outlive them. Empty text gives one empty line, and a
// newline at the end gives an empty line after it, matching the count in the message box's Layout.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace

// The font is opened on the first call and then shared. If that yields no face, later calls return
// null as well without another try, so callers check before they build a view.
plat::FontFace* DialogFace() {
  static std::unique_ptr<plat::FontFace> face = plat::FontFace::OpenForFace("ＭＳ Ｐゴシック"_sjis, 12);
  return face.get();
}

// The pointer decides, not the text: an empty caption string still gets a bar, a null one gets
// none.
int cDialogView::CaptionHeight(const cDialog& dlg) const { return dlg.Def().szCaption ? kCaption : 0; }

// The outer size, frame and caption included: the file chooser's 260 by 196 units become 455 + 4 =
// 459 by 294 + 4 + 20 = 318 pixels.
void cDialogView::WindowSize(const cDialog& dlg, int& width, int& height) const {
  width = DluX(dlg.Def().cx) + 2 * kFrame;
  height = DluY(dlg.Def().cy) + 2 * kFrame + CaptionHeight(dlg);
}

// Relative to the window's corner, below the caption: the chooser's accept button at 132, 176
// lands at 2 + 231 = 233 and 2 + 20 + 264 = 286.
plat::Rect cDialogView::ItemRect(const cDialog& dlg, const DLGITEMDEF& d) const {
  return {kFrame + DluX(d.x), kFrame + CaptionHeight(dlg) + DluY(d.y), DluX(d.cx), DluY(d.cy)};
}

void cDialogView::DrawText(plat::Canvas& c, int x, int y, std::string_view text, std::uint32_t colour) {
  DrawTextLine(c, m_Face, x, y, text, colour, plat::GlyphStyle::Gray);
}

// Splits the text into views first and draws afterwards, because centring needs the number of
// lines. It does not clip; text taller than r runs past it unless the caller has set a clip.
void cDialogView::DrawWrapped(plat::Canvas& c, const plat::Rect& r, std::string_view text, std::uint32_t colour,
                              bool centre) {
  std::vector<std::string_view> lines;
  for (std::string_view line : SplitLines(text)) {
    // Break where the width runs out: at the last space of an ASCII word, else between characters.
    while (TextWidth(m_Face, line) > r.w) {
      // i is the character being measured, fit the end of the part that fits, and space the
      // position just after the last blank in that part.
      std::size_t i = 0, fit = 0, space = std::string_view::npos;
      int w = 0;
      while (i < line.size()) {
        CP932CHAR ch = NextCp932Char(line, i);
        const plat::Glyph* g = GlyphOfCode(m_Face, ch.nCode, plat::GlyphStyle::Gray);
        w += g ? g->advance : 0;
        if (w > r.w) break;
        // Whole characters are stepped over, so a cut does not split a two-byte CP932 character.
        i += static_cast<std::size_t>(ch.nLength);
        fit = i;
        if (ch.nCode == ' ') space = i;
      }
      // At least one character is taken even where none fits, else the line would not get shorter
      // and the loop would not end.
      if (fit == 0) fit = static_cast<std::size_t>(NextCp932Char(line, 0).nLength);
      // With room for "Save the f" out of "Save the file", fit is 10 and the next character is
      // "i", so the cut goes back to 9 and "file" moves down. If the next character is a blank,
      // the word is complete and the cut stays at fit.
      std::size_t cut = (space != std::string_view::npos && fit < line.size() && line[fit] != ' ') ? space : fit;
      lines.push_back(line.substr(0, cut));
      line.remove_prefix(cut);
      while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    }
    lines.push_back(line);
  }
  const int lh = m_Face.CellHeight();
  int y = centre ? r.y + (r.h - static_cast<int>(lines.size()) * lh) / 2 : r.y;
  for (std::string_view line : lines) {
    int x = centre ? r.x + (r.w - TextWidth(m_Face, line)) / 2 : r.x;
    DrawText(c, x, y, line, colour);
    y += lh;
  }
}

// Items are painted in their order, so later ones cover earlier ones; HitTest relies on this. The
// dialog is not const because drawing a list box writes to its item.
void cDialogView::Draw(plat::Canvas& canvas, cDialog& dlg, int x, int y, std::string_view composition) {
  int w, h;
  WindowSize(dlg, w, h);
  canvas.FillRect({x, y, w, h}, kFace);
  canvas.FrameRect({x, y, w, h}, kFrameDark);
  if (int ch = CaptionHeight(dlg)) {
    canvas.FillRect({x + kFrame, y + kFrame, w - 2 * kFrame, ch}, kCaptionBack);
    const plat::Rect title = DragArea(dlg);
    // The clip ends where the close box begins, so a long caption is cut off there.
    canvas.SetClip({x + title.x, y + title.y, title.w, title.h});
    DrawText(canvas, x + title.x + 6, y + title.y + (ch - m_Face.CellHeight()) / 2, dlg.Caption(), kWhite);
    canvas.ResetClip();
    // The close box comes with the system menu; a caption without one has none.
    if (const plat::Rect box = CloseBox(dlg); box.w > 0) {
      // In a box of 20 pixels the cross spans pixels 6 to 13, which leaves 6 free on either side.
      int bx = x + box.x + 4, by = y + box.y + 4, bs = box.w - 8;
      const std::uint32_t colour = dlg.CanClose() ? kWhite : kGrayClose;
      Line(canvas, bx + 2, by + 2, bx + bs - 3, by + bs - 3, colour);
      Line(canvas, bx + bs - 3, by + 2, bx + 2, by + bs - 3, colour);
    }
  }
  for (DLGITEM& item : dlg.Items()) DrawItem(canvas, dlg, item, x, y, composition);
}

void cDialogView::DrawItem(plat::Canvas& c, cDialog& dlg, DLGITEM& item, int ox, int oy, std::string_view composition) {
  plat::Rect r = ItemRect(dlg, *item.lpDef);
  r.x += ox;
  r.y += oy;
  const std::uint32_t text = item.bEnabled ? kText : kGrayText;
  const bool focused = dlg.Focus() == item.lpDef->nID;
  const int lh = m_Face.CellHeight();
  switch (item.lpDef->nKind) {
    case DLGKIND::Picture: break;
    case DLGKIND::Label:
      c.SetClip(r);
      DrawWrapped(c, r, item.strText, text, false);
      c.ResetClip();
      break;
    case DLGKIND::GroupBox: {
      int tw = TextWidth(m_Face, item.strText);
      // The frame starts half a line down so that its top edge runs through the middle of the
      // title; the fill then clears the edge behind the words, and must come between the two.
      c.FrameRect({r.x, r.y + lh / 2, r.w, r.h - lh / 2}, kGroupEdge);
      c.FillRect({r.x + 6, r.y, tw + 4, lh}, kFace);
      DrawText(c, r.x + 8, r.y, item.strText, text);
      break;
    }
    case DLGKIND::PushButton: {
      c.FillRect(r, kButton);
      // Enter presses the focused push button, so it looks like the default one; with the focus
      // elsewhere the dialog's default button does.
      const DLGITEM* focus = dlg.GetDlgItem(dlg.Focus());
      const bool focusOnButton = focus && focus->lpDef->nKind == DLGKIND::PushButton;
      const bool isDefault = focusOnButton ? focused : (item.lpDef->nStyle & DLGS_DEFAULT) != 0;
      c.FrameRect(r, isDefault || focused ? kAccent : kButtonEdge);
      if (isDefault) c.FrameRect({r.x + 1, r.y + 1, r.w - 2, r.h - 2}, kAccent);
      if (focused) c.FrameRect({r.x + 3, r.y + 3, r.w - 6, r.h - 6}, kEdge);
      c.SetClip({r.x + 2, r.y + 2, r.w - 4, r.h - 4});
      DrawWrapped(c, {r.x + 6, r.y, r.w - 12, r.h}, ShownButtonText(item.strText), text, true);
      c.ResetClip();
      break;
    }
    case DLGKIND::CheckBox:
    case DLGKIND::RadioButton: {
      const int box = 13, bx = r.x, by = r.y + (r.h - box) / 2;
      if (item.lpDef->nKind == DLGKIND::CheckBox) {
        c.FillRect({bx, by, box, box}, kWhite);
        c.FrameRect({bx, by, box, box}, kEdge);
        if (item.nCheck) {
          // The tick is drawn twice, one pixel apart, to make its strokes thicker.
          Line(c, bx + 3, by + 6, bx + 5, by + 9, text);
          Line(c, bx + 3, by + 7, bx + 5, by + 10, text);
          Line(c, bx + 5, by + 9, bx + 10, by + 3, text);
          Line(c, bx + 5, by + 10, bx + 10, by + 4, text);
        }
      } else {
        // Radii are in half pixels: a white disc of 11 over a dark one of 13 leaves a ring one
        // pixel wide.
        Disc(c, 2 * bx + box, 2 * by + box, box, kEdge);
        Disc(c, 2 * bx + box, 2 * by + box, box - 2, kWhite);
        if (item.nCheck) Disc(c, 2 * bx + box, 2 * by + box, 5, text);
      }
      int tx = bx + box + 4, ty = r.y + (r.h - lh) / 2;
      const std::string shown = ShownButtonText(item.strText);
      DrawText(c, tx, ty, shown, text);
      if (focused) c.FrameRect({tx - 1, ty - 1, TextWidth(m_Face, shown) + 2, lh + 2}, kEdge);
      break;
    }
    case DLGKIND::Edit: {
      c.FillRect(r, kWhite);
      c.FrameRect(r, focused ? kAccent : kEdge);
      c.SetClip({r.x + 1, r.y + 1, r.w - 2, r.h - 2});
      const std::string& s = item.strText;
      // The selection may run either way and may reach past a text that has since become shorter;
      // a becomes its lower end and b its upper end, both within the text.
      int a = std::clamp(std::min(item.nSelStart, item.nSelEnd), 0, static_cast<int>(s.size()));
      int b = std::clamp(std::max(item.nSelStart, item.nSelEnd), 0, static_cast<int>(s.size()));
      // The edit of this system is one line: line breaks show as nothing.
      std::string_view sv = s;
      int x = r.x + 3, y = r.y + (r.h - lh) / 2;
      int xa = x + TextWidth(m_Face, sv.substr(0, static_cast<std::size_t>(a)));
      int xb = x + TextWidth(m_Face, sv.substr(0, static_cast<std::size_t>(b)));
      if (focused && a != b) c.FillRect({xa, y, xb - xa, lh}, kAccent);
      DrawText(c, x, y, sv.substr(0, static_cast<std::size_t>(a)), text);
      // Text still being composed is not part of strText. It is drawn at the selection's start
      // with a line under it, and what follows, the caret included, moves right by its width.
      if (focused && !composition.empty()) {
        std::string cp932;
        plat::Utf8ToCp932(composition, cp932);
        int cw = TextWidth(m_Face, cp932);
        DrawText(c, xa, y, cp932, text);
        c.FillRect({xa, y + lh, cw, 1}, text);
        xa += cw;
        xb += cw;
      }
      DrawText(c, xa, y, sv.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a)),
               focused && a != b ? kWhite : text);
      DrawText(c, xb, y, sv.substr(static_cast<std::size_t>(b)), text);
      // The caret shows when nothing is selected; otherwise the highlight marks the place.
      if (focused && a == b) c.FillRect({xa, y, 1, lh}, text);
      c.ResetClip();
      break;
    }
    case DLGKIND::ListBox: {
      c.FillRect(r, kWhite);
      c.FrameRect(r, focused ? kAccent : kEdge);
      const int rh = ListRowHeight();
      const int rows = std::max(1, (r.h - 2) / rh);
      const int n = static_cast<int>(item.vList.size());
      // Stored for HitTest and HitScrollBar, which work from the rows as last drawn.
      item.nListRows = rows;
      // Keeps the last page full: 10 entries in 4 rows allow a top from 0 to 6, and a list that
      // fits whole stays at 0.
      item.nListTop = std::clamp(item.nListTop, 0, std::max(0, n - rows));
      const bool bar = n > rows;
      const int textW = r.w - 2 - (bar ? kScrollBar : 0);
      c.SetClip({r.x + 1, r.y + 1, textW, r.h - 2});
      for (int i = 0; i < rows && item.nListTop + i < n; ++i) {
        int e = item.nListTop + i, y = r.y + 1 + i * rh;
        bool sel = e == item.nListSel;
        // Without the focus the selected row turns grey but stays visible.
        if (sel) c.FillRect({r.x + 1, y, textW, rh}, focused ? kAccent : kButton);
        DrawText(c, r.x + 4, y + 1, item.vList[static_cast<std::size_t>(e)], sel && focused ? kWhite : text);
      }
      c.ResetClip();
      if (bar) {
        // The scroll bar: its track, and a thumb as long as the share of entries shown.
        plat::Rect track = {r.x + r.w - 1 - kScrollBar, r.y + 1, kScrollBar, r.h - 2};
        c.FillRect(track, kFace);
        // A track of 178 pixels showing 10 of 40 entries gets a thumb of 178 * 10 / 40 = 44; at
        // top 15 of 30 it sits 134 * 15 / 30 = 67 down. The minimum of 8 keeps it visible in long
        // lists.
        int thumbH = std::max(8, track.h * rows / n);
        int thumbY = track.y + (track.h - thumbH) * item.nListTop / std::max(1, n - rows);
        c.FillRect({track.x + 2, thumbY, track.w - 4, thumbH}, kButtonEdge);
      }
      break;
    }
  }
}

// Gives the id of the topmost control that can be clicked, or 0. For a list box the id comes back
// even when no entry was hit, and listEntry then stays -1.
int cDialogView::HitTest(cDialog& dlg, int x, int y, int* listEntry) const {
  if (listEntry) *listEntry = -1;
  // Later controls lie over earlier ones (the group box under its buttons).
  for (auto it = dlg.Items().rbegin(); it != dlg.Items().rend(); ++it) {
    const DLGITEMDEF& d = *it->lpDef;
    if (d.nKind == DLGKIND::Picture || d.nKind == DLGKIND::GroupBox || d.nKind == DLGKIND::Label) continue;
    plat::Rect r = ItemRect(dlg, d);
    if (!r.Contains(x, y)) continue;
    if (d.nKind == DLGKIND::ListBox && listEntry) {
      // The reverse of the row placement in DrawItem, whose rows start one pixel below the border.
      int e = it->nListTop + (y - r.y - 1) / ListRowHeight();
      bool onBar = static_cast<int>(it->vList.size()) > it->nListRows && x >= r.x + r.w - 1 - kScrollBar;
      // On the border itself y - r.y - 1 is -1, which the division can round to 0, so without the
      // y test the border would count as the first row.
      if (!onBar && y > r.y && e < static_cast<int>(it->vList.size())) *listEntry = e;
    }
    return d.nID;
  }
  return 0;
}

bool cDialogView::HitClose(const cDialog& dlg, int x, int y) const { return CloseBox(dlg).Contains(x, y); }

// The caption without the close box, used for dragging and for clipping the title. In a window 459
// wide it covers 2 to 437, where the close box starts.
plat::Rect cDialogView::DragArea(const cDialog& dlg) const {
  const int ch = CaptionHeight(dlg);
  if (!ch) return {};
  int w, h;
  WindowSize(dlg, w, h);
  return {kFrame, kFrame, w - 2 * kFrame - (dlg.Def().bSysMenu ? ch : 0), ch};
}

// A square as wide as the caption is high, at its right end; empty without a caption or a system
// menu.
plat::Rect cDialogView::CloseBox(const cDialog& dlg) const {
  const int ch = CaptionHeight(dlg);
  if (!ch || !dlg.Def().bSysMenu) return {};
  int w, h;
  WindowSize(dlg, w, h);
  return {w - kFrame - ch, kFrame, ch, ch};
}

// Gives the place of text input, empty unless an edit has the focus. The 3 pixel inset must match
// the one DrawItem uses for the text.
plat::Rect cDialogView::CaretRect(cDialog& dlg) const {
  DLGITEM* item = dlg.GetDlgItem(dlg.Focus());
  if (!item || item->lpDef->nKind != DLGKIND::Edit) return {};
  plat::Rect r = ItemRect(dlg, *item->lpDef);
  int a = std::clamp(std::min(item->nSelStart, item->nSelEnd), 0, static_cast<int>(item->strText.size()));
  int x = r.x + 3 + TextWidth(m_Face, std::string_view(item->strText).substr(0, static_cast<std::size_t>(a)));
  return {x, r.y, 1, r.h};
}

// Returns the rows to scroll by, negative for up. The track and thumb are computed as in DrawItem,
// and the two must change together or clicks would miss the bar that is shown.
int cDialogView::HitScrollBar(cDialog& dlg, int x, int y) const {
  for (DLGITEM& item : dlg.Items()) {
    if (item.lpDef->nKind != DLGKIND::ListBox) continue;
    const int n = static_cast<int>(item.vList.size());
    if (n <= item.nListRows) continue;
    plat::Rect r = ItemRect(dlg, *item.lpDef);
    plat::Rect track = {r.x + r.w - 1 - kScrollBar, r.y + 1, kScrollBar, r.h - 2};
    if (!track.Contains(x, y)) continue;
    int thumbH = std::max(8, track.h * item.nListRows / n);
    int thumbY = track.y + (track.h - thumbH) * item.nListTop / std::max(1, n - item.nListRows);
    // Above the thumb pages up, below it pages down.
    if (y < thumbY) return -item.nListRows;
    if (y >= thumbY + thumbH) return item.nListRows;
    // A press on the thumb looks like a miss to the caller, which goes on to HitTest; there the
    // bar is left out of the entries, so no row is hit.
    return 0;
  }
  return 0;
}
