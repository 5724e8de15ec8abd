// Losing the display: the X server ends (a logout), another client kills our connection (xkill), or
// our window is destroyed under us. Xlib's own handlers then call exit() on whichever thread met it,
// which runs the static objects' destructors while the other threads still use them, or blocks for
// good destroying a condition variable that a thread waits on. The handlers here never return to Xlib
// and never run exit(): the first thread that meets the loss runs the program's own close (whose last
// step is the process's end with _exit-like semantics), and every other thread that meets it stops
// where it is, for good, holding no lock of this layer.
#pragma once

namespace plat {

// The program's orderly part of such an end: it must not touch the window system (the connection is
// gone, and the thread running it may sit inside an Xlib call), and it returns the process's exit
// status. `why` says in plain English what happened. It runs once, on the thread that met the loss
// first, which may be a worker: a thread posting to the window wakes it through the window system.
using DisplayLossClose = int (*)(const char* why);

// Set while the run has something to close (null: only a line on stderr, then the end). Taking it
// away while a loss is being closed stops the calling thread for good: the close goes on with what it
// was given.
void SetDisplayLossClose(DisplayLossClose close);

// After SDL has opened the display (StartSdl): our handlers into the X library SDL loaded, in place of
// Xlib's defaults and of SDL's own, which ends in Xlib's default. Nothing when no X library is loaded
// (a headless run, or a driver that is not X11). The calling thread counts as the window thread.
void WatchDisplayConnection();

// True once the loss was met (the close is under way).
bool DisplayLost();

// What the handlers call: the whole end as described above. Never returns.
[[noreturn]] void LoseDisplay(const char* why);

}  // namespace plat
