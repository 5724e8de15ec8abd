// The start-up state that only the shell reads: the test-play stage, whether the game thread has
// started, and whether a stage file was started directly.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

// The stage file of a test-play start (start-up copies it into FreeStage).
extern std::string strCmdLineStage;
// Set just before the game thread starts: repaints, Window.dat and the list saves depend on it.
extern std::atomic<std::uint8_t> bGameStarted;
// A stage file was started directly at start-up; the quit question is skipped while it is set.
extern std::atomic<int> bDirectStart;
