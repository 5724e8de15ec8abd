// The dialog host: the one place where message boxes, the modal dialogs (start-up, name entry, file
// select, replay save) and the file chooser are shown. Start-up installs the toolkit's host (or the
// console host in a run without a display); tests install a scripted host; without either, boxes go
// to the console and dialogs take their defaults.
//
// Texts are CP932 bytes, as the program holds them. A host is only ever called on the window thread
// while a main window exists (ShowMessageBox forwards worker calls there), or on the calling thread
// before the window exists and after it is gone.
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/message_box.h"
#include "platform/input_devices.h"  // the virtual keys a dialog is told about
#include "platform/messages.h"

// What a host sees of a modal dialog: it opens it, passes on what the user does, and stops when the
// dialog has ended. Every action is the one the dialog manager would turn a user's input into.
class IDialogModel {
 public:
  virtual ~IDialogModel() = default;
  virtual void Open() = 0;  // the dialog fills its controls
  virtual bool Ended() const = 0;
  virtual int Result() const = 0;
  virtual void Press(int id) = 0;                         // a click on a button, check box or radio button
  virtual void Close() = 0;                               // the window's close request
  virtual void Key(int vk) = 0;                           // a key press with the dialog active (Escape, Enter, ...)
  virtual void Type(int id, std::string_view cp932) = 0;  // committed text typed into edit control id
  virtual void EditKey(int id, int vk) = 0;  // an editing key in edit control id (Backspace, Delete, arrows)
};

// A request for the file chooser (single selection, one folder, one filter).
struct FILEDIALOG {
  bool bSave = false;
  std::string strTitle;       // CP932
  std::string strFolder;      // start folder, a game path
  std::string strFilterName;  // the filter's description
  std::string strPattern;     // the filter's pattern, "*.ext"
  std::string strDefExt;      // added to a typed name without an extension (save)
  std::string strPath;        // in: the proposed name (save); out: the chosen path, a game path
};

// A host of boxes that also runs the modal dialogs and the file chooser.
class IDialogHost : public IMessageBoxHost {
 public:
  // Runs the dialog until it ends and returns its result.
  virtual int RunDialog(IDialogModel& dialog) = 0;
  // The file chooser: 1 with the chosen path in request.strPath, 0 when cancelled.
  virtual int ChooseFile(FILEDIALOG& request) = 0;
};

// Installs the host, as the host of boxes too (nullptr: the console host). Installed before the window
// thread starts pumping.
void SetDialogHost(IDialogHost* host);
IDialogHost& DialogHost();
// Whether a host was installed (the start leaves one that was installed before it in place).
bool IsDialogHostInstalled();

// The file dialogs of the shell utilities. The filter is one description with its pattern; the path
// comes back in the program's form (CP932, backslashes, relative to the game folder).
// OpenFileDialog clears the buffer first; with a list, the chosen path is also appended to it.
int OpenFileDialog(HWND owner, std::string& buffer, std::string_view folder, std::string_view title,
                   std::string_view filterName, std::string_view pattern, std::string_view defExt, int multiple = 0,
                   std::vector<std::string>* list = nullptr);
// SaveFileDialog starts from the buffer's name when keep is set (else from an empty one).
int SaveFileDialog(HWND owner, std::string& buffer, std::string_view folder, std::string_view title,
                   std::string_view filterName, std::string_view pattern, std::string_view defExt, int keep);

// One step of a dialog script: what the scripted host does to a dialog.
struct DLGACTION {
  enum Kind { kPress, kClose, kKey, kType, kEditKey } nKind;
  int nID = 0;          // control (kPress, kType, kEditKey) or key (kKey)
  std::string strText;  // kType: CP932 text
  int nKey = 0;         // kEditKey
  static DLGACTION Press(int id) { return {kPress, id, {}, 0}; }
  static DLGACTION Close() { return {kClose, 0, {}, 0}; }
  static DLGACTION Key(int vk) { return {kKey, vk, {}, 0}; }
  static DLGACTION Type(int id, std::string cp932) { return {kType, id, std::move(cp932), 0}; }
  static DLGACTION EditKey(int id, int vk) { return {kEditKey, id, {}, vk}; }
};

// Answers from queues and records every call, for tests. A box with no queued answer gives its default
// button; a dialog with no queued script is closed (its close request), as if the user dismissed it;
// a file request with no queued answer is cancelled.
class cScriptedDialogHost : public IDialogHost {
 public:
  using MESSAGEBOXCALL = cScriptedMessageBoxHost::MESSAGEBOXCALL;

  int MessageBox(const std::string& text, const std::string& caption, unsigned type) override;
  int RunDialog(IDialogModel& dialog) override;
  int ChooseFile(FILEDIALOG& request) override;

  void QueueAnswer(int answer);
  // Actions for the next dialog; the script ends where the dialog ends (later actions are dropped).
  void QueueDialog(std::vector<DLGACTION> script);
  // The next file request's answer: a path, or nullopt for cancel.
  void QueueFile(std::optional<std::string> path);
  std::vector<MESSAGEBOXCALL> Calls() const;
  std::vector<FILEDIALOG> FileRequests() const;
  int DialogCount() const;
  void Clear();

 private:
  cScriptedMessageBoxHost m_Boxes;
  mutable std::mutex m_Lock;
  std::deque<std::vector<DLGACTION>> m_dqScript;
  std::deque<std::optional<std::string>> m_dqFile;
  std::vector<FILEDIALOG> m_vFileRequest;
  int m_nDialogs = 0;
};

// Passes one scripted action to a dialog.
void ApplyDialogAction(IDialogModel& dialog, const DLGACTION& action);

// Writes the box to stderr (as UTF-8) and takes its default button, leaving an MB_USERANSWER box
// unanswered (0): the host of a run without a display, and of a scripted run in a window, which must
// end as the same run without one does. Dialogs are opened and then confirmed with Enter; file requests
// are cancelled. noUser says on stderr why no one answers.
class cConsoleDialogHost : public IDialogHost {
 public:
  explicit cConsoleDialogHost(const char* noUser = "no display") : m_lpszNoUser(noUser), m_Boxes(noUser) {}
  int MessageBox(const std::string& text, const std::string& caption, unsigned type) override;
  int RunDialog(IDialogModel& dialog) override;
  int ChooseFile(FILEDIALOG& request) override;

 private:
  const char* m_lpszNoUser;
  cConsoleMessageBoxHost m_Boxes;
};
