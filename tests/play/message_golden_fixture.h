// The graphics layer started with the system fonts as message windows use them, a few variables for
// their escapes, and the golden-image check of the back buffer.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "../gfx/gfx_fixture.h"
#include "../support/font_golden.h"
#include "../support/test_world.h"
#include "app/app_state.h"
#include "gamedata/game_records.h"
#include "gamedata/save_data.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_surface.h"
#include "gfx/dd_text.h"
#include "gfx/gfx_state.h"
#include "play/stage/message_wnd.h"

// Starts the graphics layer with the system fonts, sets up variables for the texts' escapes, and
// compares what was drawn with a golden image. A test makes windows with Window, draws them to
// BackBuffer and ends with Check. The windows share one store for their surfaces and variable
// pointers, and TearDown releases those surfaces before graphics stop.
class MessageGoldenTest : public ::testing::Test {
 protected:
  cTestWorld world;
  void SetUp() override {
    ASSERT_TRUE(StartGraphics(kGfxConfigs[0]));
    for (int i = 0; i < 3; ++i) defs[i] = FontDefTable[i];
    ASSERT_EQ(DDCreateFonts(fonts, defs, 3), 1);
    lpMessageFont = &fonts[1];
    GameRecords().recSave.m_vCommonVar.assign(1001, 0);
    // One value of each sign, so that formats show where the sign goes: #C6_3Z writes -7 as -007.
    GameRecords().recSave.m_vCommonVar[5] = 7;
    GameRecords().recSave.m_vCommonVar[6] = -7;
    stageVars = {0, 11, 22};
    // The store gets pointers, not values, so the stage, character and flow variables are members
    // that live as long as the test.
    store.vars.lpCommonVar = &GameRecords().recSave.m_vCommonVar;
    store.vars.lpStageVar = &stageVars;
    store.vars.lpCharaVar = charaVars;
    store.vars.nCharaVarCount = 9;
    store.vars.lpFlowVar = flowVars;
    DDClearSurface(&BackBuffer, 16);
  }
  void TearDown() override {
    store.ReleaseSurfaces();
    for (cFont& f : fonts) f.Release();
    StopGraphics();
  }
  // A text window that shows at once; unit 1 places in pixels, 0 in cells.
  cMessageWnd Window(const char* text, int place, int x, int y, int frame, int choices = 0,
                     std::vector<MSGCHOICE>* list = nullptr, int noOpening = 1, int clamp = 0, int unit = 1) {
    // The window's surface lives in the store's list, so the window itself can be returned by
    // value.
    cMessageWnd w(store);
    w.Setup({.nKind = MSGWND_TEXT,
             .lpText = text,
             .nPlace = place,
             .nUnit = unit,
             .nX = x,
             .nY = y,
             .bClamp = clamp != 0,
             .bFixPos = 1,
             .bCountWhileHeld = 1,
             .bNoOpening = noOpening != 0,
             .bExpandVars = 1,
             .bFrame = frame != 0,
             .bChoices = choices != 0,
             .lpChoiceList = list});
    return w;
  }
  void Check(const char* name) {
    // CheckGolden answers with an empty text on a match and the reason otherwise.
    const std::string why = CheckGolden(name, CaptureFrame(), 640, 480);
    EXPECT_TRUE(why.empty()) << why;
  }

  DDFONTDEF defs[3];
  cFont fonts[3];
  TempGameDir dir;
  STAGEVIEW view;
  MSGWNDSTORE store;
  std::vector<std::int32_t> stageVars;
  // Each value is ten times its index, so a picture shows which entry was read.
  std::int32_t charaVars[9] = {0, 10, 20, 30, 40, 50, 60, 70, 80};
  std::int32_t flowVars[2] = {-1, 2};
};
