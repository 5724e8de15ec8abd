// How this run was started, as the scenes and stage play read it: set by start-up before the game
// thread starts.
#pragma once

// 1 when the editor started the player for test play.
extern int bTestPlay;
// A direct start leads back to the title when its stage ends (the title scene clears it); its
// replays are not saved automatically.
extern int bDirectStartToTitle;
