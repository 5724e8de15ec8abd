// The rounding rules of the software device, pinned value by value.
#include <gtest/gtest.h>

#include "gfx/dd_raster.h"
#include "gfx/dd_device.h"
#include "gfx/pixel_formats.h"

namespace {

// 65025 is 255 * 255, the largest product of two channel values. (2v + 255) / 510 is v / 255 + 1/2
// rounded down: 127 gives 0, 128 gives 1.
TEST(PixelRules, Div255RoundsHalfUpOverTheWholeRange) {
  for (std::uint32_t v = 0; v <= 65025; ++v) ASSERT_EQ(px::Div255(v), (2 * v + 255) / 510) << v;
}

TEST(PixelRules, BlendModulateAndSaturationTable) {
  struct Case {
    std::uint32_t got, want;
  } cases[] = {
      {px::Modulate(255, 255), 255},
      {px::Modulate(128, 128), 64},
      {px::Modulate(1, 127), 0},
      {px::Modulate(1, 128), 1},
      {px::Lerp(255, 0, 128), 128},
      {px::Lerp(0, 255, 128), 127},
      {px::Lerp(10, 20, 0), 20},
      {px::Lerp(10, 20, 255), 10},
      {px::AddSat(200, 100), 255},
      {px::SubSat(50, 100), 0},
      {px::StageOp(px::TOP_ADD, 200, 64, 0), 255},
      {px::StageOp(px::TOP_DISABLE, 7, 9, 0), 9},
      {px::StageOp(px::TOP_BLENDFACTORALPHA, 255, 0, 128), 128},
  };
  // Lerp weights its first argument with t and the second with 255 - t, hence 128 one way and 127
  // the other. TOP_ADD caps 264 at 255, and TOP_DISABLE hands on the second argument.
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(PixelRules, ConversionsTruncateAndStoreRoundsAndReadBackKeepsPixels) {
  EXPECT_EQ(px::Encode(0xFFFFFFFF, px::kARGB1555), 0xFFFFu);
  EXPECT_EQ(px::Encode(0xFF0F0F0F, px::kARGB1555), 0x8421u) << "15 * 31 / 255 = 1 in each field";
  EXPECT_EQ(px::Encode(0x80FF0000, px::kARGB1555), 0x7C00u) << "alpha below 255 truncates to 0";
  EXPECT_EQ(px::Store(0x80FF0000, px::kARGB1555), 0xFC00u) << "the device rounds: alpha 128 is opaque";
  EXPECT_EQ(px::Encode(0xFFFF00FF, px::kRGB565), 0xF81Fu);
  EXPECT_EQ(px::FromField(1, 31), 8u);
  // 255 / 31 is 8.2: FromField truncates it to 8 while Expand gives 9, so the two cannot replace
  // each other.
  EXPECT_EQ(px::Expand(1, 31), 9u);
  EXPECT_EQ(px::Texel1555To565(0xFFFF), 0xFFDFu) << "green 31 doubles to 62";
  for (const DDPIXELSHIFTS* f : {&px::kARGB1555, &px::kRGB565, &px::kXRGB8888})
    for (std::uint32_t p = 0; p < 65536; p += 7) {
      // White sets every bit the format stores, so the mask keeps p to values a pixel can hold.
      // Store must undo Decode exactly, or pixels read back and written again would drift.
      std::uint32_t masked = p & px::Encode(0xFFFFFFFF, *f);
      ASSERT_EQ(px::Store(px::Decode(masked, *f), *f), masked) << std::hex << p;
    }
}

// The packed 32-bit blend of the fast path gives what the per-channel rule gives.
TEST(PixelRules, FastAndGeneralQuadPathsAgree) {
  DDPIXELBUF* src = NewPixelBuf(16, 16, 32, px::kARGB8888);
  DDPIXELBUF* fast = NewPixelBuf(16, 16, 32, px::kARGB8888);
  DDPIXELBUF* slow = NewPixelBuf(16, 16, 32, px::kARGB8888);
  std::uint32_t x = 12345;
  for (int y = 0; y < 16; ++y)
    for (int i = 0; i < 16; ++i) {
      // The fixed seed gives the same pixels on each run, and alpha varies too, so many blend
      // weights occur. Both targets start with equal contents.
      x = x * 1103515245 + 12345;
      src->Put(i, y, x);
      fast->Put(i, y, x * 7 + 3);
      slow->Put(i, y, x * 7 + 3);
    }
  RASTERSTATE plain;
  RasterTexturedQuad(fast, 0, 0, 16, 16, src, 0, 0, 16, 16, plain);
  RASTERSTATE general = plain;
  general.nColorOp = px::TOP_SELECTARG1;  // the same texel, taken through the per-channel path
  // The diffuse value is just off white, but TOP_SELECTARG1 takes the texel alone, so the result
  // has to stay the same.
  general.dwDiffuse = 0xFFFFFFFE;
  RasterTexturedQuad(slow, 0, 0, 16, 16, src, 0, 0, 16, 16, general);
  EXPECT_EQ(fast->store, slow->store);
  for (DDPIXELBUF* b : {src, fast, slow}) DDDeletePixelBuf(b);
}

TEST(PixelRules, QuadSamplesPixelCentresAndDiffersFromTheSoftwareStretch) {
  // Doubling 4 texels over 8 pixels: centres fall on 0,0,1,1,2,2,3,3 either way.
  for (int j = 0; j < 8; ++j) EXPECT_EQ(QuadSample(0, 4, j, 8), j / 2);
  // Shrinking 4 to 3: the quad takes floor((2j + 1) * 4 / 6) = 0, 2, 3; the software copy trunc(j * 4 / 3) = 0, 1, 2.
  EXPECT_EQ(QuadSample(0, 4, 0, 3), 0);
  EXPECT_EQ(QuadSample(0, 4, 1, 3), 2);
  EXPECT_EQ(QuadSample(0, 4, 2, 3), 3);
  // A mirrored cell: start at the right edge, width -32.
  EXPECT_EQ(QuadSample(64, -32, 0, 32), 63);
  // Centres run from 64 - 0.5 down to 64 - 31.5, so the texels are 63 to 32 and 64 itself is not
  // read.
  EXPECT_EQ(QuadSample(64, -32, 31, 32), 32);
}

}  // namespace
