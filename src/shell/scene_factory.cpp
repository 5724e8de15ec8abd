#include "shell/scene_factory.h"

#include <algorithm>

#include "app/timing.h"
#include "frontend/option_scene.h"
#include "frontend/replay_list_scene.h"
#include "frontend/stage_list_scene.h"
#include "frontend/stage_select_scene.h"
#include "frontend/title_scene.h"
#include "frontend/world_map_menu_scene.h"
#include "frontend/world_map_scene.h"
#include "gfx/dd_device.h"
#include "gfx/dd_present.h"
#include "gfx/gfx_state.h"
#include "play/stage/stage_scene.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"
#include "shell/live_stage.h"
#include "shell/shell_records.h"
#include "shell/shell_state.h"

namespace {
// DirectDraw shows a frame on the display's vertical blank: in a window it waits for the blank before
// its blit, full screen its flip waits for it; full screen with timer pacing blits at once. A stage that
// runs faster than 60 frames a second is never held to the display's refresh.
bool DDPresentWaitsForBlank() {
  const bool fastStage = SceneMgr.Scene(SCENE_PLAY) && ShellRecords().recStageFile.m_nFps > 60;
  if (fastStage) return false;
  return MainWnd.bWindowed || !MainWnd.bTimerPacing;
}

// The back buffer to the screen. When paced, the DirectDraw present waits for the display's refresh
// (the frame limiter has let the frame start); the Direct3D-style one waits for the frame limiter, so
// that the schedule's catch-up after a long frame (a loading) cannot run frames back to back, then in
// DDPresent for the schedule or the display's refresh.
int PresentBackBuffer(bool paced) {
  if (!bDirect3D) {
    if (paced && DDPresentWaitsForBlank())
      WaitForVerticalBlank(static_cast<unsigned>(std::max(DDDeviceCaps.nDisplayRefresh, 0)));
    DDShowBackBuffer();
    return 1;
  }
  if (!paced) return DDPresentNow();
  const unsigned fps = static_cast<unsigned>(SceneMgr.nTargetFps < 0 ? 0 : SceneMgr.nTargetFps);
  WaitFrameTime(fps);
  return DDPresent(static_cast<int>(fps), 0, 0);
}
}  // namespace

cFrontendState& FrontendState() {
  static cFrontendState state;
  return state;
}

int PresentSceneFrame() { return PresentBackBuffer(true); }

int PresentLoadingFrame() { return PresentBackBuffer(false); }

cScene* CreateScene(int slot) {
  cGameRecords& records = ShellRecords();
  cFrontendState& front = FrontendState();
  switch (slot) {
    case SCENE_TITLE: return new cTitleScene(records, front);
    case SCENE_WORLDMAP: return new cWorldMapScene(records, front);
    case SCENE_WORLDMAPMENU: return new cWorldMapMenuScene(records, front);
    case SCENE_STAGESELECT: return new cStageSelectScene(records, front);
    case SCENE_STAGELIST: return new cStageListScene(records, front);
    case SCENE_REPLAYLIST: return new cReplayListScene(records, front);
    case SCENE_OPTION: return new cOptionScene(records, front);
    case SCENE_PLAY: return new cStageScene(records, ProgramSceneHost());
    default: return nullptr;
  }
}
