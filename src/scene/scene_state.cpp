/*
 * Defines the scene manager and the direct-start flag, and puts them back field by field, together
 * with the menu cursor and the replay list.
 */
#include "scene/scene_state.h"

#include "app/game_mode.h"
#include "scene/menu_cursor.h"
#include "scene/replay_list.h"

cSceneManager SceneMgr;

std::atomic<int> bDirectStart{0};

void ResetSceneState() {
  // The scenes go first, so that their destructors still see the values they ran with.
  SceneMgr.DeleteAllScenes();
  SceneMgr.nCurScene = SceneMgr.nNextScene = SceneMgr.nPrevScene = 0;
  SceneMgr.nGameType = GAMETYPE_NEWGAME;
  SceneMgr.nPlayMode = PLAYMODE_STORY;
  SceneMgr.nSelectCursor = SceneMgr.nSelectTop = 0;
  SceneMgr.bRankingOn = 0;
  SceneMgr.nTargetFps = SceneMgr.nFadeStep = 0;
  SceneMgr.nLastBgm = 0;
  SceneMgr.bLastBgmFlag = 0;
  SceneMgr.lpOption = nullptr;
  SceneMgr.nFrameCount = SceneMgr.nFps = SceneMgr.nFrameTime = SceneMgr.nFrameTimeAvg = 0;
  for (int& t : SceneMgr.nFrameTimeRing) t = 0;
  SceneMgr.nFrameTimeRingPos = 0;
  SceneMgr.bTestPlay = 0;
  SceneMgr.bDirectStartToTitle = 0;
  bDirectStart = 0;
  MenuCursor.Reset();
  ResetReplayList();
}
