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

int PresentSceneFrame() { return PresentBackBuffer(true); }

int PresentLoadingFrame() { return PresentBackBuffer(false); }

cScene* CreateScene(int slot) {
  switch (slot) {
    case SCENE_TITLE: return new cTitleScene();
    case SCENE_WORLDMAP: return new cWorldMapScene();
    case SCENE_WORLDMAPMENU: return new cWorldMapMenuScene();
    case SCENE_STAGESELECT: return new cStageSelectScene();
    case SCENE_STAGELIST: return new cStageListScene();
    case SCENE_REPLAYLIST: return new cReplayListScene();
    case SCENE_OPTION: return new cOptionScene();
    case SCENE_PLAY: return new cStageScene(GameRecords());
    default: return nullptr;
  }
}
