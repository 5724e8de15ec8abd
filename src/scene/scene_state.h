// The scene layer's long-lived state: the scene manager (with its frame statistics), how this run
// was started, and the menus' shared cursor and replay list. ResetSceneState gives all of it the state
// the program starts with (no scene, nothing counted).
#pragma once

#include <atomic>

#include "scene/scene_manager.h"

extern cSceneManager SceneMgr;

// A stage file was started directly at start-up: its lives are unlimited, its fade-out plays it again
// and quitting it ends the program; the quit question is skipped while it is set. (How the run was
// started otherwise is the scene manager's: bTestPlay, bDirectStartToTitle.)
extern std::atomic<int> bDirectStart;

// Deletes every scene. The scene services (SceneServices, pfnSceneFrame) are the shell's wiring,
// not state, and are left as installed.
void ResetSceneState();
