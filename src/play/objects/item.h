// An item on the stage (in lstItem) or carried by a character until it dies.
#pragma once

#include <cstdint>

#include "gamedata/item_def.h"
#include "play/objects/object.h"

class cItem : public cObject {
 public:
  cItem() = default;
  cItem(const cItem&) = default;
  cItem& operator=(const cItem&) = default;

  // A scale change keeps the item standing on its base.
  void AnchorAfterScale(int newScale, int oldScale, int flag) override;

  cItemDef m_ItemDef;
  std::int32_t m_nFA = 0, m_nFB = 0;  // the item's flow variables, reached as a pair
  std::int32_t m_bCarried = 0;
};
