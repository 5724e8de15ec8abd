// The running stage's block map: one cMapBlock per 32-pixel cell, with an empty margin of 10 cells
// on every side and rows of a power-of-two pitch, so that a cell's index is a shift and two adds.
#pragma once

#include <cstdint>
#include <vector>

#include "app/checked.h"
#include "gamedata/block_def.h"
#include "gamedata/map_geometry.h"

struct DDSURFACEDATA;
class cStageWorld;

class cMapBlock : public cBlockDef {
 public:
  // The first time the conditions of a cond-once block held; a block summoned onto the cell clears it.
  std::uint8_t m_bOnceHeld = 0;

  // Whether the block is there now. An empty condition list always holds, and a cond-once block
  // whose conditions held once keeps holding; otherwise test(conditions, mode) decides, and a
  // success of a cond-once block is remembered.
  template <class CondTest>
  bool Appears(CondTest&& test) {
    if (m_vCond.empty()) return true;
    if (m_bCondOnce && m_bOnceHeld) return true;
    if (!test(m_vCond, m_cCondMode)) return false;
    if (m_bCondOnce) m_bOnceHeld = 1;
    return true;
  }

  // The collision kind of the cell for an object of the given side.
  template <class CondTest>
  std::uint8_t GetHitKind(int side, CondTest&& test) {
    if (!m_vCond.empty() && !Appears(test)) return BLOCKHIT_NONE;
    if (m_cPassSide == side) return BLOCKHIT_NONE;
    return m_cHitKind;
  }

  // Whether the map drawing step of this layer draws the cell.
  template <class CondTest>
  bool IsDrawn(int layer, CondTest&& test) {
    return m_nGraphic != 0 && m_cDrawLayer == layer && !m_bHidden && Appears(test);
  }
  // The overlay is drawn over the picture only when it is switched to 1 (2 is for the editor).
  bool HasOverlay() const { return m_cOverlay == 1; }
  // The 32 x 32 cell at (x, y) of the target with the colour key, its overlay over it; its picture
  // as w's records and own pictures place it.
  void Draw(cStageWorld& w, DDSURFACEDATA* target, int x, int y) const;

  // A cell with nothing in it.
  void MakeEmpty() {
    m_nGraphic = 0;
    m_cHitKind = BLOCKHIT_NONE;
    m_bNoSummon = 0;
  }
};

// Where an overlay cell sits on the overlay sheet, whose cells run down columns of 15.
struct OVERLAYSOURCE {
  std::int32_t x;
  std::int32_t y;
};
inline OVERLAYSOURCE OverlaySource(std::int32_t cell) { return {cell / 15 * 32, cell % 15 * 32}; }

class cBlockMap {
 public:
  // Every cell empty, sized for the stage; 0 when the stage's size is out of bounds (nothing changes).
  int Reset(std::int32_t width, std::int32_t height);
  // Index of stage block (x, y), which may lie in the margin; -1 outside the map.
  std::int32_t Index(std::int32_t x, std::int32_t y) const;
  // The cell of stage block (x, y) through the checked vector.
  cMapBlock& Cell(std::int32_t x, std::int32_t y) { return vecCells.At(Index(x, y)); }
  const MAPGEOMETRY& Geometry() const { return m_Geometry; }

  CheckedVector<cMapBlock> vecCells;

 private:
  MAPGEOMETRY m_Geometry;
  std::int32_t m_nWidth = 0;
  std::int32_t m_nHeight = 0;
};
