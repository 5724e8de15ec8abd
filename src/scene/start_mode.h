// How this run was started, as the scenes and stage play read it: set by start-up before the game
// thread starts.
#pragma once

#include <atomic>

// 1 when the editor started the player for test play.
extern int bTestPlay;
// A stage file was started directly at start-up: its lives are unlimited, its fade-out plays it again
// and quitting it ends the program; the quit question is skipped while it is set.
extern std::atomic<int> bDirectStart;
// A direct start leads back to the title when its stage ends (the title scene clears it); its
// replays are not saved automatically.
extern int bDirectStartToTitle;
