#include "shell/scene_factory.h"

#include "app/timing.h"
#include "frontend/option_scene.h"
#include "frontend/replay_list_scene.h"
#include "frontend/stage_list_scene.h"
#include "frontend/stage_select_scene.h"
#include "frontend/title_scene.h"
#include "frontend/world_map_menu_scene.h"
#include "frontend/world_map_scene.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_palette.h"
#include "gfx/dd_present.h"
#include "gfx/dd_surface.h"
#include "gfx/gfx_state.h"
#include "play/stage/stage_scene.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"

namespace {
constexpr int kWaitFrames = 60;
// A colour per slot, so that a screenshot tells which stand-in ran.
constexpr DWORD kSlotColour[kSceneSlots] = {0x2040A0, 0x20A040, 0x40A0A0, 0xA0A020,
                                            0xA06020, 0x8020A0, 0xA02020, 0x606060};
}  // namespace

int PresentSceneFrame() {
  const unsigned fps = static_cast<unsigned>(SceneMgr.nTargetFps < 0 ? 0 : SceneMgr.nTargetFps);
  if (!bDirect3D) {
    DDShowBackBuffer();
    return 1;
  }
  // The frame limiter paces the Direct3D-style present.
  WaitFrameTime(fps);
  return DDPresent(static_cast<int>(fps), 0, 0);
}

cStandInScene::cStandInScene(int slot) : m_nSlot(slot) { SetStates({[this] { Wait(); }}); }

void cStandInScene::FadeIn() {
  Paint();
  if (DDFadeIn(palWork, 0, 255, 0, 0, 0, SceneMgr.nFadeStep, palMain, false)) m_nState = SCENESTATE_FIRST;
}

void cStandInScene::Wait() {
  Paint();
  if (++m_nWaitFrames < kWaitFrames) return;
  SceneMgr.nNextScene = SCENE_TITLE;
  m_nState = LastState();
}

void cStandInScene::FadeOut() {
  if (!DDFadeOut(palWork, 0, 255, 0, 0, 0, SceneMgr.nFadeStep, palMain, false)) return;
  DDClearSurface(&BackBuffer, 16);
  SceneMgr.nPrevScene = m_nSlot;
  SceneMgr.nCurScene = SceneMgr.nNextScene;
}

void cStandInScene::Paint() { DDClearSurfaceColor(&BackBuffer, kSlotColour[m_nSlot & 7]); }

cScene* CreateScene(int slot) {
  switch (slot) {
    case SCENE_TITLE: return new cTitleScene();
    case SCENE_WORLDMAP: return new cWorldMapScene();
    case SCENE_WORLDMAPMENU: return new cWorldMapMenuScene();
    case SCENE_STAGESELECT: return new cStageSelectScene();
    case SCENE_STAGELIST: return new cStageListScene();
    case SCENE_REPLAYLIST: return new cReplayListScene();
    case SCENE_OPTION: return new cOptionScene();
    case SCENE_PLAY: return new cStageScene();
    default: return slot >= 0 && slot < kSceneSlots ? new cStandInScene(slot) : nullptr;
  }
}
