/*
 * Brings the program from a bare window to a state the game can start from, and writes the user's
 * lists back at the end. AppInit goes from what must succeed to what may be missing: the data tree
 * and the System file stop start-up with false, while an absent window record, key configuration
 * or stage file falls back to a default or the usual start. PlaceWindow runs in between, and
 * AppExit saves two of the lists loaded here.
 */
#include "app/shell/app_init.h"

#include <string>

#include "app/app_globals.h"
#include "app/file_utils.h"
#include "app/input.h"
#include "app/key_config.h"
#include "app/report.h"
#include "app/scene_manager.h"
#include "app/shell/main_window.h"
#include "app/shell/placeholders.h"
#include "app/shell/window_data.h"
#include "app/shell_state.h"
#include "platform/fs.h"
#include "platform/host_path.h"
#include "records/data_path.h"
#include "records/option_data.h"
#include "records/record_file.h"

int bWindowed = 1;

namespace {

constexpr int kDataPathSystem = 40;     // data\System.dat
constexpr int kDataPathFree = 49;       // user_data\Free.dat
constexpr int kDataPathReplay = 50;     // user_data\Replay.dat
constexpr int kDataPathOption = 51;     // user_data\Option.dat
constexpr int kDataPathKeyConfig = 53;  // user_data\KeyConfig.dat
constexpr int kDataPathWindow = 55;     // user_data\Window.dat

// Until System.ini is read the settings keep the values of a game that sets nothing: a window whose
// scale is remembered, Japanese texts, no frame counter.
int gWindowMode = 1;
int gEnglish = 0;
int gShowFps = 0;

// In mode 0, or with no window object, nothing is moved, sized or shown here.
void PlaceWindow() {
  if (gWindowMode == 0 || !MainWnd.m_lpWindow) return;
  plat::WindowOps& w = *MainWnd.m_lpWindow;
  const plat::Rect work = w.WorkArea();
  cWindowData data;
  bool maximized = false;
  if (data.Load(DataPath[kDataPathWindow].c_str(), work.x + work.w, work.y + work.h)) {
    w.MoveTo(data.m_nX, data.m_nY);
    if (gWindowMode == 1) {
      // Mode 1 restores a size only when the width is a positive multiple of 640 and the height
      // one of 480: 1280 x 960 is kept, 1000 x 750 goes to ApplyMaxScale. The two are tested
      // apart, so 1280 x 480 passes too.
      if (data.m_nWidth > 0 && data.m_nHeight > 0 && data.m_nWidth % 640 == 0 && data.m_nHeight % 480 == 0)
        w.SetClientSize(data.m_nWidth, data.m_nHeight);
      else
        MainWnd.ApplyMaxScale();
    } else if (gWindowMode == 2) {
      w.SetClientSize(data.m_nWidth, data.m_nHeight);
    }
    maximized = data.m_bMaximized != 0;
  } else {
    MainWnd.ApplyMaxScale();
  }
  w.Show(maximized);
}

}  // namespace

int SettingWindowMode() { return gWindowMode; }
int SettingEnglish() { return gEnglish; }
int SettingShowFps() { return gShowFps; }

bool AppInit() {
  nDataVersion = 996;
  bStripCR = 1;
  bFileTooNew = 0;
  if (!CreateDefaultData(MainWnd.m_hWnd)) {
    ReportErrorf("\x81udata\x81v\x83t\x83H\x83\x8B\x83_\x82\xCC\x8D\xEC\x90\xAC\x82\xC9\x8E\xB8\x94s\x81" "c\n"
                 "\x81udefault\x81v\x83t\x83H\x83\x8B\x83_\x82\xC9\x96\xE2\x91\xE8\x82\xAA\x82\xA0\x82\xE9\x89\xC2"
                 "\x94\x5C\x90\xAB\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7\x81" "B");  // 「data」フォルダの作成に失敗…
    return false;
  }
  for (int i = 0; DataFolders[i]; ++i) plat::MakeDirectory(plat::HostPath(DataFolders[i]));
  // The System record itself comes with the game data model; until then its file must at least exist.
  if (!FileExists(DataPath[kDataPathSystem])) {
    ReportErrorf("%s \x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s\x81" "c",  // の読み込みに失敗…
                 DataPath[kDataPathSystem].c_str());
    return false;
  }
  SceneMgr.nTargetFps = 60;
  SceneMgr.nFadeStep = 10;
  for (cInputState& s : vecKeyState) s.SetRepeat(18, 6);

  hWndMain = MainWnd.m_hWnd;
  PlaceWindow();

  for (cInputState& s : vecKeyState) s.SetDefaultJoyButtons();
  // A key file that cannot be loaded gives the default keys. Nothing checks the three record loads
  // that follow, so start-up goes on whatever they find.
  if (!LoadKeyConfig(DataPath[kDataPathKeyConfig].c_str(), KeyConfig)) SetDefaultKeyConfig(KeyConfig);
  recFreeList.LoadFromFile(DataPath[kDataPathFree]);
  recReplayList.LoadFromFile(DataPath[kDataPathReplay]);
  recOption.LoadFromFile(DataPath[kDataPathOption]);

  // Test play starts its stage file at once; a file that does not exist leads to the title instead.
  if (bTestPlay && !strCmdLineStage.empty()) {
    std::string path = strCmdLineStage;
    std::string newest;
    // path changes only when a numbered file is found; otherwise strCmdLineStage is used as it
    // stands.
    if (FindLastNumberedFile(newest, strCmdLineStage, DataExt[1].c_str())) path = newest;
    if (!FileExists(path)) {
      ReportDebugf("\x81u%s\x81v\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5"
                   "\x82\xBD\x81I",  // 「%s」の読み込みに失敗しました！
                   path.c_str());
    } else {
      bDirectStart = 1;
      SceneMgr.bRankingOn = 1;
      if (!PlaceholderStartStageFile(path, 1)) return false;
      SceneMgr.nPlayMode = 2;
      SceneMgr.nGameType = 3;
      SceneMgr.nCurScene = SCENE_PLAY;
      SceneMgr.nPrevScene = SCENE_TITLE;
    }
  }
  return true;
}

// The flags guard the files: if the game never started, the lists in memory may not have been
// loaded, and saving them would overwrite the user's data. The scenes are deleted in either case.
void AppExit() {
  if (bGameStarted.load() && !bQuit.load()) {
    recReplayList.SaveToFile(DataPath[kDataPathReplay]);
    recFreeList.SaveToFile(DataPath[kDataPathFree]);
  }
  SceneMgr.DeleteAllScenes();
}
