// The start-up state that only the shell reads: the test-play stage and whether the game thread has
// started.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

// The stage file of a test-play start (start-up copies it into FreeStage).
extern std::string strCmdLineStage;
// Set just before the game thread starts: repaints, Window.dat and the list saves depend on it.
extern std::atomic<std::uint8_t> bGameStarted;
