// The system fonts on both back ends, in each of the six configurations, with glyph caches off and on:
// a frame of text against its golden image, the caches' capacity, and recovery after a device loss.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "../support/font_golden.h"
#include "../support/test_world.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_present.h"
#include "gfx/dd_surface.h"
#include "gfx/dd_text.h"
#include "gfx/digit_sheet.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"
#include "gfx_fixture.h"

namespace {

const char* const kPGothic =
    "\x82l\x82r \x82o\x83S\x83V\x83"
    "b\x83N";  // ＭＳ Ｐゴシック

struct TextCase {
  GfxConfig cfg;
  int cache;
};

std::string Name(const TextCase& c) { return std::string(c.cfg.name) + (c.cache ? "_cache" : "_direct"); }
void PrintTo(const TextCase& c, std::ostream* os) { *os << Name(c); }

class DDTextTest : public ::testing::TestWithParam<TextCase> {
 protected:
  cTestWorld world;
  void SetUp() override {
    ASSERT_TRUE(StartGraphics(GetParam().cfg));
    for (int i = 0; i < 3; ++i) {
      defs[i] = FontDefTable[i];
      std::strcpy(defs[i].szFace, kPGothic);
      if (defs[i].nCacheMode == 2 || GetParam().cache == 0) defs[i].nCacheMode = GetParam().cache;
      if (GetParam().cache) defs[i].nCacheMode = 1;
    }
    ASSERT_EQ(DDCreateFonts(fonts, defs, 3), 1);
    fonts[0].m_bSymbols = fonts[2].m_bSymbols = 0;
    DDSURFACEDEF sheetDefs[3] = {};
    ASSERT_EQ(DDCreateDigitSheets(sheets, sheetDefs, 3, fonts, defs), 1);
  }
  void TearDown() override {
    for (DDSURFACEDATA& s : sheets) DDReleaseSurface(&s);
    for (cFont& f : fonts) f.Release();
    StopGraphics();
  }

  void DrawTextFrame() {
    DDSURFACEDATA* bb = &BackBuffer;
    DDClearSurface(bb, 16);
    // ゲームオーバー (Ａ)、 a half-width katakana, digits; symbols for the letters of font 1.
    const char* text =
        "\x83Q\x81[\x83\x80\x83I\x81[\x83o\x81[ (\x82`)\x81"
        "A \xb1\xb2 123";
    fonts[0].Draw(bb, 8, 8, text);
    fonts[1].Draw(bb, 8, 24, text);
    fonts[1].Draw(bb, 8, 44,
                  "\x82`\x82"
                  "a\nabc x");  // ＡＢ, then symbol cells
    fonts[2].Draw(bb, 8, 90, text);
    // A line of broken Shift-JIS: a lone lead byte at the end, the user-defined area.
    fonts[1].Draw(bb, 8, 130,
                  "OK\xf0\x40"
                  "ok\x82");
    fonts[1].DrawTextBox(bb, 8, 160, 0, 0,
                         "\x83"
                         "e\x83L\x83X\x83g\x83{\x83"
                         "b\x83N\x83X\n2 lines");  // テキストボックス
    fonts[1].DrawWindow(bb, 10000, 240, 96, 48);
    DDBlt(bb, 8, 300, 320, 32, &sheets[2], 0, 0, 1);
    // Sheet text from a 16-column sheet: the half-width cache's.
    if (cFastFont* half = fonts[1].m_lpFastFont_Half.get())
      DDDrawSheetText(bb, 8, 340, 16, 16, &half->m_sd, "FPS60(16)\n\xb1\xc5");
  }

  DDFONTDEF defs[3];
  cFont fonts[3];
  DDSURFACEDATA sheets[3];
  TempGameDir dir;
};

TEST_P(DDTextTest, TextFrameMatchesGolden) {
  KX_REQUIRE_PINNED_FONTS();
  DrawTextFrame();
  std::vector<std::uint32_t> frame = CaptureFrame();
  plat::Canvas c(640, 480);
  std::memcpy(const_cast<std::uint32_t*>(c.Pixels().data()), frame.data(), frame.size() * 4);
  EXPECT_EQ(CheckGolden("text_" + Name(GetParam()), c), "");
}

TEST_P(DDTextTest, TextAfterDeviceLossEqualsTextBefore) {
  DrawTextFrame();
  std::vector<std::uint32_t> before = CaptureFrame();
  DDSimulateDeviceLoss();
  if (lpDTCon) {
    DDSetDeviceResettable();
    ASSERT_EQ(DDRestoreSurface(), 1);
  } else {
    DDRestore();
  }
  for (int i = 0; i < 3; ++i) DDDrawDigitSheet(&sheets[i], &fonts[i]);
  DrawTextFrame();
  EXPECT_EQ(CaptureFrame(), before);
}

std::vector<TextCase> AllCases() {
  std::vector<TextCase> v;
  for (const GfxConfig& c : kGfxConfigs)
    for (int cache : {0, 1}) v.push_back({c, cache});
  return v;
}

INSTANTIATE_TEST_SUITE_P(AllConfigs, DDTextTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<TextCase>& i) { return Name(i.param); });

class GlyphCacheTest : public ::testing::Test {
 protected:
  cTestWorld world;
  void TearDown() override { StopGraphics(); }
  TempGameDir dir;
};

TEST_F(GlyphCacheTest, NewCharactersJoinTheCacheUntilItIsFull) {
  ASSERT_TRUE(StartGraphics(kGfxConfigs[2]));  // Direct3D: 32 × 32 cells of a 32-pixel font
  cFont font;
  ASSERT_EQ(font.Create(kPGothic, 0, 30, 32, 32, 241, &SurfaceTable[46], 1, 240, nullptr, 1), 1);
  cFastFont& full = *font.m_lpFastFont_Full;
  EXPECT_EQ(full.m_nCapacity, 1024);
  EXPECT_EQ(full.m_nCount, 258);
  // The 259th character (漢, not in the table) goes into the cache when first drawn.
  font.Draw(&BackBuffer, 0, 0, "\x8a\xbf");
  EXPECT_EQ(full.m_nCount, 259);
  EXPECT_NE(full.Find(0x8ABF), nullptr);
  // Fill it up; once full, a new character is drawn directly and not added.
  for (unsigned code = 0x8890; full.m_nCount < full.m_nCapacity; ++code) {
    char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    full.AddCode(bytes);
  }
  font.Draw(&BackBuffer, 0, 0, "\x9f\x40");
  EXPECT_EQ(full.m_nCount, 1024);
  EXPECT_EQ(full.Find(0x9F40), nullptr);
  font.Release();
}

TEST_F(GlyphCacheTest, DirectDrawCacheSizesFollowTheScreen) {
  ASSERT_TRUE(StartGraphics(kGfxConfigs[5]));
  cFont small, big;
  ASSERT_EQ(small.Create(kPGothic, 0, 16, 16, 16, 241, nullptr, 1, 240, nullptr, 1), 1);
  ASSERT_EQ(big.Create(kPGothic, 0, 30, 32, 32, 241, nullptr, 1, 240, nullptr, 1), 1);
  EXPECT_EQ(std::make_pair(small.m_lpFastFont_Full->m_nCols, small.m_lpFastFont_Full->m_nRows), std::make_pair(32, 30));
  EXPECT_EQ(std::make_pair(big.m_lpFastFont_Full->m_nCols, big.m_lpFastFont_Full->m_nRows), std::make_pair(20, 15));
  small.Release();
  big.Release();
}

// The game's text option reaches the message font alone: with it on "aaa" is drawn from the symbol
// sheet, with it off as letters; the other two fonts never draw symbols. Decorations go to all three.
TEST(SystemFontOptionsTest, OnlyTheMessageFontDrawsSymbolsAndOnlyWhenTheGameAsks) {
  KX_REQUIRE_PINNED_FONTS();
  cTestWorld world;
  TempGameDir dir;
  ASSERT_TRUE(StartGraphics(kGfxConfigs[2]));
  DDFONTDEF defs[3];
  for (int i = 0; i < 3; ++i) defs[i] = FontDefTable[i];
  cFont fonts[3];
  ASSERT_EQ(DDCreateFonts(fonts, defs, 3), 1);
  ASSERT_NE(fonts[1].m_lpSymbolSD, nullptr);
  DDClearSurface(&BackBuffer, 16);
  for (int option : {1, 0}) {
    DDSetSystemFontOptions(fonts, option, 2, 1);
    EXPECT_EQ(fonts[0].m_bSymbols, 0);
    EXPECT_EQ(fonts[1].m_bSymbols, option);
    EXPECT_EQ(fonts[2].m_bSymbols, 0);
    for (const cFont& f : fonts) EXPECT_TRUE(f.m_bOutline && !f.m_bShadow);
    EXPECT_EQ(fonts[1].m_bCentre, 1);
    fonts[1].Draw(&BackBuffer, 8, option ? 8 : 40, "aaa");
  }
  const std::string why = CheckGolden("font1_text_option", CaptureFrame(), 640, 480);
  EXPECT_TRUE(why.empty()) << why;
  for (cFont& f : fonts) f.Release();
  StopGraphics();
}

// A font without a cell width draws its lines as plain text, each glyph at its pen: centring applies
// to cells only, so the file-name rows of the lists start at their x whether or not the game centres
// the message font's letters.
TEST(ProportionalTextTest, LinesStartAtTheirXWhetherOrNotTheFontCentresItsCells) {
  cTestWorld world;
  TempGameDir dir;
  for (const GfxConfig* cfg : {&kD3D32, &kDD32}) {
    SCOPED_TRACE(cfg->name);
    ASSERT_TRUE(StartGraphics(*cfg));
    cFont font;
    ASSERT_EQ(font.Create(kPGothic, 0, 16, 16, 16, 241, nullptr, 1, 240, nullptr, 0), 1);
    font.m_nSpaceX = 0;
    DDClearSurface(&BackBuffer, 16);
    const std::vector<std::uint32_t> empty = CaptureFrame();
    std::vector<std::uint32_t> frames[2];
    for (int centre : {0, 1}) {
      font.m_bCentre = centre;
      DDClearSurface(&BackBuffer, 16);
      font.Draw(&BackBuffer, 32, 160, "Fortress.stg4_001\nStage1.stg4_001");
      frames[centre] = CaptureFrame();
    }
    EXPECT_FALSE(frames[0] == empty) << "no text drawn";
    EXPECT_TRUE(frames[1] == frames[0]) << "the centred font drew its lines elsewhere";
    font.Release();
    StopGraphics();
  }
}

}  // namespace
