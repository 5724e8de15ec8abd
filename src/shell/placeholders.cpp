#include "shell/placeholders.h"

#include "app/app_state.h"
#include "app/system_ini.h"
#include "audio/audio_state.h"
#include "audio/bgm.h"
#include "audio/sound.h"
#include "gamedata/database.h"
#include "gamedata/gamedata_state.h"
#include "gamedata/replay_data.h"
#include "gamedata/save_data.h"
#include "gamedata/stage_data.h"
#include "gamedata/stage_loader.h"
#include "gamedata/system_data.h"
#include "gfx/dd_device.h"
#include "gfx/dd_present.h"
#include "gfx/gfx_state.h"
#include "records/option_data.h"
#include "records/records_state.h"
#include "shell/global_data.h"
#include "ui/dialog_file_select.h"
#include "ui/dialog_replay_save.h"

void PlaceholderRestoreDevice() {}

void PlaceholderPresentBackBuffer() {
  if (lpDTCon) DDPresent(60, 0, 0);
  else DDShowBackBuffer();
}
