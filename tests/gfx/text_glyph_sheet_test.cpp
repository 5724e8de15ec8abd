// Glyphs that go through a 16-bit glyph sheet (one alpha bit, cleared transparent) reach the screen
// whole: every pixel of the two-level glyph, none lost to the sheet's alpha.
#include <gtest/gtest.h>

#include "../support/test_world.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_surface.h"
#include "gfx/dd_text.h"
#include "gfx/font_draw.h"
#include "gfx/gfx_state.h"
#include "gfx_fixture.h"

namespace {

class GlyphSheetTest : public ::testing::TestWithParam<int> {
 protected:
  cTestWorld world;
  void SetUp() override { ASSERT_TRUE(StartGraphics(kGfxConfigs[GetParam()])); }
  void TearDown() override {
    font.Release();
    StopGraphics();
  }
  TempGameDir dir;
  cFont font;
};

TEST_P(GlyphSheetTest, CachedDigitsKeepEveryPixel) {
  DDFONTDEF d = FontDefTable[1];
  ASSERT_EQ(font.Create(d.szFace, d.nWidth, d.nHeight, d.nSpaceX, d.nSpaceY, d.nColorNum, nullptr, 0, 0, nullptr, 1),
            1);
  ASSERT_TRUE(font.m_lpFastFont_Half);
  DDClearSurface(&BackBuffer, 16);
  font.Draw(&BackBuffer, 0, 0, "0123456789");
  const std::vector<std::uint32_t> frame = CaptureFrame();
  const std::uint32_t background = frame[639];
  for (int i = 0; i < 10; ++i) {
    const plat::Glyph* g = GlyphOfCode(*font.m_lpFace, static_cast<unsigned>('0' + i), plat::GlyphStyle::Mono);
    ASSERT_NE(g, nullptr);
    int glyphPixels = 0, drawn = 0;
    for (std::uint8_t c : g->coverage) glyphPixels += c != 0;
    for (int y = 0; y < d.nSpaceY; ++y)
      for (int x = i * d.nSpaceX; x < (i + 1) * d.nSpaceX; ++x) drawn += frame[y * 640 + x] != background;
    EXPECT_EQ(drawn, glyphPixels) << "digit " << i;
  }
}

// The two 16-bit Direct3D configurations: a window and full screen.
INSTANTIATE_TEST_SUITE_P(Direct3D16, GlyphSheetTest, ::testing::Values(0, 1));

}  // namespace
