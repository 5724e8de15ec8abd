#include "shell/window_front_services.h"

#include "app/app_globals.h"
#include "audio/bgm.h"
#include "audio/sound.h"
#include "platform/messages.h"
#include "scene/window_requests.h"
#include "shell/global_data.h"

void cWindowFrontServices::SetSoundVolume(int volume) {
  for (SOUNDDATA& entry : vSeTable) DS_SetVolume(entry, 0, volume, 0);
}

int cWindowFrontServices::IsMusicRunning() { return bgmMain.IsInit(); }

void cWindowFrontServices::ReleaseMusic() { plat::SendMessage(hWndMain.load(), WM_MUSICSWITCH, 0, 0); }

void cWindowFrontServices::RestartMusic() { plat::SendMessage(hWndMain.load(), WM_MUSICSWITCH, 1, 0); }

void cWindowFrontServices::RunNameDialog() {
  // The window thread sets the flag once the dialog is closed; clear it before asking.
  bNameDialogDone = 0;
  plat::SendMessage(hWndMain.load(), WM_NAMEDIALOG, 0, 0);
  while (!bNameDialogDone.load() && !bQuit.load()) plat::Sleep(1);
}
