// The sound layer's long-lived state: the sound-effect table and its sources, the music manager and
// its track names. ResetAudioState gives all of it the state the program starts with.
#pragma once

#include <vector>

#include "audio/bgm.h"
#include "audio/sound.h"

// The sound-effect table and the sources it was loaded from: 0-17 the system sounds, 18 on Sound.dat's.
extern std::vector<SOUNDDATA> vSeTable;
extern std::vector<SESOURCE> vSeSource;
extern cBgm bgmMain;
// The music manager's track names (7 each).
extern OGGTRACK BgmOggTrack[7];
extern MIDTRACK BgmMidTrack[7];

// The music manager released, the effect tables empty (their sounds must be released first), and
// the track names as at start: the first track is the title music.
void ResetAudioState();
