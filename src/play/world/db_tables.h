// The run-time tables prepared from the database once it is loaded: step lists of animations and
// effects, and the prepared states of every character and screen effect, forward and reverse.
#pragma once

#include <cstdint>
#include <vector>

#include "app/checked.h"
#include "gamedata/database.h"
#include "play/world/anime_seq.h"
#include "play/world/effect_state.h"

void BuildAnimeFrameTable(V<ANIMESTEPLIST>& table, const cDatabase& db);
void BuildEffectFrameTable(V<ANIMESTEPLIST>& table, const cDatabase& db);
// These two also swap the start and end parameters in db's reverse working copies.
void BuildCharaEffectTables(V<CHARAEFFECTSTATE>& fwd, V<CHARAEFFECTSTATE>& rev, cDatabase& db);
void BuildScrEffectTables(V<SCREFFECTSTATE>& fwd, V<SCREFFECTSTATE>& rev, cDatabase& db);

// What start-up does once the database has loaded: the reverse working copies, then the four
// builds above into the global tables, in that order.
void PrepareDatabaseTables(cDatabase& db);

// Ticks of the animation command: the frames before the first locked one (all when none is),
// at 6 ticks per 1/10 s, times the sub-steps per frame.
std::int64_t AnimeCommandDuration(const cAnime& anime, int subSteps);
