#include "play/world/db_tables.h"

#include <algorithm>
#include <climits>

namespace {
// Ticks per tenth of a second at 60 frames a second.
constexpr std::int32_t kTicksPerTime = 6;

// Times are stored as any int32; the product is kept inside int32 rather than overflowing.
std::int32_t Ticks(std::int32_t time) {
  std::int64_t t = static_cast<std::int64_t>(time) * kTicksPerTime;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(t, INT32_MIN, INT32_MAX));
}

// Entry 0 of both lists is the empty entry: a locked loop of zero-length steps.
template <class Frame>
ANIMESTEPLIST NoneSteps(const std::vector<Frame>& frames) {
  ANIMESTEPLIST steps;
  for (const Frame& f : frames) steps.push_back({f.m_nPicture, 0, 1});
  steps.push_back({kStepRestart, 0, 1});
  return steps;
}
}  // namespace

namespace {
// One step list per entry. Entry 0 is the empty entry; the others play their frames once and end.
template <class Entry, class LocksFn>
void BuildStepTable(CheckedVector<ANIMESTEPLIST>& table, const CheckedVector<Entry>& list, LocksFn locks) {
  table.clear();
  table.resize(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto& frames = list[i].m_vFrame;
    if (i == 0) {
      table[i] = NoneSteps(frames);
      continue;
    }
    std::int32_t lock = 0;
    // Once a frame locks, every later frame stays locked whatever its own flag says.
    for (const auto& f : frames) {
      if (locks(f)) lock = 1;
      table[i].push_back({f.m_nPicture, Ticks(f.m_nTime), lock});
    }
    table[i].push_back({kStepEnd, 0, 0});
  }
}
}  // namespace

void BuildAnimeFrameTable(CheckedVector<ANIMESTEPLIST>& table, const cDatabase& db) {
  BuildStepTable(table, db.m_vAnime, [](const cAnimeFrame& f) { return f.m_bLock != 0; });
}

// Effects never lock.
void BuildEffectFrameTable(CheckedVector<ANIMESTEPLIST>& table, const cDatabase& db) {
  BuildStepTable(table, db.m_vEffect, [](const cEffectFrame&) { return false; });
}

namespace {
template <class State, class Entry>
void BuildStateTables(CheckedVector<State>& fwd, CheckedVector<State>& rev, CheckedVector<Entry>& list,
                      CheckedVector<Entry>& reverseCopy) {
  fwd.resize(list.size(), State());
  rev.resize(list.size(), State());
  for (int i = 0; static_cast<std::size_t>(i) < list.size(); ++i) {
    fwd.At(i).Prepare(i, list.At(i), 0);
    rev.At(i).Prepare(i, reverseCopy.At(i), 1);
  }
}
}  // namespace

void BuildCharaEffectTables(CheckedVector<CHARAEFFECTSTATE>& fwd, CheckedVector<CHARAEFFECTSTATE>& rev, cDatabase& db) {
  BuildStateTables(fwd, rev, db.m_vCharaEffect, db.m_vCharaEffectRev);
}

void BuildScrEffectTables(CheckedVector<SCREFFECTSTATE>& fwd, CheckedVector<SCREFFECTSTATE>& rev, cDatabase& db) {
  BuildStateTables(fwd, rev, db.m_vScrEffect, db.m_vScrEffectRev);
}

void PrepareDatabaseTables(cPlayTables& tables, cDatabase& db) {
  db.m_vCharaEffectRev.assign(db.m_vCharaEffect.begin(), db.m_vCharaEffect.end());
  db.m_vScrEffectRev.assign(db.m_vScrEffect.begin(), db.m_vScrEffect.end());
  BuildAnimeFrameTable(tables.vAnimeStep, db);
  BuildEffectFrameTable(tables.vEffectStep, db);
  BuildCharaEffectTables(tables.vCharaEffectFwd, tables.vCharaEffectRev, db);
  BuildScrEffectTables(tables.vScrEffectFwd, tables.vScrEffectRev, db);
}

std::int64_t AnimeCommandDuration(const cAnime& anime, int subSteps) {
  std::int64_t time = 0;
  for (const cAnimeFrame& f : anime.m_vFrame) {
    if (f.m_bLock) break;
    time += f.m_nTime;
  }
  return time * kTicksPerTime * subSteps;
}
