/*
 * Keeps a view position within its limits on one axis. SetLimits and SetAutoScroll prepare the
 * numbers, Step adds the automatic speed, and Clamp then corrects the position and notes whether
 * it stands at a limit.
 */
#include "play/world/scroll_axis.h"

#include <algorithm>
#include <cstdint>

#include "play/world/play_math.h"

void cScrollAxis::Clamp() {
  if (m_dPos <= m_nMin) {
    m_dPos = m_nMin;
    m_bAtLimit = 1;
  } else if (m_dPos + m_nView < m_nMax) {
    m_bAtLimit = 0;
  } else {
    m_dPos = m_nMax - m_nView;
    // A range narrower than the view puts the far-edge result below the minimum: limits 100 and
    // 500 with a view of 640 give -140, so the position goes back to 100.
    if (m_dPos < m_nMin) m_dPos = m_nMin;
    m_bAtLimit = 1;
  }
}

void cScrollAxis::Step() {
  m_dPos += m_dAutoSpeed;
  Clamp();
}

void cScrollAxis::SetAutoScroll(int on, int speed, double n) {
  if (on) {
    m_dAutoSpeed = speed * 0.1 / n;
    m_bAuto = 1;
  } else {
    m_dAutoSpeed = 0.0;
    m_bAuto = 0;
  }
}

void cScrollAxis::SetLimits(int firstCell, int lastCell, int useFirst, int useLast) {
  // Cells come from the stage file: the products are taken in 64 bits and kept in the world.
  const auto inWorld = [this](std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, 0, std::max(m_nWorldPixels, 0)));
  };
  const std::int64_t start = m_nStageStart;
  m_nMin = useFirst ? inWorld(start + std::int64_t{firstCell} * kCellPixels) : m_nStageStart;
  if (useLast) {
    m_nMax = inWorld(start + std::int64_t{lastCell} * kCellPixels + kCellPixels);
    if (m_nMax < m_nMin) m_nMax = m_nMin;
  } else {
    m_nMax = m_nStageEnd;
  }
}
