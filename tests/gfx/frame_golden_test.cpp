// One scripted frame that uses every drawing operation, in each of the six configurations, compared
// with its golden image; the same frame after a device loss and recovery; fades frame by frame.
#include <gtest/gtest.h>

#include "../support/test_world.h"
#include "gfx/dd_batch.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_palette.h"
#include "gfx/dd_present.h"
#include "gfx/dd_surface.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"
#include "gfx/system_colors.h"
#include "gfx_fixture.h"

namespace {

// Surfaces drawn once and kept: the system-memory one survives a loss, the video one is redrawn
// by its owner when it comes back lost.
void DrawKeptSurfaces() {
  DDFillRect(Surface(71), 0, 0, 64, 64, 30);
  DDFillRect(Surface(71), 16, 16, 32, 32, 0);
  DDFillRect(Surface(71), 0, 0, 64, 4, 200);
}
void DrawVideoSurface() {
  DDFillRect(Surface(70), 0, 0, 64, 64, 77);
  DDBlt(Surface(70), 0, 0, 32, 32, Surface(40), 0, 0, 1);
}

void DrawScriptedFrame() {
  if (Surface(70)->bLost) {
    DrawVideoSurface();
    Surface(70)->bLost = 0;
  }
  DDSURFACEDATA* bb = &BackBuffer;
  DDSetVirtualBackBuffer(1);
  DDClearSurface(bb, 16);
  // Opaque picture, cut by the right and bottom edges.
  DDBlt(bb, 400, 300, 320, 200, Surface(48), 100, 50, 0);
  // Keyed cells, the mirrored alias, part of a mirrored cell.
  DDBlt(bb, 10, 10, 32, 32, Surface(4), 32, 0, 1);
  DDBlt(bb, 50, 10, 32, 32, Surface(5), 32, 0, 1);
  DDBlt(bb, 90, 10, 16, 32, Surface(5), 68, 0, 1);
  // Partly left of the screen and partly outside the source.
  DDBlt(bb, -10, 60, 40, 40, Surface(4), 100, 40, 1);
  DDBlt(bb, 40, 60, 40, 40, Surface(4), -8, -8, 1);
  // Stretched, shrunk, mirrored stretch.
  DDBltStretch(bb, 120, 10, 64, 64, Surface(4), 0, 0, 32, 32, 1);
  DDBltStretch(bb, 190, 10, 16, 16, Surface(4), 32, 32, 32, 32, 1);
  DDBltStretch(bb, 120, 80, 48, 24, Surface(5), 64, 0, 32, 32, 1);
  // Blended blits with system colours (add, subtract) and a modulating colour.
  DDBltBlend(bb, 220, 10, 32, 32, Surface(4), 0, 0, 1, DDBLENDPARAM{0xFF406080, 7});
  DDBltBlend(bb, 220, 50, 32, 32, Surface(4), 0, 0, 1, DDBLENDPARAM{0xFF406080, 10});
  DDBltStretchBlend(bb, 180, 50, 32, 32, Surface(4), 32, 0, 32, 32, 1, DDBLENDPARAM{0xFF80FF40, 4});
  // A work render target: opaque blit of a keyed picture leaves transparent texels, then a tint.
  DDClearSurface(Surface(68), 200);
  DDBlt(Surface(68), 0, 0, 64, 64, Surface(4), 0, 0, 0);
  DDChangeColor(Surface(68), 0, 0, 640, 480, 100, 255, 160, 64);
  DDBlt(bb, 260, 10, 64, 64, Surface(68), 0, 0, 1);
  DDBlt(bb, 400, 10, 64, 64, Surface(70), 0, 0, 0);
  // Fills, a fill batch, frames, the framed box, points, circles, numbers.
  DDFillRect(bb, 10, 120, 50, 20, 241);
  DDFillRectColor(bb, 70, 120, 50, 20, PalNumToRGB(100));
  DDBeginFillBatch();
  for (int i = 0; i < 6; ++i) DDFillRect(bb, 130 + i * 12, 120, 10, 20, static_cast<DWORD>(20 + i * 30));
  DDEndFillBatch();
  DDDrawFrame(bb, 10, 150, 80, 40, 2, 240);
  DDDrawFrameOutside(bb, 110, 155, 70, 30, 3, 50);
  DDDrawFrameBox(bb, 200, 150, 96, 64, Surface(46), 1, 240);
  for (int i = 0; i < 20; ++i) DDPutPixel(bb, 320 + i * 3, 150 + i, 241);
  DDPutPixel(bb, -1, 5, 241);
  DDCircle(bb, 400, 190, 30, 241);
  DDCircle(bb, 630, 470, 20, 100);
  DDDrawNumber(bb, 10, 230, 16, 16, Surface(52), 0, 0, 1, 1234, 6, 0);
  DDDrawNumber(bb, 10, 250, 16, 16, Surface(52), 0, 16, 0, 7, 3, 1);
  // A merged batch with one registered texture: the items of Item.bmp draw first, Shot.bmp's last.
  DDBeginBatch(1);
  DDBatchAddTexture(Surface(20));
  for (int i = 0; i < 8; ++i)
    DDBlt(bb, 10 + i * 20, 280, 32, 32, i % 2 ? Surface(20) : Surface(40), (i % 2) * 32, 0, 1);
  DDEndBatch();
  // An unmerged batch keeps its queue order.
  DDBeginBatch(0);
  for (int i = 0; i < 6; ++i) DDBlt(bb, 200 + i * 16, 280, 32, 32, i % 2 ? Surface(20) : Surface(42), 0, 0, 1);
  DDEndBatch();
  DDSetVirtualBackBuffer(0);
  // Straight onto the back buffer: the system-memory picture takes the software path.
  DDBlt(bb, 330, 10, 64, 64, Surface(71), 0, 0, 1);
  DDBltStretch(bb, 330, 80, 96, 48, Surface(71), 0, 0, 64, 64, 1);
  DDFillRect(bb, 480, 100, 60, 30, 150);
}

// Equal, except that the 16-bit DirectDraw re-blend may lose one field step per channel.
bool SameWithin(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  int tolerance = (!lpDTCon && nDDBpp == 16) ? 9 : 0;
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    for (int s = 0; s < 24; s += 8) {
      int d = static_cast<int>((a[i] >> s) & 255) - static_cast<int>((b[i] >> s) & 255);
      if (d > tolerance || d < -tolerance) return false;
    }
  return true;
}

class FrameTest : public ::testing::TestWithParam<GfxConfig> {
 protected:
  cTestWorld world;
  void SetUp() override {
    ASSERT_TRUE(StartGraphics(GetParam()));
    DrawKeptSurfaces();
    DrawVideoSurface();
  }
  void TearDown() override { StopGraphics(); }
  TempGameDir dir;
};

TEST_P(FrameTest, ScriptedFrameMatchesGolden) {
  DrawScriptedFrame();
  EXPECT_EQ(CheckGolden(std::string("frame_") + GetParam().name, CaptureFrame(), 640, 480), "");
}

TEST_P(FrameTest, FrameAfterDeviceLossAndRecoveryEqualsFrameBefore) {
  DrawScriptedFrame();
  std::vector<std::uint32_t> before = CaptureFrame();
  DDSimulateDeviceLoss();
  if (lpDTCon) {
    EXPECT_EQ(DDPresent(60, 0, 0), 0);
    EXPECT_EQ(DDRestoreSurface(), 0) << "not resettable yet";
    DDSetDeviceResettable();
    DDFailNextResets(1);
    EXPECT_EQ(DDRestoreSurface(), 0) << "the reset fails once";
    EXPECT_EQ(DDRestoreSurface(), 1);
    EXPECT_EQ(Surface(70)->bLost, 1);
    EXPECT_EQ(Surface(4)->bLost, 0) << "pictures are read again from their files";
  } else {
    EXPECT_EQ(DDRestore(), 1);
    EXPECT_EQ(Surface(70)->bLost, 1);
  }
  DrawScriptedFrame();
  EXPECT_TRUE(before == CaptureFrame());
  if (lpDTCon) {
    EXPECT_EQ(DDPresent(60, 0, 0), 1);
  }
}

TEST_P(FrameTest, FadesTakeTenFramesAndEndBlackThenWhole) {
  DrawScriptedFrame();
  std::vector<std::uint32_t> scene = CaptureFrame();
  auto raw = DDSurfaceBuf(&BackBuffer)->store;
  int calls = 0;
  bool done = false;
  std::vector<std::uint32_t> firstOut;
  while (!done && calls < 20) {
    DrawScriptedFrame();
    done = DDFadeOut(palWork, 0, 255, 0, 0, 0, 10, palMain, false);
    if (++calls == 1) firstOut = CaptureFrame();
  }
  EXPECT_EQ(calls, 10);
  EXPECT_TRUE(SameWithin(firstOut, scene)) << "the first fade-out frame draws the picture untouched";
  for (std::uint32_t p : CaptureFrame()) ASSERT_EQ(p & 0xFFFFFF, 0u) << "the last fade-out frame is black";
  if (nDDBpp == 8) {
    for (int i = 0; i < 256; ++i) EXPECT_EQ(DDHardwarePalette[i].peRed | DDHardwarePalette[i].peGreen, 0);
    EXPECT_TRUE(BackBuffer.lpDDS->lpDDSurface->store == raw) << "an 8-bit fade changes the palette, not the pixels";
  }
  calls = 0;
  done = false;
  while (!done && calls < 20) {
    DrawScriptedFrame();
    done = DDFadeIn(palWork, 0, 255, 0, 0, 0, 10, palMain, false);
    ++calls;
  }
  EXPECT_EQ(calls, 10);
  EXPECT_TRUE(SameWithin(CaptureFrame(), scene)) << "the last fade-in frame shows the picture untouched";
}

INSTANTIATE_TEST_SUITE_P(AllConfigs, FrameTest, ::testing::ValuesIn(kGfxConfigs),
                         [](const ::testing::TestParamInfo<GfxConfig>& info) { return std::string(info.param.name); });

}  // namespace
