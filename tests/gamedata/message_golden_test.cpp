// Message windows and the save-slot list drawn with the system fonts, against golden images: each
// escape, plain and framed text, choices with their cursor, placements, the opening and an icon.
#include <gtest/gtest.h>

#include <cstring>

#include "../gfx/gfx_fixture.h"
#include "../support/font_golden.h"
#include "app/app_globals.h"
#include "gamedata/message_wnd.h"
#include "gamedata/save_data.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_surface.h"
#include "gfx/dd_text.h"

namespace {

// Each test draws into the back buffer with known fonts and variables, then compares the captured
// frame with a stored image. The variables are globals, so TearDown has to undo what SetUp
// changed.
class MessageGoldenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bQuit = 0;
    ASSERT_TRUE(StartGraphics(kGfxConfigs[0]));
    for (int i = 0; i < 3; ++i) defs[i] = FontDefTable[i];
    ASSERT_EQ(DDCreateFonts(fonts, defs, 3), 1);
    lpMessageFont = &fonts[1];
    // The record is shared by the whole program, so its variables are kept here and put back in
    // TearDown.
    savedVars = recSave.m_vCommonVar;
    recSave.m_vCommonVar.assign(1001, 0);
    // One positive and one negative value, so the number escapes are drawn with and without a
    // sign.
    recSave.m_vCommonVar[5] = 7;
    recSave.m_vCommonVar[6] = -7;
    stageVars = {0, 11, 22};
    MsgTextVars.lpStageVar = &stageVars;
    MsgTextVars.lpCharaVar = charaVars;
    // Must match the length of charaVars, since only a bare pointer is handed over.
    MsgTextVars.nCharaVarCount = 9;
    MsgTextVars.lpFlowVar = flowVars;
    DDClearSurface(&BackBuffer, 16);
  }
  void TearDown() override {
    // The pointers lead into this fixture's members and must not outlive it.
    MsgTextVars = TEXTVARS{};
    recSave.m_vCommonVar = savedVars;
    lpMessageFont = nullptr;
    // The surfaces are released while the list still holds them, and graphics stop only after the
    // fonts are released too.
    DDReleaseSurfaceList(MsgSurfaceList);
    MsgSurfaceList.clear();
    MsgSurfaceDefList.clear();
    for (cFont& f : fonts) f.Release();
    StopGraphics();
  }
  // A text window that shows at once; unit 1 places in pixels, 0 in cells.
  cMessageWnd Window(const char* text, int place, int x, int y, int frame, int choices = 0,
                     std::vector<MSGCHOICE>* list = nullptr, int noOpening = 1, int clamp = 0, int unit = 1) {
    cMessageWnd w;
    w.Setup(1, text, 0, 0, 0, place, unit, x, y, 0, 0, clamp, 1, 0, 0, 1, 0, noOpening, 1, 0, 0, frame, 0, 0,
            choices, list, 0);
    return w;
  }
  void Check(const char* name) {
    // CheckGolden returns an empty string on a match and otherwise the reason, which becomes the
    // failure message.
    const std::string why = CheckGolden(name, CaptureFrame(), 640, 480);
    EXPECT_TRUE(why.empty()) << why;
  }

  DDFONTDEF defs[3];
  cFont fonts[3];
  TempGameDir dir;
  STAGEVIEW view;
  V<std::int32_t> savedVars;
  std::vector<std::int32_t> stageVars;
  std::int32_t charaVars[9] = {0, 10, 20, 30, 40, 50, 60, 70, 80};
  std::int32_t flowVars[2] = {-1, 2};
};

TEST_F(MessageGoldenTest, WindowsWithEachEscapeChoicesAndPlacements) {
  KX_REQUIRE_PINNED_FONTS();
  std::vector<cMessageWnd> windows;
  windows.push_back(Window("C5=#C5 C6=#C6_3Z C7=#C7_P\n#C0 #X1 #C5_4.!", 7, 16, 24, 1));
  windows.push_back(Window("S2=#S2 V3=#V3 F1=#F1 F2=#F2_2z", 7, 16, 80, 0));
  // Filled through the pointer given to Setup, and later used by the choice state, so it has to
  // outlive the draw loop.
  std::vector<MSGCHOICE> choices;
  // "はい" (default) and "いいえ".
  windows.push_back(Window("\x82\xCD\x82\xA2#R1_D \x82\xA2\x82\xA2\x82\xA6#R0", 7, 16, 130, 1, 1, &choices));
  windows.push_back(Window("CENTRE", 0, 0, 0, 1));
  // Centred on stage cell (19, 4), pushed back onto the screen by the clamp.
  windows.push_back(Window("STAGE CELLS, CLAMPED", 10, 19, 4, 1, 0, nullptr, 1, 1, 0));
  windows.push_back(Window("OPENING WINDOW", 7, 300, 300, 1, 0, nullptr, 0));
  windows.push_back(Window("lower case: symbols", 7, 16, 400, 0));
  cMessageWnd icon;
  icon.Setup(3, nullptr, 0, 0, 0, 8, 1, 400, 200, 0, 0, 0, 1, 2, 30, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, nullptr, 0);
  windows.push_back(icon);
  ASSERT_EQ(choices.size(), 2u);
  MSGCHOICESTATE state{&choices, 1};
  // The ten updates draw over the same back buffer without clearing it, and only the result after
  // the last one is compared. The opening window therefore appears as ten updates leave it.
  for (int frame = 0; frame < 10; ++frame)
    for (cMessageWnd& w : windows) EXPECT_EQ(w.UpdateDraw(&BackBuffer, 0, view, &state), 0);

  Check("message_windows");
}

TEST_F(MessageGoldenTest, SaveSlotList) {
  KX_REQUIRE_PINNED_FONTS();
  V<cSlotInfo> slots(kSaveSlotCount);
  slots[1].m_bExists = 1;
  // The third SYSTEMTIME field is the weekday and the fourth the day of the month, so the time
  // starts at the fifth: 9:30:07 here and 18:05:00 for slot 3.
  slots[1].m_SaveTime = SYSTEMTIME{2024, 1, 5, 5, 9, 30, 7, 0};
  slots[3].m_bExists = 1;
  slots[3].m_SaveTime = SYSTEMTIME{2026, 12, 1, 14, 18, 5, 0, 0};
  DrawSaveSlots(fonts[1], &BackBuffer, 160, 100, slots, 0, 5);
  DrawSaveSlots(fonts[1], &BackBuffer, 160, 300, slots, 97, 4);  // past the last slot: rows left empty
  Check("save_slots");
}

}  // namespace
