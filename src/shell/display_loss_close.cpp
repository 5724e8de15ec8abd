#include "shell/display_loss_close.h"

#include <string>

#include "app/app_state.h"
#include "app/report.h"
#include "app/sjis_literal.h"
#include "app/thread.h"
#include "platform/display_loss.h"
#include "platform/file_io.h"
#include "platform/messages.h"
#include "scene/scene_state.h"
#include "shell/exit_status.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"

namespace {

plat::InstanceLock* gInstanceLock = nullptr;
plat::FolderLock* gFolderLock = nullptr;

// The workers' share of the 1 s the whole end may take: a worker at its safe point stops at once, a
// busy one at its next, within a frame or a file read.
constexpr unsigned kStopWaitMs = 500;

int CloseOnDisplayLoss(const char* why) {
  // From here no record is written, as after a termination signal: every save looks at bQuit.
  bQuit = 1;
  // A worker's request is answered at once as refused: the window thread serves none any more.
  plat::SetThreadsEnding(true);
  StopAllThreadsAtSafePoints(kStopWaitMs);
  // A save a worker could not finish in time (its data still syncing) leaves no temporary behind: the
  // previous file stays whole, as it would after the signal's close.
  plat::EndWritesRemovingTemporaries();
  std::string text = "ディスプレイが失われました！"_sjis;
  text += " The display was lost: ";
  text += why;
  Reportf("Run stopped: %s", text.c_str());
  SayOnStderr("the run stopped: " + text);
  // The editor that started a test play hears of its end, as when the window closes (once: a loss
  // met after the window's own close says nothing more).
  if (SceneMgr.bTestPlay) MainWnd.NotifyEditor(1);
  gFolderLock->Release();
  gInstanceLock->Release();
  return kExitFailed;
}

// Another client's resource that has gone: a line in the report (before the report is this run's,
// on stderr). Writing it takes only the report's own lock, which no thread holds while it waits for
// the window system.
void ReportDisplayError(const char* line) {
  if (!Reportf("%s", line) && !ReportLinesLost()) SayOnStderr(line);
}

}  // namespace

cDisplayLossClose::cDisplayLossClose(plat::InstanceLock& lock, plat::FolderLock& folder) {
  gInstanceLock = &lock;
  gFolderLock = &folder;
  plat::InstallDisplayLossClose(CloseOnDisplayLoss, ReportDisplayError);
}

cDisplayLossClose::~cDisplayLossClose() {
  plat::RemoveDisplayLossCloseOrPark();
  gInstanceLock = nullptr;
  gFolderLock = nullptr;
}
