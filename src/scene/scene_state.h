// The scene layer's long-lived state: the scene manager (with its frame statistics), how this run was
// started, the menus' shared cursor and replay list, and the window-thread request flags. ResetSceneState gives all of it the state the program
// starts with (no scene, nothing counted, nothing requested).
#pragma once

#include <atomic>

#include "scene/scene_manager.h"

extern cSceneManager SceneMgr;

// A stage file was started directly at start-up: its lives are unlimited, its fade-out plays it again
// and quitting it ends the program; the quit question is skipped while it is set. (How the run was
// started otherwise is the scene manager's: bTestPlay, bDirectStartToTitle.)
extern std::atomic<int> bDirectStart;

// The window-thread requests (window_requests.h). Raised by requesters, taken by the window thread.
extern std::atomic<int> bReqLoadStage;
extern std::atomic<int> bReqLoadReplay;
extern std::atomic<int> bReqSaveReplay;
extern std::atomic<int> nReqSaveReplayWhich;  // 0 current play, 1 previous play
// Set by the window thread when it has served a request.
extern std::atomic<int> bDialogDone;
extern std::atomic<int> bDialogChosen;
extern std::atomic<int> bNameDialogDone;
extern std::atomic<int> bReplaySaveDone;

// Deletes every scene. The scene services (SceneServices, pfnSceneFrame) are the shell's wiring,
// not state, and are left as installed.
void ResetSceneState();
