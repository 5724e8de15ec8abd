/*
 * Lets the player pick a challenge stage by number, showing its clear mark, best score and, on
 * request, its ranking. A direction key makes the cursor's row the save's current stage, loads
 * that stage's ranking and redraws the menu surface; other frames mostly just blit the surface and
 * draw the cursor over it. Starting loads the stage file before the run is set up, so an
 * unreadable file leaves the player on the list. The started row and its scroll position go to the
 * scene manager, from which Init restores them.
 */
#include "frontend/stage_select_scene.h"

#include <algorithm>
#include <cstdio>

#include "app/game_mode.h"
#include "app/path_utils.h"
#include "app/report.h"
#include "app/text_utils.h"
#include "frontend/frontend_state.h"
#include "frontend/ranking_panel.h"
#include "gamedata/game_records.h"
#include "gamedata/ranking_data.h"
#include "gamedata/save_data.h"
#include "gamedata/stage_loader.h"
#include "gamedata/system_data.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_text.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"
#include "gfx/system_colors.h"
#include "play/stage/stage_files.h"
#include "play/world/play_services.h"
#include "records/data_path.h"
#include "scene/menu_cursor.h"
#include "scene/menu_draw.h"
#include "scene/number_text.h"
#include "scene/ranking_draw.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"

namespace {

constexpr int kMusicSlot = 2;
constexpr int kTitleItem = 2;
constexpr int kListY = 160, kRowStep = 32, kCursorX = 32;
constexpr int kPanelX = 352, kPanelY = 108;
// System texts: the row label, the best-score label and the total's label.
constexpr int kWorldText = 0, kHighScoreText = 3, kTotalText = 4;

bool RankingOn(const cSystemData& system) { return system.m_vRanking.At(PLAYMODE_CHALLENGE).m_bEnabled != 0; }
// The switch alone is not enough: challenge rankings must be enabled in the System record too.
bool PanelShown(const cSystemData& system, int showRanking) { return RankingOn(system) && showRanking; }

// The progress's entry of stage s; a stage past the list is neither cleared nor scored.
const cSaveIntPair* StageEntry(const cSaveData& save, int stage) {
  // Stages count from 1 and the list from 0; stage 0 becomes -1 and yields null, so callers must
  // test the result.
  const int i = stage - 1;
  return i >= 0 && static_cast<std::size_t>(i) < save.m_vStagePair.size()
             ? &save.m_vStagePair[static_cast<std::size_t>(i)]
             : nullptr;
}

}  // namespace

std::string ChallengeStageFile(int stage) {
  char buf[64];
  // Pads the stage to two digits: 7 gives "07-1." and 12 gives "12-1.", with the stage extension
  // added after.
  std::snprintf(buf, sizeof buf, "%02d-1.", stage);
  return DataPath[DP_NUMBEREDSTAGE] + buf + DataExt[kStageExt];
}

cStageSelectScene::cStageSelectScene(cGameRecords& records, cFrontendState& front)
    : cFrontScene(records, front, SCENE_STAGESELECT, 0x0F) {
  SetStates({[this] { Select(); }});
}

void cStageSelectScene::UpdateCount() {
  // The progress's index comes from Challenge.dat as stored: one below 0 opens no stage, and the
  // rows and the cursor's bounds are counted from 0.
  m_nEntryCount = m_Records.recSystem.m_bStageSelectAll ? m_Records.recSystem.m_nStageCount
                                                        : std::max(m_Records.recSave.m_nSelectIndex, 0);
  // Rows from the scroll position to the end, at most kRows: with 12 entries and a scroll of 10,
  // two are left if kRows is larger.
  m_nVisibleRows = m_nEntryCount >= m_nScroll + kRows ? kRows : m_nEntryCount - m_nScroll;
}

// The stage must be set first, because LoadRanking is given the save's m_strStage.
void cStageSelectScene::SelectStage(int stage) {
  m_Records.recSave.SetStage(ChallengeStageFile(stage), 0, 0, 0);
  if (SceneMgr.bRankingOn) LoadRanking(m_Records.recRanking, SceneMgr.nPlayMode, m_Records.recSave.m_strStage, 0, 0, 0);
}

void cStageSelectScene::Init() {
  PlayServices().PlaySceneBgm(m_Records.recSystem.m_vFrontBgm.At(kMusicSlot),
                              m_Records.recSystem.m_vFrontBgmFlag.At(kMusicSlot), kMusicSlot, 0);
  if (!LoadPictures({SF_ACCESSORY, SF_WINDOW})) return;
  MenuCursor.Reset();
  CURSORPOS& c = *MenuCursor.m_lpPos;
  // nY is the row in the whole list, while nPosY is its place on the screen: row 7 with a scroll
  // of 5 stands at 160 + 32 * 2 = 224.
  c.nY = SceneMgr.nSelectCursor;
  m_nScroll = SceneMgr.nSelectTop;
  c.nPosX = kCursorX;
  c.nPosY = kListY + kRowStep * (c.nY - m_nScroll);
  // Done before the screen is built, so that the ranking drawn is this stage's; the row counts
  // from 0 and the stage from 1.
  SelectStage(c.nY + 1);
  if (!BuildScreen()) return;
  m_nStep = 0;
}

bool cStageSelectScene::BuildScreen() { return BuildMenuSurface(640, 480, 0); }

void cStageSelectScene::DrawScreen() {
  DDSURFACEDATA* sd = MenuSD();
  cFont* big = MenuFont(2);
  cFont* small = MenuFont(1);
  if (!sd || !big || !small) return;
  big->DrawWindow(sd, 1, 1, 638, 478);
  const std::string& heading = static_cast<std::size_t>(kTitleItem) < m_Records.recSystem.m_vTitleCmd.size()
                                   ? m_Records.recSystem.m_vTitleCmd.At(kTitleItem).m_strCaption
                                   : SysText(-1);
  big->Draw(sd, 320 - 16 * CountChars(heading), 32, heading.c_str());
  const int total = m_Records.recSave.m_nTotalScore;
  if (m_Records.recSystem.m_bChallengeShowTotal && total > 0) {
    const std::string& label = SysText(kTotalText);
    // Centres label and number as one line of 16-pixel characters: a 6-character label and 50000
    // make 11, so x is 320 - 88 = 232.
    small->Printf(sd, 320 - 16 * (CountChars(label) + CountDigits(total)) / 2, 88, "%s%d", label.c_str(), total);
  }
  // Counted again here because Init builds the surface before Select has run.
  UpdateCount();
  const std::string& world = SysText(kWorldText);
  const int w = CountChars(world);
  for (int i = 0; i < m_nVisibleRows; ++i) {
    const int stage = m_nScroll + i + 1, y = kListY + kRowStep * i;
    const cSaveIntPair* entry = StageEntry(m_Records.recSave, stage);
    // Columns are 32 pixels wide and shift with the length of the world text. With 5 characters
    // the number starts at 224, the clear mark stands at 288 and the score at 352, which leaves
    // the number two columns.
    big->Printf(sd, 64, y, "%s%d", world.c_str(), stage);
    if (entry && entry->m_nValue1) DDBlt(sd, 32 * (w + 4), y, 32, 32, &SurfaceTable[SF_ACCESSORY], 96, 0, 1);
    // Without the select info a row still has its number and clear mark, but no score.
    if (!m_Records.recSystem.m_bChallengeSelectInfo) continue;
    // The label belongs to the whole column, so it is drawn once, above the first row, and is left
    // out while the ranking panel is up.
    if (i == 0 && !PanelShown(m_Records.recSystem, m_Front.bShowRanking)) {
      const std::string& label = SysText(kHighScoreText);
      const int n = CountChars(label);
      int x = 32 * (w + 6);
      // Moves a label that would pass the right edge back so that it ends at 640: 12 characters at
      // 352 would reach 736, so x becomes 32 * 8 = 256.
      if (x + 32 * n > 640) x = 32 * (20 - n);
      big->Draw(sd, x, y - 32, label.c_str());
    }
    big->Printf(sd, 32 * (w + 6), y, "%d", entry ? entry->m_nValue2 : 0);
  }
  // Drawn last, so that the panel lies over the rows' scores.
  if (PanelShown(m_Records.recSystem, m_Front.bShowRanking))
    DrawRankingData(m_Records.recSystem, m_Records.recRanking, sd, kPanelX, kPanelY, m_Records.recSave.m_nRankingKind,
                    -1);
}

void cStageSelectScene::Draw() {
  BlitMenuSurface(0, 0, 0);
  CycleSystemColors();
}

void cStageSelectScene::FadeIn() {
  if (FadeInStep([this] { Draw(); })) m_nState = SCENESTATE_FIRST;
}

void cStageSelectScene::Select() {
  // The counts must be fresh before the move, since MoveList takes its bounds from them.
  UpdateCount();
  MenuCursor.MoveList(Keys(), &m_nScroll,
                      {.nOrigin = kListY,
                       .nStep = kRowStep,
                       .nAcross = kCursorX,
                       .nVisible = m_nVisibleRows,
                       .nCount = m_nEntryCount,
                       .bPageJump = 1,
                       .bWrap = 1});
  CursorSound(3);
  const int row = MenuCursor.m_lpPos->nY;
  // A pressed direction may scroll the list as well as change the row, and both the rows and the
  // panel are part of the surface, so it is redrawn even if the cursor stayed put.
  if (Dir() & 0x0F) {
    SelectStage(row + 1);
    RedrawMenuSurface();
  }
  if (Decided()) {
    Start(row);
    return;
  }
  if (Cancelled()) {
    Sound(2);
    // Unlike Start, cancelling does not store the cursor row or the scroll position.
    SceneMgr.nNextScene = SCENE_TITLE;
    SceneMgr.nPrevScene = SCENE_STAGESELECT;
    m_nState = LastState();
    return;
  }
  RankingButtons();
  Draw();
  DrawCursor32(MenuCursor.m_lpPos->nPosX, MenuCursor.m_lpPos->nPosY);
}

void cStageSelectScene::Start(int row) {
  const std::string name = ChallengeStageFile(row + 1);
  if (!LoadStageFile(m_Records.recStageFile, name.c_str(), 1, &m_Records.recStage, &m_Records.recPlayerDef)) {
    Sound(3);
    ErrorBoxf(kStageUnreadableText, name.c_str());
    return;
  }
  Sound(1);
  // The save takes the path the loader recorded, made relative, in place of the name that was
  // asked for.
  std::string loaded = m_Records.recStageFile.m_strPath;
  MakeRelativePath(loaded, 0);
  m_Records.recSave.SetStage(loaded, 0, 0, 0);
  m_Records.recSave.m_nSelectStage = row + 1;
  m_Records.recSave.m_nStageCounter = 1;
  SetStartingLives(m_Records, PLAYMODE_CHALLENGE);
  m_Records.recSave.m_bSpecialEntry = 1;
  // The two are stored as a pair, because Init works out the cursor's screen position from their
  // difference.
  SceneMgr.nSelectCursor = row;
  SceneMgr.nSelectTop = m_nScroll;
  SceneMgr.nNextScene = SCENE_PLAY;
  SceneMgr.nPrevScene = SCENE_STAGESELECT;
  m_nState = LastState();
}

// The panel is part of the menu surface, so a change to it shows only after a redraw.
void cStageSelectScene::RankingButtons() {
  if (RankingPanelKeys(m_Records.recSystem, m_Records.recSave, m_Front.bShowRanking, Keys()[1],
                       RankingOn(m_Records.recSystem)))
    RedrawMenuSurface();
}

void cStageSelectScene::FadeOut() { FadeOutStep(true); }
