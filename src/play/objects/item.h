// An item on the stage (in the world's m_lstItem) or carried by a character until it dies.
#pragma once

#include <cstdint>

#include "gamedata/item_def.h"
#include "play/objects/object.h"

struct DDSURFACEDATA;

class cItem : public cObject {
 public:
  cItem() = default;
  cItem(const cItem&) = default;
  cItem& operator=(const cItem&) = default;

  // A scale change keeps the item standing on its base.
  void AnchorAfterScale(int newScale, int oldScale, int flag) override;

  // The item of a definition: the stage's item box centred in its cell, its loops unrolled; a
  // carried item appears at once and keeps scale 1.
  void Init(int key, const cItemDef& def, int carried);
  // On a map cell, kept inside the world.
  void PlaceAtCell(int column, int row, int force);
  // The picture (nothing for a hidden item) at the screen rectangle, then the icon when it has one.
  void Draw(DDSURFACEDATA* target, int noAdvance);
  int GiantScale() const { return m_ItemDef.m_nScale; }

  cItemDef m_ItemDef;
  std::int32_t m_nFA = 0, m_nFB = 0;  // the item's flow variables, reached as a pair
  std::int32_t m_bCarried = 0;
};
