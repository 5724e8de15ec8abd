// The start-up dialog's choice (user_data\Boot.dat): the drawing mode and whether to ask again.
#pragma once

#include <cstdint>

#include "records/record.h"

class cBootData : public cRecord {
 public:
  cBootData();
  void RegisterMembers(unsigned version) override;

  std::int32_t m_nDrawMode;  // 1 Direct3D, 0 DirectDraw
  std::int32_t m_bDoNotAsk;  // 1: the dialog is not shown again
};

// Where recBoot is kept.
inline constexpr const char* kBootDataPath = "user_data\\Boot.dat";
