// The rotation on both paths, and the triangle rasteriser its quad stands on.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "effect_fixture.h"
#include "gfx/dd_device.h"
#include "gfx/dd_effect_rotate.h"
#include "gfx/dd_raster.h"
#include "gfx/dd_surface.h"
#include "gfx/gfx_state.h"

namespace {

TEST(RotateFixedTest, SineAndCosineTimes1024TruncateTowardZero) {
  struct Row {
    int angle, S, C;
  };
  // 30 degrees gives 511: the radian constant lands a hair below pi / 6.
  const Row rows[] = {{0, 0, 1024},    {30, 511, 886}, {45, 724, 724},  {90, 1024, 0},   {180, 0, -1024},
                      {270, -1024, 0}, {360, 0, 1024}, {1440, 0, 1024}, {-30, -511, 886}};
  for (const Row& r : rows) {
    const DDROTATEFIXED f = DDRotateFixed(r.angle);
    EXPECT_EQ(f.S, r.S) << r.angle;
    EXPECT_EQ(f.C, r.C) << r.angle;
  }
}

// ---- the triangle rasteriser

std::uint32_t gSeed = 12345;
int Rand(int lo, int hi) {  // [lo, hi]
  gSeed = gSeed * 214013u + 2531011u;
  return lo + static_cast<int>((gSeed >> 16) & 0x7FFF) % (hi - lo + 1);
}

TEST(TriangleRasterTest, TwoTrianglesDrawWhatTheQuadDrawsOnUnrotatedRectangles) {
  const DDPIXELSHIFTS targets[] = {px::kARGB8888, px::kXRGB8888, px::kARGB1555, px::kRGB565};
  const int ops[] = {px::TOP_SELECTARG1, px::TOP_SELECTARG2,       px::TOP_MODULATE, px::TOP_ADD,
                     px::TOP_SUBTRACT,   px::TOP_BLENDFACTORALPHA, px::TOP_DISABLE};
  for (int trial = 0; trial < 400; ++trial) {
    const DDPIXELSHIFTS& tf = targets[trial % 4];
    const int tbpp = tf.nShiftA == 24 || tf.nMaskR == 255 ? 32 : 16;
    const bool src32 = Rand(0, 1) == 1;
    DDPIXELBUF* src = NewPixelBuf(Rand(3, 40), Rand(3, 40), src32 ? 32 : 16, src32 ? px::kARGB8888 : px::kARGB1555);
    DDPIXELBUF* a = NewPixelBuf(48, 40, tbpp, tf);
    DDPIXELBUF* b = NewPixelBuf(48, 40, tbpp, tf);
    for (int y = 0; y < src->nHeight; ++y)
      for (int x = 0; x < src->nWidth; ++x) {
        const std::uint32_t alpha =
            Rand(0, 3) == 0 ? 0 : (Rand(0, 3) == 0 ? static_cast<std::uint32_t>(Rand(1, 254)) : 255);
        src->Put(x, y,
                 px::Store(alpha << 24 | static_cast<std::uint32_t>(Rand(0, 0xFFFF)) << 8 | Rand(0, 255), src->fmt));
      }
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 48; ++x)
        a->Put(x, y, px::Store(0xFF000000u | static_cast<std::uint32_t>(Rand(0, 0x7FFF)) * 511u, tf));
    b->store = a->store;
    const int x = Rand(-10, 45), y = Rand(-10, 35), w = Rand(1, 30), h = Rand(1, 30);
    const int sx = Rand(-20, 60), sy = Rand(-20, 60);
    const int sw = Rand(1, 40) * (Rand(0, 2) == 0 ? -1 : 1), sh = Rand(1, 40) * (Rand(0, 2) == 0 ? -1 : 1);
    RASTERSTATE rs;
    rs.dwDiffuse = static_cast<std::uint32_t>(Rand(0, 0xFFFF)) << 16 | static_cast<std::uint32_t>(Rand(0, 0xFFFF));
    rs.nColorOp = ops[Rand(0, 6)];
    rs.nAlphaOp = ops[Rand(0, 6)];
    rs.dwFactor = static_cast<std::uint32_t>(Rand(0, 255)) << 24;
    RasterTexturedQuad(a, x, y, w, h, src, sx, sy, sw, sh, rs);
    const float l = x - 0.5f, t = y - 0.5f, r = x + w - 0.5f, btm = y + h - 0.5f;
    const RASTERVERTEX v[4] = {{l, t, static_cast<double>(sx), static_cast<double>(sy)},
                               {l, btm, static_cast<double>(sx), static_cast<double>(sy + sh)},
                               {r, t, static_cast<double>(sx + sw), static_cast<double>(sy)},
                               {r, btm, static_cast<double>(sx + sw), static_cast<double>(sy + sh)}};
    RasterTexturedTriangle(b, v[0], v[1], v[2], src, rs);
    RasterTexturedTriangle(b, v[1], v[3], v[2], src, rs);
    ASSERT_TRUE(a->store == b->store) << "trial " << trial << ": quad " << x << "," << y << " " << w << "x" << h
                                      << " from " << sx << "," << sy << " " << sw << "x" << sh;
    DDDeletePixelBuf(src);
    DDDeletePixelBuf(a);
    DDDeletePixelBuf(b);
  }
}

TEST(TriangleRasterTest, PixelCentresOnASharedEdgeAreDrawnOnce) {
  // Half-blending a white texture onto black twice would show as 191 instead of 128.
  DDPIXELBUF* src = NewPixelBuf(4, 4, 32, px::kARGB8888);
  DDPIXELBUF* dst = NewPixelBuf(16, 16, 32, px::kARGB8888);
  src->Fill(0x80FFFFFFu);
  dst->Fill(0xFF000000u);
  RASTERSTATE rs;
  rs.nAlphaOp = px::TOP_SELECTARG1;
  // A square on whole-pixel corners, cut along its diagonal: centres lie on every edge.
  const RASTERVERTEX v[4] = {{2, 2, 0, 0}, {2, 12, 0, 4}, {12, 2, 4, 0}, {12, 12, 4, 4}};
  RasterTexturedTriangle(dst, v[0], v[1], v[2], src, rs);
  RasterTexturedTriangle(dst, v[1], v[3], v[2], src, rs);
  int drawn = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const std::uint32_t r = px::R(dst->Get(x, y));
      ASSERT_TRUE(r == 0 || r == 128) << x << "," << y;
      drawn += r == 128;
    }
  EXPECT_EQ(drawn, 100) << "top and left edges in, bottom and right out";
  EXPECT_EQ(px::R(dst->Get(2, 2)), 128u);
  EXPECT_EQ(px::R(dst->Get(12, 5)), 0u);
  DDDeletePixelBuf(src);
  DDDeletePixelBuf(dst);
}

// ---- the effect in each configuration

class RotateTest : public EffectTest {
 protected:
  // A picture of 8 x 4: every pixel its own value, the right-hand column marked.
  DDSURFACEDATA* Picture(bool system) {
    DDSURFACEDATA* s = Make(8, 4, system);
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 8; ++i) Put(s, i, j, Value(i, j));
    return s;
  }
  std::uint32_t Value(int i, int j) const {
    if (DD8()) return i == 7 ? 250u : static_cast<std::uint32_t>(2 + i + 8 * j);
    return i == 7 ? Px(31, 0, 31) : Px(static_cast<std::uint32_t>(i + 2), static_cast<std::uint32_t>(j + 2), 9);
  }
  std::uint32_t Marker() const { return DD8() ? 1u : Px(1, 1, 1); }
  // The picture turned onto a marked size x size destination about (pivotX, pivotY), its centre at
  // the destination's middle.
  std::pair<DDSURFACEDATA*, DDSURFACEDATA*> Turned(bool system, int size, int pivotX, int pivotY, int angle) {
    DDSURFACEDATA* src = Picture(system);
    DDSURFACEDATA* dst = Make(size, size);
    Fill(dst, Marker());
    EXPECT_TRUE(DDEffectRotate(dst, size / 2, size / 2, 8, 4, pivotX, pivotY, angle, src, 0, 0, 0));
    return {src, dst};
  }
  // The paths this configuration has: the quad (Direct3D, video source) and the software path.
  std::vector<bool> Paths() const { return D3D() ? std::vector<bool>{false, true} : std::vector<bool>{true}; }
};

TEST_P(RotateTest, AngleZeroCopiesThePictureAroundTheCentre) {
  for (bool system : Paths()) {
    const auto [src, dst] = Turned(system, 32, 4, 2, 0);
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 8; ++i)
        ASSERT_EQ(At(dst, 12 + i, 14 + j), At(src, i, j)) << i << "," << j << " soft " << system;
    EXPECT_EQ(Raw(dst, 11, 14), Marker());
    EXPECT_EQ(Raw(dst, 20, 14), Marker());
  }
}

TEST_P(RotateTest, NinetyDegreesTurnClockwise) {
  for (bool system : Paths()) {
    const auto [src, dst] = Turned(system, 40, 4, 2, 90);
    // The right-hand column lies below the pivot, as one row of four.
    int found = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x)
        if (At(dst, x, y) == At(src, 7, 0)) {
          EXPECT_EQ(y, 23) << x << " soft " << system;
          ++found;
        }
    EXPECT_EQ(found, 4) << "soft " << system;
  }
}

TEST_P(RotateTest, NoTransparentPixelIsEverDrawn) {
  for (bool system : Paths()) {
    DDSURFACEDATA* src = Make(16, 16, system);
    const std::uint32_t body = DD8() ? 7u : Px(20, 10, 5);
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 16; ++i) Put(src, i, j, (i + j) % 3 == 0 ? Transparent() : body);
    DDSURFACEDATA* dst = Make(48, 48);
    for (int angle : {0, 15, 30, 45, 90, 135, 200, 333, 1440}) {
      Fill(dst, Marker());
      EXPECT_TRUE(DDEffectRotate(dst, 24, 24, 16, 16, 8, 8, angle, src, 0, 0, 1));
      int drawn = 0;
      for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
          const std::uint32_t p = Raw(dst, x, y);
          ASSERT_TRUE(p == Marker() || p == body) << "angle " << angle << " at " << x << "," << y << " soft " << system;
          drawn += p == body;
        }
      EXPECT_GT(drawn, 100) << angle;
    }
  }
}

TEST_P(RotateTest, APivotOffTheCentreKeepsEachPathsRule) {
  for (bool system : Paths()) {
    DDSURFACEDATA* dst = Turned(system, 40, 0, 0, 90).second;
    int x0 = 40, x1 = -1, y0 = 40, y1 = -1;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x)
        if (Raw(dst, x, y) != Marker())
          x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    if (system) {
      // Software: the pivot lands on (x, y).
      EXPECT_EQ(x0, 17);
      EXPECT_EQ(x1, 20);
      EXPECT_EQ(y0, 20);
      EXPECT_EQ(y1, 27);
    } else {
      // Quad: the pivot lands on (x + pivot x - width / 2, y + pivot y - height / 2).
      EXPECT_EQ(x0, 12);
      EXPECT_EQ(x1, 15);
      EXPECT_EQ(y0, 18);
      EXPECT_EQ(y1, 25);
    }
  }
}

TEST_P(RotateTest, TheSoftwarePathReadsNothingLeftOfTheSource) {
  DDSURFACEDATA* src = Picture(true);
  DDSURFACEDATA* dst = Make(32, 32);
  Fill(dst, Marker());
  EXPECT_TRUE(DDEffectRotate(dst, 16, 16, 8, 4, 4, 2, 0, src, -4, 0, 0));
  for (int i = 0; i < 8; ++i) {
    if (i < 4) EXPECT_EQ(Raw(dst, 12 + i, 14), Marker()) << "picture column " << i << " lies left of the source";
    else EXPECT_EQ(At(dst, 12 + i, 14), At(src, i - 4, 0));
  }
}

// The software turn copies each pixel as it is, also onto the full-screen 16-bit back buffer of
// Direct3D (5-6-5), where plain blits convert 1-5-5-5 pictures: a picture turned there keeps its
// source's bits.
TEST_P(RotateTest, TheSoftwareTurnCopiesPixelsUnchanged) {
  // The 32-bit Direct3D back buffer keeps no alpha of its own: there a pixel loses its top byte.
  if (D3D() && Bpp() == 32) GTEST_SKIP();
  const std::uint32_t raw[] = {0xA6AC, 0x7FFF, 0x8000, 0xFFFF, 0x1234, 0x0421, 0x83E0, 0xFC1F};
  const auto bits = [&](std::uint32_t v) { return DD8() ? v & 0xFF : v; };
  DDSURFACEDATA* src = Make(8, 1, true);
  for (int i = 0; i < 8; ++i) Put(src, i, 0, bits(raw[i]));
  Fill(&BackBuffer, 0);
  ASSERT_TRUE(DDEffectRotate(&BackBuffer, 104, 50, 8, 1, 4, 0, 0, src, 0, 0, 0));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Raw(&BackBuffer, 100 + i, 50), bits(raw[i])) << "picture pixel " << i;
}

INSTANTIATE_TEST_SUITE_P(AllConfigs, RotateTest, ::testing::ValuesIn(kGfxConfigs), ConfigName);

}  // namespace
