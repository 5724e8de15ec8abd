#include "play/stage/stage_standins.h"

#include "app/input.h"
#include "gamedata/save_data.h"
#include "gamedata/stage_data.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "platform/clock.h"
#include "play/menu_cursor.h"
#include "play/stage/replay_play.h"
#include "play/stage/stage_scene.h"
#include "scene/scene_manager.h"
#include "scene/start_mode.h"

void StageSetupStandIn(cStageScene& scene, int restart, int newPlay) {
  const int gameType = SceneMgr.nGameType;
  if (gameType == 0 || gameType == 1) recSave.m_bInStage = 1;
  recSave.m_nNextStage = 0;
  recSave.m_strNextStageFile.clear();
  if (restart) recStageFile.CopySettingsFrom(recStage);
  BeginReplayAttempt(gameType == 4, plat::TickMs());
  scene.m_nCaptionCount = 0;
  scene.m_nCaptionCount2 = 0;
  recSave.m_nScore = 0;
  // Retries and deaths restore the variables from here.
  recSave.SnapshotVariables();
  for (cInputState& s : vecKeyState) s.Reset();
  MenuCursor.Reset();
  if (recStageFile.m_nFps > 0) SceneMgr.nTargetFps = recStageFile.m_nFps;
}

void StagePlayFrameStandIn(cStageScene& scene) { scene.Draw(1, 0, 1, 1); }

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

void StageDrawStandIn(cStageScene&, int, int, int, int) { DDClearSurface(&BackBuffer, 16); }

void LoadStagePicturesStandIn() {}
void ReleaseStagePicturesStandIn() {}
void SelectDrawSurfacesStandIn() {}
void RestartPlayerAnimeStandIn(cStageWorld&) {}
void ResetWorldForNewStageStandIn(cStageWorld&) {}

void NextReplayStandIn(int, int) { recSave.RestoreVariables(1, SceneMgr.nPlayMode, bDirectStart.load()); }

int ReplayListCountStandIn() { return 0; }
