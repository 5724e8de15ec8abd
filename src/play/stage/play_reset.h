// The reset of stage play's long-lived state: the world's tables and surfaces (world/play_state.h),
// the flows' dispatch and parameter descriptors, the message font, the menus' cursor and the
// replay list. It stands above every folder of stage play, as it
// reaches the state of each.
#pragma once

// Everything empty and cleared, the dispatch back to the built-in routines and the menus' cursor
// stack (MenuCursor) back to one zeroed level, as at program start.
void ResetPlayState();
