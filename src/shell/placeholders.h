// What still stands in for the play scene and the replay layer, keeping the caller's contract: the
// name entry ends as cancelled, a stage file is loaded but no play scene is built from it, a device
// restore and the play scene's close flag do nothing, and frames drawn on the graphics layer's back
// buffer are shown as they are (the placeholder scenes draw outside it, scene_factory.h).
#pragma once

#include <string>

void PlaceholderNameEntryDialog();
// Loads the stage and prepares its player; 0 when the stage cannot be loaded.
int PlaceholderStartStageFile(const std::string& path, int numbered);
void PlaceholderRestoreDevice();
// The play scene's close flag, set while the nested stage loop runs.
void PlaceholderRequestPlayClose();
// The play scene's frames-per-second member.
void PlaceholderSetStageFps(int fps);
// The back buffer's present of the loading picture, until the scene manager's present shows the back
// buffer: through the Direct3D-style present, or straight to the presenter.
void PlaceholderPresentBackBuffer();
