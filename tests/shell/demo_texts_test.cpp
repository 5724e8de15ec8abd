// The demo's texts as the player shows them: the replay list's order captions say how the list is
// sorted, and the English of every box, menu and message reads as words in the 16-pixel font's
// fixed cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "demo_game.h"
#include "gamedata/database.h"
#include "gamedata/stage_data.h"
#include "gamedata/system_data.h"
#include "gfx/font_draw.h"
#include "gfx/gfx_state.h"
#include "platform/font_face.h"
#include "platform/ui_canvas.h"
#include "records/label_tables.h"
#include "scene/replay_list.h"

namespace {

constexpr int kMessageCommand = 19;  // the command kind that shows a message window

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

// Every text the demo shows in the 16-pixel font: the System record's texts and the stages' messages
// (a choice mark is one blank), one line each.
std::vector<std::string> DemoLines() {
  const cSystemData system = DemoSystem();
  std::vector<std::string> texts(system.m_vSysText.begin(), system.m_vSysText.end());
  for (const auto* menu : {&system.m_vTitleCmd, &system.m_vMapMenuCmd, &system.m_vOptionCmd})
    for (const cCmd& c : *menu) texts.push_back(c.m_strCaption);
  for (const auto* list : {&system.m_vRankingModeText, &system.m_vAutoSaveText, &system.m_vReplayOrderText})
    texts.insert(texts.end(), list->begin(), list->end());
  for (const cHudItem& h : system.m_vHudItem) texts.push_back(h.m_strLabel);
  texts.push_back(system.m_strOptionHelp);
  for (void (*build)(cStageData&) : {kxbuild::BuildMeadow, kxbuild::BuildKeep}) {
    cStageData stage;
    stage.Init();
    build(stage);
    for (const auto* charas : {&stage.m_vPlacedChara, &stage.m_vCharaDef})
      for (const cCharaDef& chara : *charas)
        for (const cFlow& flow : chara.m_vFlow)
          for (const cFlowCmd& cmd : flow.m_vCmd)
            if (cmd.m_cKind == kMessageCommand) texts.push_back(cmd.m_strCode);
  }
  std::vector<std::string> lines;
  for (const std::string& text : texts) {
    std::string line;
    for (std::size_t i = 0; i <= text.size(); ++i) {
      if (i == text.size() || text[i] == '\n') {
        if (!line.empty()) lines.push_back(line);
        line.clear();
      } else if (text.compare(i, 2, "#R") == 0) {
        i += 2;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        --i;
        line += ' ';
      } else if (text[i] != '\r') {
        line += text[i];
      }
    }
  }
  return lines;
}

// Lines drawn as the second system font draws them, with the demo's face and cell settings: of the
// columns from each word's first ink to its last, the share left blank. Letters that stand further
// apart than they are wide leave more blank than ink inside a word, which then falls apart into
// letters ("W h i c h"). One-letter words have no inside and are left out.
double BlankShareInsideWords(plat::FontFace& face, const FONTCELLSPEC& cells, const std::vector<std::string>& lines) {
  int span = 0, blank = 0;
  for (const std::string& line : lines) {
    plat::Canvas canvas(cells.nSpaceX * static_cast<int>(line.size()) + 32, cells.nSpaceY, 0);
    DrawCellText(canvas, face, cells, 0, 0, line, 0xFFFFFFFFu, plat::GlyphStyle::Mono);
    auto inked = [&canvas](int x) {
      for (int y = 0; y < canvas.Height(); ++y)
        if (canvas.At(x, y) != 0) return true;
      return false;
    };
    for (std::size_t start = 0; start < line.size();) {
      const std::size_t end = std::min(line.find(' ', start), line.size());
      int first = -1, last = -1;
      for (int x = static_cast<int>(start) * cells.nSpaceX;
           end - start >= 2 && x < static_cast<int>(end) * cells.nSpaceX; ++x) {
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
  const cSystemData system = DemoSystem();
  const DDFONTDEF& def = FontDefTable[1];
  const std::string faceName = FontNameTable.at(static_cast<std::size_t>(system.m_nFontFace));
  auto face = plat::FontFace::OpenForFace(faceName, def.nHeight);
  ASSERT_NE(face, nullptr) << "no IPA font installed (scripts/setup-debian.sh installs them)";
  // The cells as the player sets them up from the System record.
  FONTCELLSPEC cells;
  cells.nSpaceX = def.nSpaceX;
  cells.nSpaceY = def.nSpaceY;
  cells.bCentre = system.m_nDigitSheetMode != 0;
  cells.bShiftBrackets = plat::IsProportionalGothicFace(faceName);
  const std::vector<std::string> lines = DemoLines();
  ASSERT_GT(lines.size(), 60u);
  EXPECT_LT(BlankShareInsideWords(*face, cells, lines), 0.5);
  // The measure itself: the same lines in small letters fall apart.
  std::vector<std::string> small = lines;
  for (std::string& line : small)
    for (char& c : line) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_GT(BlankShareInsideWords(*face, cells, small), 0.5);
}

}  // namespace
