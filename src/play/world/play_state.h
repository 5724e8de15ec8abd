// The long-lived state of stage play below the stage world: the distance display's blink and the
// stage music asked for. ResetPlayState (play/stage/play_reset.h) gives it, with the message font,
// the state the program starts with.
#pragma once

#include <atomic>
#include <cstdint>

// The blink counter of the distance display, 0..31. It runs on through the whole run, across
// play scenes, so the blink's phase goes on where the last stage left it.
extern std::int32_t DistDisplayCounter;

// The number of the stage music the stage last asked for (0 after the play scene is made), and the
// loop flag the window thread plays it with (the stage's music request sets both).
extern std::atomic<int> nStageBgm;
extern std::atomic<int> nStageBgmLoop;
