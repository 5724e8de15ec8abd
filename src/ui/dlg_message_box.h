// A message box as a dialog of the toolkit: the text, and the buttons of the box type.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/messages.h"
#include "ui/dlg_dialog.h"

inline constexpr int IDC_MSGBOX_TEXT = 100;

class cMessageBoxDialog : public cDialog {
 public:
  // measure gives the width in pixels of one line of text, so that the box fits its text. The buttons
  // are the window system's, in English when english is set (the game's English setting); the text and
  // caption are the caller's.
  cMessageBoxDialog(const std::string& text, const std::string& caption, unsigned type, int english,
                    const std::function<int(std::string_view)>& measure);

  void Close() override;
  bool CanClose() const override { return EscapeAnswer() != 0; }

 protected:
  void OnInitDialog() override;
  void OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  static DLGDEF Layout(const std::string& text, unsigned type, int english,
                       const std::function<int(std::string_view)>& measure);
  // The answer of Escape and of closing the box: Cancel when it has one, OK when OK is its only
  // button, else none (0).
  int EscapeAnswer() const;

  std::string m_strText;
  std::string m_strCaption;
  unsigned m_nType;
};

// Pixels per dialog unit, horizontally and vertically, as fractions (the dialogs' 9-point font).
inline constexpr int kDluXNum = 7, kDluXDen = 4;
inline constexpr int kDluYNum = 3, kDluYDen = 2;

// The quit question (Yes/No); true on Yes.
bool ConfirmQuit(HWND owner, int english);
