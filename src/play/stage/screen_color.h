// The screen colour of the screen-colour command: the whole picture tinted toward a colour, fading
// in, flashing, or returning to the colour before it. Direct3D draws it as a translucent fill over
// the finished picture; 8-bit DirectDraw blends the palette.
#pragma once

#include <cstdint>

class cScreenColor {
 public:
  // duration in tenths of a second; repeat counts the flashes.
  void Set(int red, int green, int blue, int strength, int ret, int duration, int flash, int repeat);
  // One frame: the alpha of this frame (0 opaque colour .. 255 none), drawn; unless frozen the
  // frame counter grows. Nothing while no colour is active.
  void Draw(int frozen);
  // This frame's alpha before it is drawn, clamped to 0..255 (t = counter / duration, 1 for 0).
  int FrameAlpha() const;

  std::int32_t m_bDDActive = 0;  // the 8-bit palette is blended
  std::uint8_t m_cRed = 0, m_cGreen = 0, m_cBlue = 0;
  std::int32_t m_nStrength = 0;  // percent
  std::int32_t m_bReturn = 0;
  std::int32_t m_nDuration = 0;  // frames
  std::int32_t m_bFlash = 0;
  std::int32_t m_nRepeat = 0;
  std::int32_t m_bActive = 0;
  std::int32_t m_nCounter = 0;
  std::int32_t m_nRepeatCount = 0;
  std::int32_t m_nAlpha = 0;
  std::uint8_t m_cPrevRed = 0, m_cPrevGreen = 0, m_cPrevBlue = 0;
  std::int32_t m_nPrevStrength = 0;
  std::int32_t m_nPrevAlpha = 255;

 private:
  void Show(int alpha);
  void End();
};
