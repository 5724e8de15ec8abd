/*
 * Runs a timed screen tint. Set stores the target and start values, and each Draw turns the frame
 * counter into an alpha through FrameAlpha, puts it on screen with Show and, unless frozen,
 * advances the counter. The last shown alpha is kept, so a later return fades out from what was on
 * screen.
 */
#include "play/stage/screen_color.h"

#include <algorithm>
#include <cstdint>

#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_palette.h"
#include "gfx/dd_surface.h"

void cScreenColor::Set(int red, int green, int blue, int strength, int ret, int duration, int flash, int repeat) {
  // Returning needs a colour to return from.
  const int active = lpDTCon ? m_bActive : m_bDDActive;
  if (ret && !active) return;
  m_cPrevRed = m_cRed;
  m_cPrevGreen = m_cGreen;
  m_cPrevBlue = m_cBlue;
  m_nPrevStrength = m_nStrength;
  m_nPrevAlpha = m_nAlpha;
  m_cRed = static_cast<std::uint8_t>(red);
  m_cGreen = static_cast<std::uint8_t>(green);
  m_cBlue = static_cast<std::uint8_t>(blue);
  m_nStrength = strength;
  m_bReturn = ret;
  // Tenths become frames at 6 each, so 5 gives 30; the 64-bit product is clamped rather than
  // overflowing.
  m_nDuration = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{duration} * 6, 0, INT32_MAX));
  m_bFlash = flash;
  m_nRepeat = repeat;
  m_bActive = 1;
  m_nCounter = 0;
  m_nRepeatCount = 0;
  if (!ret) {
    m_nAlpha = 0;
    m_bDDActive = 1;
  } else {
    // A return keeps the tint it fades away from and ignores the colour and strength passed in.
    m_cRed = m_cPrevRed;
    m_cGreen = m_cPrevGreen;
    m_cBlue = m_cPrevBlue;
    m_nStrength = m_nPrevStrength;
    m_nAlpha = m_nPrevAlpha;
  }
}

// Strength 50 runs from 255 down to 127; a return from 127 is at 191 halfway.
int cScreenColor::FrameAlpha() const {
  const double t = m_nDuration > 0 ? std::min(1.0, static_cast<double>(m_nCounter) / m_nDuration) : 1.0;
  const double a = m_bReturn ? t * (255 - m_nPrevAlpha) + m_nPrevAlpha : 255 - t * m_nStrength * 2.55;
  // A strength outside 0..100 (or a previous alpha outside 0..255) would leave the range.
  return static_cast<int>(std::clamp(a, 0.0, 255.0));
}

void cScreenColor::Show(int alpha) {
  m_nAlpha = alpha;
  const DWORD rgb = static_cast<DWORD>(m_cRed) << 16 | static_cast<DWORD>(m_cGreen) << 8 | m_cBlue;
  if (lpDTCon) {
    if (alpha < 255) DDFillRectColor(&BackBuffer, 0, 0, 640, 480, static_cast<DWORD>(255 - alpha) << 24 | rgb);
    return;
  }
  // 8 bits: the palette goes toward the colour by as much as the fill would cover.
  DDBlendPalette(palWork, 0, 255, alpha * 256 / 255, m_cRed, m_cGreen, m_cBlue, palMain);
  DDSetPaletteEntries(0, 256, palWork);
}

void cScreenColor::End() {
  m_bActive = 0;
  if (m_bReturn) m_bDDActive = 0;
}

void cScreenColor::Draw(int frozen) {
  if (!m_bActive) return;
  // DirectDraw shows a screen colour only through the 8-bit palette.
  if (!lpDTCon && nDDBpp != 8) {
    m_bActive = 0;
    return;
  }
  const bool over = m_nCounter >= m_nDuration;
  if (m_bFlash && over) {
    Show(255);
    if (frozen) return;
    m_nCounter = 0;
    if (++m_nRepeatCount >= m_nRepeat) End();
    return;
  }
  Show(FrameAlpha());
  if (frozen) return;
  // A finished tint of nonzero strength stays active and is redrawn each frame until a further Set
  // replaces it.
  if (!over) {
    ++m_nCounter;
  } else if (m_bReturn || m_nStrength == 0) {
    End();
  }
}
