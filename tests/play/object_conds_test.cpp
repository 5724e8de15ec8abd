#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gamedata/cond.h"
#include "gamedata/game_records.h"
#include "gamedata/replay_data.h"
#include "gamedata/stage_data.h"
#include "../gfx/gfx_fixture.h"
#include "app/app_state.h"
#include "gfx/dd_blit.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"
#include "play/objects/chara.h"
#include "play/objects/conditions.h"
#include "play/objects/distance_display.h"
#include "play/stage/play_reset.h"
#include "play/stage/spawning.h"
#include "play/world/play_state.h"
#include "play/world/stage_world.h"
#include "flow_fixture.h"
#include "stage_world_access.h"

namespace {

class ObjectCondTest : public FlowTest {
 protected:
  ObjectCondTest() : me(stage.AddChara(3, 3)), other(stage.AddChara(8, 3)) {
    me.SetTarget(0, &other, 0);
    me.SetTarget(1, nullptr, 0);
  }
  // kind, subject, item (or colour), comparison, the kind-5 number.
  static cCond Cond(int kind, int subject, int item, int compare, int value = 0) {
    cCond c;
    c.m_cKind = static_cast<std::int8_t>(kind);
    c.m_cLeftObject = static_cast<std::int8_t>(subject);
    c.m_cLeftStatus = static_cast<std::int8_t>(item);
    c.m_cCompare = static_cast<std::int8_t>(compare);
    c.m_nVarIndex = static_cast<std::int16_t>(value);
    return c;
  }
  // A distance condition: subject, mode, half blocks, extra pixels, comparison.
  static cCond Distance(int subject, int mode, int halfBlocks, int pixels, int compare = 0) {
    cCond c = Cond(COND_DISTANCE, subject, 0, compare);
    c.m_cDistMode = static_cast<std::int8_t>(mode);
    c.m_nValue = halfBlocks;
    c.m_nRightVarIndex = static_cast<std::int16_t>(pixels);
    return c;
  }
  int Check(const cCond& c) { return CheckCond(stage.world, c, &me, nullptr); }

  cChara& me;
  cChara& other;
};

TEST_F(ObjectCondTest, StateValuesOfTheObjectTargetsAndStage) {
  GameRecords().recStageFile.m_bAutoScrollY = 1;
  EXPECT_EQ(Check(Cond(COND_STATUS2, 5, 1, 0, 1)), 1);
  EXPECT_EQ(Check(Cond(COND_STATUS2, 5, 2, 0, 0)), 0);  // no third stage setting
  me.m_CharaDef.m_cGiant = 3;
  EXPECT_EQ(Check(Cond(COND_STATUS2, 0, 5, 2, 2)), 1);
  for (int op = 0; op < 8; ++op) EXPECT_EQ(Check(Cond(COND_STATUS2, 0, 0, op, 0)), 0) << op;
  other.m_CharaDef.m_bTransparent = 1;
  EXPECT_EQ(Check(Cond(COND_STATUS2, 1, 1, 0, 1)), 1);
  EXPECT_EQ(Check(Cond(COND_STATUS2, 2, 1, 1, 5)), 0);  // empty slot
  me.SetFacingFixed(0);
  EXPECT_EQ(Check(Cond(COND_STATUS2, 0, 2, 0, 1)), 0);
  me.SetFacingFixed(1);
  EXPECT_EQ(Check(Cond(COND_STATUS2, 0, 2, 0, 1)), 1);  // fixed facing
}

TEST_F(ObjectCondTest, YesNoStates) {
  EXPECT_EQ(Check(Cond(COND_STATUS3, 2, 4, 0)), 0);  // exists: slot 1 is empty
  EXPECT_EQ(Check(Cond(COND_STATUS3, 2, 4, 1)), 1);
  EXPECT_EQ(Check(Cond(COND_STATUS3, 2, 0, 0)), 0);  // facing left of nobody, either way
  EXPECT_EQ(Check(Cond(COND_STATUS3, 2, 0, 1)), 0);
  EXPECT_EQ(Check(Cond(COND_STATUS3, 1, 4, 0)), 1);
  other.m_bDead = 1;
  EXPECT_EQ(Check(Cond(COND_STATUS3, 1, 4, 0)), 0);
  me.m_nDir = 1;
  EXPECT_EQ(Check(Cond(COND_STATUS3, 0, 1, 0)), 1);
  EXPECT_EQ(Check(Cond(COND_STATUS3, 0, 0, 1)), 1);
  me.m_CharaDef.m_cFly = 1;
  EXPECT_EQ(Check(Cond(COND_STATUS3, 0, 2, 0)), 0);
  EXPECT_EQ(Check(Cond(COND_STATUS3, 0, 2, 1)), 1);
  me.m_CharaDef.m_cFly = 0;
  me.m_bAirborne = 1;
  me.m_bRiding = 1;
  EXPECT_EQ(Check(Cond(COND_STATUS3, 0, 2, 0)), 1);  // riding a block character in the air
  me.m_bRiding = 0;
  EXPECT_EQ(Check(Cond(COND_STATUS3, 0, 2, 0)), 0);
}

TEST_F(ObjectCondTest, DistancesAlongAnAxisAndInACircle) {
  // The target stands 5 cells (160 pixels) to the right; the boxes are 32 wide.
  EXPECT_EQ(Check(Distance(1, 0, 9, 0)), 1);
  EXPECT_EQ(Check(Distance(1, 0, 2, 4)), 0);
  EXPECT_EQ(Check(Distance(1, 0, 2, 4, 1)), 1);
  // In front: only toward the facing.
  me.m_nDir = 1;
  EXPECT_EQ(Check(Distance(1, 1, 9, 0)), 1);
  me.m_nDir = 0;
  EXPECT_EQ(Check(Distance(1, 1, 9, 0)), 0);
  EXPECT_EQ(Check(Distance(1, 2, 9, 0)), 1);
  // An empty slot is false whether within or outside is asked.
  EXPECT_EQ(Check(Distance(2, 0, 99, 0, 0)), 0);
  EXPECT_EQ(Check(Distance(2, 0, 99, 0, 1)), 0);
  // Circle: centres 30 and 40 pixels apart are 50 apart.
  other.m_dX = me.m_dX + 30;
  other.m_dY = me.m_dY + 40;
  EXPECT_EQ(Check(Distance(1, 6, 3, 2)), 1);
  EXPECT_EQ(Check(Distance(1, 6, 3, 1)), 0);
  EXPECT_EQ(Check(Distance(1, 9, 99, 0)), 0);
}

// Replays of data up to 781 measure to where the partner's rectangle was last brought up to date;
// the replay's own version decides, not the file read last.
TEST_F(ObjectCondTest, OldReplaysMeasureToThePartnersLastRectangle) {
  other.UpdateScreenRect();
  other.m_dX += 320;  // moved away since
  const struct { int gameType, version, within; } cases[] = {{4, 781, 1}, {4, 782, 0}, {0, 781, 0}};
  for (const auto& c : cases) {
    StageWorld().m_Settings.nGameType = c.gameType;
    GameRecords().recReplay.m_nFileVersion = c.version;
    other.UpdateScreenRect();
    other.m_rcScreen.left -= 320, other.m_rcScreen.right -= 320;
    EXPECT_EQ(Check(Distance(1, 0, 9, 0)), c.within) << c.gameType << " " << c.version;
  }
}

// The display of distance conditions: what one condition shows, how it blinks, and which
// conditions the stage's walk reaches.
class DistanceDisplayTest : public ObjectCondTest {
 protected:
  DistanceDisplayTest() {
    nDDBpp = 32;
    StageWorld().m_ScrollY.m_dPos = 200;  // the object's cell well inside the screen
    me.m_bAppear = 1;
    me.UpdateScreenRect();
  }
  ~DistanceDisplayTest() override {
    nDDBpp = savedBpp;
    GameRecords().recSystem.m_bPaletteCycle = 0;
    DistDisplayCounter = 0;
  }
  // Shown always, in colour 0, unless the row says otherwise.
  static cCond Shown(int mode, int halfBlocks, int pixels, int display = 1, int colour = 0) {
    cCond c = Distance(0, mode, halfBlocks, pixels);
    c.m_cLeftType = static_cast<std::int8_t>(display);
    c.m_cLeftStatus = static_cast<std::int8_t>(colour);
    return c;
  }
  int savedBpp = nDDBpp;
};

TEST_F(DistanceDisplayTest, EachModeShowsItsWindowOrCircle) {
  const int L = me.m_rcScreen.left, T = me.m_rcScreen.top;  // a 32-pixel cell; 36 = 2 half blocks + 4
  struct Row {
    int mode, dir;
    DISTAREA area;
  } rows[] = {
      {0, 0, {DISTAREA_VLINES, L - 36, L + 68, 0, 208}},
      {1, 0, {DISTAREA_VLINES, L - 36, L + 16, 0, 208}},  // in front, facing left: the left side only
      {1, 1, {DISTAREA_VLINES, L + 16, L + 68, 0, 208}},
      {2, 1, {DISTAREA_VLINES, L - 36, L + 16, 0, 208}},
      {3, 0, {DISTAREA_HLINES, T - 36, T + 68, 0, 208}},
      {4, 1, {DISTAREA_HLINES, T + 16, T + 68, 0, 208}},  // below
      {5, 1, {DISTAREA_HLINES, T - 36, T + 16, 0, 208}},  // above
      {6, 0, {DISTAREA_CIRCLE, L + 16, 36, T + 16, 208}},
      {7, 0, {}},
  };
  for (const Row& r : rows) {
    me.m_nDir = r.dir;
    EXPECT_EQ(DistanceCondArea(me, Shown(r.mode, 2, 4), 0), r.area) << "mode " << r.mode << " dir " << r.dir;
  }
  // A distance beyond the screen (and beyond int once in pixels) pulls the lines just outside it.
  EXPECT_EQ(DistanceCondArea(me, Shown(0, INT_MAX, 0), 0), (DISTAREA{DISTAREA_VLINES, -1, 640, 0, 208}));
  // A circle that encloses the whole screen draws nothing, and at once.
  EXPECT_EQ(me.DrawDistanceCond(nullptr, Shown(6, INT_MAX, 0), 0), 1);
}

TEST_F(DistanceDisplayTest, DisplaySwitchesAndColours) {
  struct Row {
    const char* name;
    int display, colour, offStage, transparentShown, appear, transparent, testPlay;
    DWORD colourShown;  // 0: nothing drawn
  } rows[] = {
      {"never", 0, 0, 1, 1, 1, 0, 1, 0},
      {"test play only, playing", 2, 0, 0, 0, 1, 0, 0, 0},
      {"test play only, testing", 2, 1, 0, 0, 1, 0, 1, 212},
      {"not appearing", 1, 7, 0, 0, 0, 0, 0, 0},
      {"not appearing, shown off-stage", 1, 7, 1, 0, 0, 0, 0, 236},
      {"transparent", 1, 0, 0, 0, 1, 1, 0, 0},
      {"transparent, shown so", 1, 0, 0, 1, 1, 1, 0, 208},
      {"colour past the cycled entries", 1, 8, 0, 0, 1, 0, 0, 0},
      {"negative colour", 1, -1, 0, 0, 1, 0, 0, 0},
  };
  for (const Row& r : rows) {
    cCond c = Shown(0, 2, 4, r.display, r.colour);
    c.m_cRightType = static_cast<std::int8_t>(r.offStage);
    c.m_cRightObject = static_cast<std::int8_t>(r.transparentShown);
    me.m_bAppear = r.appear;
    me.m_CharaDef.m_bTransparent = static_cast<std::int8_t>(r.transparent);
    StageWorld().m_Settings.bTestPlay = r.testPlay;
    me.UpdateScreenRect();
    if (!r.appear) me.m_rcScreen.left = -5000;  // stale unless the display brings it up to date
    const DISTAREA a = DistanceCondArea(me, c, 0);
    EXPECT_EQ(a.nShape != DISTAREA_NONE ? a.dwColour : 0u, r.colourShown) << r.name;
    if (a.nShape != DISTAREA_NONE) {
      EXPECT_GT(a.nA, -1) << r.name;
    }
    EXPECT_EQ(me.DrawDistanceCond(nullptr, c, 0), a.nShape != DISTAREA_NONE ? 1 : 0) << r.name;
  }
}

TEST_F(DistanceDisplayTest, BlinksThroughFourEntriesEightFramesEachUnlessThePaletteCycles) {
  const cCond c = Shown(0, 2, 4, 1, 2);
  // The reset starts the run's counter, and so the blink, at its first entry.
  std::int32_t& counter = DistDisplayCounter;
  EXPECT_EQ(counter, 0);
  std::vector<DWORD> seen, expected;
  for (int frame = 1; frame <= 64; ++frame) {
    seen.push_back(
        DistanceCondArea(me, c, AdvanceDistDisplayCounter(me.World().Records().recSystem, counter)).dwColour);
    expected.push_back(static_cast<DWORD>(216 + frame % 32 / 8));
  }
  EXPECT_EQ(seen, expected);
  nDDBpp = 8;
  GameRecords().recSystem.m_bPaletteCycle = 1;
  for (int frame = 0; frame < 40; ++frame)
    EXPECT_EQ(DistanceCondArea(me, c, AdvanceDistDisplayCounter(me.World().Records().recSystem, counter)).dwColour,
              216u + 0);
}

TEST_F(DistanceDisplayTest, TheWalkTakesShownObjectsAndConditionsNotSpent) {
  cChara& gone = stage.AddChara(5, 3);
  cChara& away = stage.AddChara(9, 3);
  away.m_dX += 2000;  // off the screen
  away.m_dRight += 2000;
  const auto withDistance = [](cCharaBase& c, int value) {
    c.m_CharaDef.m_vCond = {Cond(COND_STATUS3, 0, 0, 0), Shown(0, value, 0)};
  };
  withDistance(me, 1);
  withDistance(other, 2);
  withDistance(gone, 3);
  withDistance(away, 4);
  gone.m_bDead = 1;
  other.m_CharaDef.m_bCondOnce = 1;
  other.m_bCondMet = 1;  // held once already
  cFlow live, spent;
  live.m_vCond = {Shown(3, 5, 0)};
  spent.m_vCond = {Shown(3, 6, 0)};
  spent.m_bCondOnce = 1;
  me.m_vFlowRun.emplace_back().m_lpFlow = &live;
  other.m_vFlowRun.emplace_back().m_lpFlow = &live;
  cFlowRun& spentRun = me.m_vFlowRun.emplace_back();
  spentRun.m_lpFlow = &spent;
  spentRun.m_bCondMet = 1;
  for (cCharaBase* c : {static_cast<cCharaBase*>(&other), static_cast<cCharaBase*>(&me),
                        static_cast<cCharaBase*>(&gone), static_cast<cCharaBase*>(&away)})
    FileChara(*c);
  std::vector<std::pair<int, int>> walked;  // (object key, the condition's distance)
  for (int flows = 0; flows < 2; ++flows)
    ForEachDisplayedDistanceCond(stage.world, flows, [&](cCharaBase& c, const cCond& cond) {
      walked.emplace_back(c.m_nKey, cond.m_nValue);
    });
  const std::vector<std::pair<int, int>> expected = {{me.m_nKey, 1}, {other.m_nKey, 5}, {me.m_nKey, 5}};
  EXPECT_EQ(walked, expected);
}

// The circle pixel by pixel, on the back buffer over a plain background. A radius up to 64, or any
// on Direct3D, is drawn point by point; a larger one on DirectDraw is the radius-64 circle drawn into
// the screen work surface (surface 68 when pictures stretch from video memory, else its system twin
// 69) and stretched to 2d x 2d with the colour key, a ring that grows thicker with d.
class DistanceCirclePixelTest : public DistanceDisplayTest {
 protected:
  ~DistanceCirclePixelTest() override { SystemIni.nDDVideoStretch = 0; }
  // The points of the midpoint circle of radius r around (0, 0).
  static std::set<std::pair<int, int>> CirclePoints(int r) {
    std::set<std::pair<int, int>> points;
    for (int x = 0, y = r, e = 3 - 2 * r; x <= y; ++x) {
      for (const auto& [a, b] : {std::pair{x, y}, std::pair{y, x}})
        for (const int sa : {-1, 1})
          for (const int sb : {-1, 1}) points.insert({sa * a, sb * b});
      if (e < 0) {
        e += 4 * x + 6;
      } else {
        e += 4 * (x - y) + 10;
        --y;
      }
    }
    return points;
  }
  // The screen's pixels (row by row) on the circle of radius d around (cx, cy), plotted or stretched.
  static std::vector<bool> CircleMask(int cx, int cy, int d, bool stretched) {
    std::vector<bool> mask(640 * 480, false);
    const auto set = [&mask](int x, int y) {
      if (x >= 0 && y >= 0 && x < 640 && y < 480) mask[static_cast<std::size_t>(y) * 640 + x] = true;
    };
    if (!stretched) {
      for (const auto& [a, b] : CirclePoints(d)) set(cx + a, cy + b);
      return mask;
    }
    const std::set<std::pair<int, int>> small = CirclePoints(64);
    for (int v = 0; v < 2 * d; ++v)
      for (int u = 0; u < 2 * d; ++u)
        if (small.count({u * 129 / (2 * d) - 64, v * 129 / (2 * d) - 64})) set(cx - d + u, cy - d + v);
    return mask;
  }
  // The presented colour of a palette number, as the back buffer shows it filled.
  static std::uint32_t Presented(DWORD palette) {
    DDFillRect(&BackBuffer, 0, 0, 640, 480, palette);
    return CaptureFrame()[0];
  }
};

TEST_F(DistanceCirclePixelTest, SmallCirclesArePlottedAndLargeOnesOnDirectDrawStretchedFromAWorkSurface) {
  struct ROW {
    const GfxConfig* config;
    int stretchSetting, d;
    bool stretched;
    int work;  // the work surface that holds the small circle, -1 none
  } rows[] = {
      {&kDD32, 0, 50, false, -1},
      {&kDD32, 0, 64, false, -1},
      {&kDD32, 0, 65, true, SF_WORKSCREEN3_SYS},
      {&kDD32, 1, 100, true, SF_WORKSCREEN3},
      {&kDD32, 0, 100, true, SF_WORKSCREEN3_SYS},
      {&kDD8, 0, 100, true, SF_WORKSCREEN3_SYS},
      {&kD3D32, 1, 100, false, -1},
  };
  constexpr DWORD kBackground = 16, kRing = 208;
  for (const ROW& r : rows) {
    SCOPED_TRACE(std::string(r.config->name) + " stretch " + std::to_string(r.stretchSetting) + " d " +
                 std::to_string(r.d));
    TempGameDir dir;
    ASSERT_TRUE(StartGraphics(*r.config));
    struct STOP {
      ~STOP() { StopGraphics(); }
    } stop;
    SystemIni.nDDVideoStretch = r.stretchSetting;
    // The object's centre in the middle of the screen.
    me.UpdateScreenRect();
    const DISTAREA at = DistanceCondArea(me, Shown(6, 0, r.d), 0);
    StageWorld().m_ScrollX.m_dPos += at.nA - 320;
    StageWorld().m_ScrollY.m_dPos += at.nC - 240;
    me.UpdateScreenRect();
    const cCond c = Shown(6, 0, r.d);
    const DISTAREA area = DistanceCondArea(me, c, 0);
    ASSERT_EQ(area.nA, 320);
    ASSERT_EQ(area.nC, 240);
    ASSERT_EQ(area.dwColour, kRing);
    const std::uint32_t ring = Presented(kRing), background = Presented(kBackground);
    for (const int w : {SF_WORKSCREEN3, SF_WORKSCREEN3_SYS}) DDFillRect(&SurfaceTable[w], 0, 0, 640, 480, 0);
    EXPECT_EQ(me.DrawDistanceCond(&BackBuffer, c, 0), 1);
    const std::vector<std::uint32_t> frame = CaptureFrame();
    const std::vector<bool> mask = CircleMask(320, 240, r.d, r.stretched);
    int wrong = 0, drawn = 0;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        const bool on = mask[static_cast<std::size_t>(y) * 640 + x];
        const std::uint32_t got = frame[static_cast<std::size_t>(y) * 640 + x];
        drawn += on;
        if (got != (on ? ring : background) && ++wrong <= 3)
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") " << std::hex << got;
      }
    }
    EXPECT_EQ(wrong, 0) << drawn << " pixels on the circle";
    // The small circle's top point in each work surface.
    for (const int w : {SF_WORKSCREEN3, SF_WORKSCREEN3_SYS}) {
      DDBlt(&BackBuffer, 0, 0, 129, 129, &SurfaceTable[w], 0, 0, 0);
      EXPECT_EQ(CaptureFrame()[64] == ring, w == r.work) << "surface " << w;
    }
  }
}

}  // namespace
