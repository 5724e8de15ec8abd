// The circle effect: which rows of the source it copies, and how far, on both back ends.
#include <gtest/gtest.h>

#include "app/app_globals.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_effect_strip.h"
#include "gfx/dd_surface.h"
#include "gfx/surface_table.h"
#include "gfx_fixture.h"

namespace {

class EffectCircleTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartGraphics(kGfxConfigs[GetParam()]));
    ASSERT_TRUE(DDCreateSurface(&src, 64, 64, 0, 1, DTMEMORYTYPE_SYSTEM, 0, 0));
    DDFillRect(&src, 0, 0, 64, 64, 100);
  }
  void TearDown() override {
    DDReleaseSurface(&src);
    bQuit = 0;
    StopGraphics();
  }
  // Draws into a cleared back buffer and reports which pixels took the source's colour.
  void Circle(int radius, int band, int halfW, int halfH) {
    DDClearSurface(&BackBuffer, 16);
    DDEffectCircle(&BackBuffer, 100, 100, halfW, halfH, radius, band, &src, 32, 32, 0);
    fill = DDSurfaceBuf(&src)->Get(0, 0);
  }
  bool Copied(int x, int y) { return DDSurfaceBuf(&BackBuffer)->Get(x, y) == fill; }
  int CopiedInRow(int y) {
    int n = 0;
    for (int x = 0; x < 640; ++x) n += Copied(x, y);
    return n;
  }
  TempGameDir dir;
  DDSURFACEDATA src;
  std::uint32_t fill = 0;
};

TEST_P(EffectCircleTest, RowsAndSpans) {
  // Radius 10, rows of one pixel: the middle row is 2 x 9 wide (a span of the full radius is one
  // short), row 9 below it 2 x 4, the top row -10 nothing.
  Circle(10, 1, 32, 32);
  EXPECT_TRUE(Copied(91, 100) && Copied(108, 100));
  EXPECT_FALSE(Copied(90, 100) || Copied(109, 100));
  EXPECT_EQ(CopiedInRow(109), 8);
  EXPECT_EQ(CopiedInRow(91), 8);
  EXPECT_EQ(CopiedInRow(90), 0);
  EXPECT_EQ(CopiedInRow(110), 0);

  // Radius 1: both rows have spans of no width.
  Circle(1, 1, 32, 32);
  EXPECT_EQ(CopiedInRow(99) + CopiedInRow(100), 0);

  // The source is limited to the half width around its centre: 2 x 3 columns of the middle row.
  Circle(10, 1, 3, 32);
  EXPECT_EQ(CopiedInRow(100), 6);

  // A band thicker than the half height is moved inside it; its middle row then lies outside the
  // circle, and it copies nothing rather than a span of no defined width.
  Circle(10, 50, 32, 2);
  for (int y = 0; y < 480; ++y) ASSERT_EQ(CopiedInRow(y), 0) << y;
}

// DirectDraw copies with plain blits, Direct3D with stretches of equal size.
INSTANTIATE_TEST_SUITE_P(BackEnds, EffectCircleTest, ::testing::Values(2, 5),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(kGfxConfigs[info.param].name); });

}  // namespace
