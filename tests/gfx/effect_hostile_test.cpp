// Every effect called with what damaged records or players far off screen can pass: zero and
// negative sizes, huge radii and offsets, a lens centre far outside, pictures larger than their
// source, destinations partly off screen. Run under the address and undefined-behaviour sanitizers
// this shows nothing read or written outside a buffer; here it also shows nothing written outside
// the destination surface and nothing read outside the source surface where the memory behind them
// is larger (power-of-two textures, row padding).
#include <climits>
#include <cmath>
#include <limits>

#include "effect_fixture.h"
#include "gfx/dd_device.h"
#include "gfx/dd_effect_pixel.h"
#include "gfx/dd_effect_rotate.h"
#include "gfx/dd_effect_strip.h"
#include "gfx/dd_palette.h"
#include "gfx/dd_surface.h"
#include "gfx/gfx_state.h"

namespace {

struct RECTARGS {
  int x, y, w, h;
};
// Destination places and picture sizes: partly off each side, empty, negative, absurd.
const RECTARGS kRects[] = {{-50, -40, 200, 150},
                           {60, 50, 200, 200},
                           {10, 10, 0, 7},
                           {10, 10, -5, -5},
                           {INT_MIN, INT_MAX, INT_MAX, INT_MAX},
                           {-1000000000, 5, 60, 60},
                           {5, 5, INT_MAX, 20},
                           {3, 4, 40, 30}};
// Source places: partly outside, absurd, inside.
const int kSources[][2] = {{-20, -10}, {30, 25}, {INT_MAX, INT_MIN}, {0, 0}};
const int kHuge[] = {INT_MIN, -7, 0, 1, 3, INT_MAX};

// a + b held inside the int range (the test itself must not overflow).
int Add(int a, long long b) {
  const long long v = a + b;
  return v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : static_cast<int>(v));
}

class HostileEffectTest : public EffectTest {
 protected:
  void SetUp() override {
    // The 8-bit mixes go through a table that copies the source index: a sentinel read shows as itself.
    for (int i = 0; i < 65536; ++i) BlendTable[i] = static_cast<BYTE>(i & 255);
    EffectTest::SetUp();
    // Textures in power-of-two memory on Direct3D; odd widths leave row padding at 8 and 16 bits.
    if (lpDTCon) lpDTCon->bPow2 = 1;
    dst = Make(75, 45);
    video = Make(37, 29);
    system = Make(37, 29, true);
    if (lpDTCon) lpDTCon->bPow2 = 0;
    for (DDSURFACEDATA* s : {video, system}) {
      PaintBuffer(s, Sentinel());
      for (int y = 0; y < s->nHeight; ++y)
        for (int x = 0; x < s->nWidth; ++x) Put(s, x, y, (x * 7 + y) % 5 == 0 ? Transparent() : Body(x, y));
    }
  }

  void PaintDestination() {
    PaintBuffer(dst, Guard());
    for (int y = 0; y < dst->nHeight; ++y)
      for (int x = 0; x < dst->nWidth; ++x) Put(dst, x, y, Body(x + 3, y));
  }

  // Memory beyond the source surfaces holds the sentinel; beyond the destination, the guard.
  std::uint32_t Sentinel() const { return DD8() ? 77u : Px(29, 3, 29); }
  std::uint32_t Guard() const { return DD8() ? 99u : Px(3, 29, 3); }
  std::uint32_t Body(int x, int y) const {
    return DD8() ? static_cast<std::uint32_t>(120 + (x + y) % 40) : Px(10 + x % 8, 10 + y % 8, 12);
  }
  void PaintBuffer(DDSURFACEDATA* sd, std::uint32_t v) {
    DDPIXELBUF* b = DDSurfaceBuf(sd);
    for (int y = 0; y < b->nHeight; ++y)
      for (int x = 0; x < b->nPitch; ++x) b->Put(x, y, v);
  }

  // The guard is intact outside the destination surface; the sentinel appears nowhere inside it.
  void CheckBounds(const char* what, bool software, bool stretchedQuads) {
    DDPIXELBUF* b = DDSurfaceBuf(dst);
    for (int y = 0; y < b->nHeight; ++y)
      for (int x = 0; x < b->nPitch; ++x) {
        const bool inside = x < dst->nWidth && y < dst->nHeight;
        if (!inside && !stretchedQuads) {
          ASSERT_EQ(b->Get(x, y), Guard()) << what << " wrote outside the destination at " << x << "," << y;
        } else if (inside && software) {
          ASSERT_NE(b->Get(x, y), Sentinel()) << what << " read outside the source, seen at " << x << "," << y;
        }
      }
  }

  // Each effect over every destination rectangle and source place, from a picture source. A
  // stretched Direct3D blit draws its quad over the texture's whole memory, as the device does: its
  // outside is not checked.
  template <typename F>
  void Sweep(const char* what, F call, bool stretches = false) {
    for (DDSURFACEDATA* src : {system, video}) {
      // The quads of Direct3D sample their texture as the device does, wrapping over its memory.
      const bool software = !lpDTCon || src == system;
      PaintDestination();
      for (const RECTARGS& r : kRects)
        for (const auto& s : kSources)
          for (int v : kHuge) call(src, r, s[0], s[1], v);
      CheckBounds(what, software, stretches && lpDTCon);
      if (HasFatalFailure()) return;
    }
  }

  DDSURFACEDATA *dst = nullptr, *video = nullptr, *system = nullptr;
};

TEST_P(HostileEffectTest, StripEffectsStayInsideTheirSurfaces) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Sweep("wave", [&](DDSURFACEDATA* src, const RECTARGS& r, int sx, int sy, int v) {
    DDEffectWave(dst, r.x, r.y, r.w, r.h, v, v == 3 ? nan : v * 1e300, v, v, src, sx, sy, 1, v & 1);
    DDEffectWave(dst, r.x, r.y, r.w, r.h, 2, 9.0, v, 1, src, sx, sy, 1, v & 1);
  });
  Sweep("split", [&](DDSURFACEDATA* src, const RECTARGS& r, int sx, int sy, int v) {
    DDEffectSplit(dst, r.x, r.y, r.w, r.h, v, v, src, sx, sy, 1, v & 1);
    DDEffectSplit(dst, r.x, r.y, r.w, r.h, 2, 5, src, sx, sy, 0, v & 1);
  });
  Sweep(
      "depth turn",
      [&](DDSURFACEDATA* src, const RECTARGS& r, int sx, int sy, int v) {
        DDEffectDepthRotate(dst, r.x, r.y, r.w, r.h, src, sx, sy, src, sy, sx, r.w, r.h, 1, v, v & 1);
      },
      true);
  Sweep("burst", [&](DDSURFACEDATA* src, const RECTARGS& r, int sx, int sy, int v) {
    DDEffectBurst(dst, r.x, r.y, r.w, r.h, src, sx, sy, v, 1);
  });
  Sweep("circle", [&](DDSURFACEDATA* src, const RECTARGS& r, int sx, int sy, int v) {
    DDEffectCircle(dst, r.x, r.y, r.w, r.h, v, 1, src, sx, sy, 1);
    DDEffectCircle(dst, r.x, r.y, r.w, r.h, v, v, src, sx, sy, 0);
    DDEffectCircle(dst, r.x, r.y, r.w, -r.h, INT_MAX, 4, src, sx, sy, 1);
  });
}

TEST_P(HostileEffectTest, PixelEffectsStayInsideTheirSurfaces) {
  const DDBLENDPARAM add{0xFFFFFFFFu, 7};
  Sweep("blur", [&](DDSURFACEDATA* src, const RECTARGS& r, int sx, int sy, int v) {
    DDEffectBlur(dst, r.x, r.y, r.w, r.h, v, 2, src, sx, sy, 1, &add);
    DDEffectBlur(dst, r.x, r.y, r.w, r.h, 1, v, src, sx, sy, 0, nullptr);
  });
  Sweep("mosaic", [&](DDSURFACEDATA* src, const RECTARGS& r, int sx, int sy, int v) {
    DDEffectMosaic(dst, r.x, r.y, r.w, r.h, v, src, sx, sy, v & 1, &add);
  });
  Sweep("lens", [&](DDSURFACEDATA* src, const RECTARGS& r, int sx, int sy, int v) {
    // The centre anywhere, the radius from the rectangle, the distance from the list.
    DDEffectLens(dst, r.x, r.y, r.w, v, src, sx, sy, 1, 1, &add);
    DDEffectLens(dst, Add(r.x, 60), Add(r.y, 40), r.h, 5, src, Add(sx, 20), Add(sy, 10), 0, v & 1, nullptr);
  });
  Sweep("colour change", [&](DDSURFACEDATA* src, const RECTARGS& r, int sx, int sy, int v) {
    DDEffectColorChange(dst, r.x, r.y, r.w, r.h, src, sx, sy, 1, palWork, BlendTable, static_cast<BYTE>(v), v, &add);
  });
  Sweep("translucency", [&](DDSURFACEDATA* src, const RECTARGS& r, int sx, int sy, int v) {
    DDEffectTranslucent(dst, r.x, r.y, r.w, r.h, src, sx, sy, v & 1, BlendTable, v);
  });
  Sweep("rotation", [&](DDSURFACEDATA* src, const RECTARGS& r, int sx, int sy, int v) {
    DDEffectRotate(dst, r.x, r.y, r.w, r.h, r.w / 2, r.h / 2, v, src, sx, sy, 1);
    DDEffectRotate(dst, Add(r.x, 30), Add(r.y, 20), r.w, r.h, v, Add(0, -static_cast<long long>(v)), 37, src, sx, sy,
                   v & 1);
  });
}

INSTANTIATE_TEST_SUITE_P(AllConfigs, HostileEffectTest, ::testing::ValuesIn(kGfxConfigs), ConfigName);

}  // namespace
