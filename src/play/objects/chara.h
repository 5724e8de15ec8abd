// A character placed on the stage from a definition (an enemy, a friend, a block character or a
// character a player operates), with its carried item, its own screen and activation state, and
// the movement of a character.
#pragma once

#include <cstdint>
#include <vector>

#include "play/objects/chara_base.h"
#include "play/objects/item.h"

// MoveX / MoveY codes beside the limit codes: the character left the world sideways (4), fell
// below the stage (7), or flew against the world's top or bottom (8).
enum : int { MOVE_LEFT_WORLD = 4, MOVE_FELL = 7, MOVE_FLEW_OUT = 8 };

class cChara : public cCharaBase {
 public:
  cChara() = default;
  cChara(const cChara& source) : cCharaBase() { CopyConstruct(source); }
  cChara& operator=(const cChara& source) {
    if (this != &source) CopyConstruct(source);
    return *this;
  }
  // The base part (its flows pointed at this object's own definition), the carried item and the
  // character's own state.
  void CopyConstruct(const cChara& source);

  void ScaleHitRects(int factor) override;
  void UpdateHitRectsX() override;
  void UpdateHitRectsY() override;
  cItem* GetItem() override { return &m_Item; }
  int OnMovedX() override { return LimitX(LIMIT_WORLD); }
  int OnMovedY() override { return LimitY(LIMIT_WORLD); }
  int MoveX() override;
  int MoveY() override;
  // The sub-step's flows; 1 when the character must go (it died, or vanished).
  int Update(int dying) override;
  // The jump command's control: a character jumps at once when it can and has no hold phase.
  void Jump(cFlowCmdRun* run) override;

  // The character of a definition at (x, y), the centre of its cell in world pixels: boxes from
  // the stage settings, scale, carried item (null: none), screen options, first animation, flows.
  void Init(int key, const cCharaDef& def, const cItem* item, double x, double y, short cloneNo, cCharaBase* summoner);
  void PlaceAtCell(int column, int row);
  // On screen by the character's own screen tests; on screen it marks its presence group.
  int UpdateOnScreen(std::vector<char>& presence);
  // Active when on screen, when its presence group is marked, or (walking) while it jumps or keeps
  // falling after it was active once.
  int CheckActive(const std::vector<char>& presence);
  // The body box overlaps the rectangle (edges inclusive).
  int IntersectsRect(double left, double top, double right, double bottom) const {
    return m_dX <= right && m_dRight >= left && m_dY <= bottom && m_dBottom >= top;
  }

  // The carried item's icon, shown for the last 32 of every 96 drawn frames.
  void DrawItemIcon(DDSURFACEDATA* target);

  std::int32_t m_bOnScreenOwn = 0;
  std::int32_t m_bActive = 0;
  cItem m_Item;
  std::int32_t m_nIconTimer = 0;
  std::int32_t m_bIgnoreScreenX = 0, m_bIgnoreScreenY = 0;
  std::int32_t m_bActivated = 0;
  // Removed while a walk over the characters went on: every reader of the list skips it (walks,
  // lookups by key, the tests of a free place), and the list drops it when the outermost walk ends.
  std::int32_t m_bRemoved = 0;
};
