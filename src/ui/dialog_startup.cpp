#include "ui/dialog_startup.h"

namespace {

enum : int {
  IDC_START = 1000,
  IDC_CANCEL = 1001,
  IDC_DIRECT3D = 1002,
  IDC_DIRECTDRAW = 1003,
  IDC_DONOTASK = 1004,
  IDC_NOTE = 1005,
  IDC_MODEGROUP = 1006,
  IDC_PICTURE = 1075,
};

const DLGDEF kStartupDef = {
    IDD_STARTUP,
    "",
    222,
    171,
    true,
    {
        {IDC_PICTURE, DLGKIND::Picture, nullptr, 7, 7, 20, 21, 0},
        {IDC_START, DLGKIND::PushButton, "\x83Q\x81[\x83\x80\x8aJ\x8en", 80, 105, 50, 25,  // ゲーム開始
         DLGS_DEFAULT | DLGS_TABSTOP},
        {IDC_CANCEL, DLGKIND::PushButton, "\x83Q\x81[\x83\x80\x92\x86\x8e~", 80, 140, 50, 18, DLGS_TABSTOP},  // ゲーム中止
        {IDC_MODEGROUP, DLGKIND::GroupBox, "\x95`\x89\xe6\x83\x82\x81[\x83h", 15, 15, 190, 55, 0},  // 描画モード
        {IDC_DIRECT3D, DLGKIND::RadioButton, "Direct3D", 20, 30, 42, 10, DLGS_TABSTOP},
        {IDC_DIRECTDRAW, DLGKIND::RadioButton, "DirectDraw", 80, 30, 45, 10, DLGS_TABSTOP},
        // 詳細な設定は環境設定ファイル「System.ini」で行って下さい。
        {IDC_NOTE, DLGKIND::Label,
         "\x8f\xda\x8d\xd7\x82\xc8\x90\xdd\x92\xe8\x82\xcd\x8a\xc2\x8b\xab\x90\xdd\x92\xe8\x83t\x83@\x83"
         "C\x83\x8b\x81uSystem.ini\x81v\x82\xc5\x8ds\x82\xc1\x82\xc4\x89\xba\x82\xb3\x82\xa2\x81"
         "B",
         20, 50, 177, 12, DLGS_GROUP},
        // 次回からこのダイアログを表示しない
        {IDC_DONOTASK, DLGKIND::CheckBox,
         "\x8e\x9f\x89\xf1\x82\xa9\x82\xe7\x82\xb1\x82\xcc\x83_\x83"
         "C\x83"
         "A\x83\x8d\x83O\x82\xf0\x95\x5c\x8e\xa6\x82\xb5\x82\xc8\x82\xa2",
         50, 85, 120, 10, DLGS_TABSTOP},
    },
};

}  // namespace

cStartupDialog::cStartupDialog(cBootData& boot, std::string title, int english, std::string path)
    : cDialog(kStartupDef), m_Boot(boot), m_strTitle(std::move(title)), m_bEnglish(english), m_strPath(std::move(path)) {
  m_vRadio.emplace_back(&m_Boot.m_nDrawMode, 1);
  m_vRadio.emplace_back(&m_Boot.m_nDrawMode, 0);
  m_vCheckBox.emplace_back(&m_Boot.m_bDoNotAsk);
  m_vLabel.emplace_back();
  // Over the game screen, where the main window will be.
  MoveTo(320 - 187, 240 - 136);
}

cCheckBox* cStartupDialog::GetControl(int id) {
  for (cCheckBox& c : m_vCheckBox)
    if (c.ID() == id) return &c;
  return nullptr;
}

cStaticControl* cStartupDialog::GetLabel(int id) {
  for (cStaticControl& c : m_vLabel)
    if (c.ID() == id) return &c;
  return nullptr;
}

void cStartupDialog::OnInitDialog() {
  cDialog::OnInitDialog();
  SetCaption(m_strTitle);
  static const int kRadioIds[] = {IDC_DIRECT3D, IDC_DIRECTDRAW};
  for (std::size_t i = 0; i < m_vRadio.size(); ++i) {
    m_vRadio[i].Bind(this, kRadioIds[i]);
    AddControl(&m_vRadio[i]);
  }
  m_vCheckBox[0].Bind(this, IDC_DONOTASK);
  AddControl(&m_vCheckBox[0]);
  m_vLabel[0].Bind(this, IDC_NOTE);
  AddControl(&m_vLabel[0]);
  UpdateControls();
  if (m_bEnglish) {
    SetItemText(IDC_MODEGROUP, "Drawing mode");
    SetItemText(IDC_START, "Start");
    SetItemText(IDC_CANCEL, "Cancel");
    if (cStaticControl* label = GetLabel(IDC_NOTE))
      SetItemText(label->ID(), "Configure the detail settings at \"System.ini\".");
    else
      MissingControl(IDC_NOTE);
    if (cCheckBox* box = GetControl(IDC_DONOTASK))
      SetItemText(box->ID(), "Do not ask this dialog again");
    else
      MissingControl(IDC_DONOTASK);
  }
}

void cStartupDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  cDialog::OnCommand(wParam, lParam);
  if (CommandCode(wParam) != BN_CLICKED) return;
  switch (CommandId(wParam)) {
    case IDC_START:
      UpdateData();
      // A failed save still lets the choice apply to this run.
      m_Boot.SaveToFile(m_strPath);
      End(1);
      break;
    case IDC_CANCEL:
      End(0);
      break;
    default:
      break;
  }
}

int RunStartupStep(int& direct3d, const std::string& title, int english, cBootData& boot, const std::string& path) {
  boot.LoadFromFile(path);  // a missing or refused file leaves the defaults
  if (!boot.m_bDoNotAsk) {
    cStartupDialog dlg(boot, title, english, path);
    if (dlg.DoModal(0) == 0) return 0;
  }
  direct3d = boot.m_nDrawMode == 1 ? 1 : 0;
  return 1;
}
