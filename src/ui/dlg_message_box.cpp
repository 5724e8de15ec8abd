/*
 * Builds a message box out of its type bits and its text, and ends it with the id of the button
 * pressed. ButtonsOf turns the type into a row of buttons, which Layout sizes and places and
 * EscapeAnswer searches for the answer to Escape. Layout is static because its result goes to the
 * base class constructor, before the box's own members exist. The text and caption are set later,
 * in OnInitDialog.
 */
#include "ui/dlg_message_box.h"

#include <algorithm>

#include "app/report.h"
#include "app/sjis_literal.h"

namespace {

struct BUTTONDEF {
  int nID;
  const char* szText;  // an "&" marks the mnemonic
  const char* szEnglish;
};

// The window system's own button words, in its Japanese and its English form.
const BUTTONDEF kOk = {IDOK, "OK", "OK"};
const BUTTONDEF kCancel = {IDCANCEL, "キャンセル"_sjis, "Cancel"};
const BUTTONDEF kYes = {IDYES, "はい(&Y)"_sjis, "&Yes"};
const BUTTONDEF kNo = {IDNO, "いいえ(&N)"_sjis, "&No"};
const BUTTONDEF kAbort = {IDABORT, "中止(&A)"_sjis, "&Abort"};
const BUTTONDEF kRetry = {IDRETRY, "再試行(&R)"_sjis, "&Retry"};
const BUTTONDEF kIgnore = {IDIGNORE, "無視(&I)"_sjis, "&Ignore"};

// The order is both the order on screen from left to right and the index the default-button bits
// count by. An unlisted type gets OK alone, so the row is not empty.
std::vector<BUTTONDEF> ButtonsOf(unsigned type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {kOk, kCancel};
    case MB_ABORTRETRYIGNORE: return {kAbort, kRetry, kIgnore};
    case MB_YESNOCANCEL: return {kYes, kNo, kCancel};
    case MB_YESNO: return {kYes, kNo};
    case MB_RETRYCANCEL: return {kRetry, kCancel};
    default: return {kOk};
  }
}

}  // namespace

DLGDEF cMessageBoxDialog::Layout(const std::string& text, unsigned type, int english,
                                 const std::function<int(std::string_view)>& measure) {
  int widest = 0, lines = 0;
  for (std::size_t start = 0;; ++lines) {
    std::size_t end = text.find('\n', start);
    std::string_view line =
        std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Widths are in pixels; without a measure function a line counts 6 pixels per byte.
    widest = std::max(widest, measure ? measure(line) : static_cast<int>(line.size()) * 6);
    if (end == std::string::npos) {
      // The last line leaves the loop before its ++lines, so it is counted here. Text that ends in
      // a newline counts one empty line more: "quit?\n" makes two.
      ++lines;
      break;
    }
    start = end + 1;
  }
  std::vector<BUTTONDEF> buttons = ButtonsOf(type);
  const int buttonW = 50, buttonH = 14, gap = 6;
  // Pixels to dialog units, rounded up so that the label does not come out narrower than its text:
  // 100 pixels give 58 + 2 = 60 units, which are 105 pixels again.
  const int textW = (widest * kDluXDen + kDluXNum - 1) / kDluXNum + 2;
  const int textH = lines * 8 + 2;
  // Three buttons take 3 * 56 - 6 = 162 units, as no gap follows the last; the box is then at
  // least 186 wide.
  const int rowW = static_cast<int>(buttons.size()) * (buttonW + gap) - gap;
  const int cx = std::max({textW + 24, rowW + 24, 100});
  const int cy = 10 + textH + 10 + buttonH + 8;
  DLGDEF def{0, "", true, cx, cy, true, {}};
  def.vItem.push_back({IDC_MSGBOX_TEXT, DLGKIND::Label, nullptr, 12, 10, cx - 24, textH, 0});
  int x = (cx - rowW) / 2;
  // MB_DEFBUTTON2 gives index 1, which is No in a Yes/No box; an index past the row falls back to
  // the first button.
  unsigned defIndex = (type & MB_DEFMASK) >> 8;
  if (defIndex >= buttons.size()) defIndex = 0;
  for (std::size_t i = 0; i < buttons.size(); ++i, x += buttonW + gap)
    def.vItem.push_back({buttons[i].nID, DLGKIND::PushButton, english ? buttons[i].szEnglish : buttons[i].szText, x,
                         cy - 8 - buttonH, buttonW, buttonH, DLGS_TABSTOP | (i == defIndex ? DLGS_DEFAULT : 0u)});
  return def;
}

cMessageBoxDialog::cMessageBoxDialog(const std::string& text, const std::string& caption, unsigned type, int english,
                                     const std::function<int(std::string_view)>& measure)
    : cDialog(Layout(text, type, english, measure)), m_strText(text), m_strCaption(caption), m_nType(type) {}

int cMessageBoxDialog::EscapeAnswer() const {
  std::vector<BUTTONDEF> buttons = ButtonsOf(m_nType);
  for (const BUTTONDEF& b : buttons)
    if (b.nID == IDCANCEL) return IDCANCEL;
  // Yes/No and Abort/Retry/Ignore end up with 0, so Close leaves such a box open.
  return buttons.size() == 1 ? IDOK : 0;
}

void cMessageBoxDialog::OnInitDialog() {
  cDialog::OnInitDialog();
  SetCaption(m_strCaption);
  SetItemText(IDC_MSGBOX_TEXT, m_strText);
  if (int def = DefaultButton()) SetFocus(def);
}

void cMessageBoxDialog::Close() {
  if (int answer = EscapeAnswer()) End(answer);
}

void cMessageBoxDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (CommandCode(wParam) != BN_CLICKED) return;
  const int id = CommandId(wParam);
  if (id == IDCANCEL && !GetDlgItem(IDCANCEL)) {
    // Escape: the box's own answer for it, if it has one.
    if (int answer = EscapeAnswer()) End(answer);
    return;
  }
  // The button's id is itself the result; an id without an item in this box is ignored.
  if (GetDlgItem(id)) End(id);
}

bool ConfirmQuit(HWND /*owner*/, int english) {
  const char* text = english ? "Would you like to quit?\n" : "終了しますか？\n"_sjis;
  const char* caption = english ? "End confirmation" : "終了確認"_sjis;
  // A result other than Yes counts as a refusal to quit.
  return ShowMessageBox(text, caption, MB_YESNO) == IDYES;
}
