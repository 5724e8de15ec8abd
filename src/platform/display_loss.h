// Losing the display: the X server ends (a logout), another client kills our connection (xkill), or
// our window is destroyed under us. Xlib's own handlers then call exit() on whichever thread met it,
// which runs the static objects' destructors while the other threads still use them, or blocks for
// good destroying a condition variable that a thread waits on. The handlers here never return to Xlib
// on a loss and never run exit(): the first thread that meets the loss runs the program's own close
// (whose last step is the process's end with _exit-like semantics), and every other thread that meets
// it stops where it is, for good, holding no lock of this layer.
//
// An X error is a loss only when it is about a resource the player holds (its windows, by their ids).
// Any other (another client's window that has gone, named in a message that client or a crashed one
// left behind, such as a drag-and-drop "enter"; an id of the player's own range that names nothing; a
// value or request the server refused) is written down and the run goes on.
#pragma once

struct SDL_Window;

namespace plat {

// The program's orderly part of such an end: it must not touch the window system (the connection is
// gone, and the thread running it may sit inside an Xlib call), and it returns the process's exit
// status. `why` says in plain English what happened. It runs once, on the thread that met the loss
// first, which may be a worker: a thread posting to the window wakes it through the window system.
using DisplayLossClose = int (*)(const char* why);

// Where an X error that is no loss is written: one line, the error, the request and the resource.
// It runs inside Xlib, which holds the connection's lock: it must not call into the window system,
// nor take a lock that a thread may hold while it waits for the window system.
using DisplayErrorReport = void (*)(const char* line);

// The run's close and report, from before the window system starts to after it has stopped. Without
// them a loss is only a line on stderr, then the end, and an error that is no loss a line on stderr.
void InstallDisplayLossClose(DisplayLossClose close, DisplayErrorReport report);
// Takes them away again. While a loss is being closed (on another thread) the close must go on with
// what it was given: the caller then stops here for good, as every other thread that meets a loss does.
void RemoveDisplayLossCloseOrPark();

// After SDL has opened the display (StartSdl): our handlers into the X library SDL loaded, in place of
// Xlib's defaults and of SDL's own, which ends in Xlib's default. Nothing when no X library is loaded
// (a headless run, or a driver that is not X11).
void WatchForDisplayLoss();
// A window SDL made for the player, from when it is made until just before it is destroyed: an error
// about it is a loss, on whichever connection it comes (SDL's wake-ups travel on another one).
void WatchWindowForDisplayLoss(SDL_Window* window);
void ForgetWindowForDisplayLoss(SDL_Window* window);
// The same by the window's X id (what the two above call; tests hold ids of their own).
void HoldWindowId(unsigned long id);
void ReleaseWindowId(unsigned long id);

// True once the loss was met (the close is under way).
bool DisplayLossMet();

// What the handlers call on a loss: the whole end as described above. Never returns.
[[noreturn]] void EndOnDisplayLoss(const char* why);

}  // namespace plat
