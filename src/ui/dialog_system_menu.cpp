#include "ui/dialog_system_menu.h"

namespace {

constexpr int kRowWidth = 90, kRowHeight = 12, kSeparatorHeight = 4;

DLGDEF MakeMenuDef(const std::vector<SYSMENUITEM>& items) {
  DLGDEF def{0, nullptr, false, kRowWidth, 0, true, {}};
  int y = 0, separators = 0;
  for (const SYSMENUITEM& item : items) {
    if (item.nID == 0) {
      // A gap between the groups of rows; its id only has to differ from every row's.
      def.vItem.push_back({900 + separators++, DLGKIND::Label, "", 0, y, kRowWidth, kSeparatorHeight, 0});
      y += kSeparatorHeight;
    } else {
      def.vItem.push_back({SystemMenuRowId(item.nID), DLGKIND::PushButton, item.strText.c_str(), 0, y, kRowWidth,
                           kRowHeight, DLGS_TABSTOP});
      y += kRowHeight;
    }
  }
  def.cy = y;
  return def;
}

}  // namespace

cSystemMenu::cSystemMenu(const std::vector<SYSMENUITEM>& items) : cDialog(MakeMenuDef(items)) {
  // Where the window system opens it: the top-left corner of the window.
  MoveTo(0, 0);
}

void cSystemMenu::OnInitDialog() {
  cDialog::OnInitDialog();
  for (const DLGITEM& item : Items())
    if (item.lpDef->nKind == DLGKIND::PushButton) {
      SetFocus(item.lpDef->nID);
      break;
    }
}

void cSystemMenu::OnCommand(WPARAM wParam, LPARAM lParam) {
  cDialog::OnCommand(wParam, lParam);
  if (CommandCode(wParam) != BN_CLICKED) return;
  const int id = CommandId(wParam);
  if (id == IDCANCEL) End(0);
  else if (id > SystemMenuRowId(0)) End(id - SystemMenuRowId(0));
}
