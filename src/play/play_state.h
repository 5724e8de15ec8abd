// The play library's long-lived state, given its starting state by the program's global-data start.
#pragma once

// The menus' cursor stack back to one zeroed level.
void ResetPlayState();
