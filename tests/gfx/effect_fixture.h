// What the effect tests share: a running configuration, small surfaces of it, and pixels written
// and read as the fields of its layout.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/dd_types.h"
#include "gfx_fixture.h"

struct RGBF {
  std::uint32_t r, g, b;
  bool operator==(const RGBF&) const = default;
};
void PrintTo(const RGBF& c, std::ostream* os);

class EffectTest : public ::testing::TestWithParam<GfxConfig> {
 protected:
  void SetUp() override;
  void TearDown() override;

  bool D3D() const { return GetParam().bDirect3D != 0; }
  int Bpp() const { return GetParam().nBpp; }
  bool DD8() const { return !D3D() && Bpp() == 8; }

  // A keyed surface: on Direct3D a render-target texture, or a system-memory one (what takes the
  // software paths); on DirectDraw a video-memory surface either way.
  DDSURFACEDATA* Make(int w, int h, bool system = false);
  // An opaque pixel of fields r, g, b (bytes at 32 bits, 5-bit fields on Direct3D at 16, the
  // display's fields on DirectDraw at 16, the palette index r at 8).
  std::uint32_t Px(std::uint32_t r, std::uint32_t g, std::uint32_t b) const;
  std::uint32_t Transparent() const;
  void Put(DDSURFACEDATA* sd, int x, int y, std::uint32_t v);
  std::uint32_t Raw(DDSURFACEDATA* sd, int x, int y);
  RGBF At(DDSURFACEDATA* sd, int x, int y);  // fields of a pixel of the textures' layout
  void Fill(DDSURFACEDATA* sd, std::uint32_t v);

  TempGameDir dir;
  std::vector<std::unique_ptr<DDSURFACEDATA>> surfaces;
};

std::string ConfigName(const ::testing::TestParamInfo<GfxConfig>& info);
