// user_data\Window.dat: where the window was and how large its client area was.
#pragma once

#include <cstdint>

#include "records/record.h"

class cWindowData : public cRecord {
 public:
  cWindowData();
  void RegisterMembers(unsigned version) override;

  using cRecord::Load;
  // The record load, then x and y clamped into the desktop (0 .. maxX, 0 .. maxY). False when the
  // file is missing or damaged (said so in the report): the values are then left as they were.
  bool Load(const char* path, int maxX, int maxY);

  // The client area's top-left corner on the desktop, not the frame's: the frame belongs to the window
  // manager, whose frame size is not known before the window shows, so a frame corner given back as the
  // window's place would move the window by the frame at every start.
  std::int32_t m_nX;
  std::int32_t m_nY;
  std::int32_t m_nWidth;
  std::int32_t m_nHeight;
  std::int32_t m_bMaximized;
};
