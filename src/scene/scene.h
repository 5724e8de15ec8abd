// The base of the eight scenes: one state handler per frame, entry 0 fading in and the last fading out.
#pragma once

#include <functional>
#include <initializer_list>

#include "app/checked.h"

// States every scene has (m_nState): -1 until Init has run, 0 fading in, then the scene's own states
// from 1; the last state fades out.
inline constexpr int SCENESTATE_INIT = -1;
inline constexpr int SCENESTATE_FADEIN = 0;
inline constexpr int SCENESTATE_FIRST = 1;
// The play scene's state while the stage runs (its frame of play).
inline constexpr int STAGESTATE_PLAY = 2;

class cScene {
 public:
  cScene() = default;
  virtual ~cScene() = default;
  cScene(const cScene&) = delete;
  cScene& operator=(const cScene&) = delete;

  // One frame of the scene. The base does nothing; scenes follow the contract of RunStates.
  virtual void Run() {}
  // Loads the scene's resources and requests its music; run once, from the first Run. The scene then
  // fades in, unless Init chose another state itself.
  virtual void Init() {}
  virtual void FadeIn() {}
  virtual void FadeOut() {}

  int m_nState = SCENESTATE_INIT;  // then the index of the current state handler
  int m_nStep = 0;                 // a step counter of the scene's own states

 protected:
  // Fills the handler table: FadeIn, the scene's own states in order, FadeOut.
  void SetStates(std::initializer_list<std::function<void()>> ownStates);
  // The contract every Run follows: nothing once bQuit is set; the scene's input preparation; Init once
  // (a thrown text becomes the fatal stop); then the handler of the current state.
  void RunStates();
  virtual void PrepareInput() {}
  int LastState() const { return static_cast<int>(m_vStateHandler.size()) - 1; }

 private:
  CheckedVector<std::function<void()>> m_vStateHandler;
};
