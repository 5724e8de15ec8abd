// The stage world a test or benchmark reaches without holding it: the world the test named with
// SetStageWorld, or the live play scene's when that scene was made after the naming (or nothing was
// named). The program itself has no such lookup: its objects keep their world and the rest is
// handed it. The play scenes of tests and benchmarks are made with one host of the program's kind
// (the scene manager, the input states it polls, the main window's requests), TestSceneHost, which
// knows the live one.
#pragma once

#include <cassert>

#include "play/stage/stage_scene.h"
#include "play/world/stage_world.h"
#include "scene/scene_host.h"

inline cSceneHost& TestSceneHost() {
  static cSceneHost host;
  return host;
}

// The live play scene made with TestSceneHost; null when there is none.
inline cStageScene* LiveTestScene() { return static_cast<cStageScene*>(TestSceneHost().PlayScene()); }

namespace stageworldaccess {
inline cStageWorld* lpNamedWorld = nullptr;
inline cStageScene* lpSceneAtNaming = nullptr;  // the play scene live when the world was named

inline cStageWorld* Current() {
  cStageScene* scene = LiveTestScene();
  if (scene && (!lpNamedWorld || scene != lpSceneAtNaming)) return &scene->m_World;
  return lpNamedWorld;
}
}  // namespace stageworldaccess

inline void SetStageWorld(cStageWorld* world) {
  stageworldaccess::lpNamedWorld = world;
  stageworldaccess::lpSceneAtNaming = LiveTestScene();
}

inline bool HasStageWorld() { return stageworldaccess::Current() != nullptr; }

inline cStageWorld& StageWorld() {
  cStageWorld* world = stageworldaccess::Current();
  assert(world && "a play scene or the test's named world");
  return *world;
}
