#include "play/objects/item.h"

void cItem::AnchorAfterScale(int newScale, int oldScale, int flag) {
  if (newScale == oldScale) return;
  m_dY -= static_cast<double>(newScale - oldScale) * (m_nBaseBoxH + m_nBaseBoxOffsetY);
  LimitY(LIMIT_WORLD);
}
