// The pixel effects' worked numbers in each configuration, on small pictures of known fields.
#include <algorithm>
#include <cstring>

#include "effect_fixture.h"
#include "gfx/dd_device.h"
#include "gfx/dd_effect_pixel.h"
#include "gfx/dd_palette.h"
#include "gfx/dd_present.h"
#include "gfx/dd_surface.h"
#include "gfx/gfx_state.h"

namespace {

// Grey gives the raw value to write, while Marker and G give the same colours in the form At
// returns, so a test writes with the first and compares with the others.
class PixelEffectTest : public EffectTest {
 protected:
  // A grey of field v.
  std::uint32_t Grey(std::uint32_t v) const { return Px(v, v, v); }
  const std::uint32_t kMarker = 1;  // what the destination holds before: a field no result has
  RGBF Marker() const { return DD8() ? RGBF{1, 0, 0} : RGBF{1, 1, 1}; }
  // In 8 bits a pixel is one palette index, held in r with g and b at 0; at the other depths a
  // grey repeats its field in all three.
  RGBF G(std::uint32_t v) const { return DD8() ? RGBF{v, 0, 0} : RGBF{v, v, v}; }
};

// The window of radius 1 holds the pixel, its left neighbour, the one above and the one up and
// left, less whatever falls outside the picture.
TEST_P(PixelEffectTest, BlurOfRadiusOneAveragesThePixelWithItsLeftUpperNeighbours) {
  DDSURFACEDATA* src = Make(3, 2);
  DDSURFACEDATA* dst = Make(8, 8);
  const std::uint32_t v[2][3] = {{4, 8, 12}, {16, 20, 24}};
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i) Put(src, i, j, Grey(v[j][i]));
  Fill(dst, Grey(kMarker));
  // The blur returns true in 8 bits as well, although it draws nothing there, so the return value
  // alone does not show that pixels were written.
  EXPECT_TRUE(DDEffectBlur(dst, 2, 3, 3, 2, 1, 1, src, 0, 0, 0, nullptr));
  if (DD8()) {
    for (int j = 0; j < 8; ++j)
      for (int i = 0; i < 8; ++i) ASSERT_EQ(At(dst, i, j), Marker()) << "8 bits draw nothing";
    return;
  }
  // Windows shrink at the edges and the sum is divided by the pixels left in them: (1,0) is (4 +
  // 8) / 2 = 6, (0,1) is (4 + 16) / 2 = 10, and the full window at (1,1) is (4 + 8 + 16 + 20) / 4
  // = 12.
  const std::uint32_t want[2][3] = {{4, 6, 10}, {10, 12, 16}};
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i) EXPECT_EQ(At(dst, 2 + i, 3 + j), G(want[j][i])) << i << "," << j;
  // With the key flag a transparent pixel is neither drawn nor counted.
  Put(src, 0, 0, Transparent());
  Fill(dst, Grey(kMarker));
  EXPECT_TRUE(DDEffectBlur(dst, 2, 3, 3, 2, 1, 1, src, 0, 0, 1, nullptr));
  EXPECT_EQ(At(dst, 2, 3), Marker());
  // The window of (1,0) has lost its transparent left pixel, so 8 stands alone and is divided by
  // 1.
  EXPECT_EQ(At(dst, 3, 3), G(8));
  EXPECT_EQ(At(dst, 3, 4), G(14)) << "(8 + 16 + 20) / 3";
  // Radius 0, or a negative one, draws nothing.
  Fill(dst, Grey(kMarker));
  // A radius that draws nothing still counts as success here, whereas the lens answers false to a
  // radius of 0 or less.
  EXPECT_TRUE(DDEffectBlur(dst, 2, 3, 3, 2, 0, 1, src, 0, 0, 0, nullptr));
  EXPECT_TRUE(DDEffectBlur(dst, 2, 3, 3, 2, -1, -1, src, 0, 0, 0, nullptr));
  EXPECT_EQ(At(dst, 3, 4), Marker());
}

TEST_P(PixelEffectTest, BlurEqualsTheBoxAverageAtAnyRadiusAndKeyMix) {
  if (DD8()) GTEST_SKIP() << "8 bits draw nothing";
  // A picture of odd fields with scattered transparent pixels, against the average taken pixel by
  // pixel: boxes cut at every edge, counts changed by the key, radii past the picture.
  const int w = 23, h = 17;
  // Fields are drawn from 0..255 in 32 bits and from 0..31 in 16 bits, so that Px gets values that
  // fit.
  const std::uint32_t top = Bpp() == 32 ? 256 : 32;
  DDSURFACEDATA* src = Make(w, h);
  std::uint32_t seed = 7;
  // The unsigned product wraps by definition, and the upper half of the state is used. C++ leaves
  // the order of the three calls inside Px open, so colours may fall differently with another
  // compiler; the expected values are read back from the surface and do not depend on it.
  auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      Put(src, i, j, next() % 5 == 0 ? Transparent() : Px(next() % top, next() % top, next() % top));
  DDSURFACEDATA* dst = Make(40, 30);
  // The pair 40, 40 reaches past all sides of the 23 x 17 picture from any pixel, so each average
  // then covers the whole picture.
  const int radii[][2] = {{1, 1}, {2, 3}, {4, 4}, {9, 2}, {40, 40}};
  for (const auto& r : radii)
    for (int keyed : {0, 1}) {
      Fill(dst, Grey(kMarker));
      EXPECT_TRUE(DDEffectBlur(dst, 5, 6, w, h, r[0], r[1], src, 0, 0, keyed, nullptr));
      for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
          auto clear = [&](int a, int b) { return keyed && Raw(src, a, b) == Transparent(); };
          std::uint32_t n = 0, sr = 0, sg = 0, sb = 0;
          // The window is half open, from j - r up to but not including j + r: radius 1 covers
          // rows j - 1 and j, radius 2 covers j - 2 to j + 1. Clamping to the picture cuts the
          // count n along with the sums.
          for (int b = std::max(j - r[1], 0); b < std::min(j + r[1], h); ++b)
            for (int a = std::max(i - r[0], 0); a < std::min(i + r[0], w); ++a)
              if (!clear(a, b)) ++n, sr += At(src, a, b).r, sg += At(src, a, b).g, sb += At(src, a, b).b;
          // Radii here are at least 1, so a pixel lies in its own window and n is at least 1
          // whenever that pixel is opaque. The test for n == 0 comes before the divisions and
          // keeps them from dividing by zero.
          const RGBF want = clear(i, j) || n == 0 ? Marker() : RGBF{sr / n, sg / n, sb / n};
          ASSERT_EQ(At(dst, 5 + i, 6 + j), want)
              << i << "," << j << " radius " << r[0] << "," << r[1] << " key " << keyed;
        }
    }
}

TEST_P(PixelEffectTest, ASurfaceBlurredOntoItselfIsReadAsItWas) {
  if (DD8()) GTEST_SKIP() << "8 bits draw nothing";
  // The picture overlaps its own place, with transparent pixels that the blur writes over: the
  // result is the blur of the picture as it stood, as from a copy of it.
  const int w = 30, h = 24;
  // All three start with the same pixels. One is blurred onto itself, one receives the blur of the
  // untouched copy, so the two results must agree even where nothing is drawn.
  DDSURFACEDATA* self = Make(w, h);
  DDSURFACEDATA* same = Make(w, h);
  DDSURFACEDATA* copy = Make(w, h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const std::uint32_t v = (i + j) % 3 == 0 ? Transparent() : Px(i % 8 * 3, j % 8 * 3, (i * j) % 16);
      for (DDSURFACEDATA* sd : {self, same, copy}) Put(sd, i, j, v);
    }
  // The picture is moved by (3, 2) on a surface of its own size, so source and destination overlap
  // and the last 3 columns and 2 rows are cut off. Reading pixels already written would change the
  // later averages.
  EXPECT_TRUE(DDEffectBlur(self, 3, 2, w, h, 2, 3, self, 0, 0, 1, nullptr));
  EXPECT_TRUE(DDEffectBlur(same, 3, 2, w, h, 2, 3, copy, 0, 0, 1, nullptr));
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) ASSERT_EQ(Raw(self, i, j), Raw(same, i, j)) << i << "," << j;
}

TEST_P(PixelEffectTest, MosaicTakesTheCornerOrTheAverageOfTheOpaquePixels) {
  DDSURFACEDATA* src = Make(4, 4);
  DDSURFACEDATA* dst = Make(8, 8);
  // Values run from 2 at (0,0) to 17 at (3,3), all different and all above the marker, so a result
  // shows which pixel it came from.
  auto value = [](int i, int j) { return static_cast<std::uint32_t>(2 + i + 4 * j); };
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) Put(src, i, j, Grey(value(i, j)));
  Put(src, 0, 0, Transparent());
  Fill(dst, Grey(kMarker));
  EXPECT_TRUE(DDEffectMosaic(dst, 1, 1, 4, 4, 2, src, 0, 0, 1, nullptr));
  // Direct3D and 8 bits give a block the colour of its top-left pixel; DirectDraw at 16 and 32
  // bits averages the opaque pixels of the block.
  const bool corner = D3D() || DD8();
  // The average of the given fields in 0..255, packed back, per channel of the layout.
  auto average = [&](std::initializer_list<std::uint32_t> fields) {
    // The mean is taken after widening to 0..255 and cut down by integer division, so it can
    // differ from the mean of the raw fields. In 32 bits the first block gives (3 + 6 + 7) / 3 =
    // 5.
    const DDPIXELSHIFTS& f = DDSurfaceBuf(src)->fmt;
    const std::uint32_t mask[3] = {Bpp() == 32 ? 255u : static_cast<std::uint32_t>(f.nMaskR),
                                   Bpp() == 32 ? 255u : static_cast<std::uint32_t>(f.nMaskG),
                                   Bpp() == 32 ? 255u : static_cast<std::uint32_t>(f.nMaskB)};
    std::uint32_t out[3];
    for (int c = 0; c < 3; ++c) {
      std::uint32_t sum = 0;
      for (std::uint32_t v : fields) sum += px::FromField(v, mask[c]);
      out[c] = px::ToField(sum / static_cast<std::uint32_t>(fields.size()), mask[c]);
    }
    return RGBF{out[0], out[1], out[2]};
  };
  // Top-left block: its corner is transparent.
  const RGBF topLeft = corner ? Marker() : average({value(1, 0), value(0, 1), value(1, 1)});
  // The block is treated as a whole: a transparent corner leaves all four pixels undrawn, while
  // the averaging path writes the mean over the transparent one too.
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) EXPECT_EQ(At(dst, 1 + i, 1 + j), topLeft) << i << "," << j;
  const RGBF right = corner ? G(value(2, 0)) : average({value(2, 0), value(3, 0), value(2, 1), value(3, 1)});
  // Destination (4, 2) is picture pixel (3, 1), the last of its block, so the corner value 4
  // appearing there shows that it was spread over the block. The mean in 32 bits is (4 + 5 + 8 +
  // 9) / 4 = 6.
  EXPECT_EQ(At(dst, 4, 2), right);
  EXPECT_EQ(At(dst, 5, 2), Marker()) << "outside the picture";

  // Block size 1 copies (the 16-bit DirectDraw path through 0..255, which can lose a step).
  Fill(dst, Grey(kMarker));
  EXPECT_TRUE(DDEffectMosaic(dst, 0, 0, 4, 4, 1, src, 0, 0, 0, nullptr));
  const RGBF copied = corner || Bpp() == 32 ? G(value(3, 3)) : average({value(3, 3)});
  EXPECT_EQ(At(dst, 3, 3), copied);
  // A negative block size draws nothing.
  Fill(dst, Grey(kMarker));
  EXPECT_TRUE(DDEffectMosaic(dst, 0, 0, 4, 4, -2, src, 0, 0, 0, nullptr));
  EXPECT_EQ(At(dst, 3, 3), Marker());
}

TEST_P(PixelEffectTest, TheAddOfABlendParameterActsOnlyInTheDirect3DSoftwarePaths) {
  if (DD8()) GTEST_SKIP() << "no fields to add to";
  DDSURFACEDATA* src = Make(2, 2);
  DDSURFACEDATA* dst = Make(2, 2);
  Fill(src, Px(10, 28, 0));
  const DDBLENDPARAM add{0xFF808080u, 7}, modulate{0xFF808080u, 4};
  // The blur of an even colour is that colour, so any difference in the result comes from the
  // blend parameter.
  EXPECT_TRUE(DDEffectBlur(dst, 0, 0, 2, 2, 1, 1, src, 0, 0, 0, &add));
  const RGBF base = At(src, 0, 0);
  if (D3D()) {
    // The added 0x80 counts as 128 in 32 bits but as 15 in a field of 0..31. Green shows the limit
    // in 16 bits, where 28 + 15 = 43 is held at 31; in 32 bits 28 + 128 = 156 stays below it.
    const std::uint32_t a = Bpp() == 32 ? 128 : 15, top = Bpp() == 32 ? 255 : 31;
    EXPECT_EQ(At(dst, 0, 0), (RGBF{10 + a, std::min(28 + a, top), a})) << "held at the field's maximum";
  } else {
    EXPECT_EQ(At(dst, 0, 0), base);
  }
  EXPECT_TRUE(DDEffectBlur(dst, 0, 0, 2, 2, 1, 1, src, 0, 0, 0, &modulate));
  EXPECT_EQ(At(dst, 1, 1), base) << "other operations are ignored";
}

TEST_P(PixelEffectTest, LensMagnifiesTowardTheCentreAndIsFlatWhenTheDistanceReachesK) {
  DDSURFACEDATA* src = Make(64, 64);
  DDSURFACEDATA* dst = Make(64, 64);
  // Each source pixel tells its column.
  for (int j = 0; j < 64; ++j)
    for (int i = 0; i < 64; ++i) Put(src, i, j, DD8() ? static_cast<std::uint32_t>(1 + i) : Px(i % 32, 5, 5));
  // Undoes the coding above: 8 bits store the column plus one, the other depths store it modulo 32
  // in red, which is why expected columns go through wrap.
  auto column = [&](int x, int y) { return DD8() ? At(dst, x, y).r - 1 : At(dst, x, y).r; };
  auto wrap = [&](std::uint32_t c) { return DD8() ? c : c % 32; };
  EXPECT_FALSE(DDEffectLens(dst, 32, 32, 10, 100, src, 32, 32, 0, 0, nullptr)) << "K = 100 is not above D";
  // A radius of 0 or less, or a negative distance, is refused with false rather than accepted as
  // an empty drawing.
  EXPECT_FALSE(DDEffectLens(dst, 32, 32, 0, 5, src, 32, 32, 0, 0, nullptr));
  EXPECT_FALSE(DDEffectLens(dst, 32, 32, -1, 5, src, 32, 32, 0, 0, nullptr));
  EXPECT_FALSE(DDEffectLens(dst, 32, 32, 20, -1, src, 32, 32, 0, 0, nullptr));
  Fill(dst, Grey(kMarker));
  EXPECT_TRUE(DDEffectLens(dst, 32, 32, 20, 5, src, 32, 32, 0, 0, nullptr));
  // K = 20; offset 10: z = sqrt(300), 10 * 5 / z + 0.5 = 3.39 -> 3; offset -10 gives -2.
  EXPECT_EQ(column(42, 32), wrap(32 + 3));
  // The half is added before the cut toward zero, so the two sides differ: -2.89 + 0.5 = -2.39
  // becomes -2, while the other side becomes 3.
  EXPECT_EQ(column(22, 32), wrap(32 - 2));
  EXPECT_EQ(column(32, 32), wrap(32));
  EXPECT_EQ(At(dst, 12, 12), Marker()) << "outside the circle";
  // At offset 20 the root of 20 * 20 - 20 * 20 is 0 and cannot be divided by, so the rim takes its
  // own column unmagnified.
  EXPECT_EQ(column(32, 12), wrap(32)) << "the rim: z = 0 reads the offset itself";
  EXPECT_EQ(At(dst, 32, 11), Marker()) << "21 rows up lies outside";
  // The clear flag empties the rest of the square, on the 32-bit Direct3D path only.
  Fill(dst, Grey(kMarker));
  EXPECT_TRUE(DDEffectLens(dst, 32, 32, 20, 5, src, 32, 32, 0, 1, nullptr));
  // (13, 13) is 19 left and 19 up from the centre: inside the square around the circle, but 361 +
  // 361 = 722 exceeds 20 * 20 = 400.
  if (D3D() && Bpp() == 32) EXPECT_EQ(Raw(dst, 13, 13), 0u);
  else EXPECT_EQ(At(dst, 13, 13), Marker());
}

TEST_P(PixelEffectTest, LensSkipsTransparentSourcePixels) {
  DDSURFACEDATA* src = Make(16, 16);
  DDSURFACEDATA* dst = Make(16, 16);
  // The whole source is transparent, so wherever the lens looks, a change at the centre means that
  // a transparent pixel was drawn.
  Fill(src, Transparent());
  Fill(dst, Grey(kMarker));
  EXPECT_TRUE(DDEffectLens(dst, 8, 8, 6, 2, src, 8, 8, 0, 0, nullptr));
  // Without the key flag only the 16-bit Direct3D path draws them.
  if (D3D() && Bpp() == 16) EXPECT_EQ(Raw(dst, 8, 8), 0u);
  else EXPECT_EQ(At(dst, 8, 8), Marker());
  Fill(dst, Grey(kMarker));
  EXPECT_TRUE(DDEffectLens(dst, 8, 8, 6, 2, src, 8, 8, 1, 0, nullptr));
  EXPECT_EQ(At(dst, 8, 8), Marker());
}

// Colour change of a full-red picture toward black, strengths 1 to 4: the red field left.
struct ColorCase {
  // Compared with the name of the running configuration. A row whose name matches none is passed
  // over without a failure, so these strings must follow the names in kGfxConfigs.
  const char* config;
  bool system;  // Direct3D: a system-memory source takes the software path
  // Indexed by strength minus one.
  std::uint32_t red[4];
};

TEST_P(PixelEffectTest, ColourChangeStrengthsOneToFour) {
  if (DD8()) {
    // Four strengths, four look-ups: the table here adds one to the index.
    for (int p = 0; p < 256; ++p) BlendTable[p * 256 + 200] = static_cast<BYTE>(p + 1);
    DDSURFACEDATA* src = Make(2, 1);
    DDSURFACEDATA* dst = Make(2, 1);
    Put(src, 0, 0, 10);
    Put(src, 1, 0, Transparent());
    for (int n = 1; n <= 4; ++n) {
      Fill(dst, kMarker);
      EXPECT_TRUE(DDEffectColorChange(dst, 0, 0, 2, 1, src, 0, 0, 1, palWork, nullptr, 200, n, nullptr));
      EXPECT_EQ(Raw(dst, 0, 0), 10u + n);
      EXPECT_EQ(Raw(dst, 1, 0), kMarker) << "the key colour is skipped";
    }
    return;
  }
  // DirectDraw halves n times, cutting down: 255 gives 127, 63, 31, 15. The Direct3D software path
  // also halves, with 64, 32, 16 in 32 bits. The quad fades more slowly, leaving about 8, 5, 3 and
  // 1 sixteenths: 128, 80, 48, 16.
  const ColorCase cases[] = {
      {"d3d32", false, {128, 80, 48, 16}},     {"d3d32", true, {127, 64, 32, 16}},
      {"d3d16_window", false, {16, 10, 6, 2}}, {"d3d16_window", true, {15, 7, 3, 1}},
      {"d3d16_full", false, {16, 10, 6, 2}},   {"d3d16_full", true, {15, 7, 3, 1}},
      {"dd16", false, {15, 7, 3, 1}},          {"dd32", false, {127, 63, 31, 15}},
  };
  // Colour number 200 is the target of the change; black makes the red that is left equal to the
  // share of the source.
  palWork[200] = {0, 0, 0, 0};
  const std::uint32_t full = Bpp() == 32 ? 255 : 31;
  for (const ColorCase& c : cases) {
    if (std::strcmp(c.config, GetParam().name) != 0) continue;
    DDSURFACEDATA* src = Make(2, 2, c.system);
    DDSURFACEDATA* dst = Make(2, 2);
    Fill(src, Px(full, 0, 0));
    for (int n = 1; n <= 4; ++n) {
      Fill(dst, Grey(kMarker));
      EXPECT_TRUE(DDEffectColorChange(dst, 0, 0, 2, 2, src, 0, 0, 1, palWork, nullptr, 200, n, nullptr));
      EXPECT_EQ(At(dst, 1, 1).r, c.red[n - 1]) << (c.system ? "software" : "quad") << " strength " << n;
    }
    Fill(dst, Grey(kMarker));
    EXPECT_TRUE(DDEffectColorChange(dst, 0, 0, 2, 2, src, 0, 0, 1, palWork, nullptr, 200, 0, nullptr));
    EXPECT_EQ(At(dst, 1, 1), Marker()) << "strength 0 draws nothing";
  }
}

TEST_P(PixelEffectTest, TranslucencyKeyRules) {
  DDSURFACEDATA* src = Make(3, 1);
  DDSURFACEDATA* dst = Make(3, 1);
  if (DD8()) {
    for (int d = 0; d < 256; ++d)
      for (int s = 0; s < 256; ++s) BlendTable[d * 256 + s] = static_cast<BYTE>((d + s) / 2);
    const std::uint32_t s[3] = {0, 50, 60}, d[3] = {100, 0, 100};
    for (int i = 0; i < 3; ++i) Put(src, i, 0, s[i]), Put(dst, i, 0, d[i]);
    EXPECT_TRUE(DDEffectTranslucentHalf(dst, 0, 0, 3, 1, src, 0, 0, 1, BlendTable));
    EXPECT_EQ(Raw(dst, 0, 0), 100u) << "source index 0 is skipped";
    EXPECT_EQ(Raw(dst, 1, 0), 50u) << "destination index 0 takes the source";
    EXPECT_EQ(Raw(dst, 2, 0), 80u) << "else the blend table";
    return;
  }
  const std::uint32_t a = Bpp() == 32 ? 200 : 20, b = Bpp() == 32 ? 100 : 10;
  Put(src, 0, 0, Transparent()), Put(src, 1, 0, Grey(a)), Put(src, 2, 0, Grey(a));
  Put(dst, 0, 0, Grey(b)), Put(dst, 1, 0, Transparent()), Put(dst, 2, 0, Grey(b));
  if (!D3D()) {
    EXPECT_TRUE(DDEffectTranslucentHalf(dst, 0, 0, 3, 1, src, 0, 0, 1, BlendTable));
    EXPECT_EQ(At(dst, 0, 0), G(b)) << "the key colour of the source is skipped";
    EXPECT_EQ(Raw(dst, 1, 0), Grey(a)) << "a key-coloured destination takes the source";
    const std::uint32_t mask = Bpp() == 32 ? 255 : static_cast<std::uint32_t>(pfSurface.nMaskR);
    // The mean is taken on values widened to 0..255 and packed back; in 32 bits it is (200 + 100)
    // >> 1 = 150.
    EXPECT_EQ(At(dst, 2, 0).r, px::ToField((px::FromField(a, mask) + px::FromField(b, mask)) >> 1, mask));
    return;
  }
  // Direct3D software: half and half whatever the alpha, the key flag skipping transparent texels.
  DDSURFACEDATA* sys = Make(3, 1, true);
  Put(sys, 0, 0, Transparent()), Put(sys, 1, 0, Grey(a)), Put(sys, 2, 0, Grey(a));
  // An alpha of 0 would make the quad fully opaque; here it has no effect, and the fields are
  // mixed directly to 150, or to 15 in 16 bits.
  EXPECT_TRUE(DDEffectTranslucent(dst, 0, 0, 3, 1, sys, 0, 0, 1, nullptr, 0));
  EXPECT_EQ(At(dst, 0, 0), G(b));
  EXPECT_EQ(At(dst, 2, 0), G((a + b) >> 1));
  // The quad: opacity 255 - alpha.
  const std::uint32_t full = Bpp() == 32 ? 255 : 31;
  // Red over blue separates the two shares: alpha 0 must leave pure red, alpha 255 the blue that
  // was there, and alpha 128 gives red an opacity of 127.
  Fill(src, Px(full, 0, 0));
  for (int alpha : {0, 128, 255}) {
    Fill(dst, Px(0, 0, full));
    EXPECT_TRUE(DDEffectTranslucent(dst, 0, 0, 3, 1, src, 0, 0, 1, nullptr, alpha));
    const std::uint32_t want = px::Store(px::Pack(255, px::Lerp(255, 0, 255 - alpha), 0, px::Lerp(0, 255, 255 - alpha)),
                                         DDSurfaceBuf(dst)->fmt);
    // The masks drop the alpha bits, the top byte in 32 bits and bit 15 in 16 bits, so that only
    // colour is compared.
    EXPECT_EQ(Raw(dst, 1, 0) & 0xFFFFFFu & ~(Bpp() == 16 ? 0x8000u : 0u),
              want & 0xFFFFFFu & ~(Bpp() == 16 ? 0x8000u : 0u))
        << "alpha " << alpha;
  }
}

TEST_P(PixelEffectTest, TranslucencyIntoTheFullScreenBackBufferMixesItsSixBitGreen) {
  if (std::strcmp(GetParam().name, "d3d16_full") != 0) GTEST_SKIP() << "the one 5-6-5 target";
  DDSURFACEDATA* sys = Make(1, 1, true);
  // The source has five bits of green, so its 10 counts as 20 against the six-bit 40 in the back
  // buffer. Red and blue mix without widening: (8 + 20) >> 1 = 14 and (2 + 4) >> 1 = 3.
  Put(sys, 0, 0, Px(20, 10, 4));
  DDSurfaceBuf(&BackBuffer)->Put(5, 5, 8u << 11 | 40u << 5 | 2u);
  EXPECT_TRUE(DDEffectTranslucentHalf(&BackBuffer, 5, 5, 1, 1, sys, 0, 0, 1, nullptr));
  EXPECT_EQ(DDSurfaceBuf(&BackBuffer)->Get(5, 5), 14u << 11 | 30u << 5 | 3u) << "(40 + 2 * 10) >> 1 = 30";
}

TEST_P(PixelEffectTest, AFailedLockDrawsNothingAndReturnsFalse) {
  // The back buffer is lost with the device on either back end.
  DDSURFACEDATA* src = Make(4, 4, true);
  DDSURFACEDATA* dst = &BackBuffer;
  DDSimulateDeviceLoss();
  // In 8 bits the blur reports success without drawing, so the second condition makes this check
  // pass there whatever it returns.
  EXPECT_FALSE(DDEffectBlur(dst, 0, 0, 4, 4, 1, 1, src, 0, 0, 0, nullptr) && !DD8());
  EXPECT_FALSE(DDEffectMosaic(dst, 0, 0, 4, 4, 2, src, 0, 0, 0, nullptr));
  // Radius 2 and distance 1 are meant to be acceptable, since the lens also returns false for
  // sizes it refuses, and that would hide the cause looked for here.
  EXPECT_FALSE(DDEffectLens(dst, 2, 2, 2, 1, src, 2, 2, 0, 0, nullptr));
  EXPECT_FALSE(DDEffectColorChange(dst, 0, 0, 4, 4, src, 0, 0, 0, palWork, nullptr, 20, 2, nullptr));
  EXPECT_FALSE(DDEffectTranslucentHalf(dst, 0, 0, 4, 4, src, 0, 0, 0, BlendTable));
}

// Each test above runs once per configuration, which is why the bodies branch on D3D(), DD8() and
// Bpp() instead of being written per back end.
INSTANTIATE_TEST_SUITE_P(AllConfigs, PixelEffectTest, ::testing::ValuesIn(kGfxConfigs), ConfigName);

}  // namespace
