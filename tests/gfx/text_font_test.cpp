// Installed fonts through FreeType: code points of CP932 text, the faces that stand in for the data's
// face names, glyph placement, and text that is not valid Shift-JIS.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../support/font_golden.h"
#include "gfx/font_draw.h"
#include "platform/font_face.h"

namespace {

const char* const kPGothicName =
    "\x82l\x82r \x82o\x83S\x83V\x83"
    "b\x83N";  // ＭＳ Ｐゴシック

TEST(TextFont, CodePointsAreThoseOfCodePage932) {
  struct {
    unsigned code;
    char32_t cp;
  } cases[] = {{0x8160, 0xFF5E}, {0x817C, 0xFF0D}, {0x5C, 0x5C}, {0x7E, 0x7E},     {0x8740, 0x2460},
               {0xB1, 0xFF71},   {0x82A0, 0x3042}, {0x82, 0},    {0xF040, 0xE000}, {0x8240, 0}};
  for (const auto& c : cases) EXPECT_EQ(plat::Cp932CodePoint(c.code), c.cp) << std::hex << c.code;
}

TEST(TextFont, FaceNamesMapToTheInstalledFamilies) {
  struct {
    std::string face;
    const char* family;
  } cases[] = {
      {kPGothicName, "IPAPGothic"},
      {"\x82l\x82r \x83S\x83V\x83"
       "b\x83N",
       "IPAGothic"},                                       // ＭＳ ゴシック
      {"\x82l\x82r \x96\xbe\x92\xa9", "IPAMincho"},        // ＭＳ 明朝
      {"\x82l\x82r \x82o\x96\xbe\x92\xa9", "IPAPMincho"},  // ＭＳ Ｐ明朝
      {"HGP\xba\xde\xbc\xaf\xb8"
       "E",
       "IPAPGothic"},                                        // HGPｺﾞｼｯｸE
      {"HG\x8a\xdb\xba\xde\xbc\xaf\xb8M-PRO", "IPAGothic"},  // HG丸ｺﾞｼｯｸM-PRO
      {"MS UI Gothic", "IPAGothic"},
      {"Arial", "IPAPGothic"},
      {"Courier New", "IPAGothic"},
      {"Times New Roman", "IPAPMincho"},
      {"Webdings", "IPAGothic"},
      {"", "IPAGothic"},
  };
  for (const auto& c : cases) EXPECT_EQ(plat::FamilyForFace(c.face), c.family) << c.family;
  EXPECT_TRUE(plat::IsProportionalGothicFace(kPGothicName));
  EXPECT_FALSE(plat::IsProportionalGothicFace("MS UI Gothic"));
}

class TextFontFace : public ::testing::Test {
 protected:
  void SetUp() override {
    face = plat::FontFace::OpenForFace(kPGothicName, 16);
    ASSERT_NE(face, nullptr) << "no IPA font installed (scripts/setup-debian.sh installs them)";
  }
  std::unique_ptr<plat::FontFace> face;
};

TEST_F(TextFontFace, GlyphsSitInsideTheirCell) {
  EXPECT_GT(face->Ascent(), 8);
  EXPECT_LT(face->Ascent(), 16);
  for (unsigned code : {0x82A0u, 0x8260u, unsigned('g'), unsigned('A'), 0xB1u}) {
    SCOPED_TRACE(code);
    const plat::Glyph* g = GlyphOfCode(*face, code, plat::GlyphStyle::Mono);
    ASSERT_NE(g, nullptr);
    EXPECT_GT(g->width, 0);
    EXPECT_LE(g->top, face->Ascent());
    EXPECT_GE(g->top - g->height, face->Ascent() - 16);
    for (std::uint8_t v : g->coverage) EXPECT_TRUE(v == 0 || v == 255);
  }
}

TEST_F(TextFontFace, CodesWithoutCharacterDrawNothing) {
  for (unsigned code : {0x82u, 0xF040u, 0x0Du, 0x7Fu, 0x8240u})
    EXPECT_EQ(GlyphOfCode(*face, code, plat::GlyphStyle::Gray), nullptr) << code;
}

// Text that is not valid Shift-JIS draws what it can: the same pixels as its valid part.
TEST_F(TextFontFace, BrokenTextDrawsItsValidPart) {
  const FONTCELLGRID cellGrid{16, 16, false, true, false};
  auto draw = [&](const std::string& text) {
    plat::Canvas c(96, 32, 0xFFFFFFFFu);
    DrawCellText(c, *face, cellGrid, 0, 0, text, 0xFF000000u, plat::GlyphStyle::Mono);
    return c.Pixels();
  };
  EXPECT_EQ(draw("AB\x82"), draw("AB"));
  EXPECT_EQ(draw("\xf0\x40X"), draw("\x81@X"));  // the user-defined character takes its cell, blank
  EXPECT_EQ(draw(std::string("A\0\x82\xa0", 4)), draw("A"));
  EXPECT_NE(draw("AB"), draw("A"));
}

// Faces of one file open at several sizes at once, their glyphs asked in turn, draw as each does
// open alone.
TEST(TextFont, FacesOfOneFileAtSeveralSizesDrawAsEachDoesAlone) {
  const int heights[] = {10, 16, 30};
  const char32_t cps[] = {U'A', U'g', U'\u3042', U'\uFF71'};
  struct Shape {
    int width, height, left, top, advance;
    std::vector<std::uint8_t> coverage;
    bool operator==(const Shape&) const = default;
  };
  auto shape = [](const plat::Glyph* g) {
    return g ? Shape{g->width, g->height, g->left, g->top, g->advance, g->coverage} : Shape{};
  };
  const plat::GlyphStyle styles[] = {plat::GlyphStyle::Mono, plat::GlyphStyle::Gray};
  std::vector<Shape> alone;
  for (int h : heights) {
    auto face = plat::FontFace::OpenForFace(kPGothicName, h);
    ASSERT_NE(face, nullptr);
    for (auto style : styles)
      for (char32_t cp : cps) alone.push_back(shape(face->GetGlyph(cp, style)));
  }
  std::vector<std::unique_ptr<plat::FontFace>> faces;
  for (int h : heights) faces.push_back(plat::FontFace::OpenForFace(kPGothicName, h));
  std::size_t at = 0;
  for (std::size_t f = 0; f < faces.size(); ++f)
    for (auto style : styles)
      for (char32_t cp : cps) {
        // Another size of the file renders between any two glyphs of this one.
        faces[(f + 1) % faces.size()]->GetGlyph(cp + 1, style);
        EXPECT_TRUE(shape(faces[f]->GetGlyph(cp, style)) == alone[at++])
            << heights[f] << " " << std::hex << static_cast<unsigned>(cp);
      }
}

// The three system fonts' sizes in their cells, both renderings.
TEST(TextFontGolden, SystemFontSizes) {
  KX_REQUIRE_PINNED_FONTS();
  struct {
    int height, cellX, cellY;
  } fonts[] = {{10, 10, 10}, {16, 16, 16}, {30, 32, 32}};
  // ゲームオーバー (Ａ) 123\nabc ｱｲｳ
  const std::string text = "\x83Q\x81[\x83\x80\x83I\x81[\x83o\x81[ (\x82`) 123\nabc \xb1\xb2\xb3";
  for (auto style : {plat::GlyphStyle::Mono, plat::GlyphStyle::Gray}) {
    plat::Canvas c(640, 120, 0xFF204060u);
    int y = 0;
    for (const auto& f : fonts) {
      auto face = plat::FontFace::OpenForFace(kPGothicName, f.height);
      ASSERT_NE(face, nullptr);
      DrawCellText(c, *face, {f.cellX, f.cellY, false, true, false}, 4, y, text, 0xFFFFFFFFu, style);
      y += 2 * f.cellY + 2;
    }
    EXPECT_EQ(CheckGolden(style == plat::GlyphStyle::Mono ? "text_cells_mono" : "text_cells_gray", c), "");
  }
}

}  // namespace
