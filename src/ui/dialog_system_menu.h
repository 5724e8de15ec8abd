// The main window's system menu: the items the window procedure put into it, one row each, opened over
// the game screen. Choosing a row ends the menu with that item's id; Escape or the close request end it
// with 0.
#pragma once

#include <string>
#include <vector>

#include "ui/dlg_dialog.h"

struct SYSMENUITEM {
  int nID = 0;          // 0: a separator
  std::string strText;  // CP932
};

class cSystemMenu : public cDialog {
 public:
  // The items must outlive the menu (its rows show their texts).
  explicit cSystemMenu(const std::vector<SYSMENUITEM>& items);

 protected:
  void OnInitDialog() override;
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// The control id of the row of item id (item ids start at 1, where the dialog's own commands are).
inline constexpr int SystemMenuRowId(int itemId) { return 1000 + itemId; }
