// The play scene as the window thread and the frame's hooks reach it: the live one, which tells the
// program's scene host while it lives.
#pragma once

class cSceneHost;
class cStageScene;

// The host the program's scenes are made with: the scene manager and the main window.
cSceneHost& ProgramSceneHost();
// The live play scene; null when there is none.
cStageScene* LiveStageScene();
// The live play scene while it is the current scene (what the frame trace follows); null otherwise.
cStageScene* CurrentStageScene();

// The window thread's close request while a hold loop runs: the play scene closes after the hold.
void RequestStageClose();
// A close was already confirmed during a hold: the closes that follow it are not asked again.
bool StageCloseRequested();
// The tick's frames-per-second value for the play scene.
void SetStageSceneFps(int fps);
