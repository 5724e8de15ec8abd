#include "shell/shell_state.h"

#include "shell/exit_status.h"
#include "shell/scene_factory.h"

cMainWindow MainWnd;
int bWindowed = 1;
int nScreenBpp = 32;
int bTimerPacing = 0;
int bBgmStopped = 0;

std::string strCmdLineStage;
std::atomic<std::uint8_t> bGameStarted{0};
std::atomic<std::uint8_t> bFrameLimitReached{0};

void ResetShellState() {
  MainWnd = cMainWindow();
  bWindowed = 1;
  nScreenBpp = 32;
  bTimerPacing = 0;
  bBgmStopped = 0;
  strCmdLineStage.clear();
  bGameStarted = 0;
  bFrameLimitReached = 0;
  ClearUnmetRequests();
  FrontendState().Reset();
}
