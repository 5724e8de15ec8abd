/*
 * Holds the start-up defaults, set after Clear, and names both fields for the record code.
 */
#include "records/boot_data.h"

cBootData::cBootData() {
  Clear();
  m_nDrawMode = 1;
  m_bDoNotAsk = 0;
}

void cBootData::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_MEMBER(m_nDrawMode)
    REC_MEMBER(m_bDoNotAsk);
  // clang-format on
}
