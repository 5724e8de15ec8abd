// The stage world a test or benchmark reaches without holding it: the world the test named with
// SetStageWorld, or the live play scene's when that scene was made after the naming (or nothing was
// named). The program itself has no such
// lookup: its objects keep their world and the rest is handed it.
#pragma once

#include <cassert>

#include "play/stage/stage_scene.h"
#include "play/world/play_state.h"
#include "play/world/stage_world.h"
#include "stage_world_access.h"

namespace stageworldaccess {
inline cStageWorld* lpNamedWorld = nullptr;
inline cStageScene* lpSceneAtNaming = nullptr;  // the play scene live when the world was named

inline cStageWorld* Current() {
  cStageScene* scene = lpStageScene.load();
  if (scene && (!lpNamedWorld || scene != lpSceneAtNaming)) return &scene->m_World;
  return lpNamedWorld;
}
}  // namespace stageworldaccess

inline void SetStageWorld(cStageWorld* world) {
  stageworldaccess::lpNamedWorld = world;
  stageworldaccess::lpSceneAtNaming = lpStageScene.load();
}

inline bool HasStageWorld() { return stageworldaccess::Current() != nullptr; }

inline cStageWorld& StageWorld() {
  cStageWorld* world = stageworldaccess::Current();
  assert(world && "a play scene or the test's named world");
  return *world;
}
