// Where an object's picture comes from: the picture sheets of the surface table and the stage's own
// character pictures, resolved from (picture kind, number, sub-number, frame) to a sheet, its
// system-memory copy, the sheet of the other facing and a cell; the work surfaces object drawing
// uses; and the 16 x 16 picture icons of message windows and carried items.
#pragma once

#include <cstdint>

#include "app/checked.h"
#include "gfx/dd_types.h"

class cDatabase;
class cGameRecords;
class cObject;
class cStageWorld;
struct STAGEPICTURES;

// What a picture is resolved for: a block cell, an object (its facing chooses the sheet and its
// animation frame counts along the row) or an item (the frame picks its second cell).
enum : int { GRAPHIC_BLOCK = 0, GRAPHIC_OBJECT = 1, GRAPHIC_ITEM = 2 };

struct GRAPHICSRC {
  DDSURFACEDATA* lpSD = nullptr;      // sheet of the object's facing
  DDSURFACEDATA* lpSysSD = nullptr;   // its system-memory copy (read by software effects)
  DDSURFACEDATA* lpBackSD = nullptr;  // sheet of the other facing
  DDSURFACEDATA* lpBackSysSD = nullptr;
  DDSURFACEDATA* lpUseSD = nullptr;  // the pair stretched and two-sided drawing reads
  DDSURFACEDATA* lpUseBackSD = nullptr;
  bool bBlend = false;  // the tint below is drawn over the picture
  DDBLENDPARAM Blend{0xFFFFFFFFu, 4};
  bool bOwnCell = false;         // the picture has a cell size of its own
  std::uint8_t cCellFactor = 1;  // that cell size in multiples of 32
  int nSrcX = 0, nSrcY = 0;      // top-left of the cell on the sheet

  // Fills the record; the tint fields are left as they are. False (lpSD null) when the reference
  // has no picture: a kind outside 0..4, a character sheet number outside 0..119, an own picture
  // outside the stage's list (the database of w's records, the own pictures of w), or where its
  // rules place the cells.
  bool Resolve(cStageWorld& w, int type, int kind, int number, int sub, const cObject* object, int frame);
};

// The DirectDraw back end runs with DD_VideoStretch on: stretched drawing reads video memory.
bool IsVideoStretch();

// Chooses the work surfaces of the stage's pictures, once per stage.
void SelectDrawSurfaces(STAGEPICTURES& pictures);

// A picture cell shrunk to 16 x 16 at (x, y) with the colour key; kinds outside 0..4, and own
// pictures (kind 4) the game does not have, draw nothing.
void DrawGraphicIcon(cStageWorld& w, DDSURFACEDATA* target, int x, int y, int kind, int number, int sub);
