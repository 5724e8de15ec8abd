#include "shell/scene_factory.h"

#include "app/timing.h"
#include "frontend/option_scene.h"
#include "frontend/replay_list_scene.h"
#include "frontend/stage_list_scene.h"
#include "frontend/stage_select_scene.h"
#include "frontend/title_scene.h"
#include "frontend/world_map_menu_scene.h"
#include "frontend/world_map_scene.h"
#include "gfx/dd_present.h"
#include "gfx/gfx_state.h"
#include "play/stage/stage_scene.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"
#include "shell/live_stage.h"
#include "shell/shell_records.h"

namespace {
// The back buffer to the screen; the Direct3D-style present waits for the frame limiter and the
// schedule when paced.
int PresentBackBuffer(bool paced) {
  if (!bDirect3D) {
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
