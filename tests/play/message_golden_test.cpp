// Message windows drawn with the system fonts, against golden images: each escape, plain and framed
// text, choices with their cursor, placements, the opening and an icon.
#include <gtest/gtest.h>

#include <cstring>

#include "message_golden_fixture.h"
#include "gfx/gfx_state.h"

namespace {

TEST_F(MessageGoldenTest, WindowsWithEachEscapeChoicesAndPlacements) {
  KX_REQUIRE_PINNED_FONTS();
  std::vector<cMessageWnd> windows;
  windows.push_back(Window("C5=#C5 C6=#C6_3Z C7=#C7_P\n#C0 #X1 #C5_4.!", 7, 16, 24, 1));
  windows.push_back(Window("S2=#S2 V3=#V3 F1=#F1 F2=#F2_2z", 7, 16, 80, 0));
  std::vector<MSGCHOICE> choices;
  // "はい" (default) and "いいえ".
  windows.push_back(Window("\x82\xCD\x82\xA2#R1_D \x82\xA2\x82\xA2\x82\xA6#R0", 7, 16, 130, 1, 1, &choices));
  windows.push_back(Window("CENTRE", 0, 0, 0, 1));
  // Centred on stage cell (19, 4), pushed back onto the screen by the clamp.
  windows.push_back(Window("STAGE CELLS, CLAMPED", 10, 19, 4, 1, 0, nullptr, 1, 1, 0));
  windows.push_back(Window("OPENING WINDOW", 7, 300, 300, 1, 0, nullptr, 0));
  windows.push_back(Window("lower case: symbols", 7, 16, 400, 0));
  cMessageWnd icon(store);
  icon.Setup({.nKind = MSGWND_SYSTEMICON,
              .nPlace = MSGPLACE_SCREEN_CENTRED,
              .nUnit = MSGUNIT_PIXELS,
              .nX = 400,
              .nY = 200,
              .bFixPos = 1,
              .nMode = MSGMODE_TIMED,
              .nFrames = 30,
              .bCountWhileHeld = 1,
              .bNoOpening = 1});
  windows.push_back(icon);
  ASSERT_EQ(choices.size(), 2u);
  MSGCHOICESTATE state{&choices, 1};
  for (int frame = 0; frame < 10; ++frame)
    for (cMessageWnd& w : windows) EXPECT_EQ(w.UpdateDraw(&BackBuffer, 0, view, &state), 0);

  Check("message_windows");
}

}  // namespace
