#include "scene/window_requests.h"

#include "app/app_state.h"

WINDOWREPLY AskWindow(const WINDOWREQUEST& request) {
  const HWND wnd = hWndMain.load();
  if (!wnd) return WINDOWREPLY::Refused;
  // The request lives on this stack until the send returns: the window thread reads it only while
  // this thread waits, and a send it never took is answered 0 (refused) without reading it.
  const LRESULT reply = plat::SendMessage(wnd, WM_WINDOWREQUEST, 0, reinterpret_cast<LPARAM>(&request));
  switch (static_cast<WINDOWREPLY>(reply)) {
    case WINDOWREPLY::Cancelled: return WINDOWREPLY::Cancelled;
    case WINDOWREPLY::Chosen: return WINDOWREPLY::Chosen;
    default: return WINDOWREPLY::Refused;
  }
}

void PlaySystemSound(int n) { plat::SendMessage(hWndMain.load(), WM_PLAYSE, static_cast<WPARAM>(n), 0); }

void PlayDataSound(std::int16_t n) {
  if (n == 0) return;
  plat::SendMessage(hWndMain.load(), WM_PLAYSE, static_cast<WPARAM>(n + 17), 0);
}
