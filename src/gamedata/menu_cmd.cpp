/*
 * Registers a menu entry's stored members and converts between cursor positions, which skip
 * disabled entries, and list indexes.
 */
#include "gamedata/menu_cmd.h"

#include "app/report.h"
#include "app/sjis_literal.h"

void cCmd::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_MEMBER(m_bEnabled)
    REC_STRING(m_strCaption);
  // clang-format on
}

std::int32_t cCmd::GetEnabledCount(const std::vector<cCmd>& list) {
  std::int32_t count = 0;
  for (const cCmd& c : list)
    if (c.m_bEnabled) ++count;
  return count;
}

// For entries on, off, on, n = 1 gives index 2. A negative n matches nothing and ends at the
// message.
std::int32_t cCmd::GetCmdNum(std::int32_t n, const std::vector<cCmd>& list) {
  std::int32_t enabled = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!list[i].m_bEnabled) continue;
    if (enabled == n) return static_cast<std::int32_t>(i);
    ++enabled;
  }
  DebugErrorBoxf("%s", "cCmd::GetCmdNum 番号が不正です！"_sjis);
  return 0;
}
