// The graphics layer started with the system fonts installed for the menus, on a plain black window
// picture so that text reads in the golden images.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../gfx/gfx_fixture.h"
#include "../support/font_golden.h"
#include "../support/test_world.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_text.h"
#include "gfx/gfx_state.h"
#include "scene/menu_draw.h"

class MenuFontTest : public ::testing::Test {
 protected:
  cTestWorld world;
  void SetUp() override {
    dir.Write("bmp/Window.bmp", MakeBmp8(640, 480, TestColors(), std::vector<std::uint8_t>(640 * 480, 255)));
    ASSERT_TRUE(StartGraphics(kGfxConfigs[2]));
    for (int i = 0; i < 3; ++i) defs[i] = FontDefTable[i];
    ASSERT_EQ(DDCreateFonts(fonts, defs, 3), 1);
    SetMenuFonts(fonts);
    DDClearSurface(&BackBuffer, 16);
  }
  void TearDown() override {
    SetMenuFonts(nullptr);
    for (cFont& f : fonts) f.Release();
    StopGraphics();
  }
  std::uint32_t Pixel(int x, int y) { return CaptureFrame()[static_cast<std::size_t>(y) * 640 + x] & 0xFFFFFF; }
  void Check(const char* name) {
    const std::string why = CheckGolden(name, CaptureFrame(), 640, 480);
    EXPECT_TRUE(why.empty()) << why;
  }

  DDFONTDEF defs[3];
  cFont fonts[3];
  TempGameDir dir;
};
