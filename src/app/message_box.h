// Message boxes: what the report's error boxes and every other box of the program go through. The
// dialog toolkit's host answers them in the program (installed at start-up); tests install a scripted
// host; before any is installed, and in a run without a display, boxes go to the console.
//
// Texts are CP932 bytes, as the program holds them. A host is only ever called on the window thread
// while a main window exists (RunMessageBox forwards worker calls there), or on the calling thread
// before the window exists and after it is gone.
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/messages.h"

// Message-box types and results, as the callers pass and test them.
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_OKCANCEL = 0x1;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
inline constexpr unsigned MB_YESNOCANCEL = 0x3;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr unsigned MB_RETRYCANCEL = 0x5;
inline constexpr unsigned MB_TYPEMASK = 0xF;
inline constexpr unsigned MB_ICONERROR = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONWARNING = 0x30;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;
inline constexpr unsigned MB_ICONMASK = 0xF0;
inline constexpr unsigned MB_DEFBUTTON1 = 0x000;
inline constexpr unsigned MB_DEFBUTTON2 = 0x100;
inline constexpr unsigned MB_DEFBUTTON3 = 0x200;
inline constexpr unsigned MB_DEFMASK = 0xF00;
// Only a user answers this box: a host with no one to show it to (no display) answers 0 in place of
// its default button, and the caller must not take that for any of the buttons.
inline constexpr unsigned MB_USERANSWER = 0x1000;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// The answer a box gives when its default button is taken (Enter): the first button unless the type
// names the second or third.
int DefaultMessageBoxAnswer(unsigned type);

class IMessageBoxHost {
 public:
  virtual ~IMessageBoxHost() = default;
  // A modal box with the buttons of type; returns the button chosen (IDOK, IDYES, ...).
  virtual int MessageBox(const std::string& text, const std::string& caption, unsigned type) = 0;
};

// Installs the host of boxes (nullptr: the console). Installed before the window thread starts pumping.
void SetMessageBoxHost(IMessageBoxHost* host);
IMessageBoxHost& MessageBoxHost();

// What the window thread does around every box it shows while the main window is up: the full-screen
// game makes room for the box and shows the pointer (open true), and takes both back (false). Start-up
// installs it; none: nothing is done.
void SetMessageBoxBracket(void (*bracket)(bool open));
bool IsMessageBoxBracketInstalled();

// Worker threads ask the window thread to show their box by sending this message to the main window
// (lParam points at the request). The main window procedure passes it to OnMessageBoxRequest.
inline constexpr UINT WM_MESSAGEBOXREQUEST = WM_USER + 200;
LRESULT OnMessageBoxRequest(WPARAM wParam, LPARAM lParam);

// Shows the box on the window thread: directly when called there or when there is no main window,
// else through WM_MESSAGEBOXREQUEST, blocking only the calling thread. 0 when it could not be shown.
int RunMessageBox(const std::string& text, const std::string& caption, unsigned type);
// The text of the last box RunMessageBox showed since the last ForgetLastMessageBoxText ("" when
// none): what a start that stopped told its user, for the exit message.
std::string LastMessageBoxText();
void ForgetLastMessageBoxText();

// Writes the box to stderr (as UTF-8) and takes its default button (0 for an MB_USERANSWER box): the
// boxes of a run without a display, or of a scripted one. noUser says on stderr why no one answers.
class cConsoleMessageBoxHost : public IMessageBoxHost {
 public:
  explicit cConsoleMessageBoxHost(const char* noUser = "no display") : m_lpszNoUser(noUser) {}
  int MessageBox(const std::string& text, const std::string& caption, unsigned type) override;

 private:
  const char* m_lpszNoUser;
};

// Answers boxes from a queue and records every box, for tests and scripted runs. A box with no queued
// answer gives its default button.
class cScriptedMessageBoxHost : public IMessageBoxHost {
 public:
  struct MESSAGEBOXCALL {
    std::string strText;
    std::string strCaption;
    unsigned nType = 0;
    bool bOnWindowThread = false;
  };

  int MessageBox(const std::string& text, const std::string& caption, unsigned type) override;
  void QueueAnswer(int answer);
  std::vector<MESSAGEBOXCALL> Calls() const;
  void Clear();

 private:
  mutable std::mutex m_Lock;
  std::deque<int> m_dqAnswer;
  std::vector<MESSAGEBOXCALL> m_vCall;
};
