// The long-lived state of stage play below the stage world: the distance display's blink.
// ResetPlayState (play/stage/play_reset.h) gives it, with the message font, the state the program
// starts with.
#pragma once

#include <cstdint>

// The blink counter of the distance display, 0..31. It runs on through the whole run, across
// play scenes, so the blink's phase goes on where the last stage left it.
extern std::int32_t DistDisplayCounter;
