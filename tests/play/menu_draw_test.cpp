// Command menus and text lists drawn with the system fonts: their sizes, their centring, and the
// picture against a golden image.
#include <gtest/gtest.h>

#include "gamedata/menu_cmd.h"
#include "gamedata/game_records.h"
#include "menu_font_fixture.h"

namespace {

class MenuDrawTest : public MenuFontTest {};

// Captions of 2, 5 and 4 characters (one more entry disabled): a window 96 x 48 whose frame is drawn
// just outside it, centred on 320 at 272.
TEST_F(MenuDrawTest, ACommandMenuIsSizedByItsWidestEnabledCaption) {
  const std::vector<cCmd> menu = {cCmd(1, "AB"), cCmd(0, "DISABLED ENTRY"), cCmd(1, "CDEFG"), cCmd(1, "HIJK")};
  EXPECT_EQ(GetCmdMenuX(320, menu), 272);
  const std::uint32_t back = Pixel(200, 200);
  DrawCmdMenu(&BackBuffer, 272, 100, menu);
  const std::uint32_t frame = TestColors()[240];
  for (auto [x, y] : {std::pair{271, 120}, {368, 120}, {300, 99}, {300, 148}})
    EXPECT_EQ(Pixel(x, y), frame) << x << "," << y;
  for (auto [x, y] : {std::pair{270, 120}, {369, 120}, {300, 98}, {300, 149}})
    EXPECT_EQ(Pixel(x, y), back) << x << "," << y;

  const std::vector<cCmd> blank = {cCmd(1, ""), cCmd(1, ""), cCmd(0, "HIDDEN")};
  EXPECT_EQ(GetCmdMenuX(320, blank), 320);
  const std::vector<std::uint32_t> before = CaptureFrame();
  DrawCmdMenu(&BackBuffer, 20, 300, blank);
  EXPECT_EQ(CaptureFrame(), before) << "a menu of empty captions draws nothing";
}

TEST_F(MenuDrawTest, CommandMenuAndRetryListAsDrawn) {
  KX_REQUIRE_PINNED_FONTS();
  const std::vector<cCmd> menu = {cCmd(1, GameRecords().recSystem.m_vSysText.At(19)),
                                  cCmd(1, GameRecords().recSystem.m_vSysText.At(20)),
                                  cCmd(0, GameRecords().recSystem.m_vSysText.At(22)),
                                  cCmd(1, GameRecords().recSystem.m_vSysText.At(21))};
  DrawCmdMenu(&BackBuffer, GetCmdMenuX(320, menu), 96, menu);
  // The retry prompt's two texts with the blank the cursor takes: 7 characters wide around 320.
  const int x = GetCenteredTextX(GameRecords().recSystem, 320, 26, 2, 1);
  EXPECT_EQ(x, 264);
  DrawTextList(GameRecords().recSystem, &BackBuffer, x, 272, 26, 2, 1);
  DrawTextList(GameRecords().recSystem, &BackBuffer, 40, 400, 19, 3, 0);
  DrawTextList(GameRecords().recSystem, &BackBuffer, 400, 400, 19, 0, 1);  // no lines: nothing
  Check("menus");
}

}  // namespace
