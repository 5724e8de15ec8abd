// The scene manager as a stage started directly from the title leaves it, in free play: what the
// play-scene fixtures start from.
#pragma once

#include "app/game_mode.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"

inline void StartFreePlayScene() {
  SceneMgr.nCurScene = SCENE_PLAY;
  SceneMgr.nNextScene = SCENE_PLAY;
  SceneMgr.nPrevScene = SCENE_TITLE;
  SceneMgr.nGameType = GAMETYPE_FREE;
  SceneMgr.nPlayMode = PLAYMODE_FREE;
  SceneMgr.bRankingOn = 0;
  SceneMgr.nFadeStep = 10;
}
