/*
 * Keeps a list's place in two values, the row in MenuCursor and the first shown row in m_nScroll,
 * and draws the heading, scroll bar and names into the work surface. InitList comes first, since
 * the rest relies on its counts and cursor position. A cursor move then redraws the work surface,
 * while DrawFrame copies it to the back buffer and puts the cursor on top.
 */
#include "frontend/file_list_scene.h"

#include <algorithm>

#include "app/file_utils.h"
#include "app/text_utils.h"
#include "gamedata/game_records.h"
#include "gamedata/system_data.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_text.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"
#include "gfx/system_colors.h"
#include "play/world/play_services.h"
#include "scene/menu_cursor.h"
#include "scene/menu_draw.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"

namespace {

// Twenty rows of 16 pixels from y 160 end at 480, the bottom of the screen.
constexpr int kListY = 160, kRowStep = 16, kCursorX = 16, kNameX = 32;
constexpr int kBarX = 620, kCell = 16;
constexpr int kHeadingY = 32;
constexpr const char* kDashes = "----------------";

}  // namespace

void DrawListScrollBar(DDSURFACEDATA* sd, int scroll, int visible, int count) {
  const int track = kCell * visible;
  // Size and offset share one scale: 20 of 40 rows give a track of 320 and a thumb of 160, and
  // scroll 10 puts its top at y 240. An empty list skips both divisions.
  const int thumb = count > 0 ? visible * track / count : 0;
  const int top = kListY + (count > 0 ? scroll * track / count : 0);
  DDSURFACEDATA* sheet = &SurfaceTable[SF_ACCESSORY];
  DDBltStretch(sd, kBarX, kListY, kCell, track, sheet, 80, 16, kCell, kCell, 1);
  DDBltStretch(sd, kBarX, top, kCell, thumb, sheet, 64, 16, kCell, kCell, 1);
}

cFileListScene::cFileListScene(cGameRecords& records, cFrontendState& front, int slot, int titleItem, int fontNo,
                               int rowY)
    : cFrontScene(records, front, slot, 0x1F), m_nTitleItem(titleItem), m_nFontNo(fontNo), m_nRowY(rowY) {}

void cFileListScene::InitList(int musicSlot, std::int32_t& lastRow, std::string& lastFile) {
  PlayServices().PlaySceneBgm(m_Records.recSystem.m_vFrontBgm.At(musicSlot),
                              m_Records.recSystem.m_vFrontBgmFlag.At(musicSlot), musicSlot, 0);
  if (!LoadPictures({SF_ACCESSORY, SF_WINDOW})) return;
  BuildList();
  m_nEntryCount = Count();
  // The reset precedes RestoreRow, which writes the cursor position. UpdateCount follows it, as
  // the visible rows depend on the scroll, and BuildMenuSurface is last because it draws at once.
  MenuCursor.Reset();
  RestoreRow(lastRow, lastFile);
  UpdateCount();
  if (!BuildMenuSurface(640, 480, 0)) return;
  m_nStep = 0;
}

bool cFileListScene::RowFileExists() const { return HasRow() && FileExists(Path(Row())); }

void cFileListScene::UpdateCount() {
  m_nEntryCount = Count();
  // With 25 entries and scroll 10, 15 rows are left; with 30 or more, all 20 are filled.
  m_nVisibleRows = m_nEntryCount >= m_nScroll + kRows ? kRows : m_nEntryCount - m_nScroll;
}

void cFileListScene::SetRow(int row, int scroll) {
  MenuCursor.m_lpPos->nY = row;
  m_nScroll = scroll;
  MenuCursor.m_lpPos->nPosX = kCursorX;
  MenuCursor.m_lpPos->nPosY = kListY + (row - scroll) * kRowStep;
}

int cFileListScene::Row() const { return MenuCursor.m_lpPos->nY; }

void cFileListScene::RestoreRow(std::int32_t& lastRow, std::string& lastFile) {
  const int count = Count();
  if (count > 0 && lastRow >= 0 && lastRow < count && Name(lastRow) == lastFile) {
    const int row = std::clamp<int>(lastRow, 0, count - 1);
    // The row goes to the top unless that would leave blank rows below: row 45 of 50 scrolls to 30
    // and stands at y 400. Lists under 20 entries stay at scroll 0.
    SetRow(row, std::max(0, std::min(row, count - kRows)));
    return;
  }
  SetRow(0, 0);
  lastRow = 0;
  lastFile.clear();
}

bool cFileListScene::MoveCursor() {
  MenuCursor.MoveList(Keys(), &m_nScroll,
                      {.nOrigin = kListY,
                       .nStep = kRowStep,
                       .nAcross = kCursorX,
                       .nVisible = m_nVisibleRows,
                       .nCount = m_nEntryCount,
                       .bPageJump = 1,
                       .bWrap = 1});
  CursorSound(3);
  if (!(Dir() & 0x0F)) return false;
  RedrawMenuSurface();
  return true;
}

void cFileListScene::DrawList() {
  DDSURFACEDATA* sd = MenuSD();
  cFont* big = MenuFont(2);
  cFont* font = MenuFont(m_nFontNo);
  if (!sd || !big || !font) return;
  big->DrawWindow(sd, 1, 1, 638, 478);
  // An index outside the titles, even a negative one, gives an empty heading.
  const std::string& heading = static_cast<std::size_t>(m_nTitleItem) < m_Records.recSystem.m_vTitleCmd.size()
                                   ? m_Records.recSystem.m_vTitleCmd.At(m_nTitleItem).m_strCaption
                                   : std::string();
  // Centres on x 320 with 32 pixels to a character: five start at 240.
  big->Draw(sd, 320 - 16 * CountChars(heading), kHeadingY, heading.c_str());
  DrawListScrollBar(sd, m_nScroll, m_nVisibleRows, m_nEntryCount);
  if (m_nEntryCount <= 0) {
    font->Draw(sd, kNameX, m_nRowY, kDashes);
    return;
  }
  // Names at their own widths: the font's fixed cell is off while they are drawn.
  const int cell = font->m_nSpaceX;
  font->m_nSpaceX = 0;
  for (int i = 0; i < m_nVisibleRows; ++i)
    font->Draw(sd, kNameX, m_nRowY + kRowStep * i, Name(m_nScroll + i).c_str(), 1);
  // Later text drawn through this font object needs its fixed cell back.
  font->m_nSpaceX = cell;
}

void cFileListScene::DrawFrame() {
  BlitMenuSurface(0, 0, 0);
  CycleSystemColors();
  DrawCursor16(MenuCursor.m_lpPos->nPosX, MenuCursor.m_lpPos->nPosY);
}

// Nothing switches yet: FadeOutStep copies nNextScene into nCurScene when the fade ends.
void cFileListScene::Leave(int next) {
  SceneMgr.nNextScene = next;
  SceneMgr.nPrevScene = m_nSlot;
  m_nState = LastState();
}

void cFileListScene::FadeIn() {
  if (FadeInStep([this] {
        BlitMenuSurface(0, 0, 0);
        CycleSystemColors();
      }))
    m_nState = SCENESTATE_FIRST;
}

void cFileListScene::FadeOut() { FadeOutStep(true); }
