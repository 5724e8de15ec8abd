// Ranking tables and the result panel drawn with the system fonts: the panel's size, when it draws,
// and the pictures against golden images.
#include <gtest/gtest.h>

#include <climits>

#include "app/app_state.h"
#include "app/game_mode.h"
#include "gamedata/game_records.h"
#include "menu_font_fixture.h"
#include "scene/ranking_draw.h"
#include "scene/scene_state.h"

namespace {

class RankingDrawTest : public MenuFontTest {
 protected:
  static void Fill(cRanking& r, const std::vector<std::pair<const char*, int>>& rows) {
    for (auto [name, value] : rows) r.Insert(name, value);
  }
};

// Only the clear time: 8 value cells, the five of "クリア時間" and two more, 240 pixels, one row.
TEST_F(RankingDrawTest, ClearTimePanelIs240PixelsWide) {
  GameRecords().recStage.m_vResultSwitch = {0, 0, 1, 0, 0};
  GameRecords().recSave.m_nResult3 = 6520;
  const std::uint32_t back = Pixel(50, 50);
  const std::uint32_t frame = TestColors()[240];
  DrawStageResult(GameRecords(), &BackBuffer, 100, 100, {-1, -1, -1, -1, -1});
  for (auto [x, y] : {std::pair{99, 108}, {340, 108}, {200, 99}, {200, 116}})
    EXPECT_EQ(Pixel(x, y), frame) << x << "," << y;
  for (auto [x, y] : {std::pair{98, 108}, {341, 108}, {200, 98}, {200, 117}})
    EXPECT_EQ(Pixel(x, y), back) << x << "," << y;
}

// A value shows when the stage switches it on and the play mode ranks it, or for a stage named at
// start; with none shown nothing is drawn.
TEST_F(RankingDrawTest, ResultPanelShowsWhatStageAndModeAllow) {
  GameRecords().recStage.m_vResultSwitch = {1, 0, 0, 0, 0};
  GameRecords().recSystem.m_vRanking[1].m_vFlag = {0, 1, 1, 1, 1};
  SceneMgr.nPlayMode = PLAYMODE_CHALLENGE;
  const std::vector<std::uint32_t> before = CaptureFrame();
  DrawStageResult(GameRecords(), &BackBuffer, 100, 100, {0, -1, -1, -1, -1});
  EXPECT_EQ(CaptureFrame(), before);
  GameRecords().recStage.m_vResultSwitch.clear();
  bDirectStart = 1;
  DrawStageResult(GameRecords(), &BackBuffer, 100, 100, {0, -1, -1, -1, -1});
  EXPECT_EQ(CaptureFrame(), before) << "a stage record without switches shows nothing";
  GameRecords().recStage.m_vResultSwitch = {1, 0, 0, 0, 0};
  DrawStageResult(GameRecords(), &BackBuffer, 100, 100, {0, -1, -1, -1, -1});
  EXPECT_NE(CaptureFrame(), before);
}

TEST_F(RankingDrawTest, EmptyAndClearTimeRankings) {
  KX_REQUIRE_PINNED_FONTS();
  cRankingData set;
  Fill(set.m_vRanking[2], {{"AAA", 6520}, {"BBB", 123456}, {"CCC", 359999}});
  DrawRankingData(GameRecords().recSystem, set, &BackBuffer, 16, 40, 0,
                  -1);  // the window, the title and the kind hint only
  DrawRankingData(GameRecords().recSystem, set, &BackBuffer, 340, 40, 2, 1);
  DrawRankingData(GameRecords().recSystem, set, &BackBuffer, 340, 40, 7, 0);  // no such kind: nothing
  Check("ranking_tables");
}

// Values of different lengths line up on their last digit; names and the English title keep their
// lower-case letters although the font draws symbols; one kind only: no hint. The result panel of
// every value beside it, marked for two ranked kinds.
TEST_F(RankingDrawTest, MixedDigitsEnglishTitleAndResultPanel) {
  KX_REQUIRE_PINNED_FONTS();
  ASSERT_EQ(fonts[1].m_bSymbols, 1);
  SystemIni.nEnglish = 1;
  GameRecords().recSystem.m_vRanking[1].m_vFlag = {1, 0, 0, 0, 0};
  SceneMgr.nPlayMode = PLAYMODE_CHALLENGE;
  cRankingData set;
  Fill(set.m_vRanking[0], {{"alice", 123456}, {"Bob", 7}, {"carol", 4500}, {"", 0}, {"dave", -30}});
  DrawRankingData(GameRecords().recSystem, set, &BackBuffer, 16, 40, 0, 2);

  bDirectStart = 1;
  GameRecords().recStage.m_vResultSwitch = {1, 1, 1, 1, 1};
  GameRecords().recSave.m_nResult1 = 123456;
  GameRecords().recSave.m_nResult2 = 42;
  GameRecords().recSave.m_nResult3 = 6520;
  GameRecords().recSave.m_nResult4 = 3;
  GameRecords().recSave.m_nResult5 = INT_MIN;
  DrawStageResult(GameRecords(), &BackBuffer, 336, 224, {4, -1, 0, -1, -1});
  Check("ranking_english_result");
}

}  // namespace
