// The reset of stage play's long-lived state: the world's tables and surfaces (world/play_state.h),
// the flows' dispatch and parameter descriptors and the message font. It stands above every folder
// of stage play, as it reaches the state of each.
#pragma once

// Everything empty and cleared and the dispatch back to the built-in routines, as at program start.
void ResetPlayState();
