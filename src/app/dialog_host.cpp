/*
 * Answers message boxes, dialogs and file choosers through one replaceable host. A box asked for
 * on another thread travels to the window thread as a sent message and its answer comes back as
 * the result, while file choosers call the host directly. The scripted host takes its answers from
 * queues, first in, first out, and records what was asked; the console host answers at once by
 * itself.
 */
#include "app/dialog_host.h"

#include <atomic>
#include <cstdio>

#include "app/app_globals.h"
#include "platform/text_codec.h"

namespace {

cConsoleDialogHost gConsoleHost;
// Null stands for gConsoleHost. The pointer is borrowed, so a host must outlive its use here.
std::atomic<IDialogHost*> gHost{nullptr};

// Points at the caller's strings instead of copying them, which holds because RunMessageBox waits
// for the answer before it returns.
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

// Unused slots are 0. Plain OK boxes and unknown types share the default case, so nCount is at
// least 1 and index 0 always names a button.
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

}  // namespace

// Picks the button that the default bits of the type name, counted from 0. MB_YESNO with
// MB_DEFBUTTON2 (0x100) gives n = 1 and so IDNO; with MB_DEFBUTTON3, n = 2 reaches nCount, drops
// to 0 and gives IDYES.
int DefaultMessageBoxAnswer(unsigned type) {
  BUTTONSET set = ButtonsOf(type);
  int n = static_cast<int>((type & MB_DEFMASK) >> 8);
  if (n >= set.nCount) n = 0;  // a default beyond the box's buttons falls back to the first, as on Windows
  return set.nButton[n];
}

void SetDialogHost(IDialogHost* host) { gHost = host; }

IDialogHost& DialogHost() {
  IDialogHost* host = gHost;
  return host ? *host : gConsoleHost;
}

// The receiving side of RunMessageBox: lParam carries the address of its request. A null request
// answers 0, which is no button.
LRESULT OnMessageBoxRequest(WPARAM, LPARAM lParam) {
  const auto* req = reinterpret_cast<const MESSAGEBOXREQUEST*>(lParam);
  if (!req) return 0;
  return DialogHost().MessageBox(*req->pText, *req->pCaption, req->nType);
}

int RunMessageBox(const std::string& text, const std::string& caption, unsigned type) {
  HWND wnd = hWndMain;
  // Without a window there is nobody to send to, and the window thread can ask the host itself;
  // other threads wait in the send until the answer is there.
  if (wnd == 0 || plat::IsWindowThread()) return DialogHost().MessageBox(text, caption, type);
  MESSAGEBOXREQUEST req{&text, &caption, type};
  return static_cast<int>(plat::SendMessage(wnd, WM_MESSAGEBOXREQUEST, 0, reinterpret_cast<LPARAM>(&req)));
}

// Logs the call before choosing the answer, so calls that find the queue empty show up in Calls
// too.
int cScriptedDialogHost::MessageBox(const std::string& text, const std::string& caption, unsigned type) {
  std::lock_guard lk(m_Lock);
  m_vCall.push_back({text, caption, type, plat::IsWindowThread()});
  if (m_dqAnswer.empty()) return DefaultMessageBoxAnswer(type);
  int answer = m_dqAnswer.front();
  m_dqAnswer.pop_front();
  return answer;
}

void cScriptedDialogHost::QueueAnswer(int answer) {
  std::lock_guard lk(m_Lock);
  m_dqAnswer.push_back(answer);
}

std::vector<cScriptedDialogHost::MESSAGEBOXCALL> cScriptedDialogHost::Calls() const {
  std::lock_guard lk(m_Lock);
  return m_vCall;
}

void cScriptedDialogHost::Clear() {
  std::lock_guard lk(m_Lock);
  m_vCall.clear();
  m_dqAnswer.clear();
  m_dqScript.clear();
  m_dqFile.clear();
  m_vFileRequest.clear();
  m_nDialogs = 0;
}

int cConsoleDialogHost::MessageBox(const std::string& text, const std::string& caption, unsigned type) {
  int answer = DefaultMessageBoxAnswer(type);
  std::string line = "[" + Readable(caption) + "] " + Readable(text);
  if (ButtonsOf(type).nCount > 1) line += std::string(" -> ") + AnswerName(answer);
  line += '\n';
  std::fputs(line.c_str(), stderr);
  return answer;
}

void ApplyDialogAction(IDialogModel& dialog, const DLGACTION& action) {
  switch (action.nKind) {
    case DLGACTION::kPress: dialog.Press(action.nID); break;
    case DLGACTION::kClose: dialog.Close(); break;
    case DLGACTION::kKey: dialog.Key(action.nID); break;
    case DLGACTION::kType: dialog.Type(action.nID, action.strText); break;
    case DLGACTION::kEditKey: dialog.EditKey(action.nID, action.nKey); break;
  }
}

int cScriptedDialogHost::RunDialog(IDialogModel& dialog) {
  std::vector<DLGACTION> script;
  {
    // Locked only while the script is taken, so the dialog can call back into this host, for a
    // message box say, while its actions run.
    std::lock_guard lk(m_Lock);
    ++m_nDialogs;
    if (!m_dqScript.empty()) {
      script = std::move(m_dqScript.front());
      m_dqScript.pop_front();
    }
  }
  dialog.Open();
  for (const DLGACTION& a : script) {
    // An action may end the dialog; the rest of its script is then dropped, not kept for the next
    // one.
    if (dialog.Ended()) break;
    ApplyDialogAction(dialog, a);
  }
  if (!dialog.Ended()) dialog.Close();
  return dialog.Result();
}

int cScriptedDialogHost::ChooseFile(FILEDIALOG& request) {
  std::optional<std::string> answer;
  {
    std::lock_guard lk(m_Lock);
    m_vFileRequest.push_back(request);
    if (!m_dqFile.empty()) {
      answer = std::move(m_dqFile.front());
      m_dqFile.pop_front();
    }
  }
  // An empty queue and a queued nullopt both count as Cancel and leave the request's path as
  // proposed.
  if (!answer) return 0;
  request.strPath = *answer;
  return 1;
}

void cScriptedDialogHost::QueueDialog(std::vector<DLGACTION> script) {
  std::lock_guard lk(m_Lock);
  m_dqScript.push_back(std::move(script));
}

void cScriptedDialogHost::QueueFile(std::optional<std::string> path) {
  std::lock_guard lk(m_Lock);
  m_dqFile.push_back(std::move(path));
}

std::vector<FILEDIALOG> cScriptedDialogHost::FileRequests() const {
  std::lock_guard lk(m_Lock);
  return m_vFileRequest;
}

int cScriptedDialogHost::DialogCount() const {
  std::lock_guard lk(m_Lock);
  return m_nDialogs;
}

int cConsoleDialogHost::RunDialog(IDialogModel& dialog) {
  dialog.Open();
  // Enter stands in for the user's answer; a dialog that stays open after it is closed instead.
  if (!dialog.Ended()) dialog.Key(VK_RETURN);
  if (!dialog.Ended()) dialog.Close();
  return dialog.Result();
}

int cConsoleDialogHost::ChooseFile(FILEDIALOG& request) {
  std::fputs(("[" + Readable(request.strTitle) + "] no file chooser without a display -> Cancel\n").c_str(), stderr);
  return 0;
}

namespace {
// One request to the host's file chooser; the buffer holds the proposal and gets the chosen path.
int AskForFile(int save, std::string& buffer, std::string_view folder, std::string_view title,
               std::string_view filterName, std::string_view pattern, std::string_view defExt) {
  FILEDIALOG req;
  req.bSave = save;
  req.strTitle = title;
  req.strFolder = folder;
  req.strFilterName = filterName;
  req.strPattern = pattern;
  req.strDefExt = defExt;
  req.strPath = buffer;
  // On Cancel the buffer keeps the proposal it came with.
  if (!DialogHost().ChooseFile(req)) return 0;
  buffer = req.strPath;
  return 1;
}
}  // namespace

int OpenFileDialog(HWND, std::string& buffer, std::string_view folder, std::string_view title,
                   std::string_view filterName, std::string_view pattern, std::string_view defExt, int,
                   std::vector<std::string>* list) {
  // Opening proposes no path, and the buffer is empty after Cancel.
  buffer.clear();
  if (!AskForFile(0, buffer, folder, title, filterName, pattern, defExt)) return 0;
  if (list) list->push_back(buffer);
  return 1;
}

int SaveFileDialog(HWND, std::string& buffer, std::string_view folder, std::string_view title,
                   std::string_view filterName, std::string_view pattern, std::string_view defExt, int keep) {
  // A nonzero keep offers the buffer's present text as the proposed path.
  if (!keep) buffer.clear();
  return AskForFile(1, buffer, folder, title, filterName, pattern, defExt);
}
