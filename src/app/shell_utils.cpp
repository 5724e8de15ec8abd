/*
 * Turns requests from other code into platform calls: a folder to open, a yes/no question, and
 * sounds sent as WM_PLAYSE messages to the window in hWndMain.
 */
#include "app/shell_utils.h"

#include <string>

#include "app/app_globals.h"
#include "app/app_messages.h"
#include "app/path_utils.h"
#include "app/report.h"
#include "platform/host_path.h"
#include "platform/process.h"

bool OpenExplorerSelect(std::string_view path, HWND /*owner*/) {
  // The file manager is opened on the folder; selecting the file itself has no portable request.
  std::string folder(path);
  PathRemoveFileName(folder);
  std::string host = plat::HostPath(folder);
  // When no folder is left after the file name is removed, the current folder is opened.
  return plat::OpenInFileManager(host.empty() ? "." : host);
}

bool ConfirmQuit(HWND /*owner*/, int english) {
  const char* text = english ? "Would you like to quit?\n"
                             : "\x8F\x49\x97\xB9\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x48\n";  // 終了しますか？
  const char* caption = english ? "End confirmation" : "\x8F\x49\x97\xB9\x8A\x6D\x94\x46";  // 終了確認
  return ShowMessageBox(text, caption, MB_YESNO) == IDYES;
}

void PlaySystemSound(int n) { plat::SendMessage(hWndMain.load(), WM_PLAYSE, static_cast<WPARAM>(n), 0); }

void PlayDataSound(std::int16_t n) {
  if (n == 0) return;
  // Data sounds count from 1 and follow the system sounds 0 to 17, so n = 1 becomes entry 18.
  plat::SendMessage(hWndMain.load(), WM_PLAYSE, static_cast<WPARAM>(n + 17), 0);
}
