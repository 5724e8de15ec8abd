// A picture repeated over a rectangle: laid out and drawn with one blit, every pixel as the tiles
// drawn one by one give it, on every back end and depth.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "../support/test_world.h"
#include "gfx/dd_batch.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_surface.h"
#include "gfx/dd_tile.h"
#include "gfx/gfx_state.h"
#include "gfx_fixture.h"

namespace {

class TileTest : public ::testing::TestWithParam<GfxConfig> {
 protected:
  cTestWorld world;
  TempGameDir dir;
  void TearDown() override { StopGraphics(); }
};

// A picture on the test palette with transparent pixels (colour 0) among colours that differ from
// pixel to pixel, so that a pixel taken from the wrong place shows.
std::vector<std::uint8_t> Picture(int w, int h) {
  std::vector<std::uint8_t> ix(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      ix[static_cast<std::size_t>(y) * w + x] =
          static_cast<std::uint8_t>((x * 7 + y * 13) % 5 == 0 ? 0 : 1 + (x * 31 + y * 17) % 250);
  return ix;
}

// What the back buffer holds before a layer is drawn: a pattern of its own.
void PaintUnder() {
  for (int y = 0; y < 480; y += 16)
    for (int x = 0; x < 640; x += 16)
      DDFillRect(&BackBuffer, x, y, 16, 16, static_cast<DWORD>(16 + (x / 16 + y / 16) % 200));
}

TEST_P(TileTest, ALaidOutPictureDrawsEveryPixelAsItsTilesDo) {
  ASSERT_TRUE(StartGraphics(GetParam()));
  struct Size {
    int w, h;
  };
  const Size sizes[] = {{1, 1}, {3, 5}, {7, 1}, {1, 9}, {13, 11}, {641, 3}, {3, 481}, {160, 120}};
  struct Rect {
    int x, y, w, h;
  };
  // The whole screen as the stage draws its layers, and a rectangle off the corner that runs past
  // the screen's edges.
  const Rect rects[] = {{0, 0, 640, 480}, {-9, 411, 300, 100}};
  DDSURFACEDATA scratch;
  for (const Size& size : sizes) {
    dir.Write("bmp/tile.bmp", MakeBmp8(size.w, size.h, TestColors(), Picture(size.w, size.h)));
    DDSURFACEDATA picture;
    // Made as the background layers are: keyed, in video memory on both back ends.
    ASSERT_EQ(DDCreateSurfaceFromFile(&picture, "bmp\\tile.bmp", 1, nDDBpp, 0, 0, 0, 0, 0, 0, 0), DDSR_OK);
    const std::set<std::pair<int, int>> offsets = {{0, 0}, {size.w - 1, size.h - 1}, {size.w / 2, size.h / 3}};
    for (const Rect& r : rects)
      for (const auto& [ox, oy] : offsets)
        for (int flags : {0, 1}) {
          SCOPED_TRACE(testing::Message() << size.w << "x" << size.h << " at " << ox << "," << oy << " into " << r.x
                                          << "," << r.y << " " << r.w << "x" << r.h << " flags " << flags);
          PaintUnder();
          DDBeginBatch(0);
          DDBltTiles(&BackBuffer, r.x, r.y, r.w, r.h, &picture, ox, oy, flags);
          DDEndBatch();
          const auto tiles = DDSurfaceBuf(&BackBuffer)->store;
          PaintUnder();
          DDBeginBatch(0);
          DDBltTiled(&BackBuffer, r.x, r.y, r.w, r.h, &picture, ox, oy, flags, &scratch);
          DDEndBatch();
          const auto& laid = DDSurfaceBuf(&BackBuffer)->store;
          ASSERT_EQ(laid.size(), tiles.size());
          for (std::size_t i = 0; i < laid.size(); ++i) ASSERT_EQ(laid[i], tiles[i]) << "word " << i;
        }
    DDReleaseSurface(&picture);
  }
  DDReleaseSurface(&scratch);
}

TEST_P(TileTest, ASmallPictureCostsOneBlitAndAScreenSizedOneItsFewTiles) {
  ASSERT_TRUE(StartGraphics(GetParam()));
  if (!lpDTCon) GTEST_SKIP() << "blits are counted in the Direct3D-style batch";
  DDSURFACEDATA scratch;
  struct Case {
    int w, h, sx, sy;
    std::size_t blits;
  };
  for (const Case c : {Case{1, 1, 0, 0, 1}, Case{5, 3, 4, 2, 1}, Case{640, 480, 0, 0, 1}, Case{640, 480, 10, 20, 4},
                       Case{700, 500, 100, 30, 4}}) {
    dir.Write("bmp/tile.bmp", MakeBmp8(c.w, c.h, TestColors(), Picture(c.w, c.h)));
    DDSURFACEDATA picture;
    ASSERT_EQ(DDCreateSurfaceFromFile(&picture, "bmp\\tile.bmp", 1, nDDBpp, 0, 0, 0, 0, 0, 0, 0), DDSR_OK);
    DDBeginBatch(0);
    DDBltTiled(&BackBuffer, 0, 0, 640, 480, &picture, c.sx, c.sy, 1, &scratch);
    EXPECT_EQ(BatchList.back().vItems.size(), c.blits) << c.w << "x" << c.h;
    DDEndBatch();
    DDReleaseSurface(&picture);
  }
  DDReleaseSurface(&scratch);
}

INSTANTIATE_TEST_SUITE_P(Configs, TileTest, ::testing::ValuesIn(kGfxConfigs),
                         [](const testing::TestParamInfo<GfxConfig>& i) { return std::string(i.param.name); });

}  // namespace
