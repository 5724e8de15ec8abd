// The one cursor stack every menu keeps its cursor in: a level per open menu, the top one operated.
// Opening a sub-menu pushes a level; leaving it pops the level and gives the menu below its cursor back.
#pragma once

#include <cstdint>

#include "app/checked.h"

// One menu level. The pixel position is what the owner draws its cursor picture at; only the move
// operations compute it.
struct CURSORPOS {
  std::int32_t nX = 0;  // column
  std::int32_t nY = 0;  // row; in a scrolling list the entry index, not the visible row
  std::int32_t nPosX = 0;
  std::int32_t nPosY = 0;
};

// A scrolling list as MoveList moves over it.
struct MENULIST {
  bool bVertical = true;  // entries run down the screen (else across it)
  int nOrigin = 0;        // the first visible entry's pixel position along the list
  int nStep = 0;          // pixels from one entry to the next
  int nAcross = 0;        // the cursor's pixel position across the list
  int nVisible = 0;       // entries shown at once
  int nCount = 0;
  bool bPageJump = false;  // right and left jump a page
  bool bWrap = false;      // moving past one end goes to the other
};

class cMenuCursor {
 public:
  cMenuCursor() { Reset(); }
  cMenuCursor(const cMenuCursor&) = delete;
  cMenuCursor& operator=(const cMenuCursor&) = delete;

  // Exactly one level, all zero.
  void Reset();
  // A new top level: a copy of the old top with mode 1, else zero.
  void Push(int mode);
  // Drops the top level unless it is the only one. The new top is then zeroed (mode 0), kept (1) or
  // overwritten with the dropped level (2).
  void Pop(int mode);
  // A grid cursor over columns x rows with wrap-around; keys[0] is the direction word. Nothing
  // happens with a negative count.
  void Move(const std::uint16_t* keys, int x0, int y0, int dx, int dy, int columns, int rows);
  // A scrolling list: *scroll is the first visible entry.
  void MoveList(const std::uint16_t* keys, int* scroll, const MENULIST& list);

  int Levels() const { return static_cast<int>(m_vPos.size()); }

  CURSORPOS* m_lpPos = nullptr;     // the top level
  CURSORPOS* m_lpPrev = nullptr;    // the level below it; null while there is one level
  CheckedVector<CURSORPOS> m_vPos;  // bottom first

 private:
  // Points both pointers at the top two levels after the vector changed size.
  void Relink();
};

// The menus' shared cursor: the front end's scenes and the play scene's pause menu and retry prompt
// hand it on from menu to menu.
extern cMenuCursor MenuCursor;
