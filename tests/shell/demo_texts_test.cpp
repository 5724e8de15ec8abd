// The demo's texts as the player shows them: the replay list's order captions say how the list is
// sorted, and the English of every box, menu and message, as the demo folder holds it, reads as
// words in the 16-pixel font's fixed cells and keeps off the borders of the box it is drawn in. That
// font draws the letters of the demo's texts from the symbol picture, whose capitals fill their cells;
// the 32-pixel font, which never draws symbols, keeps the font's own capitals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../support/test_world.h"
#include "app/text_utils.h"
#include "demo_game.h"
#include "gfx/bmp_loader.h"
#include "gamedata/database.h"
#include "gamedata/stage_data.h"
#include "gamedata/system_data.h"
#include "gamedata/world_map.h"
#include "gfx/font_draw.h"
#include "gfx/gfx_state.h"
#include "platform/font_face.h"
#include "platform/ui_canvas.h"
#include "process_util.h"
#include "records/label_tables.h"
#include "scene/replay_list.h"

namespace {

namespace fs = std::filesystem;

// The command kind that shows a message window, in a character's flows and in an item's commands.
constexpr int kMessageCommand = 19, kItemMessageCommand = 4;

cSystemData DemoSystem() {
  cSystemData system(kxbuild::MakeDemoDatabase());
  kxbuild::SetEnglishTexts(system);
  return system;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The caption of order n is System text 35 + n. Three replays whose order by time and by name
// differ (two of one day), and for each wording a caption may use, the rows it promises.
TEST(DemoTextsTest, EachReplayOrderCaptionSaysHowTheListIsSorted) {
  const cSystemData system = DemoSystem();
  const std::vector<REPLAYENTRY> files = {{"C", "C", 20240106, 90000},
                                          {"A", "A", 20240106, 100000},
                                          {"B", "B", 20240105, 235959}};
  const struct {
    const char* words;
    const char* rows;
  } promises[] = {{"OLDEST FIRST", "BCA"}, {"NEWEST FIRST", "ACB"}, {"A TO Z", "ABC"}, {"Z TO A", "CBA"}};
  for (int order = 0; order < 4; ++order) {
    const std::string caption = system.m_vSysText.At(35 + order);
    SCOPED_TRACE("order " + std::to_string(order) + ": " + caption);
    std::vector<REPLAYENTRY> list = files;
    SortReplayList(list, order);
    std::string rows;
    for (const REPLAYENTRY& e : list) rows += e.strName;
    int said = 0;
    for (const auto& p : promises) {
      if (Upper(caption).find(p.words) == std::string::npos) continue;
      ++said;
      EXPECT_EQ(rows, p.rows) << "the caption says " << p.words;
    }
    EXPECT_EQ(said, 1) << "a caption names one order";
  }
  // The order the list starts in is the one marked as the best.
  EXPECT_NE(Upper(system.m_vSysText.At(35)).find("(BEST)"), std::string::npos);
}

// What the demo folder holds that the player draws in the second font's cells: the System record's
// texts, the map nodes' titles and the stages' messages, as written; the symbol picture and the
// palette picture (whose first pixel is the transparent colour and whose table gives the fonts'
// colours).
struct DEMOTEXTS {
  cSystemData system;
  std::vector<std::string> titles, messages;
  cBmpImage symbols, palette;
};

cBmpImage ReadPicture(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  cBmpImage picture;
  EXPECT_EQ(DecodeBmp(bytes.data(), bytes.size(), picture), BmpError::None) << file;
  return picture;
}

DEMOTEXTS ReadDemoTexts() {
  cTestWorld world;
  kxtest::GameFolder g("demo_texts", false);
  std::string error;
  DEMOTEXTS texts;
  EXPECT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
  EXPECT_EQ(texts.system.LoadFromHostFile((g.game / "data/System.dat").string()), 1);
  cWorldMap map;
  EXPECT_EQ(map.LoadFromHostFile((g.game / "data/WorldMap.dat").string()), 1);
  for (const cWorldMapArea& area : map.m_vArea)
    for (const cWorldMapStage& node : area.m_vStage)
      if (!node.m_strTitle.empty()) texts.titles.push_back(node.m_strTitle);
  int stages = 0;
  for (const auto& file : fs::directory_iterator(g.game / "data/stg4")) {
    cStageData stage;
    stage.Init();
    EXPECT_EQ(stage.LoadFromHostFile(file.path().string()), 1) << file.path();
    ++stages;
    for (const auto* charas : {&stage.m_vPlacedChara, &stage.m_vCharaDef})
      for (const cCharaDef& chara : *charas)
        for (const cFlow& flow : chara.m_vFlow)
          for (const cFlowCmd& cmd : flow.m_vCmd)
            if (cmd.m_cKind == kMessageCommand) texts.messages.push_back(cmd.m_strCode);
    for (const auto* items : {&stage.m_vPlacedItem, &stage.m_vItemDef})
      for (const cItemDef& item : *items)
        for (const cFlowCmd& cmd : item.m_vCmd)
          if (cmd.m_cCmdSet == 1 && cmd.m_cKind == kItemMessageCommand) texts.messages.push_back(cmd.m_strCode);
  }
  EXPECT_EQ(stages, 7);
  texts.symbols = ReadPicture(g.game / "bmp/Symbol.bmp");
  texts.palette = ReadPicture(g.game / "bmp/plt/Palette.bmp");
  return texts;
}

// The lines of a text as the player draws them: a choice mark (its letter in either case) is one
// blank, carriage returns draw nothing.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      lines.emplace_back();
    } else if (text[i] == '#' && i + 1 < text.size() && std::toupper(static_cast<unsigned char>(text[i + 1])) == 'R') {
      i += 2;
      while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
      --i;
      lines.back() += ' ';
    } else if (text[i] != '\r') {
      lines.back() += text[i];
    }
  }
  return lines;
}

// The System texts the 32-pixel font draws: the challenge list's "WORLD " and "BEST", and text 1,
// which the player shows nowhere.
bool InBigFont(std::size_t sysText) { return sysText <= 1 || sysText == 3; }

// The non-blank lines of texts.
std::vector<std::string> ShownLines(const std::vector<std::string>& texts) {
  std::vector<std::string> lines;
  for (const std::string& text : texts)
    for (const std::string& line : Lines(text))
      if (line.find_first_not_of(' ') != std::string::npos) lines.push_back(line);
  return lines;
}

// Every line the demo shows in the 16-pixel font.
std::vector<std::string> DemoLines(const DEMOTEXTS& demo) {
  const cSystemData& system = demo.system;
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < system.m_vSysText.size(); ++i)
    if (!InBigFont(i)) texts.push_back(system.m_vSysText[i]);
  for (const auto* menu : {&system.m_vMapMenuCmd, &system.m_vOptionCmd})
    for (const cCmd& c : *menu) texts.push_back(c.m_strCaption);
  for (const auto* list : {&system.m_vRankingModeText, &system.m_vAutoSaveText, &system.m_vReplayOrderText})
    texts.insert(texts.end(), list->begin(), list->end());
  for (const cHudItem& h : system.m_vHudItem) texts.push_back(h.m_strLabel);
  texts.push_back(system.m_strOptionHelp);
  texts.insert(texts.end(), demo.titles.begin(), demo.titles.end());
  texts.insert(texts.end(), demo.messages.begin(), demo.messages.end());
  return ShownLines(texts);
}

// Every line the demo shows in the 32-pixel font: the title menu's captions (the headings of the
// screens they open) and its System texts.
std::vector<std::string> BigFontLines(const cSystemData& system) {
  std::vector<std::string> texts;
  for (const cCmd& c : system.m_vTitleCmd) texts.push_back(c.m_strCaption);
  for (std::size_t i = 0; i < system.m_vSysText.size(); ++i)
    if (InBigFont(i)) texts.push_back(system.m_vSysText[i]);
  return ShownLines(texts);
}

// The second system font as the player sets it up from the System record, with the demo's symbol
// picture.
struct CELLFONT {
  std::unique_ptr<plat::FontFace> face;
  FONTCELLGRID cells;
  const cBmpImage* symbols = nullptr;
  std::uint32_t transparent = 0;
};

CELLFONT DemoFont(const DEMOTEXTS& demo) {
  const cSystemData& system = demo.system;
  const DDFONTDEF& def = FontDefTable[1];
  const std::string faceName = FontNameTable.at(static_cast<std::size_t>(system.m_nFontFace));
  CELLFONT f{plat::FontFace::OpenForFace(faceName, def.nHeight), {}, &demo.symbols, demo.palette.RGBAt(0, 0)};
  f.cells.nSpaceX = def.nSpaceX;
  f.cells.nSpaceY = def.nSpaceY;
  f.cells.bCentre = system.m_nDigitSheetMode != 0;
  f.cells.bShiftBrackets = plat::IsProportionalGothicFace(faceName);
  f.cells.bSymbols = system.m_nTextOption != 0;
  return f;
}

// A symbol picture pixel that the player's transparent blit draws.
bool SymbolInk(const CELLFONT& font, int x, int y) {
  return x < font.symbols->nWidth && y < font.symbols->nHeight && font.symbols->RGBAt(x, y) != font.transparent;
}

// A line drawn as the font draws it at (x, y), its ink white: the font's glyphs, and with symbols on
// the symbol picture's cell for each lower-case letter.
void DrawLine(plat::Canvas& canvas, const CELLFONT& font, int x, int y, const std::string& line) {
  DrawCellText(canvas, *font.face, font.cells, x, y, line, 0xFFFFFFFFu, plat::GlyphStyle::Mono);
  std::vector<FONTCELL> cells;
  LayoutCells(line, font.cells, cells);
  const int w = font.cells.nSpaceX, h = font.cells.nSpaceY;
  for (const FONTCELL& c : cells)
    if (c.nKind == FONTCELL::kSymbol)
      for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
          if (SymbolInk(font, w * c.wCode + i, j)) canvas.Blend(x + c.nX + i, y + c.nY + j, 0xFFFFFFFFu, 255);
}

// The columns of a line drawn from x = 0 that hold ink, as [first, last]; {-1, -1} when none do.
std::pair<int, int> InkColumns(CELLFONT& font, const std::string& line) {
  int width = 0, height = 0;
  GetFixedExtent(width, height, line, font.cells.nSpaceX, font.cells.nSpaceY);
  plat::Canvas canvas(width + 32, height, 0);
  DrawLine(canvas, font, 0, 0, line);
  std::pair<int, int> ink{-1, -1};
  for (int x = 0; x < canvas.Width(); ++x)
    for (int y = 0; y < canvas.Height(); ++y)
      if (canvas.At(x, y) != 0) {
        if (ink.first < 0) ink.first = x;
        ink.second = x;
        break;
      }
  return ink;
}

// Lines drawn as the second system font draws them, with the demo's face and cell settings: of the
// columns from each word's first ink to its last, the share left blank. Letters that stand further
// apart than they are wide leave more blank than ink inside a word, which then falls apart into
// letters ("W h i c h"). One-letter words have no inside and are left out.
double BlankShareInsideWords(CELLFONT& font, const std::vector<std::string>& lines) {
  const int cell = font.cells.nSpaceX;
  int span = 0, blank = 0;
  for (const std::string& line : lines) {
    // Each character's cell, a double byte taking one as a single byte does; a blank ends a word.
    std::vector<bool> blankCell;
    for (std::size_t i = 0; i < line.size(); i += static_cast<std::size_t>(NextCp932Char(line, i).nLength))
      blankCell.push_back(line[i] == ' ');
    const int cells = static_cast<int>(blankCell.size());
    plat::Canvas canvas(cell * cells + 32, font.cells.nSpaceY, 0);
    DrawLine(canvas, font, 0, 0, line);
    auto inked = [&canvas](int x) {
      for (int y = 0; y < canvas.Height(); ++y)
        if (canvas.At(x, y) != 0) return true;
      return false;
    };
    for (int start = 0; start < cells;) {
      int end = start;
      while (end < cells && !blankCell[static_cast<std::size_t>(end)]) ++end;
      int first = -1, last = -1;
      for (int x = start * cell; end - start >= 2 && x < end * cell; ++x) {
        if (!inked(x)) continue;
        if (first < 0) first = x;
        else blank += x - last - 1;
        last = x;
      }
      if (first >= 0) span += last - first + 1;
      start = end + 1;
    }
  }
  return span ? static_cast<double>(blank) / span : 0.0;
}

TEST(DemoTextsTest, TheWordsOfTheSixteenPixelFontHoldMoreInkThanBlank) {
  const DEMOTEXTS demo = ReadDemoTexts();
  CELLFONT font = DemoFont(demo);
  ASSERT_NE(font.face, nullptr) << "no IPA font installed (scripts/setup-debian.sh installs them)";
  const std::vector<std::string> lines = DemoLines(demo);
  ASSERT_GT(lines.size(), 60u);
  const double drawn = BlankShareInsideWords(font, lines);
  // The measure itself: the same words in the font's own capitals, a little over half a cell wide,
  // stand apart ("P L A Y").
  font.cells.bSymbols = false;
  std::vector<std::string> capitals = lines;
  for (std::string& line : capitals) line = Upper(line);
  const double own = BlankShareInsideWords(font, capitals);
  EXPECT_LT(drawn, 0.3);
  EXPECT_GT(own, 0.3);
}

// The letters of the 16-pixel font's texts are stored in lower case, which that font draws from the
// symbol picture; the 32-pixel font never draws symbols, so its texts keep the font's capitals.
TEST(DemoTextsTest, TheSixteenPixelFontDrawsTheLettersOfItsTextsAsSymbols) {
  const DEMOTEXTS demo = ReadDemoTexts();
  EXPECT_NE(demo.system.m_nTextOption, 0) << "the 16-pixel font draws no symbols";
  auto has = [](const std::string& line, char from, char to) {
    for (std::size_t i = 0; i < line.size(); i += static_cast<std::size_t>(NextCp932Char(line, i).nLength))
      if (line[i] >= from && line[i] <= to) return true;
    return false;
  };
  for (const std::string& line : DemoLines(demo))
    EXPECT_FALSE(has(line, 'A', 'Z')) << "\"" << line << "\" shows the font's own capitals";
  const std::vector<std::string> big = BigFontLines(demo.system);
  ASSERT_FALSE(big.empty());
  for (const std::string& line : big) EXPECT_FALSE(has(line, 'a', 'z')) << "\"" << line << "\" shows small letters";
}

// The symbol picture holds 26 different capitals in its 16-pixel cells, in the text's colour with the
// shadow the font gives it: each on the rows of the font's own capitals (so that it stands level with
// the font's digits beside it) and wide enough to fill its cell, short of the next cell's letter.
TEST(DemoTextsTest, TheSymbolPictureHoldsCapitalsThatFillTheirCells) {
  const DEMOTEXTS demo = ReadDemoTexts();
  CELLFONT font = DemoFont(demo);
  ASSERT_NE(font.face, nullptr) << "no IPA font installed (scripts/setup-debian.sh installs them)";
  ASSERT_GE(demo.symbols.nWidth, 26 * 16);
  ASSERT_GE(demo.symbols.nHeight, 16);
  const std::uint32_t text = demo.palette.vColors[FontDefTable[1].nColorNum] & 0xFFFFFFu;
  auto dim = [text](int shift) { return static_cast<std::uint32_t>(((text >> shift) & 0xFF) * 0.4) << shift; };
  const std::uint32_t shadow = dim(16) | dim(8) | dim(0);
  // The rows of the font's H as the 32-bit screen draws it, its soft edges taken where they are at
  // least half ink.
  plat::Canvas h(16, 16, 0);
  DrawCellText(h, *font.face, font.cells, 0, 0, "H", 0xFFFFFFFFu, plat::GlyphStyle::Gray);
  int capTop = 16, capBottom = -1;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if ((h.At(x, y) & 0xFF) >= 0x80) capTop = std::min(capTop, y), capBottom = std::max(capBottom, y);
  std::vector<std::vector<std::uint32_t>> cells;
  for (int cell = 0; cell < 26; ++cell) {
    SCOPED_TRACE(std::string("the symbol cell of ") + static_cast<char>('A' + cell));
    std::vector<std::uint32_t> pixels;
    int left = 16, right = -1, top = 16, bottom = -1;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const bool ink = SymbolInk(font, 16 * cell + x, y);
        const std::uint32_t c = demo.symbols.RGBAt(16 * cell + x, y);
        pixels.push_back(ink ? c : 0xFF000000u);
        if (!ink) continue;
        EXPECT_TRUE(c == text || c == shadow) << "a pixel neither of the text's colour nor of its shadow";
        if (c == text) top = std::min(top, y), bottom = std::max(bottom, y);
        left = std::min(left, x), right = std::max(right, x);
      }
    EXPECT_EQ(top, capTop);
    EXPECT_EQ(bottom, capBottom);
    // The I, a stem with bars at both ends, is the narrowest.
    EXPECT_GE(right - left + 1, cell == 'I' - 'A' ? 8 : 12) << "ink from column " << left << " to " << right;
    EXPECT_LT(right, 15) << "the letter touches the next cell's";
    EXPECT_EQ(std::find(cells.begin(), cells.end(), pixels), cells.end()) << "the same as an earlier cell";
    cells.push_back(std::move(pixels));
  }
}

// A box the player draws a text in, from the box's left edge (its frame lies outside): the text
// starts x pixels in, and the box is width pixels wide, or when width is 0 as wide as the text's
// cells and fit more pixels (the player sizes menus, prompts, titles and message windows so, on
// their longest row). alone: the text opens the box, so its first letter must keep off the left
// border too.
struct BOX {
  const char* what;
  std::vector<std::string> texts;
  int x, width, fit;
  bool alone;
};

// Half a cell of blank between a letter and the border: a letter in a cell that ends at the border
// (a centred capital leaves two or three pixels) stands against it.
constexpr int kMargin = 8;

// The demo's texts in the boxes they are drawn in: each against the narrowest box it can have, a
// box fitted to the text itself, or the fixed box of its screen.
std::vector<BOX> DemoBoxes(const DEMOTEXTS& demo) {
  const cSystemData& sys = demo.system;
  auto texts = [&sys](int first, int last) {
    return std::vector<std::string>(sys.m_vSysText.begin() + first, sys.m_vSysText.begin() + last + 1);
  };
  std::vector<std::string> mapMenu;
  for (const cCmd& c : sys.m_vMapMenuCmd) mapMenu.push_back(c.m_strCaption);
  std::vector<BOX> boxes = {
      // The rows of a menu or a prompt follow the cursor's cell.
      {"the world map's prompts", texts(10, 15), 16, 0, 16, false},
      {"the way to the title", texts(17, 18), 16, 0, 16, false},
      {"the pause menu", texts(19, 25), 16, 0, 16, false},
      {"the retry prompt", texts(26, 27), 16, 0, 16, false},
      {"the world map's menu", mapMenu, 16, 0, 16, false},
      {"the line without a slot", texts(16, 16), 0, 0, 0, true},
      {"the map nodes' titles", demo.titles, 0, 0, 0, true},
      // A message window is its text's cells and a pixel on each side; the text starts a pixel in.
      {"the stages' messages", demo.messages, 1, 0, 2, true},
  };
  // The ranking panel (270 pixels from a pixel right of where its text starts): the kind's name
  // after "Ranking  ", and the hint centred on the panel.
  for (const std::string& kind : texts(5, 9))
    boxes.push_back({"the ranking's title", {kind}, 9 * 16 - 1, 270, 0, false});
  const std::string hint = sys.m_vSysText.At(28);
  boxes.push_back({"the ranking's hint", {hint}, 136 - 8 * CountChars(hint) - 1, 270, 0, true});
  // The replay list's keys on its screen's window (638 pixels from x = 1), 50 pixels from the
  // screen's left; the sort key is followed by two blanks and the order's caption.
  for (const std::string& order : texts(35, 38))
    boxes.push_back({"the replay list's sort line", {sys.m_vSysText.At(32) + "  " + order}, 49, 638, 0, true});
  boxes.push_back({"the replay list's keys", texts(33, 34), 49, 638, 0, true});
  // The options' rows: the caption 64 pixels from the screen's left, the value from 224 or six
  // cells past the caption; the help centred below.
  const struct {
    int item;
    const CheckedVector<std::string>* values;
  } choices[] = {{4, &sys.m_vRankingModeText}, {6, &sys.m_vAutoSaveText}, {7, &sys.m_vReplayOrderText}};
  for (const auto& c : choices) {
    const std::string& caption = sys.m_vOptionCmd.At(c.item).m_strCaption;
    const int valueX = std::max(224, 16 * (CountChars(caption) + 6));
    for (const std::string& value : *c.values)
      boxes.push_back({"the options' values", {value}, valueX - 1, 638, 0, true});
  }
  int helpWidth = 0, helpHeight = 0;
  GetFixedExtent(helpWidth, helpHeight, sys.m_strOptionHelp, 16, 16);
  for (const std::string& line : Lines(sys.m_strOptionHelp))
    boxes.push_back({"the options' help", {line}, 320 - helpWidth / 2 - 1, 638, 0, true});
  // The hints at the bottom of the play screen, centred on it.
  for (const std::string& h : texts(29, 31))
    boxes.push_back({"the play screen's hints", {h}, 320 - 8 * CountChars(h), 640, 0, true});
  return boxes;
}

TEST(DemoTextsTest, EveryTextKeepsOffTheBordersOfItsBox) {
  const DEMOTEXTS demo = ReadDemoTexts();
  CELLFONT font = DemoFont(demo);
  ASSERT_NE(font.face, nullptr) << "no IPA font installed (scripts/setup-debian.sh installs them)";
  for (const BOX& box : DemoBoxes(demo)) {
    ASSERT_FALSE(box.texts.empty()) << box.what;
    for (const std::string& text : box.texts) {
      int cellsWide = 0, high = 0;
      GetFixedExtent(cellsWide, high, text, font.cells.nSpaceX, font.cells.nSpaceY);
      const int width = box.width ? box.width : cellsWide + box.fit;
      for (const std::string& line : Lines(text)) {
        const auto [first, last] = InkColumns(font, line);
        if (first < 0) continue;
        SCOPED_TRACE(std::string(box.what) + ": \"" + line + "\"");
        EXPECT_GE(width - (box.x + last + 1), kMargin) << "the last letter stands against the right border";
        if (box.alone) {
          EXPECT_GE(box.x + first, kMargin) << "the first letter stands against the left border";
        }
      }
    }
  }
}

}  // namespace
