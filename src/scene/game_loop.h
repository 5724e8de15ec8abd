// The game thread's loop: one SceneServices.pfnGameFrame after another.
#pragma once

// Thread function of thGame; returns 1 on WM_QUIT or after a frame that returned 0 (which closes the
// main window).
unsigned GameLoop(void* arg);
