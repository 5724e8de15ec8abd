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

  // The top-left corner of the whole window, frame included, on the desktop: the file's place means the
  // same on every system that reads it, whatever frame its window manager draws.
  std::int32_t m_nX;
  std::int32_t m_nY;
  std::int32_t m_nWidth;
  std::int32_t m_nHeight;
  std::int32_t m_bMaximized;
};
