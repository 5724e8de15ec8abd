/*
 * Holds the single instances of the state that threads and services share, and puts them back to
 * their starting values in one call. Those values appear both at the definitions and in
 * ResetAppState, so a change to one needs the other.
 */
#include "app/app_state.h"

#include "app/report.h"
#include "app/timing.h"

namespace {
constexpr int kExitStopPolls = 200;
constexpr int kExitGiveUpPolls = 5000;
}  // namespace

std::atomic<bool> bQuit{false};
std::atomic<bool> bAppActive{false};
std::atomic<HWND> hWndMain{0};

cThread thGame("thGame");
cThread thPause("thPause");
cThread thRanking("thRanking");
cThread thLoad("thLoad");
int nExitStopPolls = kExitStopPolls;
int nExitGiveUpPolls = kExitGiveUpPolls;
std::atomic<bool> bThreadLeftRunning{false};

CheckedVector<cInputState> vecKeyState(kKeyInputStates);
bool bJoyDetected = false;
KEYCONFIG KeyConfig{};
SYSTEMINI SystemIni;

std::atomic<bool> bFrameScheduleD3D{false};

void ResetAppState() {
  // Workers end first, because they could otherwise use the objects below while these are being
  // replaced.
  EndAllThreads();
  OpenThreadStarts();
  nExitStopPolls = kExitStopPolls;
  nExitGiveUpPolls = kExitGiveUpPolls;
  bThreadLeftRunning = 0;
  bQuit = 0;
  bAppActive = 0;
  hWndMain = 0;
  // One player's input.
  vecKeyState.assign(kKeyInputStates, cInputState());
  ResetJoystickDetection();
  KeyConfig = KEYCONFIG{};
  SystemIni = SYSTEMINI{};
  bFrameScheduleD3D = 0;
  ResetTimingState();
  ResetReportState();
}
