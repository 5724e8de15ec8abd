#include "play/stage/stage_standins.h"

#include "gamedata/save_data.h"
#include "gamedata/stage_data.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "play/world/play_state.h"
#include "play/stage/stage_scene.h"
#include "scene/scene_manager.h"
#include "scene/start_mode.h"

void StageEndWaitStandIn(cStageScene& scene) {
  scene.Draw(0, 1, 0, 1);
  int next = 3;
  switch (SceneMgr.nGameType) {
    case 0:
    case 1: next = SCENE_WORLDMAP; break;
    case 2: next = SCENE_STAGESELECT; break;
    case 3: next = recSave.m_bSpecialEntry && !bDirectStart.load() ? SCENE_TITLE : SCENE_PLAY; break;
    case 4: next = SCENE_PLAY; break;
    default: break;
  }
  SceneMgr.nNextScene = next;
  scene.m_nCaptionCount = 0;
  scene.m_nStep = 0;
  scene.m_nState = STAGE_FADEOUT;
}

namespace {
// The dying draw of a dead object without a death effect: 1 when it has ended.
int DyingDrawEnds(cCharaBase& obj, int noAdvance) {
  if (obj.m_nOperation != 0) return 1;
  if (noAdvance) return 0;
  if (obj.m_nDyingTime < 2147483647) ++obj.m_nDyingTime;
  return obj.m_nDyingTime > SceneMgr.nTargetFps ? 1 : 0;
}
}  // namespace

void StageDrawStandIn(cStageScene& scene, int, int frozen, int, int) {
  DDClearSurface(&BackBuffer, 16);
  {
    cCharaWalk walk;
    for (cChara& c : lstChara)
      if (!c.m_bRemoved && c.m_bDead && DyingDrawEnds(c, frozen)) RemoveChara(c);
  }
  if (!vPlayer.empty() && vPlayer.front().m_bDead && DyingDrawEnds(vPlayer.front(), frozen))
    scene.CompletePlayerDeath();
}

void BuildSightMaskStandIn(cStageScene&) {}
void EndStageStandIn(cStageScene&) {}

void LoadStagePicturesStandIn() {}
void ReleaseStagePicturesStandIn() {}
void SelectDrawSurfacesStandIn() {}

void NextReplayStandIn(int, int) { recSave.RestoreVariables(1, SceneMgr.nPlayMode, bDirectStart.load()); }

int ReplayListCountStandIn() { return 0; }
