// The save-slot list drawn with the system font, against its golden image.
#include <gtest/gtest.h>

#include "../play/message_golden_fixture.h"
#include "frontend/save_slots_view.h"
#include "gfx/gfx_state.h"

namespace {

TEST_F(MessageGoldenTest, SaveSlotList) {
  KX_REQUIRE_PINNED_FONTS();
  CheckedVector<cSlotInfo> slots(kSaveSlotCount);
  slots[1].m_bExists = 1;
  slots[1].m_SaveTime = SYSTEMTIME{2024, 1, 5, 5, 9, 30, 7, 0};
  slots[3].m_bExists = 1;
  slots[3].m_SaveTime = SYSTEMTIME{2026, 12, 1, 14, 18, 5, 0, 0};
  DrawSaveSlots(fonts[1], &BackBuffer, 160, 100, slots, 0, 5);
  DrawSaveSlots(fonts[1], &BackBuffer, 160, 300, slots, 97, 4);  // past the last slot: rows left empty
  Check("save_slots");
}

}  // namespace
