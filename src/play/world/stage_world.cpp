#include "play/world/stage_world.h"

#include <cassert>

namespace {
cStageWorld* gWorld = nullptr;
}  // namespace

void SetStageWorld(cStageWorld* world) { gWorld = world; }

cStageWorld& StageWorld() {
  assert(gWorld && "a stage world is installed by the play scene or the test");
  return *gWorld;
}

bool HasStageWorld() { return gWorld != nullptr; }
