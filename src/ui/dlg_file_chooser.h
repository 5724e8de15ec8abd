// The file chooser the toolkit shows for a file request: the entries of one folder that match the
// request's filter (sub-folders can be entered), a name field, and for saving the question before
// an existing file is overwritten. Paths go in and out in the program's form.
#pragma once

#include <string>

#include "ui/dialog_host.h"
#include "ui/dlg_dialog.h"

enum : int {
  IDC_CHOOSER_FOLDER = 100,
  IDC_CHOOSER_LIST = 101,
  IDC_CHOOSER_NAMELABEL = 102,
  IDC_CHOOSER_NAME = 103,
  IDC_CHOOSER_FILTER = 104,
  IDC_CHOOSER_ACCEPT = 1000,
  IDC_CHOOSER_CANCEL = 1002,
};

struct CHOOSERWORDS;

class cFileChooserDialog : public cDialog {
 public:
  // The chooser's own words (buttons, labels, its questions) are in English when english is set (the
  // game's English setting).
  cFileChooserDialog(FILEDIALOG& request, int english);
  // The folder shown (a game path ending in a separator, or "" for the game folder).
  const std::string& Folder() const { return m_strFolder; }

 protected:
  void OnInitDialog() override;
  void OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  struct ENTRY {
    std::string strName;  // CP932
    bool bFolder;
  };
  void Fill();
  void Accept();
  void Enter(const std::string& folderName);

  FILEDIALOG& m_Request;
  const CHOOSERWORDS& m_Words;
  std::string m_strFolder;
  std::vector<ENTRY> m_vEntry;
};
