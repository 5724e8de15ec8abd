// The window and dialog framework: dialogs described by a resource (their controls in dialog units),
// run modally through the dialog host, with controls bound to program variables that are filled when
// the dialog opens and copied back only when the user confirms.
//
// The live state of each control (its text, check state, selection) is kept in the dialog, as the
// window system keeps it behind a control; the toolkit draws it and the host feeds it the user's input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/checked.h"
#include "platform/messages.h"
#include "ui/dialog_host.h"

inline constexpr UINT WM_NOTIFY = 0x004E;
inline constexpr UINT WM_INITDIALOG = 0x0110;
// Keys the keyboard hook hands to a dialog; the dialog takes them as WM_KEYDOWN.
inline constexpr UINT WM_DLGKEY = WM_USER + 1000;

// Notification codes in the high word of a WM_COMMAND's wParam.
inline constexpr unsigned BN_CLICKED = 0;
inline constexpr unsigned EN_KILLFOCUS = 0x0200;
inline constexpr unsigned EN_UPDATE = 0x0400;
inline constexpr unsigned LBN_SELCHANGE = 1;
inline constexpr unsigned LBN_DBLCLK = 2;

inline constexpr WPARAM MakeCommand(int id, unsigned code) {
  return static_cast<WPARAM>((static_cast<unsigned>(id) & 0xFFFFu) | (code << 16));
}
inline constexpr int CommandId(WPARAM w) { return static_cast<int>(w & 0xFFFF); }
inline constexpr unsigned CommandCode(WPARAM w) { return static_cast<unsigned>((w >> 16) & 0xFFFF); }

// Kinds of the controls a resource holds.
enum class DLGKIND : std::uint8_t { Picture, PushButton, Edit, Label, GroupBox, CheckBox, RadioButton, ListBox };

// Control styles the toolkit honours.
inline constexpr unsigned DLGS_DEFAULT = 1;     // the default push button (Enter)
inline constexpr unsigned DLGS_TABSTOP = 2;     // reached with Tab
inline constexpr unsigned DLGS_MULTILINE = 4;   // button text on several lines
inline constexpr unsigned DLGS_STATICEDGE = 8;  // sunken edge
inline constexpr unsigned DLGS_GROUP = 16;
inline constexpr unsigned DLGS_BORDER = 32;

struct DLGITEMDEF {
  int nID;
  DLGKIND nKind;
  const char* szText;  // CP932
  int x, y, cx, cy;    // dialog units
  unsigned nStyle;
};

// A dialog resource.
struct DLGDEF {
  int nResID;
  const char* szCaption;  // nullptr: no caption bar
  bool bSysMenu;          // the caption has the system menu, and so the close box
  int cx, cy;             // dialog units
  bool bVisible;          // an invisible dialog is never drawn (the file-select host)
  std::vector<DLGITEMDEF> vItem;
};

// The live state of one control.
struct DLGITEM {
  const DLGITEMDEF* lpDef;
  std::string strText;
  int nCheck = 0;
  bool bEnabled = true;
  int nSelStart = 0;  // edit selection, byte offsets
  int nSelEnd = 0;
  std::vector<std::string> vList;  // list box entries
  int nListSel = -1;               // the selected entry, -1 none
  int nListTop = 0;                // the first entry shown
  int nListRows = 1;               // entries the list shows at once (the view tells)
};

// A button's text (push button, check box, radio button) as it shows: an "&" marks the next character
// as the button's mnemonic and does not show itself ("&&" shows one "&").
std::string ShownButtonText(std::string_view text);
// The key of a button's mnemonic (the upper-case letter or the digit after its "&"), 0 when it has none.
int MnemonicKey(std::string_view text);

// The remembered position meaning "none".
inline constexpr int kNoPosition = -1000;

// A top-level window's placement: the part of the window class the toolkit needs.
class cWindow {
 public:
  virtual ~cWindow() = default;
  // Keeps the position for the next placement.
  void MoveTo(int x, int y) {
    m_nLastX = x;
    m_nLastY = y;
  }
  bool HasPosition() const { return m_nLastX != kNoPosition && m_nLastY != kNoPosition; }
  int LastX() const { return m_nLastX; }
  int LastY() const { return m_nLastY; }
  // Where a window of the given size goes in a work area: the remembered position moved inside it
  // (negative coordinates become 0; reaching the right or bottom edge puts it against that edge);
  // without one, centred.
  void Place(int width, int height, int areaWidth, int areaHeight, int& x, int& y) const;
  // Where the mouse pointer goes when the window first shows, from its top-left corner (a dialog puts
  // it on the control the user most likely wants); none unless set.
  void SetPointerPlace(int x, int y) {
    m_nPointerX = x;
    m_nPointerY = y;
  }
  bool HasPointerPlace() const { return m_nPointerX != kNoPosition && m_nPointerY != kNoPosition; }
  int PointerX() const { return m_nPointerX; }
  int PointerY() const { return m_nPointerY; }

 protected:
  int m_nLastX = kNoPosition;
  int m_nLastY = kNoPosition;
  int m_nPointerX = kNoPosition;
  int m_nPointerY = kNoPosition;
};

class cDialog;

// A control bound to a program variable. Kinds: 0 label, 1 push button, 2 edit, 4 picture,
// 5 check box, 6 radio button.
class cControl {
 public:
  virtual ~cControl() = default;
  virtual void Enable(int flag);
  virtual void UpdateControl() {}  // the bound value into the control
  virtual void UpdateValue() {}    // the control back into the bound value
  virtual void OnChange() {}
  virtual int OnNotify(WPARAM, LPARAM) { return 0; }
  virtual void OnKillFocus() {}
  virtual void OnKey(int key, LPARAM lParam, int ctrl) {}

  // Takes the control with that id from the owner; a missing control is a fatal stop (0).
  int Bind(cDialog* owner, int id);
  int ID() const { return m_nID; }
  int Kind() const { return m_nKind; }
  DLGITEM* Item() const;

 protected:
  explicit cControl(int kind) : m_nKind(kind) {}
  cDialog* m_pOwner = nullptr;
  int m_nKind;
  int m_nID = 0;
};

class cStaticControl : public cControl {
 public:
  cStaticControl() : cControl(0) {}
};

class cButtonControl : public cControl {
 public:
  cButtonControl() : cControl(1) {}
};

class cCheckBox : public cControl {
 public:
  explicit cCheckBox(std::int32_t* value = nullptr) : cControl(5), m_pValue(value) {}
  void UpdateControl() override;
  void UpdateValue() override;

 private:
  std::int32_t* m_pValue;
};

class cRadioButton : public cControl {
 public:
  cRadioButton(std::int32_t* value, std::int32_t buttonValue) : cControl(6), m_pValue(value), m_nValue(buttonValue) {}
  void UpdateControl() override;
  void UpdateValue() override;

 private:
  std::int32_t* m_pValue;
  std::int32_t m_nValue;
};

// How an edit control binds: a zero limit takes its default.
struct EDITBINDING {
  int nID;
  std::string* lpString;  // nullptr: nothing bound
  int nCapacity;
  int nLineLimit;
  int nLineCountLimit;
  bool bCharMode;  // 1: lengths in characters (a double-byte pair is one, line feeds not counted)
};

class cEditControl : public cControl {
 public:
  cEditControl() : cControl(2) {}
  explicit cEditControl(const EDITBINDING& binding) : cControl(2), m_Binding(binding) {}
  // Binds, fills the control from the string and applies the limits once.
  int Bind(cDialog* owner);
  void UpdateControl() override;
  void UpdateValue() override;
  void OnChange() override { ApplyLimits(); }
  // Keeps the text within the limits; a change that breaks them is undone.
  void ApplyLimits();

  const EDITBINDING& Binding() const { return m_Binding; }

 private:
  int BufferSize() const { return m_Binding.bCharMode ? m_Binding.nCapacity * 2 - 1 : m_Binding.nCapacity; }
  int LineLength(std::string_view line) const;
  std::size_t FittingHead(std::string_view line) const;

  EDITBINDING m_Binding{};
  bool m_bBinding = false;
  bool m_bInLimits = false;
  bool m_bHasPrevious = false;
  std::string m_strPrevious;
  int m_nPrevSelStart = 0;
  int m_nPrevSelEnd = 0;
};

// The thread's keyboard hook: in from the first dialog's opening until the outermost one has ended
// (each running dialog holds it). While it is in, Escape never reaches a window without a hook of its
// own, a box or the file chooser that a dialog opened: the hook swallows it.
class cHook {
 public:
  cHook();
  ~cHook();
  cHook(const cHook&) = delete;
  cHook& operator=(const cHook&) = delete;
  static bool Installed();
};

class cDialog : public cWindow, public IDialogModel {
 public:
  explicit cDialog(const DLGDEF& def);
  ~cDialog() override;

  // Runs the dialog through the dialog host; its end result, or 0 when it is already open.
  int DoModal(int flags);
  // Stores the result, forgets the bound controls and ends the dialog.
  void End(int result);
  void UpdateControls();
  void UpdateData();
  bool IsUpdating() const { return m_bUpdating; }

  const DLGDEF& Def() const { return m_Def; }
  DLGITEM* GetDlgItem(int id);
  std::vector<DLGITEM>& Items() { return m_vItem; }
  const std::string& Caption() const { return m_strCaption; }
  void SetCaption(std::string_view text) { m_strCaption = text; }
  // The control's text; false when there is no such control.
  bool SetItemText(int id, std::string_view text);
  int Focus() const { return m_nFocus; }
  void SetFocus(int id);
  bool IsOpen() const { return m_bOpen; }
  // The default push button's id, 0 when there is none.
  int DefaultButton() const;

  // IDialogModel
  void Open() override;
  bool Ended() const override { return m_bEnded; }
  int Result() const override { return m_nResult; }
  void Press(int id) override;
  void Close() override;
  // Whether the window's close request ends the dialog (a box without an answer for it has its close
  // box greyed).
  virtual bool CanClose() const { return true; }
  void Key(int vk) override;
  void Type(int id, std::string_view cp932) override;
  void EditKey(int id, int vk) override;
  // A click on entry index of list box id (double: a double click, which also presses the default).
  virtual void SelectListEntry(int id, int index, bool doubleClick);
  // Scrolls list box id by rows (negative: up), within its entries.
  void ScrollList(int id, int rows);

  // The framework's message handling; concrete dialogs add theirs in OnInitDialog and OnCommand.
  LRESULT DialogProc(UINT msg, WPARAM wParam, LPARAM lParam);

 protected:
  virtual void OnInitDialog();
  virtual void OnCommand(WPARAM wParam, LPARAM lParam);
  // Appends a bound control to the list that UpdateControls and UpdateData walk.
  void AddControl(cControl* control) { m_vControl.push_back(control); }

 private:
  void MoveFocus(int step);
  // An arrow on a button: the focus moves to the previous or next button of its group, round the ends.
  void MoveFocusInGroup(int step);
  // A letter or digit outside an edit control: presses the button whose mnemonic it is; false for none.
  bool PressMnemonic(int vk);
  void Click(int id, bool takeFocus);
  void ReplaceSelection(DLGITEM& item, std::string_view text);

  DLGDEF m_Def;
  std::vector<DLGITEM> m_vItem;
  std::string m_strCaption;
  CheckedVector<cControl*> m_vControl;
  bool m_bOpen = false;
  bool m_bEnded = false;
  bool m_bUpdating = false;
  bool m_bHooked = false;  // running modally, with the thread's hook as its own
  int m_nResult = 0;
  int m_nFocus = 0;
};

// The error of a control looked up by id and missing: a debug error box, then the program closes.
void MissingControl(int id);
