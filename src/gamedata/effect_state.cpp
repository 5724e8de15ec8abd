#include "gamedata/effect_state.h"

#include <cmath>
#include <utility>

namespace {
// Change per frame for a value running from p1 to p2 in time tenths of a second (6 frames each).
// A time of 0 or less cannot come from the editor; it is run as the shortest time instead of
// dividing by zero.
double StepPerFrame(std::int32_t p1, std::int32_t p2, std::int32_t time) {
  double span = std::fabs(static_cast<double>(p2) - static_cast<double>(p1));
  return span / (static_cast<double>(time > 0 ? time : 1) * 6.0);
}
}  // namespace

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
    if (reverse) std::swap(p[1], p[2]);
    m_nStart = p[1];
    m_nEnd = p[2];
    m_dValue = p[1];
    m_dStep = StepPerFrame(p[1], p[2], p[0]);
    if (kind == 4 || kind == 5) m_nWork1 = 0;
  }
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
