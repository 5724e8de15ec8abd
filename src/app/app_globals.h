// Flags and handles that every thread reads.
#pragma once

#include <atomic>

#include "platform/messages.h"

// Set once on a fatal error or an out-of-range access; never cleared. Scenes stop running and
// record files are no longer written once it is set.
extern std::atomic<int> bQuit;
// 1 while the application is active (the window has focus); written by the window thread only.
extern std::atomic<int> bAppActive;
// The main window that other threads send their requests to; 0 before it exists and after WM_DESTROY.
extern std::atomic<HWND> hWndMain;
