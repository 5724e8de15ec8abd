/*
 * Prepares, starts and advances the values behind character and screen effects. Prepare turns a
 * database entry into a ready state, exchanging start and end in the entry itself for reverse
 * play. Start copies a state from the forward or reverse table, and Step advances it once per call
 * until it passes its end. There EndOfRun either reports 1 or calls Restart, which copies from the
 * tables again, so the tables must be prepared before Start and passed to each Step.
 */
#include "play/world/effect_state.h"

#include <cmath>
#include <utility>

#include "gfx/dd_effect_bounds.h"
#include "play/world/db_tables.h"

namespace {
// Change per frame for a value running from p1 to p2 in time tenths of a second (6 frames each).
// A time of 0 or less cannot come from the editor; it is run as the shortest time instead of
// dividing by zero.
double StepPerFrame(std::int32_t p1, std::int32_t p2, std::int32_t time) {
  // The size only, without a sign: the Step methods pick the direction by comparing the bounds.
  // From 0 to 120 in 10 tenths gives 120 / 60 = 2 per frame.
  double span = std::fabs(static_cast<double>(p2) - static_cast<double>(p1));
  return span / (static_cast<double>(time > 0 ? time : 1) * 6.0);
}
}  // namespace

bool EffectInt(double v, int& out) {
  // A negated range test, so that NaN, which fails both comparisons, is refused too; out then
  // keeps its old value.
  if (!(v >= -static_cast<double>(fx::kCoordLimit) && v <= static_cast<double>(fx::kCoordLimit))) return false;
  out = static_cast<int>(v);
  return true;
}

void CHARAEFFECTSTATE::Prepare(int index, cCharaEffect& entry, int reverse) {
  m_nEffect = static_cast<std::int16_t>(index);
  m_lpEffect = &entry;
  auto& p = entry.m_nParam;
  const int kind = entry.m_nKind;
  if (kind == 6 || kind == 14) {
    // Blinking and translucency count time only; they are never swapped.
    m_nStart = 0;
    m_nEnd = p[0];
    m_nTime = p[0];
    m_dValue = 0;
    m_dStep = 1.0 / 6.0;
    m_nWork1 = m_nWork2 = 0;
  } else if (kind >= 1 && kind <= 16) {
    m_nTime = p[0];
    // Swapped in the entry itself, so a second reverse preparation of the same entry would put the
    // parameters back in forward order.
    if (reverse) std::swap(p[1], p[2]);
    m_nStart = p[1];
    m_nEnd = p[2];
    m_dValue = p[1];
    m_dStep = StepPerFrame(p[1], p[2], p[0]);
    if (kind == 4 || kind == 5) m_nWork1 = 0;
  }
  // Equal ends give a value that would never pass its end, so elapsed time is counted instead, 1/6
  // of a tenth per frame.
  if (kind != 0 && m_nStart == m_nEnd) {
    m_dStep = 1.0 / 6.0;
    m_dElapsed = 0;
  }
}

void SCREFFECTSTATE::Prepare(int index, cScrEffect& entry, int reverse) {
  m_nEffect = static_cast<std::int16_t>(index);
  m_bTimeOnly = 0;
  m_lpEffect = &entry;
  auto& p = entry.m_nParam;
  const int kind = entry.m_nKind;
  if (kind == 1) {
    // Two pairs change places here, p[1] and p[2] with p[3] and p[4]; the value counts up from 0
    // in both directions.
    if (reverse) {
      std::swap(p[1], p[3]);
      std::swap(p[2], p[4]);
    }
    m_dValue = 0;
    m_dStep = 1.0 / 6.0;
    m_nWork1 = p[1];
    m_nWork2 = p[2];
  } else if (kind == 2 || kind == 3) {
    m_dValue = 0;
    m_dWork = 0;
    m_dStep = 1.0 / 6.0;
    m_nWork1 = 0;
  } else if (kind == 8) {
    m_dValue = 0;
    m_dStep = 1.0 / 6.0;
    m_nWork1 = m_nWork2 = 0;
  } else if ((kind >= 4 && kind <= 7) || (kind >= 9 && kind <= 13)) {
    if (reverse) std::swap(p[1], p[2]);
    m_dValue = p[1];
    m_dStep = StepPerFrame(p[1], p[2], p[0]);
    if (kind == 6 || kind == 7) m_nWork1 = 0;
    if (p[1] == p[2]) {
      m_bTimeOnly = 1;
      m_dStep = 1.0 / 6.0;
      m_dElapsed = 0;
      m_nTime = p[0];
    }
  }
}

namespace {
// What starting copies from a prepared entry: its pointer, values, step, times and work values.
void TakePrepared(CHARAEFFECTSTATE& s, const CHARAEFFECTSTATE& p) {
  s.m_lpEffect = p.m_lpEffect;
  s.m_nStart = p.m_nStart;
  s.m_nEnd = p.m_nEnd;
  s.m_dValue = p.m_dValue;
  s.m_dStep = p.m_dStep;
  s.m_dElapsed = p.m_dElapsed;
  s.m_nTime = p.m_nTime;
  s.m_nWork1 = p.m_nWork1;
  s.m_nWork2 = p.m_nWork2;
}
void TakePrepared(SCREFFECTSTATE& s, const SCREFFECTSTATE& p) {
  s.m_lpEffect = p.m_lpEffect;
  s.m_dValue = p.m_dValue;
  s.m_dWork = p.m_dWork;
  s.m_dStep = p.m_dStep;
  s.m_nWork1 = p.m_nWork1;
  s.m_nWork2 = p.m_nWork2;
  s.m_bTimeOnly = p.m_bTimeOnly;
  s.m_dElapsed = p.m_dElapsed;
  s.m_nTime = p.m_nTime;
}

template <class S>
void StartState(S& s, const CheckedVector<S>& fwd, const CheckedVector<S>& rev, int index, int playMode, int loop) {
  // Set first because it picks the table below. Mode 2 begins forward; only mode 1 begins
  // reversed.
  s.m_bReversed = playMode == 1;
  TakePrepared(s, (s.m_bReversed ? rev : fwd).At(index));
  s.m_nEffect = static_cast<std::int16_t>(index);
  s.m_nPlayMode = playMode;
  s.m_bLoop = loop;
  s.m_nCounter = 0;
}

template <class S>
void RestartState(S& s, const CheckedVector<S>& fwd, const CheckedVector<S>& rev) {
  // Flipped before the copy, so back and forth alternates between the tables while modes 0 and 1
  // repeat their own.
  if (s.m_nPlayMode == 2) s.m_bReversed = !s.m_bReversed;
  TakePrepared(s, (s.m_bReversed ? rev : fwd).At(s.m_nEffect));
  s.m_nCounter = 0;
}

// The end of a run: a loop or the second half of back-and-forth starts again.
template <class S>
int EndOfRun(S& s, const cPlayTables& tables) {
  if (s.m_bLoop || (s.m_nPlayMode == 2 && !s.m_bReversed)) {
    s.Restart(tables);
    return 0;
  }
  return 1;
}
}  // namespace

void CHARAEFFECTSTATE::Start(const cPlayTables& tables, int index, int playMode, int loop) {
  StartState(*this, tables.vCharaEffectFwd, tables.vCharaEffectRev, index, playMode, loop);
}

void CHARAEFFECTSTATE::Restart(const cPlayTables& tables) {
  RestartState(*this, tables.vCharaEffectFwd, tables.vCharaEffectRev);
}

int CHARAEFFECTSTATE::Step(const cPlayTables& tables) {
  // The run ends only once the bound is passed, so a frame that lands exactly on it still returns
  // 0.
  if (m_nStart == m_nEnd) {
    m_dElapsed += m_dStep;
    if (m_dElapsed <= m_nTime) return 0;
  } else if (m_nStart < m_nEnd) {
    m_dValue += m_dStep;
    if (m_dValue <= m_nEnd) return 0;
  } else {
    m_dValue -= m_dStep;
    if (m_dValue >= m_nEnd) return 0;
  }
  return EndOfRun(*this, tables);
}

void SCREFFECTSTATE::Start(const cPlayTables& tables, int index, int playMode, int loop) {
  StartState(*this, tables.vScrEffectFwd, tables.vScrEffectRev, index, playMode, loop);
}

void SCREFFECTSTATE::Restart(const cPlayTables& tables) {
  RestartState(*this, tables.vScrEffectFwd, tables.vScrEffectRev);
}

int SCREFFECTSTATE::Step(const cPlayTables& tables, int from, int to, double step) {
  if (m_bTimeOnly) {
    m_dElapsed += m_dStep;
    if (m_dElapsed <= m_nTime) return 0;
  } else if (from <= to) {
    m_dValue += step;
    // The truncated value is compared, so a rise to 100 ends on reaching 101, and a fall to 0 on
    // reaching -1.
    if (static_cast<std::int64_t>(m_dValue) <= to) return 0;
  } else {
    m_dValue -= step;
    if (static_cast<std::int64_t>(m_dValue) >= to) return 0;
  }
  return EndOfRun(*this, tables);
}
