// The program's entry: report file, start mode, single instance, main window, start-up, the game thread,
// and the window thread's message loop until the window is gone.
#pragma once

#include "shell/start_options.h"

// 0 when the program ends before its message loop, else the exit code that WM_QUIT carries.
int WinMain(const STARTOPTIONS& options);

// The whole program: parses the command line, enters the game folder and runs WinMain.
int KestrixMain(int argc, const char* const* argv);

// What main returns with the program's exit code. Ends the process at once, without the libraries'
// teardown (sanitizer builds end normally, for their leak check, unless a background load is left).
int EndProcess(int code);
