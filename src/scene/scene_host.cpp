/*
 * Forwards a scene's requests to the global scene manager, the polled input states and the main
 * window. A nested loop calls BeginNestedFrame, draws, then calls EndNestedFrame, and has to stop
 * when the first returns false.
 */
#include "scene/scene_host.h"

#include "app/app_state.h"
#include "app/input.h"
#include "app/report.h"
#include "platform/messages.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"

V<cInputState>& cSceneHost::Input() { return vecKeyState; }

// The result is a copy: a later SetFrameRate does not change settings already handed out.
RUNSETTINGS cSceneHost::Settings() const {
  RUNSETTINGS s;
  s.nGameType = SceneMgr.nGameType;
  s.nPlayMode = SceneMgr.nPlayMode;
  s.bRankingOn = SceneMgr.bRankingOn;
  s.bTestPlay = SceneMgr.bTestPlay;
  s.bDirectStart = bDirectStart.load();
  s.bDirectStartToTitle = SceneMgr.bDirectStartToTitle;
  s.nTargetFps = SceneMgr.nTargetFps;
  s.nFadeStep = SceneMgr.nFadeStep;
  return s;
}

int cSceneHost::PrevScene() const { return SceneMgr.nPrevScene; }
void cSceneHost::SetNextScene(int slot) { SceneMgr.nNextScene = slot; }

void cSceneHost::GoToNextScene(int from) {
  // Only the numbers change here; the scene objects are swapped by ChangeScene in the manager's
  // next Frame, so the calling scene stays alive until then.
  SceneMgr.nCurScene = SceneMgr.nNextScene;
  SceneMgr.nPrevScene = from;
}

void cSceneHost::SetFrameRate(int fps) { SceneMgr.nTargetFps = fps; }
// PlaySceneBgm skips only a repeated number other than 0, so 0 here lets the next request through.
void cSceneHost::ForgetSceneMusic() { SceneMgr.nLastBgm = 0; }

bool cSceneHost::BeginNestedFrame() {
  WaitFrame();
  if (!SceneMgr.RestoreSurfaces()) {
    bQuit = 1;
    plat::PostMessage(hWndMain.load(), WM_CLOSE, 0, 0);
    return false;
  }
  SceneMgr.UpdateInput(vecKeyState);
  return true;
}

void cSceneHost::EndNestedFrame() {
  SceneMgr.Present();
  if (SceneServices.pfnNestedFrame) SceneServices.pfnNestedFrame();
}

void cSceneHost::CloseWindow() { plat::PostMessage(hWndMain.load(), WM_CLOSE, 0, 0); }
// The :: is needed: without it the name would find this member function instead of the global one.
void cSceneHost::CloseProgram() { ::CloseProgram(hWndMain.load()); }
