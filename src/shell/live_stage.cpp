#include "shell/live_stage.h"

#include "play/stage/stage_scene.h"
#include "scene/scene_host.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"

cSceneHost& ProgramSceneHost() {
  static cSceneHost host;
  return host;
}

// The host holds the play scene only as the scene it is: a play scene, which is all that tells it.
cStageScene* LiveStageScene() { return static_cast<cStageScene*>(ProgramSceneHost().PlayScene()); }

cStageScene* CurrentStageScene() { return SceneMgr.nCurScene == SCENE_PLAY ? LiveStageScene() : nullptr; }

void RequestStageClose() {
  if (cStageScene* scene = LiveStageScene()) scene->m_bCloseRequest = 1;
}

bool StageCloseRequested() {
  const cStageScene* scene = LiveStageScene();
  return scene && scene->m_bCloseRequest.load();
}

void SetStageSceneFps(int fps) {
  if (cStageScene* scene = LiveStageScene()) scene->m_nFps = fps;
}
