// Start-up and shutdown: AppInit brings the program from a hidden main window to its first scene in a
// fixed order, stopping at the first failure the game cannot survive; AppExit releases it all again.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/messages.h"

// The run-time settings the window procedure reads (System.ini; its defaults until it is read).
int SettingWindowMode();
int SettingEnglish();
int SettingShowFps();

// How long each step of the last AppInit took, in milliseconds, by step name (for the start-up benchmark).
struct STARTUPSTEPTIME {
  const char* lpszStep;
  std::uint32_t nMs;
};
const std::vector<STARTUPSTEPTIME>& StartupStepTimes();

bool AppInit();
// After AppInit failed: true when the user cancelled the start-up dialog (a choice, not a failure).
bool StartCancelled();
// Waits for nothing still starting in the background (the MIDI synthesiser's loader).
void AppExit();
