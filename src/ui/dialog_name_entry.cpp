#include "ui/dialog_name_entry.h"

#include "app/sjis_literal.h"

namespace {

// Named apart: the compilers of some machines fail on the text's conversion inside the list below.
constexpr const char* kNameEntryLabel = "登録名(3文字まで)"_sjis;

const DLGDEF kNameEntryDef = {
    IDD_NAMEENTRY,
    nullptr,
    false,
    110,
    65,
    true,
    {
        {1075, DLGKIND::Picture, nullptr, 7, 7, 20, 21, 0},
        {IDC_NAME_EDIT, DLGKIND::Edit, "", 75, 12, 24, 14, DLGS_BORDER | DLGS_TABSTOP},
        {IDC_NAME_OK, DLGKIND::PushButton, "OK", 30, 35, 50, 18, DLGS_DEFAULT | DLGS_TABSTOP},
        {IDC_NAME_LABEL, DLGKIND::Label, kNameEntryLabel, 15, 15, 56, 16, DLGS_GROUP},
    },
};

}  // namespace

cNameEntryDialog::cNameEntryDialog(std::string* bound, int english) : cDialog(kNameEntryDef), m_bEnglish(english) {
  if (bound) m_vEdit.emplace_back(EDITBINDING{IDC_NAME_EDIT, bound, 4, 3, 1, 1});
  // Centred on the 640 × 480 game screen by the dialog's nominal size (175 × 97); the pointer goes a
  // little below the middle, onto OK.
  constexpr int kHalfW = 175 / 2, kHalfH = 97 / 2;
  MoveTo(320 - kHalfW, 240 - kHalfH);
  SetPointerPlace(kHalfW, kHalfH + 20);
}

void cNameEntryDialog::OnInitDialog() {
  cDialog::OnInitDialog();
  for (cEditControl& edit : m_vEdit) {
    edit.Bind(this);
    AddControl(&edit);
  }
  UpdateControls();
  SetFocus(IDC_NAME_EDIT);
  if (DLGITEM* edit = GetDlgItem(IDC_NAME_EDIT)) {
    edit->nSelStart = 0;
    edit->nSelEnd = static_cast<int>(edit->strText.size());
  }
  if (m_bEnglish) SetItemText(IDC_NAME_LABEL, "     Name");
}

void cNameEntryDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  cDialog::OnCommand(wParam, lParam);
  if (CommandCode(wParam) != BN_CLICKED) return;
  switch (CommandId(wParam)) {
    case IDC_NAME_OK:
      UpdateData();
      End(1);
      break;
    case 1001: End(0); break;
    default: break;
  }
}
