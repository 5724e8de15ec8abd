#include "scene/game_loop.h"

#include "app/app_state.h"
#include "app/report.h"
#include "platform/messages.h"

int (*pfnSceneFrame)() = nullptr;

unsigned GameLoop(void*) {
  for (;;) {
    plat::Msg msg;
    if (plat::PeekMessage(msg, true)) {
      if (msg.message == WM_QUIT) {
        DebugLog("GameLoop WM_QUIT!");
        return 1;
      }
      continue;
    }
    if (!bAppActive.load() || !pfnSceneFrame) {
      plat::Sleep(1);
      continue;
    }
    if (!pfnSceneFrame()) {
      plat::PostMessage(hWndMain.load(), WM_CLOSE, 0, 0);
      return 1;
    }
  }
}
