// What a scene is handed by its maker to reach what lies around it: the frame's input states, how
// the run plays, the scene manager's switching, frame rate and nested frames, and the closes asked of
// the window thread. The play scene is made with one and reads nothing of these from anywhere else; the
// program's (cSceneHost) is the scene manager and the main window, tests hand theirs.
#pragma once

#include <atomic>

#include "app/checked.h"

class cInputState;
class cScene;

// How the run plays, as start-up and the front end left it when a scene is made.
struct RUNSETTINGS {
  int nGameType = 0;  // GAMETYPE (app/game_mode.h)
  int nPlayMode = 0;  // PLAYMODE
  bool bRankingOn = false;
  bool bTestPlay = false;            // the editor started the player for test play
  bool bDirectStart = false;         // a stage file was started directly at start-up (scene_state.h)
  bool bDirectStartToTitle = false;  // ... and leads back to the title when its stage ends
  int nTargetFps = 0;                // the frame rate the frame limiter keeps, and the rules count with
  int nFadeStep = 0;
};

class ISceneHost {
 public:
  virtual ~ISceneHost() = default;

  // The input states the scene manager polled for this frame; the first is the keyboard's, and the
  // first player's.
  virtual CheckedVector<cInputState>& Input() = 0;
  virtual RUNSETTINGS Settings() const = 0;

  // The slot of the scene before this one; the slot to go to next; going there now from slot `from`.
  virtual int PrevScene() const = 0;
  virtual void SetNextScene(int slot) = 0;
  virtual void GoToNextScene(int from) = 0;
  // The frame rate the frame limiter keeps from now on.
  virtual void SetFrameRate(int fps) = 0;
  // The scene music last asked for is forgotten: the next request plays from its start.
  virtual void ForgetSceneMusic() = 0;

  // A frame of a loop nested in a scene (a hold of the stage, the ranking view), on that loop's
  // thread: its wait, the surfaces and the input, false when the surfaces could not be restored (the
  // program is then closing); then, once it has drawn, its picture shown and counted as a frame of
  // the run.
  virtual bool BeginNestedFrame() = 0;
  virtual void EndNestedFrame() = 0;

  // The closes asked of the window thread: the one a close box asks for (confirmed as it confirms
  // one), and the program's close after an error. (The dialogs the player answers are asked through
  // the play services' request channel, AskWindow.)
  virtual void CloseWindow() = 0;
  virtual void CloseProgram() = 0;

  // The play scene tells its host while it lives, so that the window thread can reach it; a scene
  // gone after a newer one was made leaves the newer one.
  virtual void PlaySceneMade(cScene* scene) = 0;
  virtual void PlaySceneGone(cScene* scene) = 0;
};

// The program's host: the scene manager (SceneMgr), the input states it polls (vecKeyState) and the
// main window's requests.
class cSceneHost final : public ISceneHost {
 public:
  CheckedVector<cInputState>& Input() override;
  RUNSETTINGS Settings() const override;
  int PrevScene() const override;
  void SetNextScene(int slot) override;
  void GoToNextScene(int from) override;
  void SetFrameRate(int fps) override;
  void ForgetSceneMusic() override;
  bool BeginNestedFrame() override;
  void EndNestedFrame() override;
  void CloseWindow() override;
  void CloseProgram() override;
  void PlaySceneMade(cScene* scene) override { m_lpPlayScene = scene; }
  void PlaySceneGone(cScene* scene) override { m_lpPlayScene.compare_exchange_strong(scene, nullptr); }

  // The live play scene made with this host; null when there is none.
  cScene* PlayScene() const { return m_lpPlayScene.load(); }

 private:
  std::atomic<cScene*> m_lpPlayScene{nullptr};
};
