// Command menus and text lists drawn with the system fonts: their sizes, their centring, and the
// picture against a golden image.
#include <gtest/gtest.h>

#include "../gfx/gfx_fixture.h"
#include "../support/font_golden.h"
#include "../support/test_world.h"
#include "app/app_state.h"
#include "gamedata/gamedata_state.h"
#include "gamedata/menu_cmd.h"
#include "gamedata/system_data.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_text.h"
#include "gfx/gfx_state.h"
#include "play/menu_draw.h"

namespace {

class MenuDrawTest : public ::testing::Test {
 protected:
  cTestWorld world;
  void SetUp() override {
    // A plain black window picture, so that the text reads in the golden image.
    dir.Write("bmp/Window.bmp", MakeBmp8(160, 160, TestColors(), std::vector<std::uint8_t>(160 * 160, 255)));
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

  DDFONTDEF defs[3];
  cFont fonts[3];
  TempGameDir dir;
};

// Captions of 2, 5 and 4 characters (one more entry disabled): a window 96 x 48 whose frame is drawn
// just outside it, centred on 320 at 272.
TEST_F(MenuDrawTest, ACommandMenuIsSizedByItsWidestEnabledCaption) {
  const std::vector<cCmd> menu = {cCmd(1, "AB"), cCmd(0, "DISABLED ENTRY"), cCmd(1, "CDEFG"), cCmd(1, "HIJK")};
  EXPECT_EQ(GetCmdMenuX(320, menu), 272);
  const std::uint32_t back = Pixel(200, 200);
  DrawCmdMenu(&BackBuffer, 272, 100, menu);
  const std::uint32_t frame = TestColors()[240];
  for (auto [x, y] : {std::pair{271, 120}, {368, 120}, {300, 99}, {300, 148}}) EXPECT_EQ(Pixel(x, y), frame) << x << "," << y;
  for (auto [x, y] : {std::pair{270, 120}, {369, 120}, {300, 98}, {300, 149}}) EXPECT_EQ(Pixel(x, y), back) << x << "," << y;

  const std::vector<cCmd> blank = {cCmd(1, ""), cCmd(1, ""), cCmd(0, "HIDDEN")};
  EXPECT_EQ(GetCmdMenuX(320, blank), 320);
  const std::vector<std::uint32_t> before = CaptureFrame();
  DrawCmdMenu(&BackBuffer, 20, 300, blank);
  EXPECT_EQ(CaptureFrame(), before) << "a menu of empty captions draws nothing";
}

TEST_F(MenuDrawTest, CommandMenuAndRetryListAsDrawn) {
  KX_REQUIRE_PINNED_FONTS();
  const std::vector<cCmd> menu = {cCmd(1, recSystem.m_vSysText.At(19)), cCmd(1, recSystem.m_vSysText.At(20)),
                                  cCmd(0, recSystem.m_vSysText.At(22)), cCmd(1, recSystem.m_vSysText.At(21))};
  DrawCmdMenu(&BackBuffer, GetCmdMenuX(320, menu), 96, menu);
  // The retry prompt's two texts with the blank the cursor takes: 7 characters wide around 320.
  const int x = GetCenteredTextX(320, 26, 2, 1);
  EXPECT_EQ(x, 264);
  DrawTextList(&BackBuffer, x, 272, 26, 2, 1);
  DrawTextList(&BackBuffer, 40, 400, 19, 3, 0);
  DrawTextList(&BackBuffer, 400, 400, 19, 0, 1);  // no lines: nothing
  const std::string why = CheckGolden("menus", CaptureFrame(), 640, 480);
  EXPECT_TRUE(why.empty()) << why;
}

}  // namespace
