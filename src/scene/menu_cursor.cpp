/*
 * Keeps a stack of menu cursor levels and moves the top one by the direction bits in keys[0]. Push
 * and Pop resize the stack and relink the pointers; Move and MoveList step the top level, bring it
 * into range, then derive its pixel position.
 */
#include "scene/menu_cursor.h"

#include <algorithm>

cMenuCursor MenuCursor;

// The pointers aim into the vector's storage, which growing may move, so they are taken anew after
// each size change.
void cMenuCursor::Relink() {
  const int n = Levels();
  m_lpPos = &m_vPos.At(n - 1);
  m_lpPrev = n >= 2 ? &m_vPos.At(n - 2) : nullptr;
}

void cMenuCursor::Reset() {
  m_vPos.resize(1);
  m_vPos.At(0) = CURSORPOS{};
  Relink();
}

void cMenuCursor::Push(int mode) {
  // Copied by value first, since push_back may leave m_lpPos dangling.
  const CURSORPOS top = mode == 1 ? *m_lpPos : CURSORPOS{};
  m_vPos.push_back(top);
  Relink();
}

void cMenuCursor::Pop(int mode) {
  if (Levels() < 2) return;
  const CURSORPOS dropped = m_vPos.At(Levels() - 1);
  m_vPos.pop_back();
  Relink();
  if (mode == 0) *m_lpPos = CURSORPOS{};
  else if (mode == 2) *m_lpPos = dropped;
}

void cMenuCursor::Move(const std::uint16_t* keys, int x0, int y0, int dx, int dy, int columns, int rows) {
  if (columns < 0 || rows < 0) return;
  CURSORPOS& p = *m_lpPos;
  const std::uint16_t k = keys[0];
  if (k & 1) --p.nX;
  else if (k & 2) ++p.nX;
  if (k & 4) --p.nY;
  else if (k & 8) ++p.nY;
  if (p.nY < 0) p.nY = rows - 1;
  if (p.nY >= rows) p.nY = 0;
  if (p.nX < 0) p.nX = columns - 1;
  if (p.nX >= columns) p.nX = 0;
  p.nPosX = x0 + dx * p.nX;
  p.nPosY = y0 + dy * p.nY;
}

void cMenuCursor::MoveList(const std::uint16_t* keys, int* scroll, const MENULIST& list) {
  const int vertical = list.bVertical, visible = list.nVisible, count = list.nCount;
  CURSORPOS& p = *m_lpPos;
  int& index = vertical ? p.nY : p.nX;
  int& top = *scroll;
  const int last = count - 1;
  const int maxScroll = count - visible;
  const std::uint16_t k = keys[0];
  if (k & 4) {
    if (index - top < 1) --top;
    --index;
  } else if (k & 8) {
    if (index - top >= visible - 1) ++top;
    ++index;
  }
  if (list.bPageJump) {
    if (k & 2) {
      if (top == maxScroll) {
        index = last;
      } else {
        // With 12 entries, 5 visible, top 0 and index 2, a page gives top 4 and index 6; the next
        // gives 8 and 10, and top is then cut to 7.
        top += visible - 1;
        index += visible - 1;
      }
    } else if (k & 1) {
      if (top == 0) {
        index = 0;
      } else {
        top -= visible - 1;
        index -= visible - 1;
      }
    }
  }
  if (list.bWrap) {
    if (index > last) {
      index = 0;
      top = 0;
    } else if (index < 0) {
      index = last;
      // Negative when the list is shorter than the view; the clamp below makes it 0.
      top = maxScroll;
    }
  }
  // The outer max matters for an empty list: last is -1, and index still ends at 0.
  index = std::max(std::min(index, last), 0);
  if (top < 0) top = 0;
  else if (top > std::max(maxScroll, 0)) top = std::max(maxScroll, 0);
  const int along = list.nOrigin + (index - top) * list.nStep;
  const int across = list.nAcross;
  if (vertical) {
    p.nPosY = along;
    p.nPosX = across;
  } else {
    p.nPosX = along;
    p.nPosY = across;
  }
}
