// The end of a stage drawn in each display configuration, against golden sheets: the clear caption
// half split and whole, the result panel, the F3 hint, an extra life's display and the ranking view.
#include <cstdint>
#include <functional>
#include <vector>

#include "../support/font_golden.h"
#include "app/app_state.h"
#include "app/game_mode.h"
#include "gamedata/game_records.h"
#include "gamedata/ranking_data.h"
#include "gamedata/save_data.h"
#include "gamedata/stage_data.h"
#include "gamedata/system_data.h"
#include "records/option_data.h"
#include "records/records_state.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"
#include "stage_draw_fixture.h"

namespace {

using FRAMES = std::vector<std::vector<std::uint32_t>>;

// The hold of an extra life's display, drawn as the hold loop draws it for a third of its time,
// then captured.
std::function<void()> gCapture;
int DrawPartOfTheHold(cStageScene& scene) {
  for (int i = 0; i < 10; ++i) scene.Draw(1, 1, 0, 1);
  gCapture();
  return 1;
}

TEST_P(StageDrawTest, TheEndOfTheStage) {
  KX_REQUIRE_PINNED_FONTS();
  FRAMES frames;
  NoLayers();
  for (int c = 0; c < 20; ++c) PutBlock(c, 9, 1 + c % 2 * 15, 0);
  cPlayer& player = PlacePlayer(8, 8);
  player.m_nHp = 40;
  player.m_nSp = 7;

  scene->m_World.m_Settings.nPlayMode = PLAYMODE_FREE;
  scene->m_World.m_Settings.bRankingOn = 1;
  cMenuSetting& shown = GameRecords().recSystem.m_vRanking.At(2);
  shown.m_bEnabled = 1;
  shown.m_vFlag.assign(5, 1);
  GameRecords().recStageFile.m_vResultSwitch.assign(5, 1);
  GameRecords().recStageFile.m_bResultAutoEnd = 0;
  GameRecords().recStageFile.m_bResultPanel = 1;
  GameRecords().recOption.m_nRankingMode = 0;
  GameRecords().recSave.m_nResult1 = 12345;
  GameRecords().recSave.m_nResult2 = 87;
  GameRecords().recSave.m_nResult3 = 12345;
  GameRecords().recSave.m_nResult4 = 40;
  GameRecords().recSave.m_nResult5 = 7;
  scene->m_vRank = {0, -1, 2, -1, -1};
  scene->m_bRegistered = 1;

  // The caption half way through its split (count 48 of 100), then whole with the result panel.
  scene->m_nCaptionCount = 44;
  scene->DrawEndWait();
  frames.push_back(Frame());
  scene->m_nCaptionCount = 196;
  scene->DrawEndWait();
  frames.push_back(Frame());

  // Ranked and not yet registered: the F3 hint in place of the bottom hint.
  scene->m_bRegistered = 0;
  scene->DrawEndWait();
  frames.push_back(Frame());

  // An extra life: its icon over the player, ten frames into its display.
  GameRecords().recSystem.m_bExtraLife = 1;
  GameRecords().recSystem.m_nExtraLifeScore = 1000;
  GameRecords().recSave.m_nLives = 2;
  GameRecords().recSave.m_nResult1 = 900;
  GameRecords().recSave.m_nScore = 300;
  bAppActive = 1;
  gCapture = [&] { frames.push_back(Frame()); };
  scene->m_World.m_Seams.pfnHold = DrawPartOfTheHold;
  scene->ShowStageEnd();
  scene->m_World.m_Seams.pfnHold = nullptr;
  gCapture = nullptr;
  EXPECT_EQ(GameRecords().recSave.m_nLives, 3);

  // The ranking view of the clear time, this run in row 2.
  GameRecords().recRanking.Reset();
  cRanking& times = GameRecords().recRanking.m_vRanking.At(2);
  times.Insert("aaa", 6000);
  times.Insert("bbb", 7000);
  times.Insert("ABC", 12345);
  GameRecords().recSave.m_nRankingKind = 2;
  scene->DrawRankingView();
  frames.push_back(Frame());
  CheckSheet("stage_end", frames);
}

}  // namespace
