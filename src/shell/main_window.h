// The main window's procedure: window chores, the close sequence, and the requests of the game threads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "platform/window.h"
#include "scene/window_requests.h"
#include "ui/dialog_system_menu.h"

class cMainWindow {
 public:
  LRESULT WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

  std::uint16_t GetMaxScale();
  std::uint16_t GetClientScale();
  void SetScale(int scale);
  void ApplyMaxScale();

  // Full screen, or the window where the window file (path) left it: its frame's position, and its
  // client size as the window mode allows (1: whole scales, 2: any size); then shown. Without the file,
  // the largest scale.
  void PlaceWindow(int windowMode, const std::string& path);
  // The frame's place and the client size into the window file.
  void SaveWindowData(const std::string& path);

  // The system menu's items: the scale items once a Direct3D-style window exists, else none.
  const std::vector<SYSMENUITEM>& SystemMenuItems() const { return m_vSystemMenu; }

  // The editor hears of a test play's start, and of its end once a run.
  void NotifyEditorStart();
  void NotifyEditor(int n);

  HWND m_hWnd = 0;
  plat::WindowOps* m_lpWindow = nullptr;  // none in a headless run
  std::string m_strEditorSocket;          // where test-play notifications go

  // The display the window runs on: 1 in a window, 0 full screen, and its colour depth (8, 16 or 32).
  bool bWindowed = true;
  int nScreenBpp = 32;
  // DirectDraw full screen presents by blit and paces by the timer (1) or flips on the vertical blank (0).
  bool bTimerPacing = false;
  // The music was stopped (or its system released) since it last started: the music manager keeps its
  // last track through a stop, so the next request must start again even for that track.
  bool bBgmStopped = false;
  // The stage file of a test-play start (start-up copies it into FreeStage).
  std::string strCmdLineStage;
  // A scripted run (--input) plays whether or not its window has the focus or is shown: its frames come
  // from the script, not from a user at the window, and it must end by itself as it does headless.
  bool bScripted = false;

 private:
  std::vector<SYSMENUITEM> m_vSystemMenu;
  bool m_bScaleItemsAdded = false;

  void AddScaleItems();
  void OpenSystemMenu();
  void OnClose();
  void OnDestroy();
  void OnSysCommand(WPARAM command, LPARAM lParam);
  void OnRightButton();
  void OnPlaySe(WPARAM index);
  void OnPlayBgm(WPARAM slot, LPARAM number);
  // The worker's request (WM_WINDOWREQUEST) and the four it can be.
  WINDOWREPLY OnWindowRequest(const WINDOWREQUEST* request);
  WINDOWREPLY OnEnterRankingName();
  WINDOWREPLY OnChooseAndStartStage();
  WINDOWREPLY OnChooseAndLoadReplay();
  WINDOWREPLY OnSaveReplay(int which);
};

LRESULT MainWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Scaling arithmetic, in client-area coordinates.
std::uint16_t MaxScaleFor(const plat::Rect& workArea);
std::uint16_t ClientScaleFor(const plat::Rect& client);
// The client rectangle of scale s: the old client area's horizontal centre and top edge kept, then
// clamped into the work area.
plat::Rect ScaledClientRect(const plat::Rect& client, const plat::Rect& workArea, int scale);
