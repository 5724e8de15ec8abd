// Per-thread message queues and the main window's request channel.
//
// Every thread that peeks gets a queue of its own. The main thread is the window thread: messages
// posted or sent to the main window are served there, sent requests first, also inside nested pumps.
// WM_QUIT stays set once posted, so a nested loop cannot swallow it.
#pragma once

#include <cstdint>
#include <functional>

using HWND = std::uintptr_t;  // 0: no window
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT = std::uint32_t;

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ACTIVATEAPP = 0x001C;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;

namespace plat {

struct Msg {
  UINT message = WM_NULL;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

using ThreadId = std::uint32_t;  // small ids from our own registry; 0 means none
using WndProc = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// The calling thread's id (registered on first use).
ThreadId CurrentThreadId();

// Thread queues.
bool PostThreadMessage(ThreadId thread, UINT msg, WPARAM w, LPARAM l);  // false until the target has a queue
bool PeekMessage(Msg& out, bool remove);                                // own queue; the first call creates it
// Blocks until the own queue has something (on the window thread: or a request is pending; with an
// event source set it may also return after the source's wait, so that its events get pumped).
void WaitMessage();
// The window thread's wait for work: returns when its queue has a message or a sent request, an event
// of the window system arrives, or timeoutMs have passed.
void WaitWindowWork(unsigned timeoutMs);
void PostQuitMessage(int code);

// The main window: created and served on the window thread.
HWND CreateMainWindow(WndProc proc);
void DestroyMainWindow(HWND wnd);
bool PostMessage(HWND wnd, UINT msg, WPARAM w, LPARAM l);     // false when wnd is not the live window
LRESULT SendMessage(HWND wnd, UINT msg, WPARAM w, LPARAM l);  // runs on the window thread, returns its result
bool IsWindowThread();
// True from CreateMainWindow to DestroyMainWindow (the workers run only meanwhile).
bool MainWindowExists();

// The window system's events reach the window thread through one source (SDL in the program, none in
// tests). PumpOnce polls it after serving sent requests; posts and sends to the window thread wake it.
class EventSource {
 public:
  virtual ~EventSource() = default;
  virtual void Poll() = 0;                    // turn pending events into calls of the window procedure
  virtual void Wait(unsigned timeoutMs) = 0;  // block until an event or a wake, at most timeoutMs
  virtual void Wake() = 0;                    // callable from any thread
};
void SetWindowEventSource(EventSource* source);

// Window thread: serve sent requests, then one posted message. Returns false once WM_QUIT is set.
bool PumpOnce();

// Safe points of worker threads: suspension and stopping take effect here (also in PeekMessage,
// WaitMessage and on entry to and return from SendMessage). Sleep runs on the current clock (clock.h).
void Sleep(unsigned ms);
// The same until the clock reaches the deadline (Clock::SleepUntilMs): one wait, however long.
void SleepUntil(std::uint32_t deadlineMs);
void Checkpoint();
// Worker threads: a safe point that returns once the window procedure has served every message the
// calling thread posted to the window (and whatever the window posted to itself while serving them),
// or the thread is told to quit or stopped. A frame that asked the window to close thus ends after
// the close is answered.
void WaitForWindowToServePosts();

// Worker control, used by the thread wrapper. Everything is cooperative: a thread is only ever held
// at a safe point, where it owns no lock of this layer.
ThreadId ReserveThread();                 // a registered id (with its state) for a thread about to start
void BindCurrentThread(ThreadId thread);  // first call on the new thread: adopt the reserved id
void ReleaseThread(ThreadId thread);      // the reserved thread never started
// Holds the thread at its next safe point. Returns once it is there (or blocked in SendMessage or
// WaitMessage, or gone); false when that took longer than timeoutMs (it still stops at the next one).
// Counted: each suspension needs its own resume.
bool SuspendThread(ThreadId thread, unsigned timeoutMs);
void ResumeThread(ThreadId thread, bool all = false);  // all: undo every suspension at once
// The thread never runs again: at its next safe point it parks for good, holding nothing. A send it
// is blocked in is answered 0 at once unless the window thread is already running it.
void RequestThreadStop(ThreadId thread);
bool IsThreadStopped(ThreadId thread);  // parked for good (or gone)
// After RequestThreadStop: waits until the thread can run no further: parked for good, gone, or
// waiting at a safe point (a sleep, a send, a message wait), which it can only leave to park. False
// when that took longer than timeoutMs (real time, whatever the clock).
bool WaitThreadHeld(ThreadId thread, unsigned timeoutMs);
// The calling thread parks for good, as a stopped worker does at its safe point (IsThreadStopped
// says so), for a thread that cannot go on (the display it was talking to is gone).
[[noreturn]] void ParkForGood();

// Set when the close sequence starts ending the workers: from then on their sends are answered 0
// at once instead of waiting for a window thread that is busy waiting for them.
void SetThreadsEnding(bool ending);
bool ThreadsEnding();

}  // namespace plat
