// Clipping, mirrored aliases, keyed and opaque blits, numbers and the order of sprite batches.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "../support/test_world.h"
#include "app/app_state.h"
#include "gfx/dd_batch.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_surface.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"
#include "gfx_fixture.h"

namespace {

class BlitTest : public ::testing::Test {
 protected:
  cTestWorld world;
  void Start(const GfxConfig& cfg) { ASSERT_TRUE(StartGraphics(cfg)); }
  void TearDown() override { StopGraphics(); }
  static std::uint32_t Px(DDSURFACEDATA* sd, int x, int y) { return DDSurfaceBuf(sd)->Get(x, y); }
  TempGameDir dir;
};

TEST_F(BlitTest, ClipTable) {
  Start(kDD32);
  DDSURFACEDATA* src = &SurfaceTable[4];  // 128 x 64
  struct Case {
    int x, y, w, h, sx, sy, sw, sh;
    int left, wx, wy, ww, wh, wsx, wsy, wsw, wsh;
  } cases[] = {
      // source partly outside the source surface: the inside part, placed from the destination position
      {10, 10, 40, 40, -8, -8, 40, 40, 1, 10, 10, 32, 32, 0, 0, 32, 32},
      {10, 10, 40, 40, 100, 40, 40, 40, 1, 10, 10, 28, 24, 100, 40, 28, 24},
      // destination left of and above the target moves the source start
      {-10, -5, 32, 32, 0, 0, 32, 32, 1, 0, 0, 22, 27, 10, 5, 22, 27},
      // beyond the right and bottom of the target
      {630, 470, 32, 32, 0, 0, 32, 32, 1, 630, 470, 10, 10, 0, 0, 10, 10},
      // nothing left
      {0, 0, 0, 10, 0, 0, 0, 10, 0, 0, 0, 0, 10, 0, 0, 0, 10},
      {700, 0, 32, 32, 0, 0, 32, 32, 0, 700, 0, -60, 32, 0, 0, -60, 32},
      // stretched: the source is cut and the destination shrinks with it
      {0, 0, 64, 64, 96, 0, 64, 32, 1, 0, 0, 32, 64, 96, 0, 32, 32},
      // at the ends of the int range (an object far off the stage): nothing, and no sum passes them
      {INT_MIN, INT_MIN, 32, 32, 0, 0, 32, 32, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {INT_MAX - 8, INT_MAX, 32, 32, 0, 0, 32, 32, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {INT_MIN, 0, 64, 64, 0, 0, 32, 32, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {INT_MAX, 0, 64, 64, 0, 0, 32, 32, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {0, 0, 32, 32, INT_MIN, INT_MAX, 32, 32, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {0, 0, 64, 64, INT_MAX, INT_MIN, 32, 32, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    int x = c.x, y = c.y, w = c.w, h = c.h, sx = c.sx, sy = c.sy, sw = c.sw, sh = c.sh;
    int left = DDClipBlt(&BackBuffer, x, y, w, h, src, sx, sy, sw, sh);
    EXPECT_EQ(left, c.left) << c.x << "," << c.y;
    if (left) {
      EXPECT_EQ((std::vector<int>{x, y, w, h, sx, sy, sw, sh}),
                (std::vector<int>{c.wx, c.wy, c.ww, c.wh, c.wsx, c.wsy, c.wsw, c.wsh}));
    }
  }
}

TEST_F(BlitTest, MirroredAliasDrawsTheBaseCellFlipped) {
  Start(kD3D32);
  int sx = 68, sy = 0, sw = 16, sh = 32;
  DDApplyMirror(&SurfaceTable[5], sx, sy, sw, sh);
  EXPECT_EQ(sx, 92);
  EXPECT_EQ(sw, -16) << "a 16-wide part at offset 4 of cell 2 comes from offsets 12..28, mirrored";
  StopGraphics();
  // Direct3D draws the alias from its base, DirectDraw from a mirrored copy: the same picture.
  for (const GfxConfig& cfg : {kD3D32, kDD32}) {
    SCOPED_TRACE(cfg.name);
    Start(cfg);
    DDClearSurface(&BackBuffer, 16);
    DDBlt(&BackBuffer, 0, 0, 32, 32, &SurfaceTable[5], 64, 0, 1);
    DDBlt(&BackBuffer, 100, 0, 32, 32, &SurfaceTable[4], 64, 0, 1);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) ASSERT_EQ(Px(&BackBuffer, x, y), Px(&BackBuffer, 100 + 31 - x, y)) << x << "," << y;
    StopGraphics();
  }
}

TEST_F(BlitTest, OpaqueBlitOfKeyedTextureLeavesTheTransparentColour) {
  Start(kD3D32);
  DDSURFACEDATA* work = &SurfaceTable[68];
  DDClearSurface(work, 200);
  DDBlt(work, 0, 0, 32, 32, &SurfaceTable[4], 0, 0, 0);
  EXPECT_EQ(Px(work, 0, 0), 0u) << "transparent texel, not the old contents";
  DDClearSurface(&BackBuffer, 200);
  DDBlt(&BackBuffer, 0, 0, 32, 32, &SurfaceTable[4], 0, 0, 0);
  EXPECT_EQ(Px(&BackBuffer, 0, 0), lpDTCon->dwColorKeyBack & 0xFFFFFF);
}

TEST_F(BlitTest, NumbersAreRightAlignedOrCentredInTheirField) {
  for (const GfxConfig& cfg : {kD3D32, kDD32}) {
    SCOPED_TRACE(cfg.name);
    Start(cfg);
    DDSURFACEDATA* sheet = &SurfaceTable[52];
    auto drawn = [&](int centre) {
      DDClearSurface(&BackBuffer, 16);
      DDDrawNumber(&BackBuffer, 0, 0, 16, 16, sheet, 0, 0, 0, 7, 3, centre);
      std::uint32_t bg = Px(&BackBuffer, 60, 0);
      int first = -1;
      for (int x = 0; x < 48 && first < 0; ++x)
        for (int y = 0; y < 16; ++y)
          if (Px(&BackBuffer, x, y) != bg) {
            first = x / 16;
            break;
          }
      return first;
    };
    EXPECT_EQ(drawn(0), 2);
    EXPECT_EQ(drawn(1), 1);
    auto before = DDSurfaceBuf(&BackBuffer)->store;
    DDDrawNumber(&BackBuffer, 0, 0, 16, 16, sheet, 0, 0, 0, -5, 3, 0);
    EXPECT_TRUE(before == DDSurfaceBuf(&BackBuffer)->store) << "negative numbers draw nothing";
    StopGraphics();
  }
}

TEST_F(BlitTest, NothingDrawsWhileQuitting) {
  Start(kD3D32);
  DDClearSurface(&BackBuffer, 16);
  auto before = DDSurfaceBuf(&BackBuffer)->store;
  bQuit = 1;
  DDBlt(&BackBuffer, 0, 0, 32, 32, &SurfaceTable[48], 0, 0, 0);
  DDBeginBatch(0);
  bQuit = 0;
  DDBlt(&BackBuffer, 0, 0, 32, 32, &SurfaceTable[48], 0, 0, 0);
  bQuit = 1;
  DDEndBatch();
  EXPECT_EQ(DDOpenBatchCount(), 1) << "the batch stays open";
  EXPECT_TRUE(before == DDSurfaceBuf(&BackBuffer)->store);
  bQuit = 0;
  DDEndBatch();
  EXPECT_FALSE(before == DDSurfaceBuf(&BackBuffer)->store);
}

// Which texture's pixel ends on top where A (Item) and B (Shot) overlap, drawn A, B, A, B.
struct BatchCase {
  int merge;
  bool registerB;
  bool registerA;
  const char* topmost;
};

TEST_F(BlitTest, BatchOrderTable) {
  Start(kD3D32);
  DDSURFACEDATA* a = &SurfaceTable[40];
  DDSURFACEDATA* b = &SurfaceTable[20];
  BatchCase cases[] = {
      {0, false, false, "B"},  // queue order: the last blit (B) is on top
      {1, false, false, "B"},  // merged: all A then all B
      {1, true, false, "B"},   // B registered: after every unregistered blit
      {1, false, true, "A"},   // A registered: A draws last whatever the queue order
  };
  for (const BatchCase& c : cases) {
    DDClearSurface(&BackBuffer, 16);
    DDBeginBatch(c.merge);
    if (c.registerB) DDBatchAddTexture(b);
    if (c.registerA) DDBatchAddTexture(a);
    DDBlt(&BackBuffer, 0, 0, 32, 32, a, 0, 0, 0);
    DDBlt(&BackBuffer, 0, 0, 32, 32, b, 0, 0, 0);
    DDBlt(&BackBuffer, 0, 0, 32, 32, a, 0, 0, 0);
    DDBlt(&BackBuffer, 0, 0, 32, 32, b, 0, 0, 0);
    DDEndBatch();
    auto got = DDSurfaceBuf(&BackBuffer)->store;
    DDClearSurface(&BackBuffer, 16);
    DDBlt(&BackBuffer, 0, 0, 32, 32, std::string(c.topmost) == "A" ? b : a, 0, 0, 0);
    DDBlt(&BackBuffer, 0, 0, 32, 32, std::string(c.topmost) == "A" ? a : b, 0, 0, 0);
    EXPECT_TRUE(got == DDSurfaceBuf(&BackBuffer)->store) << "merge " << c.merge << " regB " << c.registerB;
  }
}

TEST_F(BlitTest, MergedBatchJoinsRunsOfOneTexture) {
  Start(kD3D32);
  DDBeginBatch(1);
  for (int i = 0; i < 4; ++i)
    DDBlt(&BackBuffer, i * 40, 0, 32, 32, i % 2 ? &SurfaceTable[20] : &SurfaceTable[40], 0, 0, 1);
  const std::vector<DDBATCHITEM>& items = BatchList.back().vItems;
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[2].nKey, items[0].nKey);
  EXPECT_EQ(items[3].nKey, items[1].nKey);
  DDEndBatch();
  EXPECT_EQ(DDOpenBatchCount(), 0);
}

TEST_F(BlitTest, BeginsBeyondAHundredOpenNothingAndEachEndClosesTheInnermost) {
  Start(kD3D32);
  // A hundred batches left open by mistake: a frame's own begin opens nothing, its blit joins the
  // innermost batch, and its end draws and closes that batch.
  for (int i = 0; i < 100; ++i) DDBeginBatch(0);
  DDClearSurface(&BackBuffer, 16);
  DDBeginBatch(0);
  EXPECT_EQ(DDOpenBatchCount(), 100);
  DDBlt(&BackBuffer, 0, 0, 32, 32, &SurfaceTable[48], 0, 0, 0);
  EXPECT_EQ(BatchList.back().vItems.size(), 1u);
  DDEndBatch();
  EXPECT_EQ(DDOpenBatchCount(), 99);
  EXPECT_EQ(Px(&BackBuffer, 0, 0) & 0xFFFFFF, Px(&SurfaceTable[48], 0, 0) & 0xFFFFFF) << "the blit is drawn";
  for (int i = 0; i < 101; ++i) DDEndBatch();
  EXPECT_EQ(DDOpenBatchCount(), 0);
}

TEST_F(BlitTest, BatchCallsDoNothingOnDirectDraw) {
  Start(kDD32);
  DDBeginBatch(1);
  EXPECT_EQ(DDOpenBatchCount(), 0);
  DDClearSurface(&BackBuffer, 16);
  DDBlt(&BackBuffer, 0, 0, 32, 32, &SurfaceTable[48], 0, 0, 0);
  EXPECT_EQ(Px(&BackBuffer, 0, 0), Px(&SurfaceTable[48], 0, 0)) << "blits draw at once";
  DDEndBatch();
}

TEST_F(BlitTest, SoftwareBlitsReadOnlyInsideTheSource) {
  Start(kD3D32);
  // A system-memory texture (software path) asked for far more than it holds.
  DDSURFACEDATA small;
  ASSERT_TRUE(DDCreateSurface(&small, 8, 8, 0, 1, DTMEMORYTYPE_SYSTEM, 0, 0));
  DDFillRect(&small, 0, 0, 8, 8, 100);
  DDClearSurface(&BackBuffer, 16);
  DDBlt(&BackBuffer, 0, 0, 300, 300, &small, -50, -50, 0);
  DDBltStretch(&BackBuffer, 0, 0, 300, 300, &small, 0, 0, 5000, 5000, 0);
  DDBltStretch(&BackBuffer, 0, 0, 64, 64, &small, 4, 4, -64, -64, 0);
  EXPECT_EQ(Px(&BackBuffer, 299, 299), Px(&BackBuffer, 600, 400)) << "outside the source nothing is drawn";
  DDReleaseSurface(&small);
}

TEST_F(BlitTest, FrameDrawnInsideAFillBatchJoinsIt) {
  Start(kD3D32);
  DDClearSurface(&BackBuffer, 16);
  DDBeginFillBatch();
  DDFillRect(&BackBuffer, 0, 0, 8, 8, 100);
  DDDrawFrame(&BackBuffer, 20, 0, 8, 8, 1, 200);
  DDEndFillBatch();
  EXPECT_EQ(Px(&BackBuffer, 1, 1), PalNumToRGB(100) & 0xFFFFFF) << "the fill queued before the frame is drawn";
  EXPECT_EQ(Px(&BackBuffer, 20, 0), PalNumToRGB(200) & 0xFFFFFF);
}

// Rectangles from data (a stage's box sizes shown as frames) may reach past the ends of the int
// range: they cover the surface up to its edge, as a shorter one does, with either back end.
TEST_F(BlitTest, FillsAndFramesReachingPastTheIntRangeCoverTheSurfaceToItsEdge) {
  for (const GfxConfig& cfg : {kDD32, kD3D32}) {
    SCOPED_TRACE(&cfg == &kDD32 ? "DirectDraw" : "Direct3D");
    Start(cfg);
    const auto colour = [](int x, int y) { return Px(&BackBuffer, x, y) & 0xFFFFFF; };
    DDClearSurface(&BackBuffer, 16);
    DDFillRect(&BackBuffer, 600, 10, INT_MAX, 4, 100);
    DDFillRect(&BackBuffer, INT_MIN, 20, INT_MAX, 4, 100);  // ends left of the surface
    DDDrawFrame(&BackBuffer, 10, 100, INT_MAX, INT_MAX, 1, 200);
    DDDrawFrame(&BackBuffer, INT_MAX - 5, INT_MAX - 5, 100, 100, 1, 200);
    EXPECT_EQ(colour(639, 13), PalNumToRGB(100) & 0xFFFFFF);
    EXPECT_EQ(colour(599, 13), PalNumToRGB(16) & 0xFFFFFF);
    EXPECT_EQ(colour(0, 21), PalNumToRGB(16) & 0xFFFFFF);
    EXPECT_EQ(colour(639, 100), PalNumToRGB(200) & 0xFFFFFF);
    EXPECT_EQ(colour(10, 479), PalNumToRGB(200) & 0xFFFFFF);
    EXPECT_EQ(colour(11, 101), PalNumToRGB(16) & 0xFFFFFF);
    StopGraphics();
  }
}

}  // namespace
