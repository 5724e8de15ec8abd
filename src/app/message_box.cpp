/*
 * Shows a message box on the proper thread and gives back the button chosen. RunMessageBox
 * remembers the text, then either shows the box itself or sends the main window a request, which
 * OnMessageBoxRequest answers. Both ways end in ShowHere, which calls the current host, or the
 * console one when none is installed. The host and bracket pointers are atomic and the last text
 * has its own lock, because boxes may be asked for on several threads.
 */
#include "app/message_box.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

#include "app/app_state.h"
#include "platform/standard_streams.h"
#include "platform/text_codec.h"

namespace {

cConsoleMessageBoxHost gConsoleHost;
std::atomic<IMessageBoxHost*> gHost{nullptr};
std::atomic<void (*)(bool)> gBracket{nullptr};
std::mutex gLastTextLock;
std::string gLastText;

// Borrows the caller's strings, which stay alive because RunMessageBox waits in SendMessage until
// the box is answered.
struct MESSAGEBOXREQUEST {
  const std::string* pText;
  const std::string* pCaption;
  unsigned nType;
};

// The buttons of each box type, in order (up to three).
struct BUTTONSET {
  int nCount;
  int nButton[3];
};

// A type not listed, MB_OK included, gets a lone OK; unused places hold 0, which is no button's
// id.
BUTTONSET ButtonsOf(unsigned type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {2, {IDOK, IDCANCEL, 0}};
    case MB_ABORTRETRYIGNORE: return {3, {IDABORT, IDRETRY, IDIGNORE}};
    case MB_YESNOCANCEL: return {3, {IDYES, IDNO, IDCANCEL}};
    case MB_YESNO: return {2, {IDYES, IDNO, 0}};
    case MB_RETRYCANCEL: return {2, {IDRETRY, IDCANCEL, 0}};
    default: return {1, {IDOK, 0, 0}};
  }
}

std::string Readable(const std::string& cp932) {
  std::string utf8;
  plat::Cp932ToUtf8(cp932, utf8);  // bytes that are not CP932 show as replacement characters
  return utf8;
}

const char* AnswerName(int answer) {
  switch (answer) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "Abort";
    case IDRETRY: return "Retry";
    case IDIGNORE: return "Ignore";
    case IDYES: return "Yes";
    case IDNO: return "No";
    default: return "?";
  }
}

// The box on this thread, through the host, inside the bracket when this is the window thread.
int ShowHere(const std::string& text, const std::string& caption, unsigned type) {
  // Read once, so that the same function gets both the opening and the closing call even if
  // another is installed while the box is up.
  void (*const bracket)(bool) = plat::IsWindowThread() ? gBracket.load() : nullptr;
  if (bracket) bracket(true);
  const int answer = MessageBoxHost().MessageBox(text, caption, type);
  if (bracket) bracket(false);
  return answer;
}

}  // namespace

// MB_YESNO | MB_DEFBUTTON2 is 0x104, so the index is 1 and the answer IDNO; with MB_DEFBUTTON3 the
// index 2 is past the two buttons and the answer is IDYES.
int DefaultMessageBoxAnswer(unsigned type) {
  BUTTONSET set = ButtonsOf(type);
  int n = static_cast<int>((type & MB_DEFMASK) >> 8);
  if (n >= set.nCount) n = 0;  // a default beyond the box's buttons falls back to the first, as on Windows
  return set.nButton[n];
}

void SetMessageBoxHost(IMessageBoxHost* host) { gHost = host; }

void SetMessageBoxBracket(void (*bracket)(bool open)) { gBracket = bracket; }

bool IsMessageBoxBracketInstalled() { return gBracket.load() != nullptr; }

// The installed host is not owned here, so whoever installs it must keep it alive while boxes may
// be shown.
IMessageBoxHost& MessageBoxHost() {
  IMessageBoxHost* host = gHost;
  return host ? *host : gConsoleHost;
}

LRESULT OnMessageBoxRequest(WPARAM, LPARAM lParam) {
  const auto* req = reinterpret_cast<const MESSAGEBOXREQUEST*>(lParam);
  if (!req) return 0;
  return ShowHere(*req->pText, *req->pCaption, req->nType);
}

int RunMessageBox(const std::string& text, const std::string& caption, unsigned type) {
  {
    // The lock covers only the copy; held while the box is up, it would block LastMessageBoxText
    // until someone answered.
    std::lock_guard lk(gLastTextLock);
    gLastText = text;
  }
  HWND wnd = hWndMain;
  if (wnd == 0 || plat::IsWindowThread()) return ShowHere(text, caption, type);
  MESSAGEBOXREQUEST req{&text, &caption, type};
  return static_cast<int>(plat::SendMessage(wnd, WM_MESSAGEBOXREQUEST, 0, reinterpret_cast<LPARAM>(&req)));
}

std::string LastMessageBoxText() {
  std::lock_guard lk(gLastTextLock);
  return gLastText;
}

void ForgetLastMessageBoxText() {
  std::lock_guard lk(gLastTextLock);
  gLastText.clear();
}

int cConsoleMessageBoxHost::MessageBox(const std::string& text, const std::string& caption, unsigned type) {
  const bool unanswered = (type & MB_USERANSWER) != 0;
  const int answer = unanswered ? 0 : DefaultMessageBoxAnswer(type);
  std::string line = "[" + Readable(caption) + "] " + Readable(text);
  if (unanswered) line += std::string(" -> not answered (") + m_lpszNoUser + ")";
  else if (ButtonsOf(type).nCount > 1) line += std::string(" -> ") + AnswerName(answer);
  line += '\n';
  plat::WriteStderr(line);
  return answer;
}

// A queued answer is returned without being matched to the type's buttons, and an empty queue
// gives the default button even for an MB_USERANSWER box.
int cScriptedMessageBoxHost::MessageBox(const std::string& text, const std::string& caption, unsigned type) {
  std::lock_guard lk(m_Lock);
  m_vCall.push_back({text, caption, type, plat::IsWindowThread()});
  if (m_dqAnswer.empty()) return DefaultMessageBoxAnswer(type);
  int answer = m_dqAnswer.front();
  m_dqAnswer.pop_front();
  return answer;
}

void cScriptedMessageBoxHost::QueueAnswer(int answer) {
  std::lock_guard lk(m_Lock);
  m_dqAnswer.push_back(answer);
}

// Returns a copy, so the caller can go through it while other threads add boxes.
std::vector<cScriptedMessageBoxHost::MESSAGEBOXCALL> cScriptedMessageBoxHost::Calls() const {
  std::lock_guard lk(m_Lock);
  return m_vCall;
}

void cScriptedMessageBoxHost::Clear() {
  std::lock_guard lk(m_Lock);
  m_vCall.clear();
  m_dqAnswer.clear();
}
