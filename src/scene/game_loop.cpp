/*
 * Runs frames on the game thread, emptying its message queue before each one so that WM_QUIT is
 * seen first.
 */
#include "scene/game_loop.h"

#include "app/app_globals.h"
#include "app/report.h"
#include "platform/messages.h"
#include "scene/scene_manager.h"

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
    int (*frame)() = SceneServices.pfnGameFrame;
    if (!bAppActive.load() || !frame) {
      // Keeps the loop from spinning while there is no frame to run.
      plat::Sleep(1);
      continue;
    }
    if (!frame()) {
      plat::PostMessage(hWndMain.load(), WM_CLOSE, 0, 0);
      return 1;
    }
  }
}
