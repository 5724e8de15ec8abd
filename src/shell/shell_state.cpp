/*
 * Defines the shell's globals; the reset replaces MainWnd whole, so its window handle and pointer
 * become null.
 */
#include "shell/shell_state.h"

#include "shell/exit_status.h"
#include "shell/scene_factory.h"

cMainWindow MainWnd;
std::atomic<std::uint8_t> bGameStarted{0};
std::atomic<std::uint8_t> bFrameLimitReached{0};

void ResetShellState() {
  MainWnd = cMainWindow();
  bGameStarted = 0;
  bFrameLimitReached = 0;
  ClearUnmetRequests();
  FrontendState().Reset();
}
