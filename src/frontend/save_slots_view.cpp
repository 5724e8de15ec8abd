/*
 * Draws a run of save slots as rows in a window, with a date for those that exist.
 */
#include "frontend/save_slots_view.h"

#include "gfx/dd_blit.h"

void DrawSlotDate(cFont& font, DDSURFACEDATA* target, int x, int y, const cSlotInfo& slot) {
  font.Draw(target, x, y, FormatSlotDate(slot).c_str());
}

void DrawSaveSlots(cFont& font, DDSURFACEDATA* target, int x, int y, const CheckedVector<cSlotInfo>& slots, int first,
                   int rows) {
  constexpr int kWidth = 320, kRow = 16;
  font.DrawWindow(target, x, y, kWidth, rows * kRow);
  for (int i = 0; i < rows; ++i) {
    const int slot = first + i;
    // A row outside the list stays blank but keeps its height: with 10 slots and first = 8, rows 2
    // and on are empty.
    if (slot < 0 || static_cast<std::size_t>(slot) >= slots.size()) continue;
    const int rowY = y + i * kRow;
    font.Printf(target, x + 16, rowY, "%d", slot + 1);
    if (slots[slot].m_bExists) DrawSlotDate(font, target, x + 64, rowY, slots[slot]);
    DDFillRect(target, x, rowY + 15, kWidth, 1, 240);
  }
}
