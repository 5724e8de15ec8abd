// The game's random numbers: one generator per thread, so that a thread seeded with a replay's seed
// draws the same numbers as the recording did, whatever the other threads draw meanwhile.
#pragma once

#include <cstdint>

// The next raw value, 0 to 32767: x = x * 214013 + 2531011 (mod 2^32), r = (x >> 16) & 0x7FFF.
int RandNext();
// A uniformly drawn integer between a and b inclusive, in either order.
int RandRange(int a, int b);
// Replaces the calling thread's state (every thread starts at 1).
void RandSeed(std::uint32_t seed);
std::uint32_t RandState();
