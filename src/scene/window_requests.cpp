#include "scene/window_requests.h"

#include "app/app_state.h"
#include "scene/scene_state.h"

namespace {

// Sleeps in 1 ms steps (safe points: the window thread may hold or stop this thread meanwhile) until
// the window thread has set the completion flag.
void WaitForFlag(const std::atomic<int>& done) {
  while (!done.load()) plat::Sleep(1);
}

// The flag protocol: clear, raise, wait. False when there is no window to ask.
bool RaiseAndWait(std::atomic<int>& request, std::atomic<int>& done) {
  if (!hWndMain.load()) return false;
  done = 0;
  request = 1;
  plat::WakeWindowLoop();
  WaitForFlag(done);
  return true;
}

// The message protocol: clear, send, wait. False when there is no window to ask.
bool SendAndWait(UINT msg, WPARAM wParam, std::atomic<int>& done) {
  const HWND wnd = hWndMain.load();
  if (!wnd) return false;
  done = 0;
  plat::SendMessage(wnd, msg, wParam, 0);
  WaitForFlag(done);
  return true;
}

}  // namespace

UINT TakeWindowRequest(WPARAM& wParam) {
  wParam = 0;
  if (bReqLoadStage.exchange(0)) return WM_LOADSTAGEDIALOG;
  if (bReqLoadReplay.exchange(0)) return WM_LOADREPLAYDIALOG;
  if (bReqSaveReplay.exchange(0)) {
    wParam = static_cast<WPARAM>(nReqSaveReplayWhich.load());
    return WM_SAVEREPLAYDIALOG;
  }
  return 0;
}

void RequestReplaySave(int which, int fileDialog) {
  if (!fileDialog) {
    SendAndWait(WM_REPLAYSAVEDIALOG, static_cast<WPARAM>(which), bReplaySaveDone);
    return;
  }
  if (!hWndMain.load()) return;
  nReqSaveReplayWhich = which;
  RaiseAndWait(bReqSaveReplay, bDialogDone);
}

int RequestLoadReplay() {
  if (!RaiseAndWait(bReqLoadReplay, bDialogDone)) return 0;
  return bDialogChosen.load() ? 1 : 0;
}

int RequestNameDialog() {
  const HWND wnd = hWndMain.load();
  if (!wnd) return 0;
  bNameDialogDone = 0;
  // The window procedure answers 1 for a dialog it ran; a send refused while the program ends
  // answers 0 and would never set the flag.
  if (!plat::SendMessage(wnd, WM_NAMEDIALOG, 0, 0)) return 0;
  while (!bNameDialogDone.load() && !bQuit.load()) plat::Sleep(1);
  return bNameDialogDone.load() ? 1 : 0;
}

void PlaySystemSound(int n) { plat::SendMessage(hWndMain.load(), WM_PLAYSE, static_cast<WPARAM>(n), 0); }

void PlayDataSound(std::int16_t n) {
  if (n == 0) return;
  plat::SendMessage(hWndMain.load(), WM_PLAYSE, static_cast<WPARAM>(n + 17), 0);
}
