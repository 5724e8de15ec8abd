/*
 * Routes modal dialogs and file requests to one installed host, falling back to a console host
 * when none is set. The scripted host takes its answers from queues and the console host gives
 * fixed ones; both open a dialog, act on it while it has not ended, close it if it is still open,
 * and read its result last. The file helpers pack their arguments into a request and copy the path
 * back only when one was chosen.
 */
#include "ui/dialog_host.h"

#include <atomic>
#include <cstdio>

#include "platform/standard_streams.h"
#include "platform/text_codec.h"

namespace {

cConsoleDialogHost gConsoleHost;
// A plain pointer that owns nothing, so an installed host must outlive its use. Null stands for
// the console host, which is how IsDialogHostInstalled tells a fallback from a host that was set.
std::atomic<IDialogHost*> gHost{nullptr};

std::string Readable(const std::string& cp932) {
  std::string utf8;
  plat::Cp932ToUtf8(cp932, utf8);  // bytes that are not CP932 show as replacement characters
  return utf8;
}

}  // namespace

void SetDialogHost(IDialogHost* host) {
  gHost = host;
  SetMessageBoxHost(host);
}

bool IsDialogHostInstalled() { return gHost.load() != nullptr; }

IDialogHost& DialogHost() {
  // Loaded once into a local, so the test and the use see the same pointer even if the host is
  // changed in between.
  IDialogHost* host = gHost;
  return host ? *host : gConsoleHost;
}

int cScriptedDialogHost::MessageBox(const std::string& text, const std::string& caption, unsigned type) {
  return m_Boxes.MessageBox(text, caption, type);
}

void cScriptedDialogHost::QueueAnswer(int answer) { m_Boxes.QueueAnswer(answer); }

std::vector<cScriptedDialogHost::MESSAGEBOXCALL> cScriptedDialogHost::Calls() const { return m_Boxes.Calls(); }

void cScriptedDialogHost::Clear() {
  // m_Lock guards the queues, the file requests and the dialog count; m_Boxes is used without it
  // here and in the other methods.
  m_Boxes.Clear();
  std::lock_guard lk(m_Lock);
  m_dqScript.clear();
  m_dqFile.clear();
  m_vFileRequest.clear();
  m_nDialogs = 0;
}

int cConsoleDialogHost::MessageBox(const std::string& text, const std::string& caption, unsigned type) {
  return m_Boxes.MessageBox(text, caption, type);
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
  // The script is moved out under the lock and played without it, because a dialog may call back
  // into this host while it runs: the file-select dialog asks for a file as it opens. std::mutex
  // is not recursive, so holding it across Open would block that call for good.
  std::vector<DLGACTION> script;
  {
    std::lock_guard lk(m_Lock);
    ++m_nDialogs;
    if (!m_dqScript.empty()) {
      script = std::move(m_dqScript.front());
      m_dqScript.pop_front();
    }
  }
  dialog.Open();
  for (const DLGACTION& a : script) {
    // Tested before each action, since Open or an earlier action may already have ended the
    // dialog.
    if (dialog.Ended()) break;
    ApplyDialogAction(dialog, a);
  }
  // Reached with the dialog still open when the script was empty or too short to end it.
  if (!dialog.Ended()) dialog.Close();
  return dialog.Result();
}

int cScriptedDialogHost::ChooseFile(FILEDIALOG& request) {
  std::optional<std::string> answer;
  {
    std::lock_guard lk(m_Lock);
    // Recorded before the answer is filled in, so FileRequests shows the proposed path and not the
    // chosen one.
    m_vFileRequest.push_back(request);
    if (!m_dqFile.empty()) {
      answer = std::move(m_dqFile.front());
      m_dqFile.pop_front();
    }
  }
  // An empty queue and a queued nullopt both end here as a cancel, with request.strPath left as it
  // came.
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
  // A dialog that Enter does not end is closed on the next line, so the run does not wait for a
  // user.
  if (!dialog.Ended()) dialog.Key(VK_RETURN);
  if (!dialog.Ended()) dialog.Close();
  return dialog.Result();
}

int cConsoleDialogHost::ChooseFile(FILEDIALOG& request) {
  plat::WriteStderr("[" + Readable(request.strTitle) + "] no file chooser (" + m_lpszNoUser + ") -> Cancel\n");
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
  if (!DialogHost().ChooseFile(req)) return 0;
  buffer = req.strPath;
  return 1;
}
}  // namespace

int OpenFileDialog(HWND, std::string& buffer, std::string_view folder, std::string_view title,
                   std::string_view filterName, std::string_view pattern, std::string_view defExt, int,
                   std::vector<std::string>* list) {
  buffer.clear();
  if (!AskForFile(0, buffer, folder, title, filterName, pattern, defExt)) return 0;
  if (list) list->push_back(buffer);
  return 1;
}

int SaveFileDialog(HWND, std::string& buffer, std::string_view folder, std::string_view title,
                   std::string_view filterName, std::string_view pattern, std::string_view defExt, int keep) {
  // Must come before AskForFile, which copies the buffer into the request as the proposed name.
  if (!keep) buffer.clear();
  return AskForFile(1, buffer, folder, title, filterName, pattern, defExt);
}
