// The run-time tables prepared from the database once it is loaded: step lists of animations and
// effects, and the prepared states of every character and screen effect, forward and reverse.
#pragma once

#include <cstdint>
#include <vector>

#include "app/checked.h"
#include "gamedata/database.h"
#include "play/world/anime_seq.h"
#include "play/world/effect_state.h"

void BuildAnimeFrameTable(CheckedVector<ANIMESTEPLIST>& table, const cDatabase& db);
void BuildEffectFrameTable(CheckedVector<ANIMESTEPLIST>& table, const cDatabase& db);
// These two also swap the start and end parameters in db's reverse working copies.
void BuildCharaEffectTables(CheckedVector<CHARAEFFECTSTATE>& fwd, CheckedVector<CHARAEFFECTSTATE>& rev, cDatabase& db);
void BuildScrEffectTables(CheckedVector<SCREFFECTSTATE>& fwd, CheckedVector<SCREFFECTSTATE>& rev, cDatabase& db);

// The tables a stage plays with, prepared from the database: the step lists of every animation and
// effect, and the prepared states of every character and screen effect, forward and reverse. Each
// stage world holds its own, prepared when it is made (the database is loaded by then).
struct cPlayTables {
  CheckedVector<ANIMESTEPLIST> vAnimeStep;   // one per Anime.dat entry
  CheckedVector<ANIMESTEPLIST> vEffectStep;  // one per Effect.dat entry
  CheckedVector<CHARAEFFECTSTATE> vCharaEffectFwd;
  CheckedVector<CHARAEFFECTSTATE> vCharaEffectRev;
  CheckedVector<SCREFFECTSTATE> vScrEffectFwd;
  CheckedVector<SCREFFECTSTATE> vScrEffectRev;
};

// The reverse working copies of db, then the four builds above into tables, in that order. Each
// time gives the same tables from the same database: the copies are made afresh before they are
// swapped (and keep their place when their size is unchanged, so that states prepared earlier
// still point at equal entries).
void PrepareDatabaseTables(cPlayTables& tables, cDatabase& db);

// Ticks of the animation command: the frames before the first locked one (all when none is),
// at 6 ticks per 1/10 s, times the sub-steps per frame.
std::int64_t AnimeCommandDuration(const cAnime& anime, int subSteps);
