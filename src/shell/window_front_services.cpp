/*
 * Applies sound volume directly to the shared effect table, but passes music switching and the
 * name dialog to the main window as requests.
 */
#include "shell/window_front_services.h"

#include "app/app_state.h"
#include "app/file_utils.h"
#include "app/report.h"
#include "audio/audio_state.h"
#include "audio/bgm.h"
#include "audio/sound.h"
#include "platform/messages.h"
#include "scene/scene_state.h"
#include "scene/window_requests.h"
#include "shell/global_data.h"

void cWindowFrontServices::SetSoundVolume(int volume) {
  // Entries are changed one by one; an empty table leaves nothing to do.
  for (SOUNDDATA& entry : vSeTable) DS_SetVolume(entry, 0, volume, 0);
}

int cWindowFrontServices::IsMusicRunning() { return bgmMain.IsInit(); }

// The first argument picks the direction: 0 here releases, 1 in RestartMusic starts again.
void cWindowFrontServices::ReleaseMusic() { plat::SendMessage(hWndMain.load(), WM_MUSICSWITCH, 0, 0); }

void cWindowFrontServices::RestartMusic() { plat::SendMessage(hWndMain.load(), WM_MUSICSWITCH, 1, 0); }

void cWindowFrontServices::RunNameDialog() { AskWindow({WINDOWTASK::EnterRankingName}); }

bool cWindowFrontServices::OpenFileManager(const std::string& path) {
  // Without a display the path goes to the report instead, and the caller gets false.
  if (m_bHeadless) {
    Reportf("file manager not opened without a display: %s", path.c_str());
    return false;
  }
  return OpenExplorerSelect(path, hWndMain.load());
}
