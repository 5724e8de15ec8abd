/*
 * Drives one frame of the program: it waits for the frame time, polls input, makes the current
 * scene the only one alive, runs it, updates the timings and presents the picture. Graphics and
 * options are reached through the SceneServices callbacks, each of which may be null and then has
 * a default or is skipped. Scenes are owned here through raw pointers, nulled after each delete.
 */
#include "app/scene_manager.h"

#include "app/app_globals.h"
#include "app/app_messages.h"
#include "app/input.h"
#include "app/key_config.h"
#include "app/report.h"
#include "app/scene.h"
#include "app/timing.h"
#include "platform/messages.h"

SCENESERVICES SceneServices;
cSceneManager SceneMgr;

int nFrameCount = 0;
int nFps = 0;
int nFrameTime = 0;
int nFrameTimeAvg = 0;
int nFrameTimeRing[16] = {};
int nFrameTimeRingPos = 0;

namespace {

// Storage position of each slot (the play scene is stored last).
constexpr int kStorage[kSceneSlots] = {0, 1, 2, 3, 4, 5, 7, 6};
// The order in which a scene switch deletes the other scenes.
constexpr int kDeleteOrder[kSceneSlots] = {0, 2, 1, 3, 4, 5, 6, 7};

bool IsDirect3D() { return SceneServices.pfnIsDirect3D && SceneServices.pfnIsDirect3D(); }

}  // namespace

// Unchecked, so callers must pass a slot in range. Slots 6 and 7 swap places in storage.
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
  // Frame calls this every time, so with an unchanged slot it must do nothing more than find the
  // others already null. After a switch the old scene is gone before the new one is created.
  for (int s : kDeleteOrder) {
    if (s == slot) continue;
    cScene*& p = Slot(s);
    delete p;
    p = nullptr;
  }
  cScene*& p = Slot(slot);
  if (p) return;
  p = SceneServices.pfnCreateScene ? SceneServices.pfnCreateScene(slot) : nullptr;
  // The slot stays null here, which Frame checks before running the scene.
  if (!p) OutOfMemoryError();
}

void cSceneManager::DeleteAllScenes() {
  for (cScene*& p : m_lpScene) {
    delete p;
    p = nullptr;
  }
}

void cSceneManager::PlaySceneBgm(int number, std::uint8_t flag, int slot, int force) {
  // Only a repeat of the same nonzero number with both flags set is dropped; number 0 or force
  // always sends the message.
  if (!force && number != 0 && flag != 0 && number == nLastBgm && bLastBgmFlag != 0) return;
  nLastBgm = number;
  bLastBgmFlag = flag;
  plat::SendMessage(hWndMain.load(), WM_PLAYBGM, static_cast<WPARAM>(slot), 0);
}

void cSceneManager::UpdateInput(V<cInputState>& states) {
  const bool gamepad = SceneServices.pfnGamepadOption ? SceneServices.pfnGamepadOption() != 0 : true;
  const cScene* play = Scene(SCENE_PLAY);
  const bool playing = nCurScene == SCENE_PLAY && play && play->m_nState == 2;
  // With the gamepad option off, detection still runs until bJoyDetected is set; with it on, it
  // repeats each frame, except while the play scene is in state 2.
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
}

int cSceneManager::RestoreSurfaces() {
  if (IsDirect3D()) return 1;
  // Our surfaces live in memory and are never lost; the graphics layer may still have work to do.
  return SceneServices.pfnRestoreSurfaces ? SceneServices.pfnRestoreSurfaces() : 1;
}

void cSceneManager::Present() {
  const int ok = SceneServices.pfnPresent ? SceneServices.pfnPresent() : 1;
  const bool windowed = SceneServices.pfnIsWindowed ? SceneServices.pfnIsWindowed() != 0 : true;
  if (!ok && IsDirect3D() && windowed) plat::SendMessage(hWndMain.load(), WM_RESTOREDEVICE, 0, 0);
}

void WaitFrame() {
  if (IsDirect3D()) return;
  while (!IsFrameTime(static_cast<unsigned>(SceneMgr.nTargetFps < 0 ? 0 : SceneMgr.nTargetFps))) plat::Sleep(1);
}

int cSceneManager::Frame() {
  WaitFrame();
  ++nFrameCount;
  StartFrameTimer();
  if (!IsDirect3D() && !RestoreSurfaces()) return 0;
  UpdateInput(vecKeyState);
  // Creating and running are caught separately, so the error names the failing step, and the frame
  // still goes on to its timings and Present.
  try {
    ChangeScene(nCurScene);
  } catch (...) {
    FatalSceneError("ChangeScene");
  }
  // A scene that could not be created is never run.
  if (cScene* scene = Scene(nCurScene)) {
    try {
      scene->Run();
    } catch (...) {
      FatalSceneError("Run");
    }
  }
  nFps = GetFps(1);
  nFrameTime = GetFrameTime(1);
  if (Scene(SCENE_PLAY) && SceneServices.pfnSetStageFps) SceneServices.pfnSetStageFps(nFps);
  const int showFps = SceneServices.pfnShowFps ? SceneServices.pfnShowFps() : 0;
  if (showFps != 0) {
    nFrameTimeRing[nFrameTimeRingPos] = nFrameTime;
    // The average changes only when the ring wraps, once per 16 frames with the display on:
    // sixteen times of 17 sum to 272, and 272 >> 4 is 17. Until the first wrap it stays at its
    // initial 0.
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
