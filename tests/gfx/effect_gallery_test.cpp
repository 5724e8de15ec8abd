// The effect gallery: every graphics-layer effect called directly, at its worked values, laid out on
// two screens per configuration and compared with golden images. On Direct3D the effects with two
// paths draw both: the quad from a picture in video memory, the software path from a copy of it in
// system memory (surface 71).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_effect_pixel.h"
#include "gfx/dd_effect_rotate.h"
#include "gfx/dd_effect_strip.h"
#include "gfx/dd_palette.h"
#include "gfx/dd_surface.h"
#include "gfx/surface_table.h"
#include "../support/test_world.h"
#include "gfx/gfx_state.h"
#include "gfx_fixture.h"

namespace {

DDSURFACEDATA* Video() { return Surface(SF_CHARA1); }          // keyed cells of 32 with key-coloured corners
DDSURFACEDATA* System() { return Surface(SF_WORKLARGE_SYS); }  // the same picture in system memory

// A blend table as the tools make one: each pair's average, to the nearest palette colour.
void MakeBlendTable() {
  auto dist = [](const PALETTEENTRY& e, int r, int g, int b) {
    return (e.peRed - r) * (e.peRed - r) + (e.peGreen - g) * (e.peGreen - g) + (e.peBlue - b) * (e.peBlue - b);
  };
  for (int d = 0; d < 256; ++d)
    for (int s = d; s < 256; ++s) {
      const int r = (palMain[d].peRed + palMain[s].peRed) / 2, g = (palMain[d].peGreen + palMain[s].peGreen) / 2;
      const int b = (palMain[d].peBlue + palMain[s].peBlue) / 2;
      int best = 1;
      for (int i = 1; i < 256; ++i)
        if (dist(palMain[i], r, g, b) < dist(palMain[best], r, g, b)) best = i;
      BlendTable[d * 256 + s] = BlendTable[s * 256 + d] = static_cast<BYTE>(best);
    }
}

class EffectGalleryTest : public ::testing::TestWithParam<GfxConfig> {
 protected:
  cTestWorld world;
  void SetUp() override {
    ASSERT_TRUE(StartGraphics(GetParam()));
    DDBlt(System(), 0, 0, 128, 64, Video(), 0, 0, 0);
  }
  void TearDown() override { StopGraphics(); }

  // Cell (col, row) of a 5 x 5 grid: its top-left.
  static int CX(int col) { return 8 + col * 126; }
  static int CY(int row) { return 8 + row * 94; }

  void Check(const char* sheet) {
    EXPECT_EQ(CheckGolden(std::string("effects_") + sheet + "_" + GetParam().name, CaptureFrame(), 640, 480), "");
  }

  TempGameDir dir;
};

TEST_P(EffectGalleryTest, StripEffectsAndRotation) {
  DDSURFACEDATA* bb = &BackBuffer;
  DDClearSurface(bb, 16);
  // Wave: 100 wide in strips of 8, one period of amplitude 10; rows, two periods, moved on.
  DDEffectWave(bb, CX(0) + 10, CY(0) + 15, 100, 64, 1, 10.0, 0, 8, Video(), 0, 0, 1, 1);
  DDEffectWave(bb, CX(1) + 10, CY(0) + 15, 100, 64, 2, 6.0, 45, 4, Video(), 0, 0, 1, 0);
  // Split: the end caption's 128 x 32 in rows of 4, mid-way and whole; columns of 16.
  DDEffectSplit(bb, CX(2), CY(0) + 10, 128, 32, 4, 12, Video(), 0, 0, 1, 0);
  DDEffectSplit(bb, CX(2), CY(0) + 50, 128, 32, 4, 0, Video(), 0, 32, 1, 0);
  DDEffectSplit(bb, CX(3) + 10, CY(0) + 15, 96, 64, 16, 10, Video(), 0, 0, 1, 1);
  // Pseudo-3D turn of a 64-wide picture: the front narrowing, the back, the horizontal axis.
  DDEffectDepthRotate(bb, CX(0) + 30, CY(1) + 15, 64, 64, Video(), 0, 0, Video(), 64, 0, 64, 64, 1, 20, 0);
  DDEffectDepthRotate(bb, CX(1) + 30, CY(1) + 15, 64, 64, Video(), 0, 0, Video(), 64, 0, 64, 64, 1, 40, 0);
  DDEffectDepthRotate(bb, CX(2) + 30, CY(1) + 15, 64, 64, Video(), 0, 0, Video(), 64, 0, 64, 64, 1, 50, 1);
  // Burst and circle (radius 1 draws nothing; band 1 and band 4).
  DDEffectBurst(bb, CX(3) + 30, CY(1) + 15, 64, 64, Video(), 0, 0, 8, 1);
  DDEffectCircle(bb, CX(4) + 62, CY(1) + 47, 32, 32, 1, 1, Video(), 32, 32, 1);
  DDEffectCircle(bb, CX(0) + 62, CY(2) + 47, 32, 32, 26, 1, Video(), 32, 32, 1);
  DDEffectCircle(bb, CX(1) + 62, CY(2) + 47, 32, 32, 30, 4, Video(), 64, 32, 1);
  // Rotation of a 64 x 32 picture at 0, 30, 90 and 1440 degrees: the quad, then the software path.
  const int angles[4] = {0, 30, 90, 1440};
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(DDEffectRotate(bb, CX(i) + 62, CY(3) + 47, 64, 32, 32, 16, angles[i], Video(), 0, 0, 1));
    EXPECT_TRUE(DDEffectRotate(bb, CX(i) + 62, CY(4) + 47, 64, 32, 32, 16, angles[i], System(), 0, 0, 1));
  }
  Check("strip");
}

TEST_P(EffectGalleryTest, PixelEffects) {
  MakeBlendTable();
  DDSURFACEDATA* bb = &BackBuffer;
  DDBlt(bb, 0, 0, 640, 480, Surface(SF_TITLE), 0, 0, 0);
  // Blur of radius 1 and 4, mosaic of 1 and 8: pictures with transparent corners, key flag on.
  EXPECT_TRUE(DDEffectBlur(bb, CX(0) + 30, CY(0) + 15, 64, 64, 1, 1, Video(), 0, 0, 1, nullptr));
  EXPECT_TRUE(DDEffectBlur(bb, CX(1) + 30, CY(0) + 15, 64, 64, 4, 4, Video(), 0, 0, 1, nullptr));
  EXPECT_TRUE(DDEffectMosaic(bb, CX(2) + 30, CY(0) + 15, 64, 64, 1, Video(), 0, 0, 1, nullptr));
  EXPECT_TRUE(DDEffectMosaic(bb, CX(3) + 30, CY(0) + 15, 64, 64, 8, Video(), 0, 0, 1, nullptr));
  // Lens of radius 20 at distance 5 over the middle of the picture.
  EXPECT_TRUE(DDEffectLens(bb, CX(4) + 62, CY(0) + 47, 20, 5, Video(), 16, 18, 1, 0, nullptr));
  // Colour change toward palette colour 100 at strengths 1 to 4: the quad, then the software path.
  for (int n = 1; n <= 4; ++n) {
    EXPECT_TRUE(DDEffectColorChange(bb, CX(n - 1) + 30, CY(1) + 15, 64, 64, Video(), 0, 0, 1, palWork, BlendTable, 100,
                                    n, nullptr));
    EXPECT_TRUE(DDEffectColorChange(bb, CX(n - 1) + 30, CY(2) + 15, 64, 64, System(), 0, 0, 1, palWork, BlendTable, 100,
                                    n, nullptr));
  }
  // Translucency: half on both paths, and a quarter opacity where the quad can show it.
  EXPECT_TRUE(DDEffectTranslucentHalf(bb, CX(0) + 30, CY(3) + 15, 64, 64, Video(), 0, 0, 1, BlendTable));
  EXPECT_TRUE(DDEffectTranslucentHalf(bb, CX(1) + 30, CY(3) + 15, 64, 64, System(), 0, 0, 1, BlendTable));
  EXPECT_TRUE(DDEffectTranslucent(bb, CX(2) + 30, CY(3) + 15, 64, 64, Video(), 0, 0, 1, BlendTable, 192));
  Check("pixel");
}

INSTANTIATE_TEST_SUITE_P(AllConfigs, EffectGalleryTest, ::testing::ValuesIn(kGfxConfigs),
                         [](const ::testing::TestParamInfo<GfxConfig>& info) { return std::string(info.param.name); });

}  // namespace
