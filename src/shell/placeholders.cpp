#include "shell/placeholders.h"

#include "gamedata/stage_data.h"
#include "gamedata/stage_loader.h"
#include "gfx/dd_device.h"
#include "gfx/dd_present.h"
#include "shell/global_data.h"

void PlaceholderNameEntryDialog() {}

// The stage is loaded and its player prepared; building the play scene from it comes with that scene.
int PlaceholderStartStageFile(const std::string& path, int numbered) {
  return LoadStageFile(path.c_str(), numbered, &recStage, &recPlayerDef);
}

void PlaceholderRestoreDevice() {}
void PlaceholderRequestPlayClose() {}
void PlaceholderSetStageFps(int) {}

void PlaceholderPresentBackBuffer() {
  if (lpDTCon) DDPresent(60, 0, 0);
  else DDShowBackBuffer();
}
