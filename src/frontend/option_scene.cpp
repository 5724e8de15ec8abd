/*
 * Runs the option screen: fade in, edit, fade out. Init lists the enabled items and builds a menu
 * surface, which is blitted each frame and redrawn when a value or the name may have changed.
 * Editing alternates between choosing a row and changing its value through m_lpValue, which points
 * straight into the option record, so a change is live before it is confirmed. The music switch
 * and the option file wait until the fade-out has ended.
 */
#include "frontend/option_scene.h"

#include <algorithm>
#include <cstdint>

#include "app/app_state.h"
#include "app/text_utils.h"
#include "audio/sound.h"
#include "frontend/front_services.h"
#include "gamedata/game_records.h"
#include "gamedata/system_data.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_text.h"
#include "gfx/surface_table.h"
#include "gfx/system_colors.h"
#include "play/world/play_services.h"
#include "records/data_path.h"
#include "records/option_data.h"
#include "records/records_state.h"
#include "scene/menu_cursor.h"
#include "scene/menu_draw.h"
#include "scene/number_text.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"

namespace {

// FadeIn moves m_nState to OPTION_EDIT, and leaving the list moves it to OPTION_FADEOUT.
enum { OPTION_EDIT = 1, OPTION_FADEOUT };
// These ids index kRange, the System record's m_vOptionCmd and its captions alike, so the order
// must match in all of them. kItems must not exceed the ten places of m_nItemId.
enum {
  ITEM_COLOR,
  ITEM_GAMEPAD,
  ITEM_BGM,
  ITEM_SE,
  ITEM_RANKMODE,
  ITEM_RANKNAME,
  ITEM_AUTOSAVE,
  ITEM_ORDER,
  ITEM_MSGAUTO,
  ITEM_BACK,
  kItems
};
constexpr int kMusicSlot = 5;
constexpr int kItemX = 64, kItemY = 80, kCursorX = 48, kRow = 16;
constexpr int kHeadingY = 32, kHelpY = 264;
constexpr int kOptionTitleItem = 5;

struct ITEMRANGE {
  std::int32_t cOptionData::*lpMember;
  int nMax;
};
// The member and the greatest value of each item that holds a number (the name and "back" hold none).
// clang-format off
const ITEMRANGE kRange[kItems] = {
    {&cOptionData::m_nBlendTable, 23},    {&cOptionData::m_nGamepad, 1},        {&cOptionData::m_nBgmLevel, 7},
    {&cOptionData::m_nSeLevel, 10},       {&cOptionData::m_nRankingMode, 3},    {nullptr, 0},
    {&cOptionData::m_nReplayAutoSave, 2}, {&cOptionData::m_nReplayOrder, 2},    {&cOptionData::m_nMsgAutoSec, 21},
    {nullptr, 0}};
// clang-format on

const std::string& Caption(const cGameRecords& records, int id) {
  return records.recSystem.m_vOptionCmd.At(id).m_strCaption;
}

// An entry of a choice list; a value the list does not hold shows nothing.
std::string Choice(const CheckedVector<std::string>& list, int v) {
  return v >= 0 && static_cast<std::size_t>(v) < list.size() ? list[static_cast<std::size_t>(v)] : std::string();
}

std::string Number(int v) {
  std::string s;
  FormatNumber(s, v, 0, 0, 0);
  return s;
}

void ApplyPalette(const cOptionData& options) { LoadHbtPalette(options.m_nBlendTable); }

}  // namespace

void ApplySoundLevel(const cOptionData& options) { FrontServices().SetSoundVolume(DS_LevelVolume(options.m_nSeLevel)); }

cOptionScene::cOptionScene(cGameRecords& records, cFrontendState& front)
    : cFrontScene(records, front, SCENE_OPTION, 3) {
  SetStates({[this] { Edit(); }});
}

// Works in 16-pixel characters: the caption starts four in, at kItemX, and two more leave a gap
// for the cursor. A caption of 10 characters gives 16 * 16 = 256; one of 8 or fewer gives the
// minimum, 224.
int cOptionScene::ValueX(int id) const { return std::max(224, 16 * (CountChars(Caption(m_Records, id)) + 6)); }

std::string cOptionScene::ValueText(int id) const {
  const cOptionData& o = m_Records.recOption;
  switch (id) {
    case ITEM_COLOR: return Number(o.m_nBlendTable);
    case ITEM_GAMEPAD: return o.m_nGamepad ? "ON" : "OFF";
    case ITEM_BGM: return Number(o.m_nBgmLevel);
    case ITEM_SE: return Number(o.m_nSeLevel);
    case ITEM_RANKMODE: return Choice(m_Records.recSystem.m_vRankingModeText, o.m_nRankingMode);
    case ITEM_RANKNAME: return o.m_strRankingName;
    case ITEM_AUTOSAVE: return Choice(m_Records.recSystem.m_vAutoSaveText, o.m_nReplayAutoSave);
    case ITEM_ORDER: return Choice(m_Records.recSystem.m_vReplayOrderText, o.m_nReplayOrder);
    // Values 0 to 20 have a label; 21, the item's greatest value, reads OFF, as does anything out
    // of range.
    case ITEM_MSGAUTO: return o.m_nMsgAutoSec >= 0 && o.m_nMsgAutoSec < 21 ? MsgAutoSecLabels[o.m_nMsgAutoSec] : "OFF";
    default: return std::string();
  }
}

// Compares the music system's actual state with the level and returns early when they agree, so
// the last track is forgotten only after a real release or restart.
void cOptionScene::ApplyMusicSwitch() const {
  IFrontServices& s = FrontServices();
  const bool running = s.IsMusicRunning() != 0;
  if (running && m_Records.recOption.m_nBgmLevel == 0) s.ReleaseMusic();
  else if (!running && m_Records.recOption.m_nBgmLevel > 0) s.RestartMusic();
  else return;
  SceneMgr.nLastBgm = 0;
  SceneMgr.bLastBgmFlag = 0;
}

void cOptionScene::Init() {
  PlayServices().PlaySceneBgm(m_Records.recSystem.m_vFrontBgm.At(kMusicSlot),
                              m_Records.recSystem.m_vFrontBgmFlag.At(kMusicSlot), kMusicSlot, 0);
  if (!LoadPictures({SF_ACCESSORY, SF_WINDOW})) return;
  MenuCursor.Reset();
  m_nItemCount = 0;
  // The System record may list fewer or more commands than there are ids here; taking the smaller
  // count keeps m_vOptionCmd, kRange and m_nItemId within bounds.
  const int size = static_cast<int>(std::min<std::size_t>(m_Records.recSystem.m_vOptionCmd.size(), kItems));
  // Packs the enabled ids together, so a screen row is not an item id: with only ids 0, 2 and 9
  // enabled, row 1 is id 2.
  for (int id = 0; id < size; ++id)
    if (m_Records.recSystem.m_vOptionCmd.At(id).m_bEnabled) m_nItemId[m_nItemCount++] = id;
  // One row must exist, because ChooseItem clamps the cursor to m_nItemCount - 1, which may not
  // fall below 0.
  if (m_nItemCount == 0) {
    m_nItemId[0] = ITEM_COLOR;
    m_nItemCount = 1;
  }
  BuildScreen();
  m_nStep = 0;
}

void cOptionScene::BuildScreen() { BuildMenuSurface(640, 480, 0); }

void cOptionScene::DrawScreen() {
  DDSURFACEDATA* sd = MenuSD();
  cFont* big = MenuFont(2);
  cFont* font = MenuFont(1);
  if (!sd || !big || !font) return;
  big->DrawWindow(sd, 1, 1, 638, 478);
  const std::string& heading = m_Records.recSystem.m_vTitleCmd.At(kOptionTitleItem).m_strCaption;
  // Centres the heading at 32 pixels a character, hence 16 for each half: 6 characters start at
  // 320 - 96 = 224.
  big->Draw(sd, 320 - 16 * CountChars(heading), kHeadingY, heading.c_str());
  for (int i = 0; i < m_nItemCount; ++i) {
    const int id = m_nItemId[i], y = kItemY + kRow * i;
    font->Draw(sd, kItemX, y, Caption(m_Records, id).c_str());
    // The name keeps its lower-case letters where the font draws them as symbols.
    font->Draw(sd, ValueX(id), y, ValueText(id).c_str(), id == ITEM_RANKNAME);
  }
  if (m_Records.recSystem.m_bShowOptionHelp) {
    int w = 0, h = 0;
    font->GetExtent(m_Records.recSystem.m_strOptionHelp.c_str(), w, h);
    font->Draw(sd, 320 - w / 2, kHelpY, m_Records.recSystem.m_strOptionHelp.c_str());
  }
}

// The blit covers the whole 640 by 480 screen, so cursors and markers have to be drawn after this
// call.
void cOptionScene::Draw() {
  BlitMenuSurface(0, 0, 0);
  CycleSystemColors();
}

void cOptionScene::FadeIn() {
  if (FadeInStep([this] { Draw(); })) m_nState = OPTION_EDIT;
}

// Step 0 puts the cursor back on the first row and goes on to step 1 in the same frame; step 2
// changes the chosen value.
void cOptionScene::Edit() {
  if (m_nStep == 0) {
    *MenuCursor.m_lpPos = CURSORPOS{};
    m_nStep = 1;
  }
  if (m_nStep == 1) ChooseItem();
  else ChangeValue();
}

void cOptionScene::ChooseItem() {
  MenuCursor.Move(Keys(), kCursorX, kItemY, 0, kRow, 1, m_nItemCount);
  CursorSound(2);
  // Shared by "back" and cancel: values confirmed earlier stay in the option record either way.
  auto leave = [this] {
    SceneMgr.nNextScene = SCENE_TITLE;
    m_nStep = 0;
    m_nState = OPTION_FADEOUT;
  };
  if (Decided()) {
    Sound(1);
    m_nItem = m_nItemId[std::clamp(MenuCursor.m_lpPos->nY, 0, m_nItemCount - 1)];
    if (m_nItem == ITEM_BACK) {
      leave();
    } else if (m_nItem == ITEM_RANKNAME) {
      // Returns only once the dialog is closed; the surface is then redrawn so that a changed name
      // shows in this same frame.
      FrontServices().RunNameDialog();
      RedrawMenuSurface();
      Draw();
      DrawCursor16(MenuCursor.m_lpPos->nPosX, MenuCursor.m_lpPos->nPosY);
    } else {
      // The two items whose kRange member is null were handled above, so the member pointer is
      // valid here. The old value is kept for cancel.
      m_lpValue = &(m_Records.recOption.*kRange[m_nItem].lpMember);
      m_nMin = 0;
      m_nMax = kRange[m_nItem].nMax;
      m_nSavedValue = *m_lpValue;
      // ChangeValue finds the chosen row through m_lpPrev after this push, and each way out of it
      // pops once.
      MenuCursor.Push(0);
      m_nStep = 2;
    }
    return;
  }
  if (Cancelled()) {
    Sound(2);
    leave();
    return;
  }
  Draw();
  DrawCursor16(MenuCursor.m_lpPos->nPosX, MenuCursor.m_lpPos->nPosY);
}

// The palette and the effect volume follow each change at once; the music waits for the value to
// be confirmed.
void cOptionScene::ApplyValue() {
  if (m_nItem == ITEM_COLOR) ApplyPalette(m_Records.recOption);
  else if (m_nItem == ITEM_SE) ApplySoundLevel(m_Records.recOption);
}

void cOptionScene::ChangeValue() {
  // Bit 4 steps up and bit 8 down, 4 winning if both are set. The value wraps at both ends: for
  // the colour item 23 goes up to 0, and 0 goes down to 23.
  int step = 0;
  if (Dir() & 4) step = 1;
  else if (Dir() & 8) step = -1;
  if (step != 0) {
    // Taken in 64 bits: a value set from outside the screen's choices may lie at an end of the int range.
    const std::int64_t v = std::int64_t{*m_lpValue} + step;
    *m_lpValue = v > m_nMax ? m_nMin : v < m_nMin ? m_nMax : static_cast<int>(v);
    ApplyValue();
    RedrawMenuSurface();
  }
  CursorSound(2);
  if (Decided()) {
    Sound(1);
    // Restarted, so that the new level is heard.
    if (m_nItem == ITEM_BGM)
      PlayServices().PlaySceneBgm(m_Records.recSystem.m_vFrontBgm.At(kMusicSlot),
                                  m_Records.recSystem.m_vFrontBgmFlag.At(kMusicSlot), kMusicSlot, 1);
    MenuCursor.Pop(1);
    m_nStep = 1;
    return;
  }
  if (Cancelled()) {
    Sound(2);
    *m_lpValue = m_nSavedValue;
    // The restored value has to be applied again, or the palette or effect volume would stay at
    // the one just tried.
    ApplyValue();
    MenuCursor.Pop(1);
    m_nStep = 1;
    RedrawMenuSurface();
    return;
  }
  Draw();
  // The marker holds the item's row while the cursor stands in the gap before the value; with no
  // pushed position the first row is used.
  const int rowY = MenuCursor.m_lpPrev ? MenuCursor.m_lpPrev->nPosY : kItemY;
  DrawMarker16(kCursorX, rowY);
  DrawCursor16(ValueX(m_nItem) - 16, rowY);
}

void cOptionScene::FadeOut() {
  if (!FadeOutStep(false)) return;
  ApplyMusicSwitch();
  // When the program is quitting, the option file is left as it was.
  if (!bQuit.load()) m_Records.recOption.SaveToFile(DataPath[DP_OPTION]);
  MenuCursor.Reset();
}
