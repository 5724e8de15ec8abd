// The run-time state of one stage in play: what objects, flows and the stage passes share (scroll
// axes, object lists, the current character/flow/command context, stage variables, sub-step
// settings). The play scene owns one; tests build one without the scene.
#pragma once

class cStageWorld {
 public:
  cStageWorld() = default;
  cStageWorld(const cStageWorld&) = delete;
  cStageWorld& operator=(const cStageWorld&) = delete;
};

// The world of the stage in play. The play scene installs its own while it exists; tests install
// theirs. Using it with none installed stops in debug builds.
void SetStageWorld(cStageWorld* world);
cStageWorld& StageWorld();
bool HasStageWorld();
