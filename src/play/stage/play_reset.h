// The reset of stage play's long-lived state: the world's tables and surfaces (world/play_state.h)
// and the message font. It stands above every folder of stage play, as it reaches the state of each.
#pragma once

// Everything empty and cleared, as at program start.
void ResetPlayState();
