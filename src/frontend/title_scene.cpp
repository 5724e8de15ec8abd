/*
 * Runs the title screen as a small state machine. Init loads the pictures and gathers the enabled
 * commands, FadeIn opens the main menu, and Decide either names the next scene or opens a
 * save-slot list that serves both new and continued games. m_nState picks the handler and m_nStep
 * tells the slot list whether it still has to be set up. The choice leaves through SceneMgr, and
 * the story progress in m_Records.recSave is filled before the fade-out starts.
 */
#include "frontend/title_scene.h"

#include <algorithm>

#include "app/app_state.h"
#include "app/game_mode.h"
#include "app/text_utils.h"
#include "frontend/frontend_state.h"
#include "frontend/save_slots_view.h"
#include "gamedata/game_records.h"
#include "gamedata/save_data.h"
#include "gamedata/system_data.h"
#include "gamedata/world_map.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_text.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"
#include "gfx/system_colors.h"
#include "platform/messages.h"
#include "play/stage/stage_files.h"
#include "play/world/play_services.h"
#include "scene/menu_cursor.h"
#include "scene/menu_draw.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"
#include "scene/window_requests.h"

namespace {

// The first three values stand in the order of the handlers given to SetStates in the constructor;
// a state added here needs its handler at the same place.
enum { TITLE_MENU = 1, TITLE_NEWGAME, TITLE_CONTINUE, TITLE_FADEOUT };
constexpr int kListX = 160;
constexpr int kListY = 160;
constexpr int kRow = 32;

const cCmd& TitleCmd(const cGameRecords& records, int id) { return records.recSystem.m_vTitleCmd.At(id); }

// Whether the play mode keeps rankings.
int RankingOn(const cGameRecords& records, int mode) { return records.recSystem.m_vRanking.At(mode).m_bEnabled; }

// The play mode the chosen item plays in, with its ranking setting.
void SetPlayMode(const cGameRecords& records, PLAYMODE mode) {
  SceneMgr.nPlayMode = mode;
  SceneMgr.bRankingOn = RankingOn(records, mode);
}

}  // namespace

void InitNewGame(cGameRecords& records) {
  // Reset comes first, so that the start cell, lap and lives are laid over the emptied progress.
  // The save slot is not chosen here: SlotList sets it after this call.
  records.recSave.Reset(records.recSystem.m_nStageCount);
  records.recSave.m_nMapX = records.recWorldMap.m_nStartX;
  records.recSave.m_nMapY = records.recWorldMap.m_nStartY;
  records.recSave.m_nLap = 0;
  SetStartingLives(records, PLAYMODE_STORY);
}

cTitleScene::cTitleScene(cGameRecords& records, cFrontendState& front) : cFrontScene(records, front, SCENE_TITLE, 3) {
  SetStates({[this] { MainMenu(); }, [this] { SlotList(true); }, [this] { SlotList(false); }});
}

void cTitleScene::Init() {
  PlayServices().PlaySceneBgm(m_Records.recSystem.m_vFrontBgm.At(0), m_Records.recSystem.m_vFrontBgmFlag.At(0), 0, 0);
  if (!LoadPictures({SF_TITLE, SF_GAMEMODE, SF_ACCESSORY, SF_WINDOW})) return;
  MenuCursor.Reset();
  m_nItemCount = 0;
  // Seven is the size of m_nItemId, so a longer command list cannot run past it. Enabled ids are
  // packed together: with 0, 2 and 6 enabled, rows 0 to 2 hold {0, 2, 6}.
  const int menuSize = static_cast<int>(std::min<std::size_t>(m_Records.recSystem.m_vTitleCmd.size(), 7));
  for (int id = 0; id < menuSize; ++id)
    if (TitleCmd(m_Records, id).m_bEnabled) m_nItemId[m_nItemCount++] = id;
  // Without a row the clamps to m_nItemCount - 1 would get an upper bound of -1, so an empty menu
  // falls back to the new game command.
  if (m_nItemCount == 0) {
    m_nItemId[0] = GAMETYPE_NEWGAME;
    m_nItemCount = 1;
  }
  int row = 0;
  // The flag works once: it is cleared here, so the next visit puts the cursor on the item chosen
  // last.
  if (SceneMgr.bDirectStartToTitle) {
    SceneMgr.bDirectStartToTitle = 0;
    bDirectStart = 0;
  } else {
    row = SceneMgr.nGameType;
    for (int i = 0; i < m_nItemCount; ++i)
      if (m_nItemId[i] == SceneMgr.nGameType) row = i;
  }
  // The item chosen last may no longer be listed: its raw number would name no row.
  MenuCursor.m_lpPos->nY = std::clamp(row, 0, m_nItemCount - 1);
  // The sheet is drawn 32 pixels into the menu surface, leaving room for the cursor, so this edge
  // centres the picture itself on x 320. A sheet 200 wide gives 188, and its picture spans 220 to
  // 420.
  if (m_Records.recSystem.TitleMenuPicture()) m_Front.nTitleMenuX = 288 - SurfaceTable[SF_GAMEMODE].nWidth / 2;
  BuildMenu();
  m_nStep = 0;
}

void cTitleScene::BuildMenu() {
  int width = 0;
  if (m_Records.recSystem.TitleMenuPicture()) {
    width = SurfaceTable[SF_GAMEMODE].nWidth + 32;
  } else {
    int chars = 0;
    for (int i = 0; i < m_nItemCount; ++i)
      chars = std::max(chars, CountChars(TitleCmd(m_Records, m_nItemId[i]).m_strCaption));
    // The longest caption sets the width: 5 characters give 194 pixels, and three items make the
    // surface 98 high.
    width = 32 * chars + 34;
  }
  BuildMenuSurface(width, 32 * m_nItemCount + 2, 1);
}

void cTitleScene::DrawMenu() {
  DDSURFACEDATA* sd = MenuSD();
  if (m_Records.recSystem.TitleMenuPicture()) {
    DDClearSurface(sd, 0);
    DDSURFACEDATA* sheet = &SurfaceTable[SF_GAMEMODE];
    // The destination row is the list position but the source strip is the command id, so disabled
    // commands leave no gap: with ids {0, 2}, row 1 copies the strip at y 64.
    for (int i = 0; i < m_nItemCount; ++i)
      DDBlt(sd, 32, kRow * i, sheet->nWidth, kRow, sheet, 0, kRow * m_nItemId[i], 0);
    return;
  }
  DDDrawFrameBox(sd, 1, 1, sd->nWidth - 2, sd->nHeight - 2, &SurfaceTable[SF_WINDOW], 1, 240);
  if (cFont* font = MenuFont(2))
    for (int i = 0; i < m_nItemCount; ++i)
      font->Draw(sd, 32, kRow * i, TitleCmd(m_Records, m_nItemId[i]).m_strCaption.c_str());
}

void cTitleScene::DrawScreen() {
  DDBlt(&BackBuffer, 0, 0, 640, 480, &SurfaceTable[SF_TITLE], 0, 0, 0);
  BlitMenuSurface(m_Front.nTitleMenuX, m_Front.nTitleMenuY, 1);
  CycleSystemColors();
}

void cTitleScene::FadeIn() {
  if (FadeInStep([this] { DrawScreen(); })) m_nState = TITLE_MENU;
}

void cTitleScene::MainMenu() {
  MenuCursor.Move(Keys(), m_Front.nTitleMenuX, m_Front.nTitleMenuY, 0, kRow, 1, m_nItemCount);
  CursorSound(2);
  if (Decided()) {
    Decide(m_nItemId[std::clamp(MenuCursor.m_lpPos->nY, 0, m_nItemCount - 1)]);
    return;
  }
  DrawScreen();
  DrawCursor32(MenuCursor.m_lpPos->nPosX, MenuCursor.m_lpPos->nPosY);
}

void cTitleScene::Decide(int id) {
  Sound(1);
  // Remembered so that Init can find this item's row when the title is entered again.
  SceneMgr.nGameType = id;
  auto leave = [this](int next) {
    SceneMgr.nNextScene = next;
    m_nState = TITLE_FADEOUT;
  };
  switch (id) {
    case GAMETYPE_NEWGAME:
    case GAMETYPE_CONTINUE:
      SetPlayMode(m_Records, PLAYMODE_STORY);
      // The slot list gets a cursor level of its own, which its cancel pops to bring back the menu
      // row. Step 0 makes SlotList scan the slots on its first frame.
      MenuCursor.Push(0);
      m_nStep = 0;
      m_nState = id == GAMETYPE_NEWGAME ? TITLE_NEWGAME : TITLE_CONTINUE;
      break;
    case GAMETYPE_CHALLENGE:
      SetPlayMode(m_Records, PLAYMODE_CHALLENGE);
      // Challenge progress that does not load is replaced by an empty one sized for the stage
      // count.
      if (!m_Records.recSave.LoadChallenge()) m_Records.recSave.Reset(m_Records.recSystem.m_nStageCount);
      leave(SCENE_STAGESELECT);
      break;
    case GAMETYPE_FREE:
      SetPlayMode(m_Records, PLAYMODE_FREE);
      // With the dialog setting on, a window takes the place of the list scene. A reply other than
      // Chosen leaves m_nState alone, so the menu simply goes on.
      if (!m_Records.recSystem.m_bReplaySaveDialog) leave(SCENE_STAGELIST);
      else if (PlayServices().AskWindow({WINDOWTASK::ChooseAndStartStage}) == WINDOWREPLY::Chosen) leave(SCENE_PLAY);
      break;
    case GAMETYPE_REPLAY:
      SetPlayMode(m_Records, PLAYMODE_REPLAY);
      if (!m_Records.recSystem.m_bReplaySaveDialog) leave(SCENE_REPLAYLIST);
      else if (PlayServices().AskWindow({WINDOWTASK::ChooseAndLoadReplay}) == WINDOWREPLY::Chosen) leave(SCENE_PLAY);
      break;
    case GAMETYPE_OPTION: leave(SCENE_OPTION); break;
    case GAMETYPE_QUIT: plat::PostMessage(hWndMain.load(), WM_CLOSE, 0, 0); break;
    default: break;
  }
}

void cTitleScene::SlotList(bool newGame) {
  if (m_nStep == 0) {
    if (newGame && !m_Records.recSystem.m_bChooseNewGameSlot) {
      InitNewGame(m_Records);
      SceneMgr.nNextScene = SCENE_WORLDMAP;
      m_nState = TITLE_FADEOUT;
      return;
    }
    ScanSaveSlots(m_Records.vecSaveSlot);
    *MenuCursor.m_lpPos = CURSORPOS{};
    m_nScroll = 0;
    m_nStep = 1;
  }
  const int count = static_cast<int>(m_Records.vecSaveSlot.size());
  m_nVisibleRows = std::min(count, 10);
  MenuCursor.MoveList(
      Keys(), &m_nScroll,
      {.nOrigin = kListY, .nStep = 16, .nAcross = kListX, .nVisible = m_nVisibleRows, .nCount = count, .bPageJump = 1});
  CursorSound(3);
  if (Decided()) {
    const int slot = MenuCursor.m_lpPos->nY;
    const bool used = slot >= 0 && slot < count && m_Records.vecSaveSlot[static_cast<std::size_t>(slot)].m_bExists;
    // A new game accepts an unused slot and a continued game a used one; the opposite case is
    // refused and the list stays open.
    if (newGame ? used : !used) {
      Sound(3);
      return;
    }
    if (newGame) {
      InitNewGame(m_Records);
      // Set after InitNewGame, which starts the progress over. Nothing is written yet: with
      // m_nSlotMode on, the world map writes this slot on the return from play.
      m_Records.recSave.m_nSlot = slot;
      m_Records.recSave.m_nSlotMode = 1;
      SceneMgr.nNextScene = SCENE_WORLDMAP;
    } else {
      // A slot that was listed but cannot be read now (damaged, too new) is refused like an empty one,
      // never played from whatever the progress held before.
      if (!m_Records.recSave.LoadSlot(slot)) {
        Sound(3);
        return;
      }
      // A progress saved inside a stage goes straight back into play, past the map.
      SceneMgr.nNextScene = m_Records.recSave.m_bInStage ? SCENE_PLAY : SCENE_WORLDMAP;
    }
    Sound(1);
    m_nState = TITLE_FADEOUT;
    return;
  }
  if (Cancelled()) {
    Sound(2);
    // Undoes the Push in Decide; the step goes back to 0 so that the next opening scans the slots
    // again.
    MenuCursor.Pop(1);
    m_nState = TITLE_MENU;
    m_nStep = 0;
    return;
  }
  DrawSlotList();
}

void cTitleScene::DrawSlotList() {
  DDBlt(&BackBuffer, 0, 0, 640, 480, &SurfaceTable[SF_TITLE], 0, 0, 0);
  CycleSystemColors();
  if (cFont* font = MenuFont(1))
    DrawSaveSlots(*font, &BackBuffer, kListX, kListY, m_Records.vecSaveSlot, m_nScroll, m_nVisibleRows);
  DrawCursor16(MenuCursor.m_lpPos->nPosX, MenuCursor.m_lpPos->nPosY);
}

void cTitleScene::FadeOut() { FadeOutStep(true); }
