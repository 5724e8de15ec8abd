#include "shell/main_window.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "app/app_state.h"
#include "app/checked.h"
#include "app/draw_consts.h"
#include "app/message_box.h"
#include "app/report.h"
#include "app/sjis_literal.h"
#include "app/thread.h"
#include "shell/shell_records.h"
#include "gfx/dd_device.h"
#include "gfx/dd_present.h"
#include "gfx/gfx_state.h"
#include "gamedata/replay_data.h"
#include "gamedata/save_data.h"
#include "gamedata/stage_data.h"
#include "platform/notify_socket.h"
#include "platform/presenter.h"
#include "platform/signals.h"
#include "play/world/play_state.h"
#include "records/data_path.h"
#include "records/records_state.h"
#include "records/window_data.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"
#include "scene/window_requests.h"
#include "shell/app_init.h"
#include "shell/input_script.h"
#include "shell/live_stage.h"
#include "play/stage/stage_files.h"
#include "play/stage/stage_scene.h"
#include "shell/shell_state.h"
#include "shell/window_actions.h"
#include "ui/dialog_name_entry.h"
#include "ui/dlg_message_box.h"
#include "records/option_data.h"
#include "app/system_ini.h"

namespace {

// The editor hears of a test play's end once: a display lost after the window's own close told it
// (the window system's end) adds nothing. A loss is closed on whichever thread met it.
std::atomic<bool> gEditorHeardEnd{false};

// The modal-dialog bracket: the drawing device in dialog mode and every worker held while it runs.
template <class F>
void DialogBracket(F&& run) {
  DDSetDialogMode(1);
  SuspendAllThreads();
  run();
  // A termination signal closed the dialog: the run ends as the main loop ends it, with no record
  // written, which holds before the workers go on with the dialog's answer.
  if (plat::TerminationRequested()) bQuit = 1;
  // The dialog had the keyboard: a scripted run's held keys are let go, as a player's are.
  InputScriptDialogTookKeys();
  DDSetDialogMode(0);
  ResumeAllThreads();
}

void FailAndClose() {
  bQuit = 1;
  plat::PostMessage(hWndMain.load(), WM_CLOSE, 0, 0);
}

}  // namespace

LRESULT MainWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return MainWnd.WndProc(wnd, msg, wParam, lParam);
}

std::uint16_t MaxScaleFor(const plat::Rect& workArea) {
  const int s = std::min((workArea.x + workArea.w) / kScreenW, (workArea.y + workArea.h) / kScreenH);
  return static_cast<std::uint16_t>(std::max(0, s));
}

std::uint16_t ClientScaleFor(const plat::Rect& client) {
  return static_cast<std::uint16_t>(std::max(0, std::min(client.w / kScreenW, client.h / kScreenH)));
}

plat::Rect ScaledClientRect(const plat::Rect& client, const plat::Rect& workArea, int scale) {
  plat::Rect r;
  r.w = kScreenW * scale;
  r.h = kScreenH * scale;
  r.x = client.x + client.w / 2 - r.w / 2;
  r.y = client.y;
  if (r.x < 0) r.x = 0;
  if (r.y < 0) r.y = 0;
  const int right = workArea.x + workArea.w;
  const int bottom = workArea.y + workArea.h;
  if (r.x + r.w >= right) r.x = right - r.w;
  if (r.y + r.h >= bottom) r.y = bottom - r.h;
  return r;
}

std::uint16_t cMainWindow::GetMaxScale() { return m_lpWindow ? MaxScaleFor(m_lpWindow->WorkArea()) : 1; }

std::uint16_t cMainWindow::GetClientScale() { return m_lpWindow ? ClientScaleFor(m_lpWindow->ClientRect()) : 1; }

void cMainWindow::SetScale(int scale) {
  if (!m_lpWindow) return;
  const plat::Rect r = ScaledClientRect(m_lpWindow->ClientRect(), m_lpWindow->WorkArea(), scale);
  m_lpWindow->SetClientSize(r.w, r.h);
  m_lpWindow->MoveTo(r.x, r.y);
}

void cMainWindow::ApplyMaxScale() {
  WndProc(m_hWnd, WM_SYSCOMMAND, GetMaxScale(), 0);
  if (m_lpWindow) m_lpWindow->CenterOnDesktop();
}

void cMainWindow::NotifyEditorStart() {
  gEditorHeardEnd = false;
  if (!m_strEditorSocket.empty()) plat::NotifyEditorSocket(1, 1, m_strEditorSocket);
}

void cMainWindow::NotifyEditor(int n) {
  if (gEditorHeardEnd.exchange(true)) return;
  if (!m_strEditorSocket.empty()) plat::NotifyEditorSocket(0, n, m_strEditorSocket);
}

void cMainWindow::AddScaleItems() {
  m_bScaleItemsAdded = true;
  // Each inserted at the top: scale 1 comes first, the separator last.
  m_vSystemMenu.insert(m_vSystemMenu.begin(), SYSMENUITEM{0, {}});
  for (int s = GetMaxScale(); s >= 1; --s) {
    char text[64];
    std::snprintf(text, sizeof text, "%d00%% (%d*%d)", s, kScreenW * s, kScreenH * s);
    m_vSystemMenu.insert(m_vSystemMenu.begin(), SYSMENUITEM{s, text});
  }
}

void cMainWindow::OpenSystemMenu() {
  if (m_vSystemMenu.empty()) return;
  int chosen = 0;
  // The game holds still while the menu covers it, as around every dialog.
  DialogBracket([&] {
    cSystemMenu menu(m_vSystemMenu);
    chosen = menu.DoModal(0);
  });
  if (chosen > 0) WndProc(m_hWnd, WM_SYSCOMMAND, static_cast<WPARAM>(chosen), 0);
}

void cMainWindow::OnSysCommand(WPARAM command, LPARAM lParam) {
  if ((command & 0xFFF0) == SC_KEYMENU) {
    if (lParam == ' ') OpenSystemMenu();
    return;
  }
  const unsigned item = static_cast<unsigned>(command & 0xFFFF);
  if (item < 1 || item > 20) return;
  if (m_lpWindow && m_lpWindow->IsMaximized()) m_lpWindow->Restore();
  SetScale(static_cast<int>(item));
}

void cMainWindow::OnRightButton() {
  if (!bWindowed || !m_lpWindow) return;
  if (m_lpWindow->IsMaximized()) m_lpWindow->Restore();
  int scale = GetClientScale() + 1;
  if (scale > GetMaxScale()) scale = 1;
  SetScale(scale);
}

void cMainWindow::PlaceWindow(int windowMode, const std::string& path) {
  if (!m_lpWindow) return;
  plat::WindowOps& w = *m_lpWindow;
  if (windowMode == 0) {
    // Full screen: the desktop-sized window shows the 640 x 480 picture scaled and centred.
    w.SetFullscreen(true);
    w.Show(false);
    return;
  }
  const plat::Rect work = w.WorkArea();
  cWindowData data;
  bool maximized = false;
  if (data.Load(path.c_str(), work.x + work.w, work.y + work.h)) {
    w.MoveOuterTo(data.m_nX, data.m_nY);
    // A size the file cannot mean (none, larger than every display together, or not whole scales in
    // mode 1) gives the largest scale.
    const plat::Rect desktop = w.DesktopArea();
    const bool sized = data.m_nWidth > 0 && data.m_nHeight > 0 && data.m_nWidth <= desktop.w &&
                       data.m_nHeight <= desktop.h;
    if (windowMode == 1) {
      if (sized && data.m_nWidth % kScreenW == 0 && data.m_nHeight % kScreenH == 0)
        w.SetClientSize(data.m_nWidth, data.m_nHeight);
      else ApplyMaxScale();
    } else if (windowMode == 2) {
      if (sized) w.SetClientSize(data.m_nWidth, data.m_nHeight);
      else ApplyMaxScale();
    }
    maximized = data.m_bMaximized != 0;
  } else {
    ApplyMaxScale();
  }
  w.Show(maximized);
}

void cMainWindow::SaveWindowData(const std::string& path) {
  if (!m_lpWindow) return;
  cWindowData data;
  // The place is the frame's, as the next start puts it back; the size is the client area's.
  const plat::Rect frame = m_lpWindow->OuterRect();
  const plat::Rect client = m_lpWindow->ClientRect();
  data.m_nX = frame.x;
  data.m_nY = frame.y;
  data.m_nWidth = client.w;
  data.m_nHeight = client.h;
  data.m_bMaximized = m_lpWindow->IsMaximized() ? 1 : 0;
  data.SaveToFile(path);
}

void cMainWindow::OnClose() {
  // After a close confirmed during a hold, the hold's starter and every later play frame post
  // WM_CLOSE again: that close was already answered. The close of a frame limit asks nothing.
  if (!bDirectStart.load() && !SceneMgr.bTestPlay && bWindowed && SceneMgr.nCurScene != SCENE_TITLE && !bQuit.load() &&
      !bFrameLimitReached.load() && !StageCloseRequested()) {
    SuspendAllThreads();
    const bool yes = ConfirmQuit(m_hWnd, SettingEnglish());
    ResumeAllThreads();
    if (!yes) return;
  }
  if (SettingWindowMode() != 0 && bGameStarted.load() && !bQuit.load() && m_lpWindow && !m_lpWindow->IsMinimized())
    SaveWindowData(DataPath[DP_WINDOW]);
  // The end has begun: no worker starts a hold, the ranking view or a load from here on, so every
  // thread that may read a scene is one that this close (or the one the hold's starter asks for)
  // sees and ends before AppExit frees the scenes.
  CloseThreadStarts();
  if (thPause.HasHandle()) {
    DebugLog("WM_CLOSE thPause.m_hThread");
    RequestStageClose();
    // Marked before the second look: a hold still running then is one whose starter sees the mark
    // once it has ended, and asks for the close again. One that ended in between may have looked
    // before the mark was set: the close goes on now.
    if (thPause.HasHandle()) {
      plat::PostThreadMessage(thPause.m_dwThreadId, WM_QUIT, 0, 0);
      return;
    }
  }
  DebugLog("WM_CLOSE 成功！"_sjis);
  StopBgm();
  // From here a worker's request is answered at once: this thread no longer serves them.
  plat::SetThreadsEnding(true);
  EndAllThreads();
  // DestroyWindow: the procedure sees WM_DESTROY before the window is gone.
  const HWND wnd = m_hWnd;
  WndProc(wnd, WM_DESTROY, 0, 0);
  plat::DestroyMainWindow(wnd);
}

void cMainWindow::OnDestroy() {
  DebugLog("WM_DESTROY");
  m_hWnd = 0;
  hWndMain = 0;
  if (SceneMgr.bTestPlay) NotifyEditor(1);
  plat::PostQuitMessage(0);
}

void cMainWindow::OnPlaySe(WPARAM wParam) {
  const int index = static_cast<int>(wParam);
  const int size = SoundTableSize();
  if (index >= 0 && index < size) {
    PlaySoundEntry(index);
    return;
  }
  // The size of one entry of the sound-effect table on the original system.
  ReportBadIndex('V', index, size, 284);
  PlaySoundEntry(0);
}

void cMainWindow::OnPlayBgm(WPARAM wParam, LPARAM lParam) {
  const int slot = static_cast<int>(wParam);
  if (slot >= 0 && slot <= 5) ServeBgmRequest(slot, FrontBgm(slot), lParam != 0);
  else if (slot == 6) ServeBgmRequest(6, static_cast<int>(lParam), true);
}

WINDOWREPLY cMainWindow::OnWindowRequest(const WINDOWREQUEST* request) {
  // A program stopping on a fatal error opens no dialog: its close is on the way.
  if (!request || bQuit.load()) return WINDOWREPLY::Refused;
  switch (request->nTask) {
    case WINDOWTASK::EnterRankingName: return OnEnterRankingName();
    case WINDOWTASK::ChooseAndStartStage: return OnChooseAndStartStage();
    case WINDOWTASK::ChooseAndLoadReplay: return OnChooseAndLoadReplay();
    case WINDOWTASK::SaveReplay: return OnSaveReplay(request->nWhich ? 1 : 0);
  }
  return WINDOWREPLY::Refused;
}

WINDOWREPLY cMainWindow::OnEnterRankingName() {
  cStageScene* stage = LiveStageScene();
  std::string* target = NameEntryTarget(SceneMgr.nGameType, &ShellRecords().recOption.m_strRankingName,
                                        stage ? &stage->m_strRankName : nullptr);
  int result = 0;
  DialogBracket([target, &result] {
    cNameEntryDialog dlg(target, SystemIni.nEnglish);
    result = dlg.DoModal(0);
  });
  return result == 1 ? WINDOWREPLY::Chosen : WINDOWREPLY::Cancelled;
}

WINDOWREPLY cMainWindow::OnChooseAndStartStage() {
  std::string path;
  bool chosen = false;
  DialogBracket([&] { chosen = ChooseStageFile(path); });
  if (!chosen) return WINDOWREPLY::Cancelled;
  if (!StartStageFile(ShellRecords(), path, 0)) FailAndClose();
  return WINDOWREPLY::Chosen;
}

WINDOWREPLY cMainWindow::OnChooseAndLoadReplay() {
  std::string path;
  bool chosen = false;
  DialogBracket([&] { chosen = ChooseReplayFile(path); });
  if (!chosen) return WINDOWREPLY::Cancelled;
  // The stage image keeps the replay's path. A file that cannot be played is said in a box and the
  // title stays, as when nothing was chosen: the player's bad file is no fault of the run.
  if (!LoadReplayToPlay(ShellRecords(), path, ShellRecords().recStage)) return WINDOWREPLY::Cancelled;
  return WINDOWREPLY::Chosen;
}

WINDOWREPLY cMainWindow::OnSaveReplay(int which) {
  std::string name;
  bool chosen = false;
  // Games whose System record asks for the save dialog choose the file, starting from the proposed
  // name (nothing is offered when none can be made); the others pick one of the two names offered.
  const bool chooser = ShellRecords().recSystem.m_bReplaySaveDialog != 0;
  if (chooser) {
    if (!ProposeReplayFileName(which, name)) return WINDOWREPLY::Cancelled;
    DialogBracket([&] { chosen = ChooseReplaySaveFile(name); });
  } else {
    DialogBracket([&] { RunReplaySaveDialog(which, name); });
    chosen = !name.empty();
  }
  if (!chosen) return WINDOWREPLY::Cancelled;
  // The chooser asked before it gave the name of a file that exists: replacing it is the player's
  // choice. The dialog's two names are free ones. A save that fails loses this replay only: it is
  // reported, and the game goes on to its own saves.
  SaveReplayFile(which, name, chooser ? REPLAYTARGET::ConfirmedReplace : REPLAYTARGET::NewFile);
  return WINDOWREPLY::Chosen;
}

LRESULT cMainWindow::WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!m_bScaleItemsAdded && lpDTCon && bWindowed) AddScaleItems();
  switch (msg) {
    case WM_CREATE: return 0;
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_MOVE:
    case WM_SIZE: return 0;
    case WM_PAINT:
      if (bGameStarted.load()) plat::ShowLastFrame();
      return 0;
    case WM_CLOSE: OnClose(); return 0;
    case WM_ACTIVATEAPP:
      // A full-screen Direct3D-style device that was lost while the application was away is restored when
      // it comes back. Only a lost one: the restore drops every texture while the game thread may draw.
      // (A scripted run never goes away, so its game thread never stands still for a restore.)
      if (!bAppActive.load() && wParam && bDirect3D && !bWindowed && DDTestCooperativeLevel() != DDDEV_OK)
        WndProc(wnd, WM_RESTOREDEVICE, 0, 0);
      bAppActive = wParam || bScripted ? 1 : 0;
      return 0;
    case WM_KEYDOWN:
      if (wParam == 27) plat::PostMessage(wnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_SYSCOMMAND: OnSysCommand(wParam, lParam); return 0;
    case WM_RBUTTONDOWN: OnRightButton(); return 0;
    case WM_WINDOWREQUEST: return static_cast<LRESULT>(OnWindowRequest(reinterpret_cast<const WINDOWREQUEST*>(lParam)));
    case WM_PLAYSE: OnPlaySe(wParam); return 0;
    case WM_PLAYBGM: OnPlayBgm(wParam, lParam); return 0;
    case WM_MUSICSWITCH: SwitchMusic(wParam != 0); return 0;
    case WM_RESTOREDEVICE: DDRestoreSurface(); return 0;
    case WM_MESSAGEBOXREQUEST: return OnMessageBoxRequest(wParam, lParam);
    default: return 0;
  }
}
