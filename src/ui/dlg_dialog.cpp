/*
 * Keeps the live state of a dialog's controls and turns the user's input into window-style
 * messages. The dialog host calls in with keys, presses, typing and list choices; each call
 * changes the stored item state or focus first and then sends a message through DialogProc, which
 * passes commands to OnCommand and keys to the bound controls. DoModal runs the host's loop, Open
 * builds the items from the resource, and End records the result and marks the dialog as finished.
 * Bound controls hold only an owner and an id, and move values between program variables and items
 * through UpdateControls and UpdateData.
 */
#include "ui/dlg_dialog.h"

#include <algorithm>

#include "app/app_state.h"
#include "app/report.h"
#include "app/sjis_literal.h"
#include "platform/input_devices.h"
#include "platform/text_codec.h"

// The close request is only posted, so this returns and the caller goes on running; it has to cope
// with the missing control itself, as Bind does by returning 0.
void MissingControl(int id) {
  DebugErrorBoxf("コントロールID 【%u】 が見つかりません！"_sjis, static_cast<unsigned>(id));
  bQuit = 1;
  if (HWND wnd = hWndMain) plat::PostMessage(wnd, WM_CLOSE, 0, 0);
}

// Works in one pass: "A&&B &C" shows as "A&B C". A single "&" at the very end of the text is
// dropped too.
std::string ShownButtonText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (plat::IsCp932PairAt(text, i)) {
      shown.append(text.substr(i, 2));
      ++i;
    } else if (text[i] != '&') {
      shown += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '&') {
      shown += '&';
      ++i;
    }
  }
  return shown;
}

// The first single "&" decides: "A && &quit" skips the doubled one and gives 'Q'. If neither a
// letter nor a digit follows it, the result is 0 and later marks are not looked at. The loop ends
// one byte early so that text[i + 1] stays inside the text, also for an empty one.
int MnemonicKey(std::string_view text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (plat::IsCp932PairAt(text, i)) {
      ++i;
      continue;
    }
    if (text[i] != '&') continue;
    const char c = text[i + 1];
    if (c == '&') {
      ++i;
      continue;
    }
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
    return 0;
  }
  return 0;
}

void cWindow::Place(int width, int height, int areaWidth, int areaHeight, int& x, int& y) const {
  // With no remembered position, a 200 x 100 window in a 640 x 480 area goes to (220, 190).
  if (!HasPosition()) {
    x = (areaWidth - width) / 2;
    y = (areaHeight - height) / 2;
    return;
  }
  x = m_nLastX;
  y = m_nLastY;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  // A window 200 wide remembered at x = 500 in an area 640 wide would reach 700, so it moves back
  // to 440.
  if (x + width >= areaWidth) x = areaWidth - width;
  if (y + height >= areaHeight) y = areaHeight - height;
}

// ---- controls ----

void cControl::Enable(int flag) {
  if (DLGITEM* item = Item()) item->bEnabled = flag != 0;
}

int cControl::Bind(cDialog* owner, int id) {
  m_pOwner = owner;
  m_nID = id;
  if (!owner || !owner->GetDlgItem(id)) {
    MissingControl(id);
    return 0;
  }
  return 1;
}

// Looked up by id on every call rather than kept as a pointer, because Open rebuilds the items and
// would leave an old pointer dangling.
DLGITEM* cControl::Item() const { return m_pOwner ? m_pOwner->GetDlgItem(m_nID) : nullptr; }

void cCheckBox::UpdateControl() {
  if (DLGITEM* item = Item(); item && m_pValue) item->nCheck = *m_pValue;
}

void cCheckBox::UpdateValue() {
  // While UpdateControls is filling the controls, a handler may ask for the values back; without
  // this test a control not yet filled would overwrite its variable with old state.
  if (m_pOwner && m_pOwner->IsUpdating()) return;
  if (DLGITEM* item = Item(); item && m_pValue) *m_pValue = item->nCheck;
}

void cRadioButton::UpdateControl() {
  if (DLGITEM* item = Item(); item && m_pValue) item->nCheck = *m_pValue == m_nValue;
}

void cRadioButton::UpdateValue() {
  if (m_pOwner && m_pOwner->IsUpdating()) return;
  // Only the checked button writes, so several buttons can share one variable and be walked in any
  // order without an unchecked one spoiling the value.
  if (DLGITEM* item = Item(); item && m_pValue && item->nCheck) *m_pValue = m_nValue;
}

// ---- dialog ----

namespace {
// The dialogs holding the hook on this thread (the window thread, where every dialog runs).
thread_local int gHookHolders = 0;
}  // namespace

// A count rather than a flag, since dialogs nest: when an inner one ends, the outer one's hold
// remains.
cHook::cHook() { ++gHookHolders; }
cHook::~cHook() { --gHookHolders; }
bool cHook::Installed() { return gHookHolders > 0; }

cDialog::cDialog(const DLGDEF& def) : m_Def(def) {}

cDialog::~cDialog() = default;

// The pointer leads into m_vItem and is good only until Open fills that list again. If two items
// share an id, the first one is found.
DLGITEM* cDialog::GetDlgItem(int id) {
  for (DLGITEM& item : m_vItem)
    if (item.lpDef->nID == id) return &item;
  return nullptr;
}

bool cDialog::SetItemText(int id, std::string_view text) {
  DLGITEM* item = GetDlgItem(id);
  if (!item) return false;
  item->strText = text;
  return true;
}

int cDialog::DefaultButton() const {
  for (const DLGITEM& item : m_vItem)
    if (item.lpDef->nKind == DLGKIND::PushButton && (item.lpDef->nStyle & DLGS_DEFAULT)) return item.lpDef->nID;
  return 0;
}

void cDialog::SetFocus(int id) {
  if (m_nFocus == id) return;
  int old = m_nFocus;
  // The focus is already moved when the old edit hears EN_KILLFOCUS, so its handler sees the new
  // focus, and a call from there for the same id returns at once.
  m_nFocus = id;
  if (DLGITEM* item = GetDlgItem(old); item && item->lpDef->nKind == DLGKIND::Edit)
    DialogProc(WM_COMMAND, MakeCommand(old, EN_KILLFOCUS), 0);
}

int cDialog::DoModal(int flags) {
  // m_bOpen is set by Open, not here, and stays set after End until the host has returned; a
  // nested call in that time gets 0.
  if (m_bOpen) return 0;
  m_bEnded = false;
  m_nResult = 0;
  const cHook hook;
  // Tells Key that Escape belongs to this dialog; a dialog run without it ignores Escape as long
  // as another one holds the hook.
  m_bHooked = true;
  int result = DialogHost().RunDialog(*this);
  m_bHooked = false;
  m_bOpen = false;
  return result;
}

void cDialog::End(int result) {
  m_nResult = result;
  // After this UpdateData has nothing to walk, so a dialog that wants its variables filled must
  // call UpdateData before End.
  m_vControl.clear();
  m_bEnded = true;
}

void cDialog::UpdateControls() {
  // Filling an edit sends EN_UPDATE through DialogProc while the walk is still going on; the flag
  // keeps UpdateValue from copying anything back meanwhile.
  m_bUpdating = true;
  for (cControl* c : m_vControl) c->UpdateControl();
  m_bUpdating = false;
}

void cDialog::UpdateData() {
  for (cControl* c : m_vControl) c->UpdateValue();
}

// An override should call this before its AddControl calls: it empties the list, so that opening
// again does not bind the controls twice.
void cDialog::OnInitDialog() { m_vControl.clear(); }

void cDialog::OnCommand(WPARAM wParam, LPARAM) {
  const int id = CommandId(wParam);
  for (cControl* c : m_vControl) {
    // Kind 2 is the edit control, the only kind that gets these two notifications. An EN_UPDATE
    // from id 5 arrives as 0x04000005, and leads to the edit's limits by way of OnChange.
    if (c->ID() != id || c->Kind() != 2) continue;
    if (CommandCode(wParam) == EN_UPDATE) c->OnChange();
    if (CommandCode(wParam) == EN_KILLFOCUS) c->OnKillFocus();
  }
}

LRESULT cDialog::DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: OnInitDialog(); return 1;
    case WM_COMMAND: OnCommand(wParam, lParam); return 1;
    case WM_CLOSE: End(0); return 1;
    // Sent round again as WM_KEYDOWN, so hook keys and plain key messages reach the controls'
    // OnKey by the same path.
    case WM_DLGKEY: return DialogProc(WM_KEYDOWN, wParam, lParam);
    case WM_KEYDOWN:
      for (cControl* c : m_vControl) c->OnKey(static_cast<int>(wParam), lParam, 0);
      return 1;
    // Offered to the controls in list order; the first one to return non-zero stops the walk.
    case WM_NOTIFY:
      for (cControl* c : m_vControl)
        if (c->OnNotify(wParam, lParam)) return 1;
      return 0;
    default: return 0;
  }
}

void cDialog::Open() {
  // The window and its controls come into being with the resource's texts.
  m_vItem.clear();
  for (const DLGITEMDEF& d : m_Def.vItem) {
    DLGITEM item;
    // Points into the dialog's own copy of the definition, so m_Def.vItem must not change while
    // items exist.
    item.lpDef = &d;
    item.strText = d.szText ? d.szText : "";
    m_vItem.push_back(std::move(item));
  }
  m_strCaption = m_Def.szCaption ? m_Def.szCaption : "";
  m_bOpen = true;
  m_bEnded = false;
  m_nFocus = 0;
  for (const DLGITEM& item : m_vItem)
    if ((item.lpDef->nStyle & DLGS_TABSTOP) && item.bEnabled) {
      // Set directly and not through SetFocus, as no control has had the focus yet and none should
      // hear that it lost it.
      m_nFocus = item.lpDef->nID;
      break;
    }
  // Comes last, so that the handler finds the items, the caption and the first focus in place and
  // can change them.
  DialogProc(WM_INITDIALOG, 0, 0);
}

void cDialog::Press(int id) { Click(id, true); }

void cDialog::Click(int id, bool takeFocus) {
  if (m_bEnded) return;
  DLGITEM* item = GetDlgItem(id);
  if (!item || !item->bEnabled) return;
  switch (item->lpDef->nKind) {
    case DLGKIND::CheckBox: item->nCheck = !item->nCheck; break;
    case DLGKIND::RadioButton:
      // The sweep covers all radio buttons of the dialog, without regard to DLGS_GROUP.
      for (DLGITEM& other : m_vItem)
        if (other.lpDef->nKind == DLGKIND::RadioButton) other.nCheck = 0;
      item->nCheck = 1;
      break;
    case DLGKIND::PushButton: break;
    default: return;  // labels, pictures and edits send no clicks
  }
  // The check state is already changed and the focus moves next, so an edit that loses the focus
  // gets its EN_KILLFOCUS before the button's BN_CLICKED. Enter passes takeFocus as false and
  // leaves the focus alone.
  if (takeFocus && (item->lpDef->nStyle & DLGS_TABSTOP)) SetFocus(id);
  DialogProc(WM_COMMAND, MakeCommand(id, BN_CLICKED), 0);
}

void cDialog::Close() {
  if (!m_bEnded) DialogProc(WM_CLOSE, 0, 0);
}

void cDialog::MoveFocus(int step) {
  std::vector<int> stops;
  for (const DLGITEM& item : m_vItem)
    if ((item.lpDef->nStyle & DLGS_TABSTOP) && item.bEnabled) stops.push_back(item.lpDef->nID);
  if (stops.empty()) return;
  auto it = std::find(stops.begin(), stops.end(), m_nFocus);
  int n = static_cast<int>(stops.size());
  // If the focus is on none of the stops, the start value is picked so that a step forward lands
  // on the first stop (-1 + 1 = 0) and a step back on the last (0 - 1 wraps to n - 1).
  int i = it == stops.end() ? (step > 0 ? -1 : 0) : static_cast<int>(it - stops.begin());
  const int to = stops[static_cast<std::size_t>(((i + step) % n + n) % n)];
  SetFocus(to);
  // An edit reached with Tab has its text selected, so that typing replaces it.
  if (DLGITEM* item = GetDlgItem(to); item && item->lpDef->nKind == DLGKIND::Edit) {
    item->nSelStart = 0;
    item->nSelEnd = static_cast<int>(item->strText.size());
  }
}

namespace {

bool IsButtonKind(DLGKIND kind) {
  return kind == DLGKIND::PushButton || kind == DLGKIND::CheckBox || kind == DLGKIND::RadioButton;
}

}  // namespace

void cDialog::MoveFocusInGroup(int step) {
  const int n = static_cast<int>(m_vItem.size());
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (m_vItem[static_cast<std::size_t>(i)].lpDef->nID == m_nFocus) at = i;
  if (at < 0) return;
  // A group runs from a control marked as its start up to the next such mark.
  int first = at, last = at;
  while (first > 0 && !(m_vItem[static_cast<std::size_t>(first)].lpDef->nStyle & DLGS_GROUP)) --first;
  while (last + 1 < n && !(m_vItem[static_cast<std::size_t>(last + 1)].lpDef->nStyle & DLGS_GROUP)) ++last;
  // Radio buttons and disabled buttons are left out, so the arrows pass over them. If the focused
  // control is not in this list itself, the focus stays put.
  std::vector<int> buttons;
  for (int i = first; i <= last; ++i) {
    const DLGITEM& item = m_vItem[static_cast<std::size_t>(i)];
    const DLGKIND kind = item.lpDef->nKind;
    if ((kind == DLGKIND::PushButton || kind == DLGKIND::CheckBox) && item.bEnabled) buttons.push_back(item.lpDef->nID);
  }
  auto it = std::find(buttons.begin(), buttons.end(), m_nFocus);
  if (it == buttons.end()) return;
  const int count = static_cast<int>(buttons.size());
  const int i = static_cast<int>(it - buttons.begin()) + step;
  SetFocus(buttons[static_cast<std::size_t>((i % count + count) % count)]);
}

bool cDialog::PressMnemonic(int vk) {
  for (const DLGITEM& item : m_vItem) {
    // Reads the live text, so a caption changed with SetItemText brings its own mnemonic. When two
    // buttons share a key, the earlier item is pressed.
    if (!IsButtonKind(item.lpDef->nKind) || !item.bEnabled || MnemonicKey(item.strText) != vk) continue;
    Press(item.lpDef->nID);
    return true;
  }
  return false;
}

void cDialog::Key(int vk) {
  if (m_bEnded) return;
  if (vk == VK_ESCAPE && !m_bHooked && cHook::Installed()) return;
  DLGITEM* focus = GetDlgItem(m_nFocus);
  const bool inEdit = focus && focus->lpDef->nKind == DLGKIND::Edit;
  if (inEdit &&
      (vk == VK_BACK || vk == VK_DELETE || vk == VK_LEFT || vk == VK_RIGHT || vk == VK_HOME || vk == VK_END)) {
    // The edit changes first, so the controls' OnKey already sees the new text.
    EditKey(m_nFocus, vk);
    DialogProc(WM_DLGKEY, static_cast<WPARAM>(vk), 0);
    return;
  }
  // The keyboard hook hands the key to the dialog first; then a letter outside an edit control is the
  // mnemonic of a button, if one has it (in an edit control it is typed).
  if (!inEdit && ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))) {
    // If a handler ends the dialog on this key, the press that follows does nothing, because Click
    // checks m_bEnded.
    DialogProc(WM_DLGKEY, static_cast<WPARAM>(vk), 0);
    PressMnemonic(vk);
    return;
  }
  // Cases that return have dealt with the key as a command or a focus move, and the controls'
  // OnKey does not see it; those that break go on to the WM_DLGKEY at the end.
  switch (vk) {
    case VK_TAB:
      // The dialog manager reads the Shift key as the Tab comes: with it held the focus goes back.
      MoveFocus(plat::IsKeyHeld(VK_SHIFT) ? -1 : 1);
      return;
    case VK_ESCAPE:
      // The dialog manager turns Escape into the cancel command, which none of the system's dialogs
      // answers: Escape leaves them open.
      DialogProc(WM_COMMAND, MakeCommand(IDCANCEL, BN_CLICKED), 0);
      return;
    case VK_RETURN:
      // Enter presses the focused push button, else the default one; the focus stays where it is.
      if (focus && focus->lpDef->nKind == DLGKIND::PushButton) Click(m_nFocus, false);
      else if (int def = DefaultButton()) Click(def, false);
      else DialogProc(WM_COMMAND, MakeCommand(IDOK, BN_CLICKED), 0);
      return;
    case VK_SPACE:
      if (focus && focus->lpDef->nKind != DLGKIND::Edit) {
        Press(m_nFocus);
        return;
      }
      break;
    case VK_PRIOR:
    case VK_NEXT:
      // A page of a list: the entry a page further, the one at the turn staying in view.
      if (focus && focus->lpDef->nKind == DLGKIND::ListBox && !focus->vList.empty()) {
        // A list showing 10 rows pages by 9; one showing a single row still moves by 1. With 25
        // entries and entry 20 selected, Page Down aims at 29 and is held at 24.
        int n = static_cast<int>(focus->vList.size()), page = std::max(1, focus->nListRows - 1);
        int from = std::max(focus->nListSel, 0);
        SelectListEntry(m_nFocus, std::clamp(from + (vk == VK_NEXT ? page : -page), 0, n - 1), false);
      }
      break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      if (focus && focus->lpDef->nKind == DLGKIND::ListBox && (vk == VK_UP || vk == VK_DOWN)) {
        int n = static_cast<int>(focus->vList.size());
        // With nothing selected (-1), Up and Down both arrive at entry 0.
        if (n > 0) SelectListEntry(m_nFocus, std::clamp(focus->nListSel + (vk == VK_UP ? -1 : 1), 0, n - 1), false);
      } else if (focus && focus->lpDef->nKind == DLGKIND::RadioButton) {
        // Arrows move the choice within the radio group.
        std::vector<int> radios;
        for (const DLGITEM& item : m_vItem)
          if (item.lpDef->nKind == DLGKIND::RadioButton && item.bEnabled) radios.push_back(item.lpDef->nID);
        auto it = std::find(radios.begin(), radios.end(), m_nFocus);
        int n = static_cast<int>(radios.size());
        int i = static_cast<int>(it - radios.begin()) + ((vk == VK_LEFT || vk == VK_UP) ? -1 : 1);
        // Press rather than SetFocus, so the neighbour is also checked and its BN_CLICKED goes
        // out. With three buttons, Down on the last gives 3, which wraps to the first.
        Press(radios[static_cast<std::size_t>((i % n + n) % n)]);
      } else if (focus && (focus->lpDef->nKind == DLGKIND::PushButton || focus->lpDef->nKind == DLGKIND::CheckBox)) {
        MoveFocusInGroup((vk == VK_LEFT || vk == VK_UP) ? -1 : 1);
      }
      break;
    default: break;
  }
  // The keyboard hook hands every key to the dialog as well.
  DialogProc(WM_DLGKEY, static_cast<WPARAM>(vk), 0);
}

void cDialog::ReplaceSelection(DLGITEM& item, std::string_view text) {
  // The selection may run backwards or reach past a text that has since become shorter, so it is
  // ordered and clamped. In "abcdef" with start 4 and end 1, putting in "X" gives "aXef" and the
  // caret at 2.
  int a = std::clamp(std::min(item.nSelStart, item.nSelEnd), 0, static_cast<int>(item.strText.size()));
  int b = std::clamp(std::max(item.nSelStart, item.nSelEnd), 0, static_cast<int>(item.strText.size()));
  item.strText.replace(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a), text);
  item.nSelStart = item.nSelEnd = a + static_cast<int>(text.size());
}

void cDialog::Type(int id, std::string_view cp932) {
  DLGITEM* item = GetDlgItem(id);
  if (m_bEnded || !item || item->lpDef->nKind != DLGKIND::Edit || !item->bEnabled) return;
  SetFocus(id);
  // One character at a time, as the keyboard delivers them, each checked by the control.
  for (std::size_t i = 0; i < cp932.size() && !m_bEnded;) {
    std::size_t n = plat::IsCp932PairAt(cp932, i) ? 2 : 1;
    std::string_view ch = cp932.substr(i, n);
    i += n;
    // The edit's text holds line breaks as "\r\n", and the caret steps and line limits look for
    // that pair.
    if (ch == "\n") ch = "\r\n";
    // Looked up anew for each character, because the EN_UPDATE handlers run in between. They may
    // undo a character that breaks the limits; the next one is then tried on its own.
    if (DLGITEM* it = GetDlgItem(id)) {
      ReplaceSelection(*it, ch);
      DialogProc(WM_COMMAND, MakeCommand(id, EN_UPDATE), 0);
    }
  }
}

namespace {

// The start of the character before offset pos (a double-byte pair, or "\r\n", is one step).
int PrevCharStart(const std::string& s, int pos) {
  if (pos <= 0) return 0;
  if (pos >= 2 && s[static_cast<std::size_t>(pos - 2)] == '\r' && s[static_cast<std::size_t>(pos - 1)] == '\n')
    return pos - 2;
  // Walks from the start of the text, since the second byte of a CP932 pair can look like a first
  // byte and stepping backwards could split a pair. For one single byte and one pair with pos 3, i
  // goes 0, 1, 3 and the result is 1.
  int i = 0, last = 0;
  while (i < pos) {
    last = i;
    i += plat::IsCp932PairAt(s, static_cast<std::size_t>(i)) ? 2 : 1;
  }
  return last;
}

int NextCharEnd(const std::string& s, int pos) {
  auto n = static_cast<int>(s.size());
  if (pos >= n) return n;
  if (s.compare(static_cast<std::size_t>(pos), 2, "\r\n") == 0) return pos + 2;
  return pos + (plat::IsCp932PairAt(s, static_cast<std::size_t>(pos)) ? 2 : 1);
}

}  // namespace

void cDialog::EditKey(int id, int vk) {
  DLGITEM* item = GetDlgItem(id);
  if (m_bEnded || !item || item->lpDef->nKind != DLGKIND::Edit || !item->bEnabled) return;
  std::string& s = item->strText;
  int a = std::min(item->nSelStart, item->nSelEnd), b = std::max(item->nSelStart, item->nSelEnd);
  a = std::clamp(a, 0, static_cast<int>(s.size()));
  b = std::clamp(b, 0, static_cast<int>(s.size()));
  bool changed = false;
  switch (vk) {
    case VK_BACK:
      // Without a selection, Backspace and Delete widen the empty range by one character; with
      // one, both remove just the selection. At the matching end of the text the range stays
      // empty, and no EN_UPDATE is sent.
      if (a == b) a = PrevCharStart(s, a);
      changed = a != b;
      break;
    case VK_DELETE:
      if (a == b) b = NextCharEnd(s, b);
      changed = a != b;
      break;
    // With a selection, Left and Right only collapse it to its left or right edge.
    case VK_LEFT: item->nSelStart = item->nSelEnd = a == b ? PrevCharStart(s, a) : a; return;
    case VK_RIGHT: item->nSelStart = item->nSelEnd = a == b ? NextCharEnd(s, b) : b; return;
    case VK_HOME: {
      // In "ab\r\ncd" with the caret at 5, the search back from 4 finds the "\n" at 3 and the
      // caret goes to 4. Starting at a - 1 keeps a "\n" just after the caret from counting.
      std::size_t p = s.rfind('\n', a > 0 ? static_cast<std::size_t>(a - 1) : 0);
      item->nSelStart = item->nSelEnd = (a == 0 || p == std::string::npos) ? 0 : static_cast<int>(p + 1);
      return;
    }
    case VK_END: {
      // Stops in front of the "\r", so the caret never lands inside the line break.
      std::size_t p = s.find('\r', static_cast<std::size_t>(b));
      item->nSelStart = item->nSelEnd = p == std::string::npos ? static_cast<int>(s.size()) : static_cast<int>(p);
      return;
    }
    default: return;
  }
  if (!changed) return;
  s.erase(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a));
  // The caret must be in place before EN_UPDATE: ApplyLimits uses it to recognise a Backspace that
  // joined two lines, and may put the old text back.
  item->nSelStart = item->nSelEnd = a;
  DialogProc(WM_COMMAND, MakeCommand(id, EN_UPDATE), 0);
}

void cDialog::SelectListEntry(int id, int index, bool doubleClick) {
  DLGITEM* item = GetDlgItem(id);
  if (m_bEnded || !item || item->lpDef->nKind != DLGKIND::ListBox) return;
  if (index < 0 || index >= static_cast<int>(item->vList.size())) return;
  SetFocus(id);
  item->nListSel = index;
  // The chosen entry is scrolled into view.
  if (index < item->nListTop) item->nListTop = index;
  // With 5 rows, top 0 and index 7, the top becomes 3 and the list shows entries 3 to 7.
  if (index >= item->nListTop + item->nListRows) item->nListTop = index - item->nListRows + 1;
  // Sent even when the entry was already selected. A double click sends this first and LBN_DBLCLK
  // after it, so its handler finds the selection set.
  DialogProc(WM_COMMAND, MakeCommand(id, LBN_SELCHANGE), 0);
  if (doubleClick) DialogProc(WM_COMMAND, MakeCommand(id, LBN_DBLCLK), 0);
}

void cDialog::ScrollList(int id, int rows) {
  DLGITEM* item = GetDlgItem(id);
  if (m_bEnded || !item || item->lpDef->nKind != DLGKIND::ListBox) return;
  // The last top that still fills the list: 12 entries in 5 rows give 7, and a list with fewer
  // entries than rows stays at 0. Scrolling leaves the selection alone and sends no command.
  int last = std::max(0, static_cast<int>(item->vList.size()) - item->nListRows);
  item->nListTop = std::clamp(item->nListTop + rows, 0, last);
}
