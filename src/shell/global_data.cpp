#include "shell/global_data.h"

#include "app/app_state.h"
#include "audio/audio_state.h"
#include "shell/shell_records.h"
#include "gfx/dd_surface.h"
#include "gfx/dd_text.h"
#include "gfx/gfx_state.h"
#include "play/stage/play_reset.h"
#include "records/records_state.h"
#include "shell/shell_state.h"

// In the order the objects are first built: the record layer's integers before every other unit's
// objects; then the main window, the threads and the input states, the play objects, the graphics
// tables and fonts, the sound tables and the music manager, and the records of the data files. Each
// reset touches its own library's objects only, so the order between libraries decides nothing beyond
// that. The scene manager and its statistics, the menus' cursor and the replay list belong to the scene
// library, built in static initialisation and reset with it (ResetSceneState) where a fresh start needs
// it.
void InitGlobalData() {
  ResetRecordsState();
  ResetShellState();
  ResetAppState();
  ResetPlayState();
  ResetGfxState();
  ResetAudioState();
  ShellRecords().Reset();
}

void ReleaseGlobalData() {
  // The objects holding device or file resources go first; the plain records keep their contents.
  for (DDSURFACEDATA& sheet : FontDigitSheet) DDReleaseSurface(&sheet);
  for (cFont& font : SystemFont) font.Release();
  vSeTable.clear();
  vSeSource.clear();
  ShellRecords().vecSaveSlot.clear();
}
