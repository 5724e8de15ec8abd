// The scene manager: the eight scene slots, scene switching and the per-frame tick of the game thread
// (and of the nested loops, which call its pieces for their own frames).
#pragma once

#include <cstdint>

#include "app/checked.h"

class cScene;
class cInputState;
class cOptionData;

inline constexpr int SCENE_TITLE = 0;
inline constexpr int SCENE_WORLDMAP = 1;
inline constexpr int SCENE_WORLDMAPMENU = 2;
inline constexpr int SCENE_STAGESELECT = 3;
inline constexpr int SCENE_STAGELIST = 4;
inline constexpr int SCENE_REPLAYLIST = 5;
inline constexpr int SCENE_PLAY = 6;
inline constexpr int SCENE_OPTION = 7;
inline constexpr int kSceneSlots = 8;

// What the game loop and the tick need of the floors above them, installed by the composition root
// before the game thread starts. Every entry but pfnAfterPoll must be there.
struct SCENESERVICES {
  // One frame of the game thread: 1 after a frame, 0 when the game must stop. While it is unset the
  // game loop idles.
  int (*pfnGameFrame)() = nullptr;
  cScene* (*pfnCreateScene)(int slot) = nullptr;  // one new scene of the slot's class, or nullptr
  int (*pfnPresent)() = nullptr;                  // 0 when the present failed
  void (*pfnDrawFps)(int showFps, int fps, int frameTimeAvg) = nullptr;  // the ShowFps text on the back buffer
  void (*pfnSetStageFps)(int fps) = nullptr;                             // the play scene's frames-per-second member
  // A frame of a hold loop (presented outside the game frame), so that it counts as a frame of
  // the run.
  void (*pfnNestedFrame)() = nullptr;
  // Only in scripted runs: the script replaces the polled words.
  void (*pfnAfterPoll)(CheckedVector<cInputState>& states) = nullptr;
};
extern SCENESERVICES SceneServices;

class cSceneManager {
 public:
  cScene* Scene(int slot) const;

  void ChangeScene(int slot);
  int Frame();
  void PlaySceneBgm(int number, std::uint8_t flag, int slot, int force);
  void DeleteAllScenes();
  void UpdateInput(CheckedVector<cInputState>& states);
  int RestoreSurfaces();
  // The frame's present (SceneServices.pfnPresent), or the one given, with the device-loss request
  // when it fails.
  void Present(int (*present)() = nullptr);

  ~cSceneManager() { DeleteAllScenes(); }

  // Storage order: title, world map, world-map menu, stage select, stage-file list, replay list, option,
  // play (slots 0-5, 7, 6).
  cScene* m_lpScene[kSceneSlots] = {};
  int nCurScene = 0;
  int nNextScene = 0;
  int nPrevScene = 0;
  int nGameType = 0;  // GAMETYPE (app/game_mode.h)
  int nPlayMode = 0;  // PLAYMODE
  int nSelectCursor = 0;
  int nSelectTop = 0;
  bool bRankingOn = false;
  int nTargetFps = 0;
  int nFadeStep = 0;
  int nLastBgm = 0;
  std::uint8_t bLastBgmFlag = 0;

  // How this run was started, as the scenes and stage play read it: set by start-up before the game
  // thread starts. 1 when the editor started the player for test play.
  bool bTestPlay = false;
  // A direct start leads back to the title when its stage ends (the title scene clears it); its
  // replays are not saved automatically.
  bool bDirectStartToTitle = false;
  // The user's options whose gamepad switch the input reads, handed in by the owner of the records
  // (the composition root); none: the options' defaults hold.
  const cOptionData* lpOption = nullptr;

  // Frame statistics: frames run, the frame rate and frame time of the last frame, and the average
  // frame time the ShowFps text shows, taken over a ring of the last sixteen frame times.
  int nFrameCount = 0;
  int nFps = 0;
  int nFrameTime = 0;
  int nFrameTimeAvg = 0;
  int nFrameTimeRing[16] = {};
  int nFrameTimeRingPos = 0;

 private:
  cScene*& Slot(int slot);
};

// The DirectDraw frame limiter: one sleep until the frame time has come.
void WaitFrame();
