// The long-lived state of stage play below the stage world: the database's step tables and
// prepared effect states, the stage music asked for and the live play scene. ResetPlayState (play/stage/play_reset.h) gives it, with the
// state of the flows, the message font and the menus, the state the program starts with.
#pragma once

#include <atomic>

#include "app/checked.h"
#include "gfx/dd_types.h"
#include "play/world/anime_seq.h"
#include "play/world/effect_state.h"

class cStageScene;

// The database's tables of animation and effect steps, and the effect states in both directions.
extern V<ANIMESTEPLIST> vecAnimeStep;   // one per Anime.dat entry
extern V<ANIMESTEPLIST> vecEffectStep;  // one per Effect.dat entry
// The blink counter of the distance display, 0..31. It runs on through the whole run, across
// play scenes, so the blink's phase goes on where the last stage left it.
extern std::int32_t DistDisplayCounter;
extern V<CHARAEFFECTSTATE> vecCharaEffectFwd;
extern V<CHARAEFFECTSTATE> vecCharaEffectRev;
extern V<SCREFFECTSTATE> vecScrEffectFwd;
extern V<SCREFFECTSTATE> vecScrEffectRev;

// The number of the stage music the stage last asked for (0 after the play scene is made), and the
// loop flag the window thread plays it with (the stage's music request sets both).
extern std::atomic<int> nStageBgm;
extern std::atomic<int> nStageBgmLoop;

// The live play scene, null when there is none. Every play scene sets it when it is made and clears
// it when it goes, so it never points at a deleted scene; the reset leaves it to the scene (the
// scene library's reset deletes every scene).
extern std::atomic<cStageScene*> lpStageScene;
