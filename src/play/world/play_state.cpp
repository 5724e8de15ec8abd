/*
 * Defines the distance display's blink counter, which starts at 0.
 */
#include "play/world/play_state.h"

std::int32_t DistDisplayCounter = 0;
