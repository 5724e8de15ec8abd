// A picture shown by the picture command: placed on the screen, on the stage or on a character,
// for a number of frames or until its command removes it.
#pragma once

#include <cstdint>

#include "play/world/stage_view.h"

// Placements of effects and pictures, as their commands number them.
enum : int {
  PLACE_SCREEN_CENTRE = 0,
  PLACE_OBJECT = 1,
  PLACE_PLAYER = 2,
  PLACE_SCREEN_CORNER = 3,
  PLACE_SCREEN_POINT = 4,
  PLACE_STAGE_CORNER = 5,
  PLACE_STAGE_POINT = 6,
};

// What a picture is made with; zero is "off" or "none" throughout.
struct PICTURESETUP {
  int nPicture = 0;  // the database's picture entry
  int nPlace = PLACE_SCREEN_CENTRE;
  int nUnit = 0;  // of the position: 0 cells of 32 pixels, 1 pixels
  int nX = 0;
  int nY = 0;
  int nOffsetX = 0;
  int nOffsetY = 0;
  int nPictureWidth = 0;  // the loaded picture's size, before the scale
  int nPictureHeight = 0;
  bool bFixPos = false;  // stays at its first screen position
  int nValue = 0;
  int nScale = 100;  // percent
  int nMode = 0;     // 2: for nFrames frames
  int nFrames = 0;
  bool bCountWhileHeld = false;  // the time runs on while the game is held for it
  int nOwnerKey = 0;             // the character of PLACE_OBJECT and PLACE_PLAYER
  int nExtra1 = 0;               // the picture command's use-ID flag and ID
  int nExtra2 = 0;
};

class cPictureObj {
 public:
  cPictureObj() = default;
  explicit cPictureObj(const PICTURESETUP& s);
  // 1 when the picture has ended.
  int Draw(DDSURFACEDATA* target, DDSURFACEDATA* picture, int held, const STAGEVIEW& view);
  // Placements 1 and 2: the stage position of the picture centred on its owner (its last known
  // centre when it is gone).
  void GetAttachedPos(int& x, int& y, const STAGEVIEW& view);
  // The screen position of this frame (placement rule and position memory), without drawing.
  void Place(int& x, int& y, const STAGEVIEW& view);

  std::int16_t m_nPicture = 0;
  int m_nPlace = 0;
  int m_nPlaceUnit = 0;
  int m_nPlaceX = 0, m_nPlaceY = 0;
  int m_nOffsetX = 0, m_nOffsetY = 0;
  int m_nWidth = 0, m_nHeight = 0;
  bool m_bScaled = false;
  int m_nPictureValue = 0;
  int m_nMode = 0;
  int m_nOwnerKey = 0;
  int m_nRemain = 0;
  bool m_bCountWhileHeld = false;
  bool m_bFixPos = false;
  bool m_bMemSet = false;
  int m_nMemX = 0, m_nMemY = 0;
  int m_nPictureExtra1 = 0, m_nPictureExtra2 = 0;
  // The owner's last known centre; set from the owner when the picture is made and it exists.
  double m_dOwnerX = 0, m_dOwnerY = 0;
};

// Screen position of a placement rule shared by pictures and message windows: centred or not, on
// the screen or on the stage, in cells or pixels.
struct PLACEINPUT {
  int w, h, ox, oy, px, py, unit;
  double sx, sy;
  int bdx, bdy;
};
void PlaceOnScreen(const PLACEINPUT& in, bool centred, int& x, int& y);
void PlaceOnStage(const PLACEINPUT& in, bool centred, int& x, int& y);

// Position memory of placed objects: a screen placement that is not fixed is remembered on the
// stage on its first frame and scrolls with it; any other placement that is fixed keeps its first
// screen position.
struct PLACEMEMORY {
  bool& bSet;
  int& nX;
  int& nY;
};
void ApplyPositionMemory(bool screenPlaced, int fixPos, PLACEMEMORY mem, int& x, int& y, const STAGEVIEW& view);
