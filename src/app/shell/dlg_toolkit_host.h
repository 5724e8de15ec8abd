// The dialog host of the running program: every box and dialog is drawn by the toolkit, over the game
// screen while the main window is up, else in a window of its own. Without a display or a font it
// answers as the console host does.
#pragma once

#include "app/dialog_host.h"
#include "app/shell/dlg_dialog.h"
#include "platform/ui_window.h"

class cToolkitDialogHost : public IDialogHost {
 public:
  int MessageBox(const std::string& text, const std::string& caption, unsigned type) override;
  int RunDialog(IDialogModel& dialog) override;
  int ChooseFile(FILEDIALOG& request) override;

  // Runs an opened dialog on a surface until it ends; its result.
  static int Run(cDialog& dlg, plat::UiSurface& surface);
};
