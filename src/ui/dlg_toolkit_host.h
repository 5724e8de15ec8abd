// The dialog host of the running program: every box and dialog is drawn by the toolkit, over the game
// screen while the main window is up, else in a window of its own. Without a display or a font it
// answers as the console host does (a box only a user may answer goes unanswered).
#pragma once

#include "platform/ui_window.h"
#include "ui/dialog_host.h"
#include "ui/dlg_dialog.h"

#include <functional>
#include <optional>

#include "platform/ui_canvas.h"

class cToolkitDialogHost : public IDialogHost {
 public:
  int MessageBox(const std::string& text, const std::string& caption, unsigned type) override;
  int RunDialog(IDialogModel& dialog) override;
  int ChooseFile(FILEDIALOG& request) override;

  // Runs an opened dialog on a surface until it ends; its result.
  static int Run(cDialog& dlg, plat::UiSurface& surface);

 private:
  // Opens the dialog and runs it where it can be seen; nullopt when there is nowhere to show it (no
  // display).
  static std::optional<int> Show(cDialog& dlg);
};

// The toolkit's host of the program's message boxes (also the graphics layer's), the start-up,
// name-entry, file and replay-save dialogs. Start-up installs it before the window thread pumps.
cToolkitDialogHost& ToolkitDialogHost();

// While the main window is up, dialogs show over the game screen: lastFrame fills the canvas with
// the last finished frame (false when there is none yet: the dialog then gets a window of its own),
// show presents a composed frame, toFrame turns a point of the window into a pixel of that frame,
// movePointer puts the mouse pointer on a pixel of that frame. Pass empty functions when the main
// window goes away.
void SetDialogOverlay(std::function<bool(plat::Canvas&)> lastFrame, std::function<void(const plat::Canvas&)> show,
                      plat::PointMap toFrame, plat::PointerMove movePointer = {});
