/*
 * Lets the user save a play as cleared, as not cleared, or not at all. The constructor takes both
 * full file names and settles the language and which play is meant; OnInitDialog ties the control
 * objects to the dialog's items and then fills in the texts, showing the names without their
 * folders. A click on a choice copies the full name into the caller's string and ends with 1,
 * while cancel ends with 0 and leaves that string alone.
 */
#include "ui/dialog_replay_save.h"

#include "app/path_utils.h"
#include "app/sjis_literal.h"

namespace {

const char* const kCancelJp = "キャンセル"_sjis;

const DLGDEF kReplaySaveDef = {
    IDD_REPLAYSAVE,
    "リプレイの保存"_sjis,
    false,
    290,
    170,
    true,
    {
        {1075, DLGKIND::Picture, nullptr, 7, 7, 20, 21, 0},
        {IDC_REPLAY_CLEARED, DLGKIND::PushButton, "Button1", 15, 40, 260, 36, DLGS_MULTILINE | DLGS_STATICEDGE},
        {IDC_REPLAY_NOTCLEARED, DLGKIND::PushButton, "Button2", 15, 85, 260, 36,
         DLGS_MULTILINE | DLGS_STATICEDGE | DLGS_TABSTOP},
        {IDC_REPLAY_CANCEL, DLGKIND::PushButton, kCancelJp, 15, 130, 260, 24, DLGS_STATICEDGE | DLGS_TABSTOP},
        {IDC_REPLAY_LABEL, DLGKIND::Label, "Static", 20, 20, 243, 8, DLGS_GROUP},
    },
};

// The texts of one language; m_nWhich picks from each pair.
struct REPLAYSAVETEXTS {
  const char* szTitle[2];  // current, previous
  const char* szLabel[2];
  const char* szCleared;
  const char* szNotCleared;
  const char* szCancel;
};

// Row 0 is Japanese and row 1 English, picked by m_bEnglish. Each of the two save texts needs its
// %s, or the button would show no file name.
const REPLAYSAVETEXTS kTexts[2] = {
    {{"今回のプレイを保存"_sjis, "1つ前のプレイを保存"_sjis},
     {"今回のプレイを保存しますか？"_sjis, "1つ前のプレイを保存しますか？"_sjis},
     "ステージクリアしたリプレイデータとして保存\nファイル名： %s"_sjis,
     "ステージクリアしていないリプレイデータとして保存\nファイル名： %s"_sjis,
     kCancelJp},
    {{"Save the Current Play", "Save the Previous Play"},
     {"Save the current play?", "Save the previous play?"},
     "Save as cleared replay (passed replay)\nFile name: %s",
     "Save as not cleared replay (not passed replay)\nFile name: %s",
     "Cancel"},
};

// Takes a copy because PathStripDir changes the string in place; the full name must stay whole for
// the result.
std::string Shown(std::string path) {
  PathStripDir(path);
  return path;
}

}  // namespace

// result is kept by reference, so the caller's string must outlive the dialog. which and english
// are reduced to 0 or 1 because both index two-entry tables.
cReplaySaveDialog::cReplaySaveDialog(std::string& result, std::string clearedName, std::string notClearedName,
                                     int which, int english)
    : cDialog(kReplaySaveDef), m_strResult(result), m_strCleared(std::move(clearedName)),
      m_strNotCleared(std::move(notClearedName)), m_nWhich(which ? 1 : 0), m_bEnglish(english ? 1 : 0) {
  // The vectors get their final size here: OnInitDialog hands out pointers to their elements,
  // which later growth could leave dangling.
  m_vLabel.emplace_back();
  m_vButton.resize(3);
  // Centred on the 640 × 480 game screen by the dialog's nominal size (507 × 255); the pointer goes to
  // the middle of its top, above the question and on none of the choices.
  constexpr int kHalfW = 507 / 2, kHalfH = 255 / 2;
  // The halves round down to 253 and 127, so the corner is (67, 113) and the pointer place (253,
  // 47).
  MoveTo(320 - kHalfW, 240 - kHalfH);
  SetPointerPlace(kHalfW, kHalfH - 80);
}

cStaticControl* cReplaySaveDialog::GetLabel(int id) {
  for (cStaticControl& c : m_vLabel)
    if (c.ID() == id) return &c;
  return nullptr;
}

cButtonControl* cReplaySaveDialog::GetButton(int id) {
  for (cButtonControl& c : m_vButton)
    if (c.ID() == id) return &c;
  return nullptr;
}

// A null control, as the lookups return for an unknown id, is reported and its text skipped.
void cReplaySaveDialog::SetText(cControl* control, int id, const std::string& text) {
  if (!control) {
    MissingControl(id);
    return;
  }
  SetItemText(id, text);
}

void cReplaySaveDialog::OnInitDialog() {
  cDialog::OnInitDialog();
  m_vLabel[0].Bind(this, IDC_REPLAY_LABEL);
  AddControl(&m_vLabel[0]);
  static const int kButtonIds[] = {IDC_REPLAY_CLEARED, IDC_REPLAY_NOTCLEARED, IDC_REPLAY_CANCEL};
  // Button i takes id i, so the vector's size of 3 and the id list must change together; a fourth
  // button would read past the list.
  for (std::size_t i = 0; i < m_vButton.size(); ++i) {
    m_vButton[i].Bind(this, kButtonIds[i]);
    AddControl(&m_vButton[i]);
  }
  UpdateControls();
  m_strClearedShown = Shown(m_strCleared);
  m_strNotClearedShown = Shown(m_strNotCleared);
  const REPLAYSAVETEXTS& t = kTexts[m_bEnglish];
  SetCaption(t.szTitle[m_nWhich]);
  SetText(GetLabel(IDC_REPLAY_LABEL), IDC_REPLAY_LABEL, t.szLabel[m_nWhich]);
  // The names are data, not formats: only the one %s of each text is filled.
  auto fill = [](const char* format, const std::string& name) {
    // The search runs once, before the name goes in, so a file called a%sb keeps its own %s.
    std::string s = format;
    std::size_t p = s.find("%s");
    return p == std::string::npos ? s : s.replace(p, 2, name);
  };
  SetText(GetButton(IDC_REPLAY_CLEARED), IDC_REPLAY_CLEARED, fill(t.szCleared, m_strClearedShown));
  SetText(GetButton(IDC_REPLAY_NOTCLEARED), IDC_REPLAY_NOTCLEARED, fill(t.szNotCleared, m_strNotClearedShown));
  SetText(GetButton(IDC_REPLAY_CANCEL), IDC_REPLAY_CANCEL, t.szCancel);
}

void cReplaySaveDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  cDialog::OnCommand(wParam, lParam);
  // Notifications other than clicks stop here, after the base class has had them.
  if (CommandCode(wParam) != BN_CLICKED) return;
  switch (CommandId(wParam)) {
    case IDC_REPLAY_CLEARED:
      UpdateData();
      // The full path goes out, not the shortened name on the button.
      m_strResult = m_strCleared;
      End(1);
      break;
    case IDC_REPLAY_NOTCLEARED:
      UpdateData();
      m_strResult = m_strNotCleared;
      End(1);
      break;
    case IDC_REPLAY_CANCEL: End(0); break;
    default: break;
  }
}
