// The services' long-lived state: the flags every thread reads, the worker threads, the input
// states, the key configuration and System.ini's settings. ResetAppState gives all of it the state
// the program starts with.
#pragma once

#include <atomic>

#include "app/checked.h"
#include "app/input.h"
#include "app/key_config.h"
#include "app/system_ini.h"
#include "app/thread.h"
#include "platform/messages.h"

// Set once on a fatal error or an out-of-range access; never cleared. Scenes stop running and
// record files are no longer written once it is set.
extern std::atomic<bool> bQuit;
// 1 while the application is active (the window has focus); written by the window thread only.
extern std::atomic<bool> bAppActive;
// The main window that other threads send their requests to; 0 before it exists and after WM_DESTROY.
extern std::atomic<HWND> hWndMain;

extern cThread thGame;
extern cThread thPause;
extern cThread thRanking;
extern cThread thLoad;
// Polls of cThread::Exit (1 ms each) before a thread that ignores WM_QUIT is told to stop at its next
// safe point, and before a thread that reaches none is left behind. Tests shorten them.
extern int nExitStopPolls;
extern int nExitGiveUpPolls;
// Set when Exit had to leave a thread running: it may be half way through anything, so the close
// sequence must not write record files after that and should end the process at once.
extern std::atomic<bool> bThreadLeftRunning;

// The input states; element 0 is the first player and the only one every reader uses.
extern CheckedVector<cInputState> vecKeyState;
// Set by joystick detection (run by the frame tick while the gamepad option asks for it).
extern bool bJoyDetected;
extern KEYCONFIG KeyConfig;
extern SYSTEMINI SystemIni;

// Set by the graphics layer while the Direct3D back end runs; without it IsFrameDue lets every frame pass.
extern std::atomic<bool> bFrameScheduleD3D;

// Ends any worker thread still running, then gives every object above its starting state: flags
// clear, one player's input, no key configuration, System.ini's defaults, the timing services'
// base times taken on next use; and the services that keep their state to themselves back to theirs
// (joystick detection, timing, the report and debug log closed).
void ResetAppState();
