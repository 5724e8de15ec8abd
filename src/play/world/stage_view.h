// What the play scene tells its effect, picture and message objects while they draw: the scroll
// position, the border cells, the frame counter and a way to find a game object by its key.
#pragma once

#include <functional>
#include <list>
#include <vector>

struct DDSURFACEDATA;
struct DDSURFACEDEF;
class cCharaBase;

// A game object as the drawn objects see it.
struct OBJECTPLACE {
  double dX = 0, dY = 0;       // top-left on the stage
  int nCellW = 0, nCellH = 0;  // its cell size
  int nBoxX = 0, nBoxY = 0;    // its box on the screen
  int nBoxW = 0, nBoxH = 0;
};
// The player or a character as the drawn objects see it.
OBJECTPLACE ObjectPlaceOf(const cCharaBase& o);

struct STAGEVIEW {
  double dScrollX = 0, dScrollY = 0;
  int nBorderX = 0, nBorderY = 0;  // border cells of the stage
  int nFrame = 0;                  // the scene's frame counter
  // Finds a game object by key; false when it no longer exists.
  std::function<bool(int key, OBJECTPLACE& out)> findObject;
  // Two surfaces per effect (index i: 2i - 2 plain, 2i - 1 for stretching).
  std::vector<DDSURFACEDATA>* lpEffectSurfaces = nullptr;
  bool bVideoStretch = false;  // the DirectDraw back end stretches from the plain surface
  bool bFollowOwner = false;   // pictures on a character follow it every frame
  // Draws an object picture (kind, number, sub-number) scaled into the given box.
  std::function<void(DDSURFACEDATA* target, int kind, int no, int sub, int x, int y, int w, int h)> drawPicture;
};
