#include "ui/dlg_toolkit_host.h"

#include "app/app_state.h"
#include "app/system_ini.h"
#include "gfx/font_draw.h"
#include "platform/signals.h"
#include "platform/text_codec.h"
#include "ui/dlg_file_chooser.h"
#include "ui/dlg_message_box.h"
#include "ui/dlg_view.h"

namespace {

cConsoleDialogHost gConsole;

// The CP932 form of committed input, character by character; characters without one are dropped.
std::string InputToCp932(const std::string& utf8) {
  std::string out, one;
  for (std::size_t i = 0; i < utf8.size();) {
    auto b = static_cast<unsigned char>(utf8[i]);
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    if (plat::Utf8ToCp932(std::string_view(utf8).substr(i, n), one)) out += one;
    i += n;
  }
  return out;
}

// What the innermost dialog running over the game screen showed last: a dialog it opens (the chooser's
// overwrite question) shows over it, as the window system draws a box over its owner.
thread_local const plat::Canvas* gShownBelow = nullptr;

// The game screen's overlay with a dialog below the new one: its picture is the background.
class cOverDialogSurface : public plat::UiSurface {
 public:
  cOverDialogSurface(std::unique_ptr<plat::UiSurface> overlay, plat::Canvas below)
      : m_pOverlay(std::move(overlay)), m_Below(std::move(below)) {}
  int Width() const override { return m_pOverlay->Width(); }
  int Height() const override { return m_pOverlay->Height(); }
  const plat::Canvas* Background() const override { return &m_Below; }
  void Show(const plat::Canvas& canvas) override { m_pOverlay->Show(canvas); }
  bool NextEvent(plat::UiEvent& event, unsigned timeoutMs) override { return m_pOverlay->NextEvent(event, timeoutMs); }
  void SetTextInput(bool on, const plat::Rect& caret) override { m_pOverlay->SetTextInput(on, caret); }
  void MovePointer(int x, int y) override { m_pOverlay->MovePointer(x, y); }

 private:
  std::unique_ptr<plat::UiSurface> m_pOverlay;
  plat::Canvas m_Below;
};

}  // namespace

int cToolkitDialogHost::Run(cDialog& dlg, plat::UiSurface& surface) {
  cDialogView view(*DialogFace());
  int w, h;
  view.WindowSize(dlg, w, h);
  std::string composition;
  plat::Canvas canvas;
  bool textInput = false;
  const plat::Canvas* const below = gShownBelow;
  bool shown = false;
  // A drag on the caption of a dialog drawn over the game moves it within the game's window: where the
  // button went down, and where the dialog was then (a window of its own moves as a window does).
  std::optional<std::pair<int, int>> dragFrom;
  int dragOx = 0, dragOy = 0;
  bool draw = true;
  int ox = 0, oy = 0;
  while (!dlg.Ended()) {
    // (The pointer moving over the dialog alone changes nothing in its picture.)
    if (draw) {
      ox = oy = 0;
      if (const plat::Canvas* back = surface.Background()) {
        canvas = *back;
        dlg.Place(w, h, canvas.Width(), canvas.Height(), ox, oy);
      } else {
        canvas.Resize(surface.Width(), surface.Height());
      }
      view.Draw(canvas, dlg, ox, oy, composition);
      surface.Show(canvas);
      if (surface.Background()) gShownBelow = &canvas;
      // Once, as the dialog first shows: the pointer onto the place the dialog asks for.
      if (!shown && dlg.HasPointerPlace()) surface.MovePointer(ox + dlg.PointerX(), oy + dlg.PointerY());
      shown = true;
    }
    draw = true;

    const DLGITEM* focus = dlg.GetDlgItem(dlg.Focus());
    bool wantText = focus && focus->lpDef->nKind == DLGKIND::Edit;
    if (wantText || textInput) {
      plat::Rect caret = view.CaretRect(dlg);
      caret.x += ox;
      caret.y += oy;
      surface.SetTextInput(wantText, caret);
      textInput = wantText;
    }

    // A termination signal closes the dialog as its close box would: before the main loop (the
    // start-up dialog, the restart question) nothing else would hear it.
    if (plat::TerminationRequested()) {
      dlg.Close();
      break;
    }
    plat::UiEvent ev;
    if (!surface.NextEvent(ev, 100)) continue;
    switch (ev.kind) {
      case plat::UiEvent::KeyDown:
        // While the input method composes, keys (Escape and Enter included) belong to it.
        if (composition.empty()) dlg.Key(ev.key);
        break;
      case plat::UiEvent::Text:
        composition.clear();
        if (wantText) dlg.Type(dlg.Focus(), InputToCp932(ev.text));
        break;
      case plat::UiEvent::Editing: composition = ev.text; break;
      case plat::UiEvent::MouseDown:
      case plat::UiEvent::MouseDouble: {
        int x = ev.x - ox, y = ev.y - oy, entry = -1;
        if (view.HitClose(dlg, x, y)) {
          dlg.Close();
          break;
        }
        if (surface.Background() && view.DragArea(dlg).Contains(x, y)) {
          dragFrom.emplace(ev.x, ev.y);
          dragOx = ox;
          dragOy = oy;
          break;
        }
        if (int rows = view.HitScrollBar(dlg, x, y)) {
          for (DLGITEM& item : dlg.Items())
            if (item.lpDef->nKind == DLGKIND::ListBox) dlg.ScrollList(item.lpDef->nID, rows);
          break;
        }
        int id = view.HitTest(dlg, x, y, &entry);
        DLGITEM* item = dlg.GetDlgItem(id);
        if (!item) break;
        if (item->lpDef->nKind == DLGKIND::ListBox)
          dlg.SelectListEntry(id, entry, ev.kind == plat::UiEvent::MouseDouble);
        else if (item->lpDef->nKind == DLGKIND::Edit) dlg.SetFocus(id);
        else dlg.Press(id);
        break;
      }
      case plat::UiEvent::Wheel:
        // The wheel scrolls the dialog's list (the chooser has one).
        for (DLGITEM& item : dlg.Items())
          if (item.lpDef->nKind == DLGKIND::ListBox) dlg.ScrollList(item.lpDef->nID, ev.key);
        break;
      case plat::UiEvent::MouseMove:
        // A release the dialog never heard (the focus went elsewhere) ends the drag too.
        if (dragFrom && !ev.key) dragFrom.reset();
        if (!dragFrom) {
          draw = false;
          break;
        }
        // Kept inside the game's window as the dialog is placed.
        dlg.MoveTo(dragOx + ev.x - dragFrom->first, dragOy + ev.y - dragFrom->second);
        break;
      case plat::UiEvent::MouseUp: dragFrom.reset(); break;
      case plat::UiEvent::Close: dlg.Close(); break;
      case plat::UiEvent::None: break;
    }
  }
  if (textInput) surface.SetTextInput(false, {});
  gShownBelow = below;
  return dlg.Result();
}

std::optional<int> cToolkitDialogHost::Show(cDialog& dlg) {
  dlg.Open();
  // An invisible dialog does its work while it opens (the file-select host).
  if (dlg.Ended() || !dlg.Def().bVisible) return dlg.Result();
  std::unique_ptr<plat::UiSurface> surface = plat::OpenUiOverlay();
  if (surface && gShownBelow && gShownBelow->Width() == surface->Width() && gShownBelow->Height() == surface->Height())
    surface = std::make_unique<cOverDialogSurface>(std::move(surface), *gShownBelow);
  if (!surface) {
    const cDialogView view(*DialogFace());
    int w, h;
    view.WindowSize(dlg, w, h);
    std::string title;
    plat::Cp932ToUtf8(dlg.Caption(), title);
    surface = plat::OpenUiWindow(title, w, h, view.DragArea(dlg));
  }
  if (!surface) return std::nullopt;
  return Run(dlg, *surface);
}

int cToolkitDialogHost::RunDialog(IDialogModel& model) {
  auto* dlg = dynamic_cast<cDialog*>(&model);
  if (!dlg || !DialogFace()) return gConsole.RunDialog(model);
  if (std::optional<int> result = Show(*dlg)) return *result;
  // No display: as the console host, confirm with Enter, else close.
  dlg->Key(VK_RETURN);
  if (!dlg->Ended()) dlg->Close();
  return dlg->Result();
}

int cToolkitDialogHost::MessageBox(const std::string& text, const std::string& caption, unsigned type) {
  plat::FontFace* face = DialogFace();
  if (!face) return gConsole.MessageBox(text, caption, type);
  // The buttons are the window system's words: English with the game's English setting.
  cMessageBoxDialog box(text, caption, type, SystemIni.nEnglish,
                        [face](std::string_view s) { return TextWidth(*face, s); });
  if (std::optional<int> result = Show(box)) return *result;
  // No display: the box goes to stderr, where a question only a user may answer goes unanswered.
  return gConsole.MessageBox(text, caption, type);
}

int cToolkitDialogHost::ChooseFile(FILEDIALOG& request) {
  if (!DialogFace()) return gConsole.ChooseFile(request);
  // Its words are the window system's, as a box's buttons are.
  cFileChooserDialog chooser(request, SystemIni.nEnglish);
  return RunDialog(chooser);
}

cToolkitDialogHost& ToolkitDialogHost() {
  static cToolkitDialogHost host;
  return host;
}

void SetDialogOverlay(std::function<bool(plat::Canvas&)> lastFrame, std::function<void(const plat::Canvas&)> show,
                      plat::PointMap toFrame, plat::PointerMove movePointer) {
  if (!lastFrame || !show) {
    plat::SetUiOverlayFactory(nullptr);
    return;
  }
  plat::SetUiOverlayFactory([lastFrame, show, toFrame, movePointer]() -> std::unique_ptr<plat::UiSurface> {
    plat::Canvas back;
    if (!lastFrame(back) || back.Width() <= 0) return nullptr;
    return plat::MakeUiOverlay(std::move(back), show, toFrame, movePointer);
  });
}
