#include "frontend/replay_list_scene.h"

#include <string>

#include "app/file_utils.h"
#include "frontend/front_services.h"
#include "gamedata/game_records.h"
#include "gamedata/replay_data.h"
#include "gamedata/system_data.h"
#include "gfx/dd_text.h"
#include "gfx/gfx_state.h"
#include "records/option_data.h"
#include "scene/menu_cursor.h"
#include "scene/menu_draw.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"

namespace {
constexpr int kMusicSlot = 4;
constexpr int kTitleItem = 4;
constexpr int kOrders = 4;
// System texts: the three key hints and the first order's caption.
constexpr int kSortKeyText = 32, kOpenKeyText = 33, kRefreshKeyText = 34, kFirstOrderText = 35;
constexpr std::uint16_t kSortKey = 4, kOpenKey = 8, kRefreshKey = 0x10;

bool Windowed() { return nDDWindowMode != 0; }
}  // namespace

cReplayListScene::cReplayListScene(cGameRecords& records, cFrontendState& front)
    : cFileListScene(records, front, SCENE_REPLAYLIST, kTitleItem, 0, 163) {
  SetStates({[this] { Select(); }});
}

void cReplayListScene::Init() {
  InitList(kMusicSlot, m_Records.recReplayList.m_nLastRow, m_Records.recReplayList.m_strLastFile);
}

void cReplayListScene::DrawMenuSurface() {
  DrawList();
  DDSURFACEDATA* sd = MenuSD();
  cFont* font = MenuFont(1);
  if (!sd || !font) return;
  const int order = m_Records.recReplayList.m_nSortOrder;
  const std::string& caption = order >= 0 && order < kOrders ? SysText(kFirstOrderText + order) : SysText(-1);
  font->Printf(sd, 50, 88, "%s  %s", SysText(kSortKeyText).c_str(), caption.c_str());
  if (Windowed()) {
    font->Draw(sd, 50, 104, SysText(kOpenKeyText).c_str());
    font->Draw(sd, 50, 120, SysText(kRefreshKeyText).c_str());
  } else {
    font->Draw(sd, 50, 104, SysText(kRefreshKeyText).c_str());
  }
}

void cReplayListScene::Rebuild() {
  BuildReplayList(m_Records);
  UpdateCount();
  SetRow(0, 0);
  UpdateCount();
  RedrawMenuSurface();
}

void cReplayListScene::Select() {
  UpdateCount();
  MoveCursor();
  const std::uint16_t buttons = Keys()[1];
  // A file that is no replay this version can play is the player's own bad file, not a fault of the
  // run: its box says why, and the list stays for another choice.
  auto play = [this](const std::string& path) { return LoadReplayToPlay(m_Records, path, m_Records.recStage); };
  if (DecideOrCancel(play, m_Records.recReplayList.m_nLastRow, m_Records.recReplayList.m_strLastFile)) return;
  if (buttons & kSortKey) {
    if (Count() == 0) {
      Sound(3);
    } else {
      Sound(1);
      const int next = m_Records.recReplayList.m_nSortOrder + 1;
      m_Records.recReplayList.m_nSortOrder = next >= 0 && next < kOrders ? next : 0;
      Rebuild();
    }
  }
  if (buttons & kOpenKey) {
    // Full screen has no desktop to show the file manager on: nothing happens, not even the frame.
    if (!Windowed()) return;
    if (!RowFileExists()) {
      Sound(3);
    } else {
      Sound(1);
      FrontServices().OpenFileManager(Path(Row()));
    }
  }
  if (buttons & kRefreshKey) {
    Sound(1);
    Rebuild();
  }
  DrawFrame();
}
