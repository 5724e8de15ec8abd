/*
 * Defines the quit and active flags and the main window handle, all starting at zero.
 */
#include "app/app_globals.h"

std::atomic<int> bQuit{0};
std::atomic<int> bAppActive{0};
std::atomic<HWND> hWndMain{0};
