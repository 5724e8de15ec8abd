// The shell's long-lived state: the main window, the display it runs on, the test-play stage,
// whether the game thread has started, and the command line's requests that went unmet (in
// exit_status.cpp); its reset also gives the front end's state its start values (scene_factory.h).
// ResetShellState gives all of it the state the program starts with.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "shell/main_window.h"

extern cMainWindow MainWnd;
// Set just before the game thread starts: repaints, Window.dat and the list saves depend on it.
extern std::atomic<std::uint8_t> bGameStarted;

// The run's last scripted frame has passed: the close that follows ends the run as asked, with no
// question to the user (nobody may be there to answer it).
extern std::atomic<std::uint8_t> bFrameLimitReached;

void ResetShellState();
