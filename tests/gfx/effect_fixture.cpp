/*
 * Runs one graphics configuration per parameterised test and hands out small surfaces whose pixels
 * can be written and read directly. Px packs fields into a raw pixel, Put or Fill stores it, and
 * At unpacks it again. The fixture owns the surfaces from Make until TearDown.
 */
#include "effect_fixture.h"

#include "gfx/dd_device.h"
#include "gfx/dd_surface.h"
#include "gfx/gfx_state.h"

void PrintTo(const RGBF& c, std::ostream* os) { *os << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

std::string ConfigName(const ::testing::TestParamInfo<GfxConfig>& info) { return info.param.name; }

void EffectTest::SetUp() { ASSERT_TRUE(StartGraphics(GetParam())); }

void EffectTest::TearDown() {
  // The surfaces are released while the graphics are still running, before their structs are
  // freed.
  for (auto& sd : surfaces) DDReleaseSurface(sd.get());
  surfaces.clear();
  StopGraphics();
}

DDSURFACEDATA* EffectTest::Make(int w, int h, bool system) {
  surfaces.push_back(std::make_unique<DDSURFACEDATA>());
  DDSURFACEDATA* sd = surfaces.back().get();
  EXPECT_EQ(DDCreateSurface(sd, w, h, 1, 0, system ? DTMEMORYTYPE_SYSTEM : DTMEMORYTYPE_VIDEO_RT, 0, 0), 1);
  return sd;
}

std::uint32_t EffectTest::Px(std::uint32_t r, std::uint32_t g, std::uint32_t b) const {
  if (DD8()) return r;
  if (Bpp() == 32) return (D3D() ? 0xFF000000u : 0u) | r << 16 | g << 8 | b;
  const DDPIXELSHIFTS& f = pfSurface;
  std::uint32_t p = r << f.nShiftR | g << f.nShiftG | b << f.nShiftB;
  // Direct3D pixels need the alpha bit to be opaque: in ARGB1555, Px(31, 0, 0) is 0x7C00 with
  // 0x8000 added, 0xFC00.
  return D3D() ? p | 1u << f.nShiftA : p;
}

std::uint32_t EffectTest::Transparent() const { return D3D() ? 0 : dwColorKey; }

void EffectTest::Put(DDSURFACEDATA* sd, int x, int y, std::uint32_t v) { DDSurfaceBuf(sd)->Put(x, y, v); }

std::uint32_t EffectTest::Raw(DDSURFACEDATA* sd, int x, int y) { return DDSurfaceBuf(sd)->Get(x, y); }

RGBF EffectTest::At(DDSURFACEDATA* sd, int x, int y) {
  const std::uint32_t p = Raw(sd, x, y);
  if (DD8()) return {p, 0, 0};
  if (Bpp() == 32) return {px::R(p), px::G(p), px::B(p)};
  // Uses the buffer's own layout and drops alpha, so pixels differing only in alpha compare equal.
  const DDPIXELSHIFTS& f = DDSurfaceBuf(sd)->fmt;
  return {(p >> f.nShiftR) & f.nMaskR, (p >> f.nShiftG) & f.nMaskG, (p >> f.nShiftB) & f.nMaskB};
}

void EffectTest::Fill(DDSURFACEDATA* sd, std::uint32_t v) {
  DDPIXELBUF* b = DDSurfaceBuf(sd);
  for (int y = 0; y < sd->nHeight; ++y)
    for (int x = 0; x < sd->nWidth; ++x) b->Put(x, y, v);
}
