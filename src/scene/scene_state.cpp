#include "scene/scene_state.h"

#include "app/game_mode.h"
#include "scene/menu_cursor.h"
#include "scene/replay_list.h"

cSceneManager SceneMgr;

std::atomic<int> bDirectStart{0};

std::atomic<int> bReqLoadStage{0};
std::atomic<int> bReqLoadReplay{0};
std::atomic<int> bReqSaveReplay{0};
std::atomic<int> nReqSaveReplayWhich{0};
std::atomic<int> bDialogDone{0};
std::atomic<int> bDialogChosen{0};
std::atomic<int> bNameDialogDone{0};
std::atomic<int> bReplaySaveDone{0};

void ResetSceneState() {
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
  for (std::atomic<int>* flag : {&bReqLoadStage, &bReqLoadReplay, &bReqSaveReplay, &nReqSaveReplayWhich,
                                 &bDialogDone, &bDialogChosen, &bNameDialogDone, &bReplaySaveDone})
    *flag = 0;
}
