// Menu entries (cCmd): the title, world-map, option and pause menus list them and show only the
// enabled ones, so a cursor position counts enabled entries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/record.h"

class cCmd : public cRecord {
 public:
  cCmd() { Clear(); }
  cCmd(std::int32_t enabled, std::string caption) : m_bEnabled(enabled), m_strCaption(std::move(caption)) {}
  void RegisterMembers(unsigned version) override;

  // The number of enabled entries.
  static std::int32_t GetEnabledCount(const std::vector<cCmd>& list);
  // The index of the n-th enabled entry (from 0); 0 with a debug message when there is none.
  static std::int32_t GetCmdNum(std::int32_t n, const std::vector<cCmd>& list);

  std::int32_t m_bEnabled = 0;
  std::string m_strCaption;
};
