// The file-select dialog (resource 104): an invisible host that opens the file chooser at once to pick
// a stage file, a replay file, or the name a replay is saved under, and ends with the chosen path.
#pragma once

#include <string>

#include "ui/dlg_dialog.h"

inline constexpr int IDD_FILESELECT = 104;

enum : int {
  FILESELECT_STAGE = 0,       // open a stage file
  FILESELECT_REPLAY = 1,      // open a replay file
  FILESELECT_SAVEREPLAY = 2,  // save a replay file (result: the proposed name on entry)
};

class cFileSelectDialog : public cDialog {
 public:
  cFileSelectDialog(std::string& result, int mode, int english);

 protected:
  void OnInitDialog() override;

 private:
  std::string& m_strResult;
  int m_nMode;
  bool m_bEnglish;
};
