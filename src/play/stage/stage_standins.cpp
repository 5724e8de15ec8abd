#include "play/stage/stage_standins.h"

#include "app/app_state.h"
#include "app/input.h"
#include "gamedata/gamedata_state.h"
#include "gamedata/save_data.h"
#include "gamedata/stage_data.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"
#include "platform/clock.h"
#include "play/stage/stage_scene.h"
#include "play/world/play_state.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"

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

int ItemLayerStandIn(const cItem&) { return 0; }

void EndStageStandIn(cStageScene&) {}
