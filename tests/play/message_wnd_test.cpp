// Message windows: the text escapes, choice marks, placements with their memory and clamp, the
// opening, the countdown, icons and owners.
#include <gtest/gtest.h>

#include "../gfx/gfx_fixture.h"
#include "../support/test_world.h"
#include "app/app_state.h"
#include "gamedata/game_records.h"
#include "gamedata/save_data.h"
#include "gfx/dd_device.h"
#include "gfx/dd_surface.h"
#include "gfx/gfx_state.h"
#include "play/stage/message_wnd.h"

namespace {

struct ExpandCase {
  const char* text;
  int expand, choices, noContext;
  const char* expected;
};

class MessageTextTest : public ::testing::Test {
 protected:
  cTestWorld world;
  void SetUp() override {
    GameRecords().recSave.m_vCommonVar.assign(1001, 0);
    GameRecords().recSave.m_vCommonVar[5] = 7;
    GameRecords().recSave.m_vCommonVar[6] = -7;
    GameRecords().recSave.m_vCommonVar[1000] = 123456;
    stageVars = {0, 11, 22};
    vars.lpCommonVar = &GameRecords().recSave.m_vCommonVar;
    vars.lpStageVar = &stageVars;
    vars.lpCharaVar = charaVars;
    vars.nCharaVarCount = 9;
    vars.lpFlowVar = flowVars;
  }
  TEXTVARS vars;
  std::vector<std::int32_t> stageVars;
  std::int32_t charaVars[9] = {0, 10, 20, 30, 40, 50, 60, 70, 80};
  std::int32_t flowVars[2] = {-1, 2};
};

TEST_F(MessageTextTest, EscapesAndNumberFormats) {
  const ExpandCase kCases[] = {
      {"#C5", 1, 0, 0, "7"},
      {"#C5_3", 1, 0, 0, "  7"},
      {"#c5_3z", 1, 0, 0, "007"},
      {"#C6_3Z", 1, 0, 0, "-007"},
      {"#C6_3", 1, 0, 0, "-  7"},
      {"#C0_P", 1, 0, 0, "#C0_P"},  // variable 0 is out of range: left as written
      {"#C7_P", 1, 0, 0, "+0"},
      {"#C1000_12", 1, 0, 0, "123456"},  // one digit of width: the last counts
      {"#C1001", 1, 0, 0, "#C1001"},
      {"a#C5.b", 1, 0, 0, "a7b"},  // a dot ends the escape and goes with it
      {"#C5x", 1, 0, 0, "7x"},
      {"#C5", 0, 0, 0, "#C5"},  // variables not expanded
      {"#S2 #S3", 1, 0, 0, "22 #S3"},
      {"#V3#F1#F2", 1, 0, 0, "30-12"},
      {"#V9 #F3", 1, 0, 0, "#V9 #F3"},
      {"#V3#F1#C5", 1, 0, 1, "??7"},  // no context: characters and flows show "?"
      {"#X1 #", 1, 0, 0, "#X1 #"},
      {"#R1", 1, 0, 0, "#R1"},      // choices off
      {"#R #R", 0, 1, 0, "#R #R"},  // no value
      {"\x82\xA0#C5", 1, 0, 0,
       "\x82\xA0"
       "7"},
  };
  for (const auto& c : kCases) {
    std::string text = c.text;
    ExpandTextVars(text, vars, c.expand, c.choices, nullptr, c.noContext);
    EXPECT_EQ(text, c.expected) << c.text;
  }
  vars.lpFlowVar = nullptr;  // no flow running: "?" also with context
  std::string text = "#V1#F1";
  ExpandTextVars(text, vars, 1, 0, nullptr, 0);
  EXPECT_EQ(text, "??");
}

TEST_F(MessageTextTest, ChoiceMarksAtTheirPenPositions) {
  // Two double-byte characters, a default mark, a blank, three double-byte characters, a mark.
  std::string text = "\x82\xA0\x82\xA2#R1_D \x82\xA4\x82\xA6\x82\xA8#R0\n#r-1234567_c5000.x#R2_V3";
  std::vector<MSGCHOICE> list;
  ExpandTextVars(text, vars, 0, 1, &list, 0);
  EXPECT_EQ(text, "\x82\xA0\x82\xA2  \x82\xA4\x82\xA6\x82\xA8 \n x ");
  ASSERT_EQ(list.size(), 4u);
  const struct {
    int x, y, value, kind, var;
  } kMarks[] = {{32, 0, 1, 1, 0}, {112, 0, 0, 0, 0}, {0, 16, -999999, 2, 1000}, {32, 16, 2, 4, 3}};
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].x, kMarks[i].x) << i;
    EXPECT_EQ(list[i].y, kMarks[i].y) << i;
    EXPECT_EQ(list[i].value, kMarks[i].value) << i;
    EXPECT_EQ(list[i].kind, kMarks[i].kind) << i;
    EXPECT_EQ(list[i].var, kMarks[i].var) << i;
  }
}

// A window test with the graphics layer running and no font: texts measure 8 pixels a byte.
class MessageWndTest : public ::testing::Test {
 protected:
  cTestWorld world;
  void SetUp() override {
    ASSERT_TRUE(StartGraphics(kGfxConfigs[0]));
    // The texts show the common variables of the test's save data, as the play scene points them.
    store.vars.lpCommonVar = &world.Records().recSave.m_vCommonVar;
    view.findObject = [this](int key, OBJECTPLACE& out) {
      if (key != 3 || !ownerAlive) return false;
      out = owner;
      return true;
    };
    owner.nBoxX = 100;
    owner.nBoxY = 200;
    owner.nBoxW = 32;
    owner.nBoxH = 48;
  }
  void TearDown() override {
    store.ReleaseSurfaces();
    StopGraphics();
  }
  // A text window of the given size (text of width/8 - ... bytes measured by the fake font).
  cMessageWnd Text(int place, int unit, int x, int y, int clamp = 0, int fixPos = 0, int mode = 0, int frames = 0,
                   int noOpening = 1, const char* text = "12345678") {
    cMessageWnd w(store);
    w.Setup({.nKind = MSGWND_TEXT,
             .lpText = text,
             .nPlace = place,
             .nUnit = unit,
             .nX = x,
             .nY = y,
             .nOffsetX = 3,
             .nOffsetY = 4,
             .bClamp = clamp != 0,
             .bFixPos = fixPos != 0,
             .nMode = mode,
             .nFrames = frames,
             .bCountWhileHeld = 1,
             .nOwnerKey = 3,
             .bNoOpening = noOpening != 0,
             .bFrame = 1});
    return w;
  }
  STAGEVIEW view;
  MSGWNDSTORE store;
  OBJECTPLACE owner;
  bool ownerAlive = true;
  TempGameDir dir;
};

TEST_F(MessageWndTest, PlacementsMemoryAndClamp) {
  view.dScrollX = 100;
  view.dScrollY = 50;
  view.nBorderX = 2;
  view.nBorderY = 1;
  // W = 66, H = 18 (8 bytes of 8 pixels, one line, 2 more each way); offsets (3, 4); position (5, 6).
  const struct {
    int place, unit, x, y;
  } kCases[] = {
      {0, 0, 3 + 320 - 33, 4 + 240 - 9},
      {1, 0, 100 + 16 - 33 + 3, 200 - 18 + 4},
      {4, 0, 100 + 16 - 33 + 3, 200 - 18 + 4},
      {2, 0, 86, 200 + 48 + 1 + 4},
      {6, 0, 86, 200 + 24 - 9 + 4},
      {7, 0, 3 + 160, 4 + 192},
      {7, 1, 8, 10},
      {8, 0, 160 + 3 - 33 + 16, 192 + 4 - 9 + 16},
      {8, 1, 5 + 3 - 33 + 1, 6 + 4 - 9},  // -25 comes back one nearer 0 through the stage memory
      {9, 0, 7 * 32 + 3 - 100, 7 * 32 + 4 - 50},
      {9, 1, 64 + 5 + 3 - 100, 32 + 6 + 4 - 50},
      {10, 0, 7 * 32 + 3 - 33 + 16 - 100, 7 * 32 + 4 - 9 + 16 - 50},
      {10, 1, 64 + 5 + 3 - 33 - 100, 32 + 6 + 4 - 9 - 50},
  };
  for (const auto& c : kCases) {
    cMessageWnd w = Text(c.place, c.unit, 5, 6);
    ASSERT_EQ(w.m_nWidth, 66);
    int x, y;
    ASSERT_TRUE(w.Place(x, y, view));
    EXPECT_EQ(x, c.x) << c.place << "/" << c.unit;
    EXPECT_EQ(y, c.y) << c.place << "/" << c.unit;
  }
  view.dScrollX = view.dScrollY = 0;
  // Clamped: 100 wide at x 557 -> 540; y 10 -> 20; at the bottom -> 480 - H.
  cMessageWnd wide = Text(7, 1, 557, 6, 1, 0, 0, 0, 1, "123456789012");
  ASSERT_EQ(wide.m_nWidth, 98);
  int x, y;
  wide.Place(x, y, view);
  EXPECT_EQ(x, 542);
  EXPECT_EQ(y, 20);
  cMessageWnd low = Text(7, 1, -9, 470, 1);
  low.Place(x, y, view);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 480 - 18);

  // Attached and fixed: the first position stays while the owner moves.
  cMessageWnd fixed = Text(3, 0, 0, 0, 0, 1);
  fixed.Place(x, y, view);
  owner.nBoxX += 50;
  int x2, y2;
  fixed.Place(x2, y2, view);
  EXPECT_EQ(x2, x);
  cMessageWnd follows = Text(3, 0, 0, 0);
  follows.Place(x2, y2, view);
  EXPECT_EQ(x2, x + 50);
}

TEST_F(MessageWndTest, OpeningCountdownAndOwner) {
  cMessageWnd w = Text(0, 0, 0, 0, 0, 0, 0, 0, 0);
  ASSERT_EQ(w.m_bOpening, 1);
  for (int frame = 1; frame <= 20; ++frame) {
    EXPECT_EQ(w.UpdateDraw(&BackBuffer, 0, view), 0);
    EXPECT_EQ(w.m_dOpen, frame);
  }
  EXPECT_EQ(w.UpdateDraw(&BackBuffer, 0, view), 0);
  EXPECT_EQ(w.m_dOpen, 20);
  // Growing boxes centred on the window (x 290, W 66; y 231, H 18).
  const struct {
    double open;
    int x, y, w, h;
  } kBoxes[] = {{1, 321, 239, 3, 0}, {10, 306, 235, 33, 9}, {19, 291, 231, 62, 17}};
  for (const auto& b : kBoxes) {
    int bx, by, bw, bh;
    w.OpeningBox(290, 231, b.open, bx, by, bw, bh);
    EXPECT_EQ(bx, b.x) << b.open;
    EXPECT_EQ(by, b.y) << b.open;
    EXPECT_EQ(bw, b.w) << b.open;
    EXPECT_EQ(bh, b.h) << b.open;
  }

  // Mode 2 with 3 frames: three draws, the fourth ends it and frees its surface; a held stage does
  // not count unless the window counts while held.
  const std::size_t surfaces = store.lstSurface.size();
  cMessageWnd timed = Text(0, 0, 0, 0, 0, 0, 2, 3);
  EXPECT_EQ(store.lstSurface.size(), surfaces + 1);
  timed.m_bCountWhileHeld = 0;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(timed.UpdateDraw(&BackBuffer, 0, view), 0);
  EXPECT_EQ(timed.UpdateDraw(&BackBuffer, 1, view), 0);
  EXPECT_EQ(timed.UpdateDraw(&BackBuffer, 0, view), 1);
  EXPECT_EQ(store.lstSurface.size(), surfaces);

  // A window on an owner that is removed ends on the next drawn frame.
  cMessageWnd attached = Text(1, 0, 0, 0);
  EXPECT_EQ(attached.UpdateDraw(&BackBuffer, 0, view), 0);
  ownerAlive = false;
  EXPECT_EQ(attached.UpdateDraw(&BackBuffer, 0, view), 1);
  EXPECT_EQ(bQuit, 0);
}

// An owner that goes ends a text window on the next drawn frame, also one whose place is fixed (a
// speech bubble never floats where its speaker was); only an icon that has a remembered place stays
// there for the rest of its time.
TEST_F(MessageWndTest, AGoneOwnerEndsTextWindowsAndFixedIconsStay) {
  const struct {
    int kind, fixPos;
    bool ends;
  } kCases[] = {
      {MSGWND_TEXT, 0, true},        {MSGWND_TEXT, 1, true},       {MSGWND_PICTUREICON, 1, false},
      {MSGWND_SYSTEMICON, 1, false}, {MSGWND_SYSTEMICON, 0, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " fixed " << c.fixPos);
    ownerAlive = true;
    cMessageWnd w(store);
    w.Setup({.nKind = c.kind,
             .lpText = "1234",
             .nPlace = MSGPLACE_ABOVE_CHARA,
             .bFixPos = c.fixPos != 0,
             .nMode = MSGMODE_TIMED,
             .nFrames = 30,
             .bCountWhileHeld = 1,
             .nOwnerKey = 3,
             .bNoOpening = 1});
    const std::size_t surfaces = store.lstSurface.size();
    int x, y;
    ASSERT_TRUE(w.Place(x, y, view));
    ASSERT_EQ(w.UpdateDraw(&BackBuffer, 0, view), 0);
    ownerAlive = false;
    EXPECT_EQ(w.UpdateDraw(&BackBuffer, 0, view), c.ends ? 1 : 0);
    if (c.ends) {
      EXPECT_EQ(w.m_lpSurface, nullptr);
      EXPECT_EQ(store.lstSurface.size(), surfaces - (c.kind == MSGWND_TEXT ? 1 : 0)) << "its surface goes with it";
    } else {
      int x2, y2;
      ASSERT_TRUE(w.Place(x2, y2, view));
      EXPECT_EQ(x2, x);
      EXPECT_EQ(y2, y);
    }
  }
  EXPECT_EQ(bQuit, 0);
}

// Two scenes' windows (a play scene being replaced by the next one) never touch each other's
// surfaces: releasing one store's leaves the other's window drawing into its own.
TEST_F(MessageWndTest, WindowsOfTwoStoresKeepTheirSurfacesApart) {
  MSGWNDSTORE other;
  cMessageWnd mine = Text(0, 0, 0, 0);
  cMessageWnd theirs(other);
  theirs.Setup({.nKind = MSGWND_TEXT, .lpText = "1234", .bCountWhileHeld = 1, .bNoOpening = 1});
  ASSERT_EQ(store.lstSurface.size(), 1u);
  ASSERT_EQ(other.lstSurface.size(), 1u);
  EXPECT_EQ(&other.lstSurface.front(), theirs.m_lpSurface);
  other.ReleaseSurfaces();
  EXPECT_EQ(store.lstSurface.size(), 1u);
  EXPECT_EQ(&store.lstSurface.front(), mine.m_lpSurface);
  EXPECT_NE(mine.m_lpSurface->nWidth, 0);
  mine.Close();
  EXPECT_TRUE(store.lstSurface.empty());
}

TEST_F(MessageWndTest, PickUpIconRisesAndEnds) {
  std::vector<int> ys;
  view.drawPicture = [&](DDSURFACEDATA*, int, int, int, int, int y, int w, int h) {
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 16);
    ys.push_back(y);
  };
  cMessageWnd icon(store);
  icon.Setup({.nKind = MSGWND_PICTUREICON,
              .nIconKind = 1,
              .nIconNo = 5,
              .nPlace = MSGPLACE_ABOVE_PLAYER,
              .bFixPos = 1,
              .nMode = MSGMODE_TIMED,
              .nFrames = 30,
              .bCountWhileHeld = 1,
              .nOwnerKey = 3,
              .bNoOpening = 1});
  EXPECT_EQ(icon.m_lpSurface, nullptr);
  int calls = 0;
  while (!icon.UpdateDraw(&BackBuffer, 0, view) && calls < 100) ++calls;
  EXPECT_EQ(calls, 30);
  ASSERT_EQ(ys.size(), 30u);
  EXPECT_EQ(ys.front() - ys.back(), 7);
  EXPECT_EQ(ys.front(), 200 - 16);
}

TEST_F(MessageWndTest, RefreshShowsNewValuesAndResizes) {
  GameRecords().recSave.m_vCommonVar.assign(1001, 0);
  GameRecords().recSave.m_vCommonVar[1] = 5;
  cMessageWnd w(store);
  w.Setup({.nKind = MSGWND_TEXT,
           .lpText = "#C1 #V1",
           .bCountWhileHeld = 1,
           .bNoOpening = 1,
           .bExpandVars = 1,
           .bRefresh = 1,
           .nRefreshInterval = 2});
  EXPECT_EQ(w.m_strText, "5 ?");
  GameRecords().recSave.m_vCommonVar[1] = 12345;
  view.nFrame = 3;  // not a multiple of the interval
  w.UpdateDraw(&BackBuffer, 0, view);
  EXPECT_EQ(w.m_strText, "5 ?");
  view.nFrame = 4;
  w.UpdateDraw(&BackBuffer, 0, view);
  EXPECT_EQ(w.m_strText, "12345 ?");
  EXPECT_EQ(w.m_nWidth, 7 * 8 + 2);
  EXPECT_EQ(w.m_lpSurface->nWidth, 58);
  EXPECT_EQ(store.lstSurface.size(), 1u);

  // A reset that keeps the surface but changes the text's size remakes it in its slot.
  w.Setup(
      {.nKind = MSGWND_TEXT, .lpText = "a longer text now", .bCountWhileHeld = 1, .bNoOpening = 1, .bKeepSurface = 1});
  EXPECT_EQ(store.lstSurface.size(), 1u);
  EXPECT_EQ(w.m_lpSurface->nWidth, w.m_nWidth);
}

}  // namespace
