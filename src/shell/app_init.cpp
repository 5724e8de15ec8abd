/*
 * Takes the program through start-up as one chain of steps and undoes it at exit. AppInit loads
 * the database, System.dat and System.ini, settles the back end, opens the display, then loads
 * user data, sound and world map, and last starts a stage named at start. The steps pass their
 * results on through shared globals (SystemIni, ShellRecords(), MainWnd, SceneMgr), so each relies
 * on what earlier ones stored there. A step that returns false ends AppInit at once, and nothing
 * is released at that point.
 */
#include "shell/app_init.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/app_state.h"
#include "app/file_utils.h"
#include "app/game_mode.h"
#include "app/input.h"
#include "app/key_config.h"
#include "app/random.h"
#include "app/report.h"
#include "app/sjis_literal.h"
#include "app/system_info.h"
#include "app/system_ini.h"
#include "app/timing.h"
#include "audio/audio_state.h"
#include "audio/bgm.h"
#include "audio/sound.h"
#include "gamedata/common_palette.h"
#include "gamedata/database.h"
#include "gamedata/db_refs.h"
#include "shell/shell_records.h"
#include "gamedata/palette_lists.h"
#include "gamedata/replay_data.h"
#include "gamedata/save_data.h"
#include "gamedata/system_data.h"
#include "gamedata/world_map.h"
#include "gfx/dd_device.h"
#include "gfx/dd_surface.h"
#include "gfx/digit_sheet.h"
#include "gfx/gfx_state.h"
#include "gfx/gfx_texts.h"
#include "gfx/surface_table.h"
#include "gfx/system_colors.h"
#include "platform/clock.h"
#include "platform/text_codec.h"
#include "play/flow/param_desc.h"
#include "play/stage/message_wnd.h"
#include "play/stage/stage_files.h"
#include "records/data_path.h"
#include "records/label_tables.h"
#include "records/option_data.h"
#include "records/records_state.h"
#include "records/window_data.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"
#include "shell/composition_root.h"
#include "shell/display_mode.h"
#include "shell/exit_status.h"
#include "shell/global_data.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"
#include "ui/dialog_startup.h"

namespace {

constexpr const char* kDataFolderFailText =
    "「data」フォルダの作成に失敗…\n「default」フォルダに問題がある可能性があります。"_sjis;
constexpr const char* kDatabaseFailText = "データベースの読み込みに失敗…"_sjis;
constexpr const char* kReadFailText = "%s の読み込みに失敗…"_sjis;
constexpr const char* kIniFailText = "System.ini の読み込みに失敗しました！"_sjis;
constexpr const char* kLoadFailText = "%s のロードに失敗！"_sjis;
constexpr const char* kStageMissingText = "「%s」の読み込みに失敗しました！"_sjis;

// The entries of the surface table start-up loads before the first frame.
constexpr int kSystemSurfaces[] = {SF_DEBUG, SF_SYMBOL, SF_LOADING};
constexpr int kSystemSounds = 18;

std::vector<STARTUPSTEPTIME> gStepTimes;
bool gStartCancelled = false;
// Tick at which the running step began. EndStep moves it forward, so the steps adjoin without
// gaps.
std::uint32_t gStepStart = 0;

// Only the pointer to the name is kept, so callers pass string literals. The unsigned subtraction
// stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 gives 32 ms.
void EndStep(const char* name) {
  const std::uint32_t now = plat::TickMs();
  gStepTimes.push_back({name, now - gStepStart});
  gStepStart = now;
}

// Lets System.ini's ReplayOn overrule the replay switches of System.dat. When the setting is not
// given, the record stays as loaded.
void ApplyReplayOn() {
  if (!SystemIni.ReplayOn.bGiven) return;
  const int on = SystemIni.ReplayOn.nValue != 0;
  ShellRecords().recSystem.m_bReplayRecord = on;
  ShellRecords().recSystem.m_bReplayKeySave = on;
  // The title menu may hold fewer commands. Entry 4 exists only from a size of 5 on.
  if (ShellRecords().recSystem.m_vTitleCmd.size() > 4) ShellRecords().recSystem.m_vTitleCmd.At(4).m_bEnabled = on;
  // Recording switched on turns the save dialog off. ReplayOn=0 leaves the dialog switch as
  // System.dat has it.
  if (ShellRecords().recSystem.m_bReplayRecord == 1) ShellRecords().recSystem.m_bReplaySaveDialog = 0;
}

// Lets the replay settings given in System.ini overrule the saved options. The table holds
// references, so a write to a target lands directly in recOption; entry is the position of the
// matching command on the option screen.
void ApplyReplayOptions() {
  const struct {
    const REPLAYOPTION& option;
    std::int32_t& target;
    std::size_t entry;
  } options[] = {{SystemIni.ReplayAutoSave, ShellRecords().recOption.m_nReplayAutoSave, 6},
                 {SystemIni.ReplayOrder, ShellRecords().recOption.m_nReplayOrder, 7},
                 {SystemIni.ReplayMsgProgress, ShellRecords().recOption.m_nMsgAutoSec, 8}};
  for (const auto& o : options) {
    if (!o.option.bGiven) continue;
    o.target = o.option.nValue;
    // The value above counts even when the menu lacks its command. With 7 commands, entry 6 is
    // enabled while 7 and 8 are passed over.
    if (ShellRecords().recSystem.m_vOptionCmd.size() > o.entry)
      ShellRecords().recSystem.m_vOptionCmd.At(o.entry).m_bEnabled = 1;
  }
}

// Asks for the back end when the settings leave it to the user; false when the user cancelled.
bool SettleDirect3D() {
  // 0 (DirectDraw) and 1 (Direct3D) already settle the back end. From 2 on the user is asked.
  if (SystemIni.nDirect3D < 2) return true;
  return RunStartupStep(SystemIni.nDirect3D, ShellRecords().recSystem.m_strTitle, SystemIni.nEnglish,
                        ShellRecords().recBoot) != 0;
}

// Decides the display mode, opens the device, then loads palette, colour key, pictures and fonts
// in that order. AppInit must have set SceneMgr.nTargetFps before, because the pacing choice below
// compares it with the display's refresh rate.
bool StartGraphics() {
  DISPLAYMODEIN in;
  in.nDirect3D = SystemIni.nDirect3D;
  in.nWindowMode = SystemIni.nWindowMode;
  in.nBpp = SystemIni.nBpp;
  in.nVSync = SystemIni.nVSync;
  // Any true-colour desktop counts as 32 bits (the window system may call its format 24).
  in.nDesktopBpp = DDDeviceCaps.nDesktopBpp == 16 ? 16 : 32;
  in.bFullColour = ShellRecords().recSystem.m_bFullColour;
  in.nFullDepth2 = ShellRecords().recSystem.m_nFullDepth2;
  in.nFullDepth3 = ShellRecords().recSystem.m_nFullDepth3;
  const DISPLAYMODE mode = DecideDisplayMode(in);
  // The decision is written back to MainWnd and SystemIni, because the code from here on reads
  // those and not the decided mode.
  MainWnd.bWindowed = mode.bWindowed;
  SystemIni.nVSync = mode.nVSync;
  MainWnd.nScreenBpp = SystemIni.nBpp = mode.nBpp;
  if (mode.lpszError) {
    ErrorBox(mode.lpszError);
    return false;
  }
  // AskWindow sends to this handle and answers Refused while it is null.
  hWndMain = MainWnd.m_hWnd;
  if (mode.bSizingFrame && MainWnd.m_lpWindow) MainWnd.m_lpWindow->SetSizingFrame(true);
  if (MainWnd.m_lpWindow) {
    std::string title;
    // The record holds the title in code page 932 and the window takes UTF-8. If the conversion
    // fails, the window keeps the title it has.
    if (plat::Cp932ToUtf8(ShellRecords().recSystem.m_strTitle, title)) MainWnd.m_lpWindow->SetTitle(title);
  }
  EndStep("display mode");

  GetElapsedTime(1);
  if (MainWnd.nScreenBpp == 8) SystemIni.nDDVideoStretch = 0;
  const int v = SystemIni.nVSync != 0;
  // Both attempts below share these arguments and differ only in the back end.
  auto init = [&](int d3d) {
    return DDInit(d3d, MainWnd.m_hWnd, 640, 480, MainWnd.nScreenBpp, v, MainWnd.bWindowed, 1, 60, v, SurfaceTable,
                  SurfaceDefTable, kSurfaceTableCount, 0);
  };
  // A failed Direct3D start is released and tried once more as DirectDraw. Clearing nDirect3D
  // first matters, because the later branches on the back end, down to the font cache, test it. A
  // failed DirectDraw start has no second attempt.
  if (!init(SystemIni.nDirect3D)) {
    bool ok = false;
    if (SystemIni.nDirect3D) {
      DDReleaseAll();
      SystemIni.nDirect3D = 0;
      ok = init(0);
    }
    if (!ok) {
      // A debug-log line alone would leave the user with nothing: the report and a box say it too.
      DebugLogf("%s", kTxtDDInitFailed);
      ReportErrorf("%s", kTxtDDInitFailed);
      return false;
    }
  }
  if (SystemIni.nDirect3D && lpDTCon) lpDTCon->strTextureError = kTxtTextureError;
  if (SystemIni.nDirect3D) LinkMirrorSurfaces();
  EndStep("DDInit");

  MainWnd.PlaceWindow(SystemIni.nWindowMode, DataPath[DP_WINDOW]);
  ReportDisplayInfo(1);

  const char* paletteFile = SurfaceDefTable[SF_PALETTE].szFileName;
  // With DirectDraw and no palette created, the whole block is skipped, the colour key included.
  if (SystemIni.nDirect3D || bDDPaletteCreated) {
    if (!DDLoadPaletteFromFile(palMain, paletteFile, MainWnd.bWindowed)) {
      DebugLogf("%s", kTxtPaletteLoadFailed);
      ReportErrorf("DDLoadPaletteFromFile失敗 %s"_sjis, paletteFile);
      return false;
    }
    // The working palette starts as a copy of the loaded one, and the copy is what an 8-bit screen
    // is given.
    std::memcpy(palWork, palMain, sizeof palWork);
    if (MainWnd.nScreenBpp == 8) DDSetPaletteEntries(0, 256, palWork);
    const BYTE r = ShellRecords().recSystem.m_cTransRed, g = ShellRecords().recSystem.m_cTransGreen,
               b = ShellRecords().recSystem.m_cTransBlue;
    // A full-colour game takes its key from the System record, except at 16 bits. There, as in
    // games without full colour, the key comes from the palette file.
    if (ShellRecords().recSystem.m_bFullColour && MainWnd.nScreenBpp != 16) {
      DDSetColorKey(r, g, b);
    } else {
      if (!DDSetColorKeyFromFile(paletteFile)) {
        DebugLogf("%s", "DDSetTransmit失敗"_sjis);
        ReportErrorf("DDSetTransmit失敗 %s"_sjis, paletteFile);
        return false;
      }
      // Full-colour games at 16 bits key their 8-bit pictures with the game's own colour.
      if (ShellRecords().recSystem.m_bFullColour && lpDTCon) lpDTCon->rgbColorKeyFile = RGBTRIPLE{b, g, r};
    }
  }
  // DirectDraw is paced by the timer whenever the display cannot set the pace: in a window,
  // without VSync, or with a refresh below the target. For a target of 60, full screen with VSync
  // at 60 Hz needs no timer, while 50 Hz does.
  MainWnd.bTimerPacing = !SystemIni.nDirect3D &&
                         (MainWnd.bWindowed || !v || DDDeviceCaps.nDisplayRefresh < SceneMgr.nTargetFps);
  EndStep("palette");

  const DDSURFACEDEF& load = SurfaceDefTable[SF_LOADING];
  // The loading picture is created on its own ahead of the others, because DrawLoadingScreen shows
  // it while the rest loads.
  DDCheckSurfaceResult(DDCreateSurfaceFromFile(&SurfaceTable[SF_LOADING], load.szFileName, load.bColorKey, 0,
                                               load.nMemType, load.nDTMemType, load.bAlias, load.bPalIndex,
                                               load.nMirrorWidth, load.nMirrorHeight, 0));
  DrawLoadingScreen();
  // The 3 is the length of kSystemSurfaces and has to change with it.
  if (!DDLoadSurfaces(SurfaceTable, kSystemSurfaces, 3)) return false;
  EndStep("system pictures");

  for (DDFONTDEF& def : FontDefTable) {
    // As an unsigned number a negative face index becomes huge and fails the range test, so the
    // definition keeps its own face name.
    const std::size_t face = static_cast<std::size_t>(ShellRecords().recSystem.m_nFontFace);
    if (face < FontNameTable.size()) std::snprintf(def.szFace, sizeof def.szFace, "%s", FontNameTable[face].c_str());
    // Mode 2 stands for "as the settings say" and is replaced here by the back end's own setting,
    // before the fonts are created from the definitions.
    if (def.nCacheMode == 2) def.nCacheMode = SystemIni.nDirect3D ? SystemIni.nD3DFontCache : SystemIni.nDDFontCache;
  }
  if (!DDCreateFonts(SystemFont, FontDefTable, 3)) return false;
  DDSetSystemFontOptions(SystemFont, ShellRecords().recSystem.m_nTextOption, ShellRecords().recSystem.m_nTextDecoration,
                         ShellRecords().recSystem.m_nDigitSheetMode);
  // The stage's message windows measure and draw their text with the second font.
  lpMessageFont = &SystemFont[1];
  // The digit sheets are handed the finished fonts, so they come after DDCreateFonts.
  if (!DDCreateDigitSheets(FontDigitSheet, FontDigitSheetDef, 3, SystemFont, FontDefTable)) return false;
  EndStep("fonts");
  return true;
}

// Returns nothing, because the game also starts without sound: a failed DS_Init is only logged.
void StartSound() {
  // In full screen the MIDI device setting is overruled with 0.
  if (!MainWnd.bWindowed) SystemIni.nMidiDevice = 0;
  bgmMain.Init(1, BgmOggTrack, BgmMidTrack, 7, SystemIni.nMidiDevice);
  // Entry 0 of the database's sound list gets no slot. A list of 11 gives 11 + 18 - 1 = 28 slots:
  // 0-17 for the system sounds, 18-27 for entries 1-10. PlayDataSound counts the same way, sending
  // n + 17.
  const std::size_t n = ShellRecords().recDatabase.m_vSound.size() + kSystemSounds - 1;
  vSeTable.resize(n);
  vSeSource.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    SESOURCE& s = vSeSource[i];
    // A system sound without a file name keeps its slot with an empty path, so the numbers after
    // it do not shift.
    if (i < kSystemSounds)
      s.szPath = i < ShellRecords().recSystem.m_vSoundFile.size() ? ShellRecords().recSystem.m_vSoundFile.At(i)
                                                                  : std::string();
    else s.szPath = ShellRecords().recDatabase.m_vSound.At(i - kSystemSounds + 1).m_strFile;
    s.nCopies = 1;
    s.nVolume = 0;
    s.nReserved = 1;
  }
  if (!DS_Init(MainWnd.m_hWnd, 22050, 8, 1)) {
    DebugLogf("%s", "DS_Init失敗！"_sjis);
    Reportf("DSInit Err");
  }
  DS_LoadSounds(vSeTable, vSeSource, DS_LevelVolume(ShellRecords().recOption.m_nSeLevel));
}

// The stage named at start: FreeStage, or the command line's in test play. False only when the
// stage exists but cannot be started.
bool DirectStart() {
  std::string path = SystemIni.strFreeStage;
  // No stage was named: the scene manager is left untouched and start-up counts as successful.
  if (path.empty()) return true;
  std::string newest;
  // When the search finds a numbered file for this path, that one is started instead; otherwise
  // the path stands.
  if (FindLastNumberedFile(newest, path, DataExt[kStageExt].c_str())) path = newest;
  if (!FileExists(path)) {
    ReportDebugf(kStageMissingText, path.c_str());
    // The title takes its place, as for a FreeStage that is gone; but test play asked for this stage.
    if (SceneMgr.bTestPlay) {
      char text[1024];
      std::snprintf(text, sizeof text, kStageMissingText, path.c_str());
      NoteUnmetRequest(text);
    }
    // Cleared so that later readers of the setting do not take the missing stage for a started
    // one.
    SystemIni.strFreeStage.clear();
    return true;
  }
  SystemIni.strFreeStage = path;
  bDirectStart = 1;
  // Test play never takes the way back to the title, even when the game's System record asks for
  // it. The ranking is on exactly when that way is not taken.
  if (ShellRecords().recSystem.DirectStartToTitle() && !SceneMgr.bTestPlay) {
    SceneMgr.bDirectStartToTitle = 1;
    SceneMgr.bRankingOn = 0;
  } else {
    SceneMgr.bRankingOn = 1;
  }
  if (!StartStageFile(ShellRecords(), path, 1)) return false;
  // A stage named at start is played on its own, never as one of the stage select's numbered parts.
  ShellRecords().recSave.m_bSpecialEntry = 0;
  // Set only once the stage file has started, so a failed start leaves mode and current scene as
  // they were. The current scene is written directly, without going through ChangeScene.
  SceneMgr.nPlayMode = PLAYMODE_FREE;
  SceneMgr.nGameType = GAMETYPE_FREE;
  SceneMgr.nCurScene = SCENE_PLAY;
  SceneMgr.nPrevScene = SCENE_TITLE;
  return true;
}

}  // namespace

int SettingWindowMode() { return SystemIni.nWindowMode; }
int SettingEnglish() { return SystemIni.nEnglish; }
int SettingShowFps() { return SystemIni.nShowFps; }

const std::vector<STARTUPSTEPTIME>& StartupStepTimes() { return gStepTimes; }

bool StartCancelled() { return gStartCancelled; }

// The step times and the cancel flag are cleared first, so they describe this call alone. The
// order below is binding: the comments at the steps name what each needs from those before it.
bool AppInit() {
  gStepTimes.clear();
  gStartCancelled = false;
  gStepStart = plat::TickMs();
  RandSeed(plat::TickMs());
  nDataVersion = 996;
  bStripCR = 1;
  bFileTooNew = 0;
  if (!CreateDefaultData(MainWnd.m_hWnd)) {
    ReportErrorf("%s", kDataFolderFailText);
    return false;
  }
  CreateDataFolders();
  // The game folder's lock is held: no other run can be writing into these folders now.
  RemoveStaleTemporaryFiles();
  GetElapsedTime(1);
  EndStep("data folders");

  if (!ShellRecords().recDatabase.LoadAll()) {
    ReportErrorf("%s", kDatabaseFailText);
    return false;
  }
  InitParamDesc();
  InstallDataRefs();
  EndStep("database");

  if (!ShellRecords().recSystem.LoadFromFile(DataPath[DP_SYSTEM])) {
    ReportErrorf(kReadFailText, DataPath[DP_SYSTEM].c_str());
    return false;
  }
  // The entries System.ini may hold are described in System.dat, so that file has to be loaded
  // first.
  const std::vector<SYSTEMINIENTRY> settings = SystemIniEntries(ShellRecords().recSystem.m_vSetting);
  SetSystemIniDefaults(SystemIni, settings);
  // An unreadable System.ini is reported but does not stop the start. The defaults are set again
  // in case the read had already changed some values.
  if (!ReadSystemIni("System.ini", SystemIni, settings)) {
    ReportErrorf("%s", kIniFailText);
    SetSystemIniDefaults(SystemIni, settings);
  }
  // Needs both files: it reads the setting from System.ini and changes the record loaded from
  // System.dat.
  ApplyReplayOn();
  // The menu colours pulse by the game's own step; its 8-bit palette rotates when it says so.
  SystemColorSettings.nColorCycleStep = ShellRecords().recSystem.m_nColorCycleStep;
  SystemColorSettings.bPaletteCycle = ShellRecords().recSystem.m_bPaletteCycle;
  EndStep("System.dat and System.ini");

  // The back end must be settled before StartGraphics opens a device with it.
  if (!SettleDirect3D()) {
    gStartCancelled = true;
    return false;
  }
  // In test play the command line's stage replaces FreeStage. Without one, FreeStage is dropped if
  // the game leads direct starts back to the title, and otherwise stays.
  if (SceneMgr.bTestPlay) {
    if (!MainWnd.strCmdLineStage.empty()) SystemIni.strFreeStage = MainWnd.strCmdLineStage;
    else if (ShellRecords().recSystem.DirectStartToTitle()) SystemIni.strFreeStage.clear();
  }
  SceneMgr.nTargetFps = 60;
  SceneMgr.nFadeStep = 10;
  for (cInputState& s : vecKeyState) s.SetRepeat(18, 6);

  if (!StartGraphics()) return false;

  for (cInputState& s : vecKeyState) s.SetDefaultJoyButtons();
  // A key configuration that cannot be loaded is replaced by the default keys, so a first run
  // needs no file.
  if (!LoadKeyConfig(DataPath[DP_KEYCONFIG].c_str(), KeyConfig)) SetDefaultKeyConfig(KeyConfig);
  ShellRecords().recFreeList.LoadListFile(DataPath[DP_FREE]);
  ShellRecords().recReplayList.LoadListFile(DataPath[DP_REPLAY]);
  LoadUserFile(ShellRecords().recOption, DataPath[DP_OPTION]);
  // Has to follow the loading of the option file, which would otherwise overwrite the values
  // System.ini gives.
  ApplyReplayOptions();
  // Only an 8-bit screen needs this table. The user's options choose it, so they are loaded
  // before.
  if (MainWnd.nScreenBpp == 8 && !LoadHbtPalette(ShellRecords().recOption.m_nBlendTable)) return false;
  EndStep("user data");

  // Comes after the user data, because the sounds are loaded at the volume level stored in the
  // options.
  StartSound();
  EndStep("sound and music");

  if (!ShellRecords().recWorldMap.LoadFromFile(DataPath[DP_WORLDMAP])) {
    ReportErrorf(kLoadFailText, DataPath[DP_WORLDMAP].c_str());
    return false;
  }
  if (!ShellRecords().recCommonPalette.LoadFromFile(DataPath[DP_COMMONPALETTE])) {
    ReportErrorf(kLoadFailText, DataPath[DP_COMMONPALETTE].c_str());
    return false;
  }
  // Must precede DirectStart, which changes this same record when it starts a stage.
  ShellRecords().recSave.Reset(ShellRecords().recSystem.m_nStageCount);
  EndStep("world map and common palette");

  // The result is kept until the step time is recorded, so a failed direct start is timed too.
  const bool started = DirectStart();
  EndStep("direct start");
  return started;
}

void AppExit() {
  // The lists are written only if the game had started and bQuit is not set. A start that broke
  // off therefore leaves the files on disk as they are.
  if (bGameStarted.load() && !bQuit.load()) {
    ShellRecords().recReplayList.SaveListFile(DataPath[DP_REPLAY]);
    ShellRecords().recFreeList.SaveListFile(DataPath[DP_FREE]);
  }
  DS_Release();
  bgmMain.Release();
  // The scenes go before the global data and the drawing device, so their destructors still find
  // both.
  SceneMgr.DeleteAllScenes();
  ReleaseGlobalData();
  if (MainWnd.bWindowed) DDEnd();
  else DDReleaseAll();
}
