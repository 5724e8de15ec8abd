// Stopwatch, frame time, frames per second and frame pacing on the millisecond clock (platform/clock.h).
// The state is global: one frame thread uses it at a time.
#pragma once

#include <atomic>

void ResetStopwatch();
void StartFrameTimer();
int GetElapsedTime(int restart);
int GetFrameTime(int measure);
int GetFps(int count);
// The DirectDraw limiter: a deadline 1000/fps ms after the last frame let through, no catch-up.
bool IsFrameTime(unsigned fps);
// The Direct3D schedule: frame i of each schedule second is due at 1000/fps * i ms, with catch-up.
bool IsFrameDue(unsigned fps);
int CountFrames(int mode, unsigned n);
// The display of `hz` refreshes a second, seen on the clock: the time at which its next refresh
// begins, strictly after now (hz 0: now).
std::uint32_t NextVerticalBlank(unsigned hz);
// Sleeps until the display's next refresh begins (the DirectDraw back end's wait for the vertical
// blank). An unpaced run, or hz 0, does not wait.
void WaitForVerticalBlank(unsigned hz);

// Sleeps once, to the deadline, until IsFrameTime lets the frame start.
void WaitFrameTime(unsigned fps);
// Sleeps once, to the due time, until IsFrameDue lets the frame through.
void WaitFrameDue(unsigned fps);

// An unpaced run (--unpaced) lets every frame start at once: both limiters answer "now", so every wait
// built on them ends at its first poll. Game logic counts frames, so the run plays as a paced one does.
void SetUnpaced(bool unpaced);
bool IsUnpaced();

// Back to the state at program start (all services take their base time on next use).
void ResetTimingState();
