// The game thread's loop.
#pragma once

// One frame of the scene manager: 1 after a frame, 0 when the game must stop. The shell sets it to
// its scene manager's frame before it starts thGame; while it is unset the loop idles.
extern int (*pfnSceneFrame)();

// Thread function of thGame; returns 1 on WM_QUIT or after a frame that returned 0 (which closes the
// main window).
unsigned GameLoop(void* arg);
