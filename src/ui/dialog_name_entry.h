// The name-entry dialog (resource 102): the ranking name, at most three characters.
#pragma once

#include <string>

#include "app/game_mode.h"
#include "ui/dlg_dialog.h"

inline constexpr int IDD_NAMEENTRY = 102;
inline constexpr int IDC_NAME_OK = 1000;
inline constexpr int IDC_NAME_EDIT = 1003;
inline constexpr int IDC_NAME_LABEL = 1007;

class cNameEntryDialog : public cDialog {
 public:
  // bound: the string the edit shows and OK writes (nullptr: nothing is bound and nothing changes).
  cNameEntryDialog(std::string* bound, int english);

 protected:
  void OnInitDialog() override;
  void OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  bool m_bEnglish;
  CheckedVector<cEditControl> m_vEdit;
};

// The string a name request edits: the option screen's ranking name, else the play scene's
// registration name when a play scene exists, else none.
inline std::string* NameEntryTarget(int gameType, std::string* optionName, std::string* stageName) {
  if (gameType == GAMETYPE_OPTION) return optionName;
  return stageName;
}
