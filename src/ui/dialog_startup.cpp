/*
 * Settles the drawing mode at start-up: RunStartupStep loads the boot record, runs the dialog on
 * it unless the record says not to ask, and turns the stored mode into the caller's Direct3D flag.
 * The dialog's radio buttons and check box are tied to fields of that same record, so on "start"
 * UpdateData has to bring the choices into it before it is saved. Cancel ends with 0 and saves
 * nothing.
 */
#include "ui/dialog_startup.h"

#include "app/sjis_literal.h"
#include "records/option_data.h"

namespace {

// These numbers hold for this dialog only: 1002 is a radio button here and a push button in the
// replay-save dialog.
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

// The texts named apart: the compilers of some machines fail on their conversion inside the list below.
constexpr const char* kStartupStart = "ゲーム開始"_sjis;
constexpr const char* kStartupCancel = "ゲーム中止"_sjis;
constexpr const char* kStartupModeGroup = "描画モード"_sjis;
constexpr const char* kStartupNote = "詳細な設定は環境設定ファイル「System.ini」で行って下さい。"_sjis;
constexpr const char* kStartupDoNotAsk = "次回からこのダイアログを表示しない"_sjis;

const DLGDEF kStartupDef = {
    IDD_STARTUP,
    "",
    false,
    222,
    171,
    true,
    {
        {IDC_PICTURE, DLGKIND::Picture, nullptr, 7, 7, 20, 21, 0},
        {IDC_START, DLGKIND::PushButton, kStartupStart, 80, 105, 50, 25, DLGS_DEFAULT | DLGS_TABSTOP},
        {IDC_CANCEL, DLGKIND::PushButton, kStartupCancel, 80, 140, 50, 18, DLGS_TABSTOP},
        {IDC_MODEGROUP, DLGKIND::GroupBox, kStartupModeGroup, 15, 15, 190, 55, 0},
        {IDC_DIRECT3D, DLGKIND::RadioButton, "Direct3D", 20, 30, 42, 10, DLGS_TABSTOP},
        {IDC_DIRECTDRAW, DLGKIND::RadioButton, "DirectDraw", 80, 30, 45, 10, DLGS_TABSTOP},
        {IDC_NOTE, DLGKIND::Label, kStartupNote, 20, 50, 177, 12, DLGS_GROUP},
        {IDC_DONOTASK, DLGKIND::CheckBox, kStartupDoNotAsk, 50, 85, 120, 10, DLGS_TABSTOP},
    },
};

}  // namespace

// The record is held by reference and the controls get pointers to its fields, so boot must
// outlive the dialog.
cStartupDialog::cStartupDialog(cBootData& boot, std::string title, int english, std::string path)
    : cDialog(kStartupDef), m_Boot(boot), m_strTitle(std::move(title)), m_bEnglish(english),
      m_strPath(std::move(path)) {
  // Both radio buttons share one field, each with its own value: 1 for Direct3D, 0 for DirectDraw.
  // Their order must match kRadioIds in OnInitDialog, or the choices would be swapped.
  m_vRadio.emplace_back(&m_Boot.m_nDrawMode, 1);
  m_vRadio.emplace_back(&m_Boot.m_nDrawMode, 0);
  m_vCheckBox.emplace_back(&m_Boot.m_bDoNotAsk);
  m_vLabel.emplace_back();
  // Over the game screen, where the main window will be; the pointer onto "start".
  MoveTo(320 - 187, 240 - 136);
  // Counted from the dialog's corner at (133, 104), this comes to (314, 302) on the game screen.
  SetPointerPlace(181, 198);
}

// Searches the check boxes alone, so the id of a radio button gives nullptr although the dialog
// has that item.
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
  // Runs over m_vRadio, so a radio button added in the constructor needs an id in the list as
  // well.
  for (std::size_t i = 0; i < m_vRadio.size(); ++i) {
    m_vRadio[i].Bind(this, kRadioIds[i]);
    AddControl(&m_vRadio[i]);
  }
  m_vCheckBox[0].Bind(this, IDC_DONOTASK);
  AddControl(&m_vCheckBox[0]);
  m_vLabel[0].Bind(this, IDC_NOTE);
  AddControl(&m_vLabel[0]);
  UpdateControls();
  // The definition already holds the Japanese texts, so only English replaces them; the two radio
  // buttons read the same in both languages.
  if (m_bEnglish) {
    SetItemText(IDC_MODEGROUP, "Drawing mode");
    SetItemText(IDC_START, "Start");
    SetItemText(IDC_CANCEL, "Cancel");
    // The note and the check box are looked up first, and a missing one is reported instead of
    // being given a text.
    if (cStaticControl* label = GetLabel(IDC_NOTE))
      SetItemText(label->ID(), "Configure the detail settings at \"System.ini\".");
    else MissingControl(IDC_NOTE);
    if (cCheckBox* box = GetControl(IDC_DONOTASK)) SetItemText(box->ID(), "Do not ask this dialog again");
    else MissingControl(IDC_DONOTASK);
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
    case IDC_CANCEL: End(0); break;
    default: break;
  }
}

int RunStartupStep(int& direct3d, const std::string& title, int english, cBootData& boot, const std::string& path) {
  LoadUserFile(boot, path);  // a missing or refused file leaves the defaults
  // With the box ticked in an earlier run, the stored mode is used without a dialog.
  if (!boot.m_bDoNotAsk) {
    cStartupDialog dlg(boot, title, english, path);
    // A cancel returns before direct3d is written, so the caller's value stays as it was.
    if (dlg.DoModal(0) == 0) return 0;
  }
  // Only a stored 1 selects Direct3D; 0, 2 or any other value gives 0, DirectDraw.
  direct3d = boot.m_nDrawMode == 1 ? 1 : 0;
  return 1;
}
