/*
 * Runs the menu opened from the world map, with one handler for each command. Menu turns the
 * chosen command into a state and pushes a cursor level; a sub-screen sets itself up at m_nStep 0
 * and comes back through BackToMenu, which undoes both. Leaving for the map or the title goes
 * through SceneMgr.nNextScene and MAPMENU_FADEOUT. The progress is changed by saving to a slot and
 * by the auto-save switch.
 */
#include "frontend/world_map_menu_scene.h"

#include <algorithm>

#include "app/text_utils.h"
#include "frontend/save_slots_view.h"
#include "gamedata/game_records.h"
#include "gamedata/save_data.h"
#include "gamedata/system_data.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_text.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"
#include "gfx/system_colors.h"
#include "play/world/play_services.h"
#include "scene/menu_cursor.h"
#include "scene/menu_draw.h"
#include "scene/number_text.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"

namespace {

// The four states from MAPMENU_SAVE on follow the command ids 0 to 3, because Menu adds the id to
// MAPMENU_SAVE: id 2 gives 4, MAPMENU_BACK. The handlers in SetStates keep the same order, so the
// three must change together.
enum { MAPMENU_MENU = 1, MAPMENU_SAVE, MAPMENU_AUTOSAVE, MAPMENU_BACK, MAPMENU_TITLE, MAPMENU_FADEOUT };
constexpr int kMenuX = 264, kMenuY = 192, kTotalY = 260, kRow = 16;
constexpr int kListX = 152, kListY = 160;
constexpr int kConfirmY = 400, kAutoSaveY = 224, kNoSlotY = 232, kTitleY = 224;
constexpr int kMusicSlot = 1;
// System texts.
constexpr int kTotalText = 4, kSaveText = 12, kAutoSaveText = 14, kNoSlotText = 16, kTitleText = 17;

// What Choose returns besides the row decided.
constexpr int kNoChoice = -1, kCancelledChoice = -2;

const cCmd& MapCmd(const cSystemData& system, int id) { return system.m_vMapMenuCmd.At(id); }

void FillScreen() { DDClearSurface(&BackBuffer, 16); }

}  // namespace

cWorldMapMenuScene::cWorldMapMenuScene(cGameRecords& records, cFrontendState& front)
    : cFrontScene(records, front, SCENE_WORLDMAPMENU, 3) {
  SetStates({[this] { Menu(); }, [this] { SaveToSlot(); }, [this] { AutoSave(); }, [this] { BackToMap(); },
             [this] { ToTitle(); }});
}

void cWorldMapMenuScene::Init() {
  // The world map asks for the same music slot; another number here would break the music that
  // carries on between the two scenes.
  PlayServices().PlaySceneBgm(m_Records.recSystem.m_vFrontBgm.At(kMusicSlot),
                              m_Records.recSystem.m_vFrontBgmFlag.At(kMusicSlot), kMusicSlot, 0);
  if (!LoadPictures({SF_WINDOW, SF_ACCESSORY})) return;
  m_nItemCount = 0;
  // Four is both the size of m_nItemId and the number of commands that have a state.
  const int size = static_cast<int>(std::min<std::size_t>(m_Records.recSystem.m_vMapMenuCmd.size(), 4));
  for (int id = 0; id < size; ++id)
    if (MapCmd(m_Records.recSystem, id).m_bEnabled) m_nItemId[m_nItemCount++] = id;
  // Keeps at least one row, so the clamp in Menu never gets an upper bound of -1.
  if (m_nItemCount == 0) {
    m_nItemId[0] = 0;
    m_nItemCount = 1;
  }
  MenuCursor.Reset();
}

void cWorldMapMenuScene::Draw() {
  FillScreen();
  cFont* font = MenuFont(1);
  if (font) {
    int chars = 0;
    for (int i = 0; i < m_nItemCount; ++i)
      chars = std::max(chars, CountChars(MapCmd(m_Records.recSystem, m_nItemId[i]).m_strCaption));
    // The extra character is the cursor's column, since captions start 16 pixels in: a longest
    // caption of 6 characters gives a box 112 wide.
    const int w = 16 * (chars + 1), h = 16 * m_nItemCount;
    DDDrawFrameBox(&BackBuffer, kMenuX, kMenuY, w, h, &SurfaceTable[SF_WINDOW], 1, 240);
    for (int i = 0; i < m_nItemCount; ++i)
      font->Draw(&BackBuffer, kMenuX + 16, kMenuY + kRow * i,
                 MapCmd(m_Records.recSystem, m_nItemId[i]).m_strCaption.c_str());
    font->DrawWindowFrame(&BackBuffer, kMenuX, kMenuY, w, h);
    const int total = m_Records.recSave.m_nTotalScore;
    if (m_Records.recSystem.m_bStoryShowTotal && total > 0) {
      const std::string& label = m_Records.recSystem.m_vSysText.At(kTotalText);
      // One 16-pixel cell for each character and digit: a label of 4 characters with a total of
      // 12500 gives 144.
      const int tw = 16 * (CountChars(label) + CountDigits(total));
      font->PrintfBox(&BackBuffer, kMenuX, kTotalY, tw, 16, "%s%d", label.c_str(), total);
      font->DrawWindowFrame(&BackBuffer, kMenuX, kTotalY, tw, 16);
    }
  }
  CycleSystemColors();
}

void cWorldMapMenuScene::FadeIn() {
  if (FadeInStep([this] {
        Draw();
        // Drawn at the first row by constants, as no Move has run in this scene yet to work out
        // the cursor's pixels.
        DrawCursor16(kMenuX, kMenuY);
      }))
    m_nState = MAPMENU_MENU;
}

void cWorldMapMenuScene::Menu() {
  MenuCursor.Move(Keys(), kMenuX, kMenuY, 0, kRow, 1, m_nItemCount);
  CursorSound(2);
  if (Decided()) {
    Sound(1);
    m_nState = m_nItemId[std::clamp(MenuCursor.m_lpPos->nY, 0, m_nItemCount - 1)] + MAPMENU_SAVE;
    // Pushed after the row has been read: from here on m_lpPos is the sub-screen's cursor, and the
    // menu's own row waits below it.
    MenuCursor.Push(0);
    return;
  }
  if (Cancelled()) {
    Sound(2);
    // Cancel takes the same way out as the back command, but without a pushed cursor level.
    m_nState = MAPMENU_BACK;
    return;
  }
  Draw();
  DrawCursor16(MenuCursor.m_lpPos->nPosX, MenuCursor.m_lpPos->nPosY);
}

// Expects exactly the one cursor level that Menu pushed. SaveToSlot therefore calls it from the
// list step, when the level of its confirmation is already gone.
void cWorldMapMenuScene::BackToMenu() {
  MenuCursor.Pop(1);
  m_nStep = 0;
  m_nState = MAPMENU_MENU;
}

void cWorldMapMenuScene::DrawSlots() {
  FillScreen();
  if (cFont* font = MenuFont(1))
    DrawSaveSlots(*font, &BackBuffer, kListX, kListY, m_Records.vecSaveSlot, m_nScroll, m_nVisibleRows);
}

// Works in three steps: 0 sets up the list and falls through in the same frame, 1 picks the slot,
// 2 asks for confirmation over the list.
void cWorldMapMenuScene::SaveToSlot() {
  if (m_nStep == 0) {
    *MenuCursor.m_lpPos = CURSORPOS{};
    // m_nSlot is -1 while the progress has no slot, so the row and the scroll may both start at
    // -1; MoveList has to run before the list is drawn.
    MenuCursor.m_lpPos->nY = m_Records.recSave.m_nSlot;
    ScanSaveSlots(m_Records.vecSaveSlot);
    m_nVisibleRows = std::min(static_cast<int>(m_Records.vecSaveSlot.size()), 10);
    // The list opens with the last used slot at the top; the move below keeps it inside the list.
    m_nScroll = MenuCursor.m_lpPos->nY;
    m_nStep = 1;
  }
  if (m_nStep == 1) {
    MenuCursor.MoveList(Keys(), &m_nScroll,
                        {.nOrigin = kListY,
                         .nStep = kRow,
                         .nAcross = kListX,
                         .nVisible = m_nVisibleRows,
                         .nCount = static_cast<int>(m_Records.vecSaveSlot.size()),
                         .bPageJump = 1});
    CursorSound(3);
    if (Decided()) {
      Sound(1);
      MenuCursor.Push(0);
      // The confirmation opens on its second row, so pressing the button twice does not write a
      // slot; row 0 is the one that saves.
      MenuCursor.m_lpPos->nY = 1;
      m_nStep = 2;
      return;
    }
    if (Cancelled()) {
      Sound(2);
      BackToMenu();
      return;
    }
    DrawSlots();
    DrawCursor16(MenuCursor.m_lpPos->nPosX, MenuCursor.m_lpPos->nPosY);
    return;
  }
  const int x = GetCenteredTextX(m_Records.recSystem, 320, kSaveText, 2, 1);
  MenuCursor.Move(Keys(), x, kConfirmY, 0, kRow, 1, 2);
  CursorSound(2);
  if (Decided() || Cancelled()) {
    if (Decided() && MenuCursor.m_lpPos->nY == 0) {
      // The confirmation's cursor is on top now, so the slot picked in the list is the row of the
      // level below.
      const int slot = MenuCursor.m_lpPrev->nY;
      const int previous = m_Records.recSave.m_nSlot;
      m_Records.recSave.m_nSlot = slot;
      // A slot that could not be written (the box and the report line say so) keeps the list and the
      // progress's slot as they were, without the saving sound.
      if (m_Records.recSave.SaveSlot(slot)) {
        Sound(5);
      } else {
        m_Records.recSave.m_nSlot = previous;
        Sound(3);
      }
    } else {
      Sound(Decided() ? 1 : 2);
    }
    // Either answer returns to the list, not to the menu. Step 1 skips the set-up, so the list
    // keeps its row and scroll.
    MenuCursor.Pop(1);
    m_nStep = 1;
    return;
  }
  DrawSlots();
  DrawTextList(m_Records.recSystem, &BackBuffer, x, kConfirmY, kSaveText, 2, 1);
  // Marks the picked slot in the list while the cursor is on the confirmation.
  DrawMarker16(MenuCursor.m_lpPrev->nPosX, MenuCursor.m_lpPrev->nPosY);
  DrawCursor16(MenuCursor.m_lpPos->nPosX, MenuCursor.m_lpPos->nPosY);
}

void cWorldMapMenuScene::AutoSave() {
  if (m_nStep == 0) {
    *MenuCursor.m_lpPos = CURSORPOS{};
    // Opens on the row of the present setting: 0 for on, 1 for off.
    MenuCursor.m_lpPos->nY = m_Records.recSave.m_nSlotMode ? 0 : 1;
    // Without a slot there is nothing to auto-save into, so step 2 shows a notice that either
    // button closes.
    m_nStep = m_Records.recSave.m_nSlot == -1 ? 2 : 1;
  }
  if (m_nStep == 2) {
    if (Decided() || Cancelled()) {
      Sound(Decided() ? 1 : 2);
      BackToMenu();
      return;
    }
    FillScreen();
    DrawTextList(m_Records.recSystem, &BackBuffer, GetCenteredTextX(m_Records.recSystem, 320, kNoSlotText, 1, 0),
                 kNoSlotY, kNoSlotText, 1, 0);
    return;
  }
  const int row = Choose(kAutoSaveText, kAutoSaveY);
  // Nothing decided yet: the box stays for another frame. A cancel matches neither row below and
  // goes back with the setting unchanged.
  if (row == kNoChoice) return;
  if (row == 0) {
    // The slot is written at once, then the flag is set: the slot holds the flag as it was until the
    // next return from play to the map writes it again. A failed write (its box and the refusal
    // sound say so) leaves auto-saving on all the same, so that return tries again.
    const bool written = m_Records.recSave.SaveSlot(m_Records.recSave.m_nSlot) != 0;
    m_Records.recSave.m_nSlotMode = 1;
    Sound(written ? 1 : 3);
  } else if (row == 1) {
    Sound(1);
    m_Records.recSave.m_nSlotMode = 0;
  }
  BackToMenu();
}

void cWorldMapMenuScene::BackToMap() {
  m_nStep = 0;
  SceneMgr.nNextScene = SCENE_WORLDMAP;
  m_nState = MAPMENU_FADEOUT;
}

void cWorldMapMenuScene::ToTitle() {
  if (m_nStep == 0) {
    *MenuCursor.m_lpPos = CURSORPOS{};
    // Starts on the refusing row, because row 0 leaves for the title without saving the progress.
    MenuCursor.m_lpPos->nY = 1;
    m_nStep = 1;
  }
  const int row = Choose(kTitleText, kTitleY);
  if (row == kNoChoice) return;
  if (row == 0) {
    Sound(1);
    SceneMgr.nNextScene = SCENE_TITLE;
    m_nState = MAPMENU_FADEOUT;
    return;
  }
  // Choose has already played the sound of a cancel, so only a decided row sounds here.
  if (row == 1) Sound(1);
  BackToMenu();
}

int cWorldMapMenuScene::Choose(int firstText, int y) {
  const int x = GetCenteredTextX(m_Records.recSystem, 320, firstText, 2, 1);
  // Moves before the buttons are tested, so the returned row includes this frame's movement.
  MenuCursor.Move(Keys(), x, y, 0, kRow, 1, 2);
  CursorSound(2);
  if (Decided()) return MenuCursor.m_lpPos->nY;
  if (Cancelled()) {
    Sound(2);
    return kCancelledChoice;
  }
  FillScreen();
  DrawTextList(m_Records.recSystem, &BackBuffer, x, y, firstText, 2, 1);
  DrawCursor16(MenuCursor.m_lpPos->nPosX, MenuCursor.m_lpPos->nPosY);
  return kNoChoice;
}

void cWorldMapMenuScene::FadeOut() {
  // The cursor stack is left to the next scene's Init.
  if (FadeOutStep(false)) m_nState = SCENESTATE_INIT;
}
