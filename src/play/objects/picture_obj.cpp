/*
 * Turns a picture's placement settings into a screen position each frame and draws the picture
 * there. Draw first spends the frame count, then calls Place, which picks the placement rule and
 * passes its result through the position memory. The attached position, the owner's last centre
 * and the memory stay in the object between frames, so Place changes state even when nothing is
 * drawn.
 */
#include "play/objects/picture_obj.h"

#include <cmath>
#include <cstdint>

#include "app/saturate.h"
#include "gfx/dd_blit.h"

void PlaceOnScreen(const PLACEINPUT& in, bool centred, int& x, int& y) {
  if (in.unit == 0) {
    // A centred picture has its middle on the cell's middle: cell 3, width 48 and no offset give
    // 96 + 16 - 24 = 88.
    x = in.px * 32 + in.ox + (centred ? 16 - in.w / 2 : 0);
    y = in.py * 32 + in.oy + (centred ? 16 - in.h / 2 : 0);
  } else {
    x = in.px + in.ox - (centred ? in.w / 2 : 0);
    y = in.py + in.oy - (centred ? in.h / 2 : 0);
  }
}

void PlaceOnStage(const PLACEINPUT& in, bool centred, int& x, int& y) {
  double sx, sy;
  if (in.unit == 0) {
    sx = (in.bdx + in.px) * 32 + in.ox + (centred ? 16 - in.w / 2 : 0) - in.sx;
    sy = (in.bdy + in.py) * 32 + in.oy + (centred ? 16 - in.h / 2 : 0) - in.sy;
  } else {
    // The border still counts in cells here, though the position is in pixels.
    sx = in.bdx * 32 + in.px + in.ox - (centred ? in.w / 2 : 0) - in.sx;
    sy = in.bdy * 32 + in.py + in.oy - (centred ? in.h / 2 : 0) - in.sy;
  }
  x = SaturateToInt(sx);
  y = SaturateToInt(sy);
}

void ApplyPositionMemory(bool screenPlaced, int fixPos, PLACEMEMORY mem, int& x, int& y, const STAGEVIEW& view) {
  if (screenPlaced && !fixPos) {
    // The first call stores the stage position; later calls take the current scroll off it, so a
    // scroll of 10 more puts the picture 10 pixels further left.
    if (!mem.bSet) {
      mem.nX = SaturateToInt(x + view.dScrollX + 0.5);
      mem.nY = SaturateToInt(y + view.dScrollY + 0.5);
      mem.bSet = 1;
    }
    x = SaturateToInt(mem.nX - (view.dScrollX - 0.5));
    y = SaturateToInt(mem.nY - (view.dScrollY - 0.5));
  } else if (!screenPlaced && fixPos) {
    if (!mem.bSet) {
      mem.nX = x;
      mem.nY = y;
      mem.bSet = 1;
    }
    x = mem.nX;
    y = mem.nY;
  }
}

cPictureObj::cPictureObj(const PICTURESETUP& s)
    : m_nPicture(static_cast<std::int16_t>(s.nPicture)), m_nPlace(s.nPlace), m_nPlaceUnit(s.nUnit), m_nPlaceX(s.nX),
      m_nPlaceY(s.nY), m_nOffsetX(s.nOffsetX), m_nOffsetY(s.nOffsetY), m_nPictureValue(s.nValue), m_nMode(s.nMode),
      m_nOwnerKey(s.nOwnerKey), m_nRemain(s.nFrames), m_bCountWhileHeld(s.bCountWhileHeld), m_bFixPos(s.bFixPos),
      m_nPictureExtra1(s.nExtra1), m_nPictureExtra2(s.nExtra2) {
  // Width 75 at 33 percent is 24.75 and becomes 25. Place and Draw both use this size, so centring
  // fits the scaled picture.
  m_nWidth = SaturateToInt(std::round(static_cast<double>(s.nPictureWidth) * s.nScale * 0.01));
  m_nHeight = SaturateToInt(std::round(static_cast<double>(s.nPictureHeight) * s.nScale * 0.01));
  m_bScaled = s.nScale != 100;
  m_bMemSet = 0;
}

void cPictureObj::GetAttachedPos(int& x, int& y, const STAGEVIEW& view) {
  if (m_nPlace != PLACE_OBJECT && m_nPlace != PLACE_PLAYER) return;
  OBJECTPLACE owner;
  // An owner that is not found leaves the stored centre alone, and the picture stays there.
  if (view.findObject && view.findObject(m_nOwnerKey, owner)) {
    m_dOwnerX = owner.dX + owner.nCellW / 2;
    m_dOwnerY = owner.dY + owner.nCellH / 2;
  }
  x = SaturateToInt(std::int64_t{SaturateToInt(m_dOwnerX - m_nWidth / 2)} + m_nOffsetX);
  y = SaturateToInt(std::int64_t{SaturateToInt(m_dOwnerY - m_nHeight / 2)} + m_nOffsetY);
}

void cPictureObj::Place(int& x, int& y, const STAGEVIEW& view) {
  // GetAttachedPos adds the offsets into m_nPlaceX and m_nPlaceY, so the attached case below must
  // not add them again. Without bFollowOwner the last values stay in use.
  if ((m_nPlace == PLACE_OBJECT || m_nPlace == PLACE_PLAYER) && view.bFollowOwner)
    GetAttachedPos(m_nPlaceX, m_nPlaceY, view);
  const PLACEINPUT in{m_nWidth,     m_nHeight,     m_nOffsetX,    m_nOffsetY,    m_nPlaceX,    m_nPlaceY,
                      m_nPlaceUnit, view.dScrollX, view.dScrollY, view.nBorderX, view.nBorderY};
  switch (m_nPlace) {
    case PLACE_SCREEN_CENTRE:
      x = m_nOffsetX - m_nWidth / 2 + 320;
      y = m_nOffsetY - m_nHeight / 2 + 240;
      break;
    case PLACE_OBJECT:
    case PLACE_PLAYER:
      x = SaturateToInt(m_nPlaceX - view.dScrollX);
      y = SaturateToInt(m_nPlaceY - view.dScrollY);
      break;
    case PLACE_SCREEN_CORNER: PlaceOnScreen(in, false, x, y); break;
    case PLACE_SCREEN_POINT: PlaceOnScreen(in, true, x, y); break;
    case PLACE_STAGE_CORNER: PlaceOnStage(in, false, x, y); break;
    case PLACE_STAGE_POINT: PlaceOnStage(in, true, x, y); break;
    default: x = y = 0; break;  // no such placement: kept where the screen starts
  }
  const bool onScreen = m_nPlace == PLACE_SCREEN_CENTRE || m_nPlace == PLACE_SCREEN_CORNER ||
                        m_nPlace == PLACE_SCREEN_POINT;
  // The braces bind references to the members, so what is remembered lasts to the next frame.
  ApplyPositionMemory(onScreen, m_bFixPos, {m_bMemSet, m_nMemX, m_nMemY}, x, y, view);
}

int cPictureObj::Draw(DDSURFACEDATA* target, DDSURFACEDATA* picture, int held, const STAGEVIEW& view) {
  // A count of 3 draws with 2, 1 and 0 left, and the fourth counted call returns 1; a count of 0
  // ends at once.
  if (m_nMode == 2 && !(m_bCountWhileHeld == 0 && held == 1)) {
    if (--m_nRemain < 0) return 1;
  }
  int x = 0, y = 0;
  Place(x, y, view);
  if (!picture) return 0;
  if (m_bScaled) DDBltStretch(target, x, y, m_nWidth, m_nHeight, picture, 0, 0, picture->nWidth, picture->nHeight, 1);
  else DDBlt(target, x, y, m_nWidth, m_nHeight, picture, 0, 0, 1);
  return 0;
}
