// The menus' cursor stack: levels pushed and popped by mode, the grid cursor and the scrolling list.
#include <gtest/gtest.h>

#include "scene/menu_cursor.h"

namespace {

constexpr std::uint16_t kLeft = 1, kRight = 2, kUp = 4, kDown = 8;

void Press(cMenuCursor& c, std::uint16_t dir, int columns, int rows) {
  const std::uint16_t keys[2] = {dir, 0};
  c.Move(keys, 100, 200, 32, 16, columns, rows);
}

TEST(MenuCursorTest, PopOfOneLevelChangesNothingAndEachModeTreatsTheLevelBelow) {
  cMenuCursor c;
  c.m_lpPos->nY = 4;
  c.Pop(0);
  EXPECT_EQ(c.Levels(), 1);
  EXPECT_EQ(c.m_lpPos->nY, 4);
  EXPECT_EQ(c.m_lpPrev, nullptr);
  // The lower level stands on row 2; the sub-menu opened on the same row is moved to row 5.
  const struct { int mode, lowerRow; } cases[] = {{0, 0}, {1, 2}, {2, 5}};
  for (const auto& k : cases) {
    cMenuCursor m;
    m.m_lpPos->nY = 2;
    m.Push(1);
    ASSERT_EQ(m.Levels(), 2);
    EXPECT_EQ(m.m_lpPos->nY, 2) << "mode 1 opens on the row below";
    EXPECT_EQ(m.m_lpPrev, &m.m_vPos[0]);
    m.m_lpPos->nY = 5;
    m.Pop(k.mode);
    EXPECT_EQ(m.Levels(), 1);
    EXPECT_EQ(m.m_lpPos, &m.m_vPos[0]);
    EXPECT_EQ(m.m_lpPos->nY, k.lowerRow) << "mode " << k.mode;
  }
  cMenuCursor z;
  z.m_lpPos->nY = 3;
  z.Push(0);
  EXPECT_EQ(z.m_lpPos->nY, 0);
  // Pushes past the vector's capacity keep both pointers on the top two levels.
  for (int i = 0; i < 20; ++i) z.Push(1);
  EXPECT_EQ(z.m_lpPos, &z.m_vPos.back());
  EXPECT_EQ(z.m_lpPrev, &z.m_vPos[z.m_vPos.size() - 2]);
  z.Reset();
  EXPECT_EQ(z.Levels(), 1);
  EXPECT_EQ(z.m_lpPos->nY, 0);
}

TEST(MenuCursorTest, GridMovesWrapAndPlaceTheCursor) {
  const struct {
    int x, y;  // start
    std::uint16_t dir;
    int columns, rows;
    int endX, endY;
  } cases[] = {
      {0, 0, kLeft, 1, 7, 0, 0},                                            // one column: left wraps back at once
      {0, 0, kRight, 1, 7, 0, 0},      {0, 0, kUp, 1, 7, 0, 6},             // up from row 0 of 7
      {0, 6, kDown, 1, 7, 0, 0},       {1, 1, kLeft | kRight, 3, 3, 0, 1},  // left wins over right
      {1, 1, kUp | kDown, 3, 3, 1, 0},                                      // up wins over down
      {0, 0, kLeft | kUp, 4, 2, 3, 1}, {2, 3, 0, 4, 5, 2, 3},               // no key: only the position
  };
  for (const auto& k : cases) {
    cMenuCursor c;
    c.m_lpPos->nX = k.x;
    c.m_lpPos->nY = k.y;
    Press(c, k.dir, k.columns, k.rows);
    EXPECT_EQ(c.m_lpPos->nX, k.endX) << k.dir;
    EXPECT_EQ(c.m_lpPos->nY, k.endY) << k.dir;
    EXPECT_EQ(c.m_lpPos->nPosX, 100 + 32 * k.endX);
    EXPECT_EQ(c.m_lpPos->nPosY, 200 + 16 * k.endY);
  }
  cMenuCursor c;
  c.m_lpPos->nY = 9;
  Press(c, kDown, 1, -1);
  EXPECT_EQ(c.m_lpPos->nY, 9) << "a negative count moves nothing";
  EXPECT_EQ(c.m_lpPos->nPosY, 0);
}

TEST(MenuCursorTest, ScrollingListPagesWrapsAndClamps) {
  const struct {
    int index, scroll;
    std::uint16_t dir;
    int count, visible, page, wrap;
    int endIndex, endScroll;
  } cases[] = {
      {9, 0, kDown, 25, 10, 1, 1, 10, 1},  // down from the last visible row scrolls
      {4, 0, kDown, 25, 10, 1, 1, 5, 0},      {3, 0, kRight, 25, 10, 1, 1, 12, 9},  // page right from scroll 0
      {20, 15, kRight, 25, 10, 1, 1, 24, 15},  // page right at the last scroll: the last entry
      {12, 9, kLeft, 25, 10, 1, 1, 3, 0},      // page left
      {5, 0, kLeft, 25, 10, 1, 1, 0, 0},       // page left at scroll 0: the first entry
      {24, 15, kDown, 25, 10, 1, 1, 0, 0},     // wrap from the end
      {0, 0, kUp, 25, 10, 1, 1, 24, 15},       // wrap from the start
      {24, 15, kDown, 25, 10, 1, 0, 24, 15},   // no wrap: clamped
      {0, 0, kUp, 25, 10, 1, 0, 0, 0},        {3, 0, kRight, 25, 10, 0, 1, 3, 0},  // no page jumps
      {3, 0, kDown, 4, 10, 1, 1, 0, 0},  // fewer entries than rows: wraps, scroll stays 0
      {2, 0, kDown, 4, 10, 1, 1, 3, 0},       {0, 0, kUp, 4, 10, 1, 1, 3, 0},
  };
  for (const auto& k : cases) {
    cMenuCursor c;
    c.m_lpPos->nY = k.index;
    int scroll = k.scroll;
    const std::uint16_t keys[2] = {k.dir, 0};
    c.MoveList(keys, &scroll,
               {.nOrigin = 40,
                .nStep = 16,
                .nAcross = 7,
                .nVisible = k.visible,
                .nCount = k.count,
                .bPageJump = k.page != 0,
                .bWrap = k.wrap != 0});
    SCOPED_TRACE(testing::Message() << "from " << k.index << "/" << k.scroll << " key " << k.dir);
    EXPECT_EQ(c.m_lpPos->nY, k.endIndex);
    EXPECT_EQ(scroll, k.endScroll);
    EXPECT_EQ(c.m_lpPos->nPosY, 40 + (k.endIndex - k.endScroll) * 16);
    EXPECT_EQ(c.m_lpPos->nPosX, 7);
  }
  // A horizontal list moves the column and places along x.
  cMenuCursor h;
  int scroll = 0;
  const std::uint16_t down[2] = {kDown, 0};
  h.MoveList(down, &scroll, {.bVertical = 0, .nOrigin = 40, .nStep = 16, .nAcross = 7, .nVisible = 10, .nCount = 25});
  EXPECT_EQ(h.m_lpPos->nX, 1);
  EXPECT_EQ(h.m_lpPos->nPosX, 56);
  EXPECT_EQ(h.m_lpPos->nPosY, 7);
}

}  // namespace
