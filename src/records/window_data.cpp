/*
 * Loads the stored window placement, then forces its corner into the desktop's range.
 */
#include "records/window_data.h"

#include <algorithm>

#include "records/option_data.h"

cWindowData::cWindowData() { Clear(); }

void cWindowData::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_MEMBER(m_nX)
    REC_MEMBER(m_nY)
    REC_MEMBER(m_nWidth)
    REC_MEMBER(m_nHeight)
    REC_MEMBER(m_bMaximized);
  // clang-format on
}

bool cWindowData::Load(const char* path, int maxX, int maxY) {
  if (!LoadUserFile(*this, path)) return false;
  // std::clamp needs its low bound no higher than its high one, so a maxX of -5 becomes 0.
  m_nX = std::clamp(m_nX, 0, std::max(0, maxX));
  m_nY = std::clamp(m_nY, 0, std::max(0, maxY));
  return true;
}
