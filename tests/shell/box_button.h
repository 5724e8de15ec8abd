// Where a message box the toolkit shows over the 640 x 480 game frame has a button: the centre of the
// button in frame pixels, for tests that click it through a scaled window.
#pragma once

#include <string>
#include <string_view>

#include "gfx/font_draw.h"
#include "ui/dlg_message_box.h"
#include "ui/dlg_view.h"

namespace kxtest {

struct FRAMEPOINT {
  int x = 0, y = 0;
};

// The box is laid out as the toolkit host lays it out (its own font, centred on the frame).
inline FRAMEPOINT BoxButtonOnFrame(plat::FontFace& face, const std::string& text, const std::string& caption,
                                   unsigned type, int english, int buttonId) {
  cMessageBoxDialog box(text, caption, type, english, [&face](std::string_view s) { return TextWidth(face, s); });
  box.Open();
  const cDialogView view(face);
  int w = 0, h = 0, ox = 0, oy = 0;
  view.WindowSize(box, w, h);
  box.Place(w, h, 640, 480, ox, oy);
  for (const DLGITEMDEF& d : box.Def().vItem) {
    if (d.nID != buttonId) continue;
    const plat::Rect r = view.ItemRect(box, d);
    return {ox + r.x + r.w / 2, oy + r.y + r.h / 2};
  }
  return {-1, -1};
}

}  // namespace kxtest
