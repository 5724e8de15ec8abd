#include "scene/scene_manager.h"

#include <cassert>

#include "app/app_state.h"
#include "app/input.h"
#include "app/key_config.h"
#include "app/report.h"
#include "app/system_ini.h"
#include "app/timing.h"
#include "gfx/dd_device.h"
#include "gfx/dd_present.h"
#include "gfx/gfx_state.h"
#include "platform/input_devices.h"
#include "platform/messages.h"
#include "records/option_data.h"
#include "records/records_state.h"
#include "scene/scene.h"
#include "scene/scene_state.h"
#include "scene/window_requests.h"

SCENESERVICES SceneServices;

namespace {

// Storage position of each slot (the play scene is stored last).
constexpr int kStorage[kSceneSlots] = {0, 1, 2, 3, 4, 5, 7, 6};
// The order in which a scene switch deletes the other scenes.
constexpr int kDeleteOrder[kSceneSlots] = {0, 2, 1, 3, 4, 5, 6, 7};

// The Direct3D back end paces itself in its present and restores its device on the window thread.
bool IsDirect3D() { return bDirect3D != 0; }

}  // namespace

cScene*& cSceneManager::Slot(int slot) { return m_lpScene[kStorage[slot]]; }

cScene* cSceneManager::Scene(int slot) const {
  if (slot < 0 || slot >= kSceneSlots) return nullptr;
  return m_lpScene[kStorage[slot]];
}

void cSceneManager::ChangeScene(int slot) {
  if (slot < 0 || slot >= kSceneSlots) {
    // A slot outside the table would index past the scene pointers: the fatal index stop.
    ReportBadIndex('V', slot, kSceneSlots, static_cast<int>(sizeof(cScene*)));
    return;
  }
  for (int s : kDeleteOrder) {
    if (s == slot) continue;
    cScene*& p = Slot(s);
    delete p;
    p = nullptr;
  }
  cScene*& p = Slot(slot);
  if (p) return;
  assert(SceneServices.pfnCreateScene && "the scene factory is installed by start-up");
  p = SceneServices.pfnCreateScene ? SceneServices.pfnCreateScene(slot) : nullptr;
  if (!p) OutOfMemoryError();
}

void cSceneManager::DeleteAllScenes() {
  for (cScene*& p : m_lpScene) {
    delete p;
    p = nullptr;
  }
}

void cSceneManager::PlaySceneBgm(int number, std::uint8_t flag, int slot, int force) {
  if (!force && number != 0 && flag != 0 && number == nLastBgm && bLastBgmFlag != 0) return;
  nLastBgm = number;
  bLastBgmFlag = flag;
  // The window thread restarts the slot's music when the scene forces it (the option scene's new level).
  plat::SendMessage(hWndMain.load(), WM_PLAYBGM, static_cast<WPARAM>(slot), force ? 1 : 0);
}

void cSceneManager::UpdateInput(CheckedVector<cInputState>& states) {
  // This frame's reading of the keys: a key tapped since the last frame still counts in it.
  plat::NextKeyFrame();
  // The option's default is on.
  const bool gamepad = !lpOption || lpOption->m_nGamepad != 0;
  const cScene* play = Scene(SCENE_PLAY);
  const bool playing = nCurScene == SCENE_PLAY && play && play->m_nState == STAGESTATE_PLAY;
  if ((gamepad || !bJoyDetected) && !playing) {
    bJoyDetected = 1;
    DetectJoysticks(nTargetFps, states);
  }
  if (KeyConfig.bEnabled) {
    PollKeyConfig(states);
  } else {
    for (std::size_t i = 0; i < states.size(); ++i) states[i].Poll(i == 0 ? 3 : 1);
  }
  if (SceneServices.pfnAfterPoll) SceneServices.pfnAfterPoll(states);
  // After the script, which holds the keys of a scripted run: the stage reads them from the state as
  // it reads the words, in a scripted run as in a played one.
  if (!states.empty()) states[0].PollStageKeys();
}

int cSceneManager::RestoreSurfaces() {
  if (IsDirect3D()) return 1;
  // Our surfaces live in memory; a lost DirectDraw device is refilled from the pictures' files.
  return DDRestore();
}

void cSceneManager::Present(int (*present)()) {
  if (!present) present = SceneServices.pfnPresent;
  assert(present && "the present is installed by start-up");
  const int ok = present ? present() : 1;
  if (!ok && IsDirect3D() && nDDWindowMode != 0) plat::SendMessage(hWndMain.load(), WM_RESTOREDEVICE, 0, 0);
}

void WaitFrame() {
  if (IsDirect3D()) return;
  WaitFrameTime(static_cast<unsigned>(SceneMgr.nTargetFps < 0 ? 0 : SceneMgr.nTargetFps));
}

int cSceneManager::Frame() {
  WaitFrame();
  ++nFrameCount;
  StartFrameTimer();
  if (!IsDirect3D() && !RestoreSurfaces()) return 0;
  UpdateInput(vecKeyState);
  try {
    ChangeScene(nCurScene);
  } catch (...) {
    FatalCaughtError("ChangeScene");
  }
  // A scene that could not be created is never run.
  if (cScene* scene = Scene(nCurScene)) {
    try {
      scene->Run();
    } catch (...) {
      FatalCaughtError("Run");
    }
  }
  nFps = GetFps(1);
  nFrameTime = GetFrameTime(1);
  if (Scene(SCENE_PLAY) && SceneServices.pfnSetStageFps) SceneServices.pfnSetStageFps(nFps);
  const int showFps = SystemIni.nShowFps;
  if (showFps != 0) {
    nFrameTimeRing[nFrameTimeRingPos] = nFrameTime;
    if (++nFrameTimeRingPos >= 16) {
      nFrameTimeRingPos = 0;
      int sum = 0;
      for (int t : nFrameTimeRing) sum += t;
      nFrameTimeAvg = sum >> 4;
    }
    if (SceneServices.pfnDrawFps) SceneServices.pfnDrawFps(showFps, nFps, nFrameTimeAvg);
  }
  Present();
  return 1;
}
