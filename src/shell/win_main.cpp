#include "shell/win_main.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/app_state.h"
#include "app/path_utils.h"
#include "app/message_box.h"
#include "app/report.h"
#include "app/system_info.h"
#include "app/thread.h"
#include "platform/current_dir.h"
#include "platform/font_face.h"
#include "platform/host_path.h"
#include "platform/instance_lock.h"
#include "platform/messages.h"
#include "platform/notify_socket.h"
#include "platform/png_io.h"
#include "platform/presenter.h"
#include "platform/sdl_events.h"
#include "platform/sdl_window.h"
#include "platform/signals.h"
#include "app/timing.h"
#include "gfx/dd_device.h"
#include "gfx/gfx_state.h"
#include "audio/midi_out.h"
#include "scene/frame_trace.h"
#include "scene/game_loop.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"
#include "shell/app_init.h"
#include "shell/composition_root.h"
#include "shell/exit_status.h"
#include "shell/global_data.h"
#include "shell/input_script.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"

namespace {

long gFrameLimit = -1;
long gFramesRun = 0;

// The frame the run's last frame presented, kept for --screenshot: a frame limit falling inside a
// hold closes it, and the frame that then finishes (without the hold's window) is not the one asked.
struct LIMITSHOT {
  bool bWanted = false;
  bool bTaken = false;
  std::vector<std::uint32_t> vPixels;
  int nWidth = 0, nHeight = 0;
} gLimitShot;

void CloseAtFrameLimit() {
  if (gLimitShot.bWanted)
    gLimitShot.bTaken = plat::CopyLastFrame(gLimitShot.vPixels, gLimitShot.nWidth, gLimitShot.nHeight);
  bFrameLimitReached = 1;
  plat::PostMessage(hWndMain.load(), WM_CLOSE, 0, 0);
}

void FrameDone() {
  TraceFrame(++gFramesRun);
  // The first frame is out: the synthesiser may load now, unless the run closes with this frame and
  // nothing is left to play (loading it would only hold up the exit).
  if (gFramesRun == gFrameLimit) CloseAtFrameLimit();
  else if (gFramesRun == 1) MidiOutHoldSynth(false);
  // What the frame posted to the window (a close above all) is served before the next frame runs, so
  // that a run ends on the frame that closed it, however long the window takes with the close.
  plat::WaitForWindowToServePosts();
}

// One frame of the game thread; a scripted run stops running frames after its last one and closes.
int ShellFrame() {
  if (gFrameLimit >= 0 && gFramesRun >= gFrameLimit) {
    plat::Sleep(1);
    return 1;
  }
  const int result = SceneMgr.Frame();
  FrameDone();
  return result;
}

// A frame of a hold loop counts as one of the run's frames.
void ShellNestedFrame() { FrameDone(); }

// The restart question and, on Yes, the end of the other instance. False when this start must stop.
bool TakeInstanceLock(plat::InstanceLock& lock) {
  if (lock.TryAcquire()) return true;
  static const char kCaption[] = "\x93\xF1\x8F" "d\x8BN\x93\xAE";  // 二重起動
  const int answer = ShowMessageBox(
      "\x8A\xF9\x82\xC9\x8BN\x93\xAE\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81" "B\n"
      "\x8E\xC0\x8Ds\x92\x86\x82\xCC\x83v\x83\x8D\x83O\x83\x89\x83\x80\x82\xF0\x95\xC2\x82\xB6\x82\xC4\x8D\xC4\x8BN"
      "\x93\xAE\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81H\n\nWould you like to restart the game?",
      kCaption, MB_YESNO);
  if (answer != IDYES) return false;
  if (plat::EndOtherInstance(lock.HolderPid(), lock) == plat::EndResult::Failed) {
    ShowMessageBox("\x83v\x83\x8D\x83O\x83\x89\x83\x80\x82\xCC\x8FI\x97\xB9\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82"
                   "\xB5\x82\xBD\x81" "B",  // プログラムの終了に失敗しました。
                   kCaption, MB_OK);
    return false;
  }
  // Whether or not the lock came free in time, this start goes on; a third start is then refused.
  lock.TryAcquire();
  return true;
}

bool WriteScreenshot(const std::string& path) {
  std::vector<std::uint32_t> pixels;
  int w = 0, h = 0;
  if (gLimitShot.bTaken) {
    pixels.swap(gLimitShot.vPixels);
    w = gLimitShot.nWidth;
    h = gLimitShot.nHeight;
  } else if (!plat::CopyLastFrame(pixels, w, h)) {
    std::fprintf(stderr, "kestrix: no frame was presented; no screenshot written\n");
    return false;
  }
  if (!plat::WritePng(path, pixels.data(), w, h, w)) {
    std::fprintf(stderr, "kestrix: cannot write the screenshot %s\n", path.c_str());
    return false;
  }
  return true;
}

// A start that stopped: the box it showed last (or only where to look) in the report and on stderr.
int FailedStart() {
  const std::string shown = LastMessageBoxText();
  if (shown.empty()) {
    Reportf("Start-up stopped");
    SayOnStderr("the start-up stopped; see Report_Game.txt");
  } else {
    Reportf("Start-up stopped: %s", shown.c_str());
    SayOnStderr("the start-up stopped: " + shown);
  }
  return kExitFailed;
}

// The refresh rate and the desktop's depth that the display rules see: the display's own when the
// window system says them; a run without a window keeps the device's defaults.
void TakeDisplayCaps(const plat::SdlWindow& window) {
  const plat::DisplayDepthRate d = window.QueryDisplayDepthRate();
  if (d.refreshRate > 0) DDDeviceCaps.nDisplayRefresh = d.refreshRate;
  if (d.bitsPerPixel > 0) DDDeviceCaps.nDesktopBpp = d.bitsPerPixel;
}

// A file named on the command line as the game names its files: code page 932 with backslashes,
// relative to the game folder (the current folder) when it lies in it.
std::string GamePathOfHostFile(const std::filesystem::path& absolute) {
  std::string path;
  for (const std::filesystem::path& part : absolute.relative_path()) path += "\\" + plat::HostNameToCp932(part.string());
  MakeRelativePath(path, 1);
  return path;
}

struct WindowSystem {
  std::unique_ptr<plat::SdlWindow> window;
  std::unique_ptr<plat::SdlEventSource> events;
  bool sdl = false;
  ~WindowSystem() {
    InstallWindowServices(nullptr);
    plat::SetWindowEventSource(nullptr);
    plat::SetFrameSink(nullptr);
    events.reset();
    window.reset();
    if (sdl) plat::StopSdl();
  }
};

}  // namespace

int WinMain(const STARTOPTIONS& options) {
  InitGlobalData();
  // After the reset, which starts every run paced.
  SetUnpaced(options.bUnpaced);
  SetDebugLog(0, "EC_Game.txt");
  // The window system starts first: the restart question and the report's display line need it.
  WindowSystem ws;
  if (options.bHeadless) plat::UseDummyDevices();
  if (!options.bHeadless) ws.sdl = plat::StartSdl(false);
  // Boxes and dialogs are drawn by the toolkit, unless a host was installed before the start.
  InstallStartServices(options.bHeadless);
  std::string report = "Report_Game.txt";
  MakeAbsolutePath(report);
  std::string why;
  if (!ReportOpen(report.c_str(), &why)) {
    // Nothing could tell the user later: every message of the run goes to the report.
    SayOnStderr("cannot write the report Report_Game.txt: " + why);
    return kExitFailed;
  }
  Reportf("App : ver %s", "996");
  ReportSystemInfo();

  bTestPlay = options.bTestPlay ? 1 : 0;
  strCmdLineStage = options.bTestPlay ? options.strStage : std::string();

  plat::InstanceLock lock;
  if (!TakeInstanceLock(lock)) return 0;

  if (!options.bHeadless) {
    if (ws.sdl) ws.window = plat::SdlWindow::Create(640, 480);
    if (!ws.window) {
      ErrorBox("\x83" "E\x83" "C\x83\x93\x83h\x83" "E\x82\xAA\x90\xB6\x90\xAC\x8Fo\x97\x88\x82\xDC\x82\xB9\x82\xF1\x81"
               "I");  // ウインドウが生成出来ません！
      return FailedStart();
    }
  }
  MainWnd.m_hWnd = plat::CreateMainWindow(MainWndProc);
  MainWnd.m_lpWindow = ws.window.get();
  MainWnd.m_strEditorSocket = plat::EditorSocketPath();
  if (ws.window) {
    ws.events = std::make_unique<plat::SdlEventSource>();
    ws.events->Attach(MainWnd.m_hWnd, ws.window.get());
    plat::SetWindowEventSource(ws.events.get());
    plat::SetFrameSink(ws.window.get());
    ws.window->CenterOnDesktop();
    InstallWindowServices(ws.window.get());
    TakeDisplayCaps(*ws.window);
  } else {
    // Nothing can deactivate a run without a window.
    bAppActive = 1;
  }
  if (bTestPlay) MainWnd.NotifyEditorStart();

  gFrameLimit = options.nFrames;
  gLimitShot.bWanted = !options.strScreenshot.empty();
  gFramesRun = 0;
  if (!options.strInput.empty()) {
    std::vector<SCRIPTFRAME> frames;
    std::string error;
    if (!LoadInputScript(options.strInput, frames, error)) {
      std::fprintf(stderr, "kestrix: %s\n", error.c_str());
      plat::DestroyMainWindow(MainWnd.m_hWnd);
      return kExitUsage;
    }
    UseInputScript(std::move(frames));
  }
  InstallFrameServices(ShellFrame, !options.strInput.empty(), ShellNestedFrame);

  ForgetLastMessageBoxText();
  MidiOutHoldSynth(true);
  if (!AppInit()) {
    AppExit();
    if (bTestPlay) MainWnd.NotifyEditor(0);
    plat::DestroyMainWindow(MainWnd.m_hWnd);
    hWndMain = 0;
    // Ended on request (a termination signal, the start-up dialog cancelled): no failure.
    if (plat::TerminationRequested() || StartCancelled()) return 0;
    return FailedStart();
  }

  CheckInterfacesInstalled();
  bGameStarted = 1;
  if (thGame.Create(GameLoop, nullptr)) {
    // Until the thread has its queue; a thread that already ended (its first frame failed) takes none.
    while (!plat::PostThreadMessage(thGame.m_dwThreadId, WM_APP, 0, 0) && !plat::IsThreadStopped(thGame.m_dwThreadId))
      plat::Sleep(1);
  }
  if (gFrameLimit == 0) {
    bFrameLimitReached = 1;
    plat::PostMessage(MainWnd.m_hWnd, WM_CLOSE, 0, 0);
  }

  bool terminating = false;
  for (;;) {
    if (plat::TerminationRequested() && !terminating && MainWnd.m_hWnd) {
      // A termination signal closes as a fatal error does: no question, no record writes.
      terminating = true;
      bQuit = 1;
      plat::PostMessage(MainWnd.m_hWnd, WM_CLOSE, 0, 0);
    }
    if (!plat::PumpOnce()) break;
    // Wait for the next message, send, window event, frame or flagged request; the bound lets a
    // termination signal through.
    if (!bAppActive.load()) {
      plat::WaitWindowWork(50);
      continue;
    }
    MainWnd.PollDialogRequests();
    plat::WaitWindowWork(50);
  }
  plat::Msg quit;
  const int code = plat::PeekMessage(quit, false) && quit.message == WM_QUIT ? static_cast<int>(quit.wParam) : 0;

  if (bThreadLeftRunning.load()) {
    // A worker could not be stopped and may be anywhere in its work: write nothing more, end at once.
    bQuit = 1;
    std::fflush(nullptr);
    std::_Exit(code);
  }
  AppExit();
  const bool shot = options.strScreenshot.empty() || WriteScreenshot(options.strScreenshot);
  if (code == 0 && (!shot || HasUnmetRequest())) return kExitFailed;
  return code;
}

int KestrixMain(int argc, const char* const* argv) {
  STARTOPTIONS options;
  std::string error;
  if (!ParseStartOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "kestrix: %s\n%s", error.c_str(), kStartUsage);
    return kExitUsage;
  }
  if (options.bHelp || options.bVersion) {
    if (options.bHelp) std::printf("%s%s", kStartUsage, kStartHelp);
    else std::printf("%s", kStartVersion);
    return std::fflush(stdout) == 0 ? 0 : kExitFailed;
  }
  // The report and the fonts look faces up soon: fontconfig loads meanwhile.
  plat::PrepareFontLookup();
  // Files named on the command line are relative to where the program was started, not to the game.
  for (std::string* path : {&options.strInput, &options.strScreenshot, &options.strTrace})
    if (!path->empty()) *path = std::filesystem::absolute(*path).string();
  // So is the test-play stage, unless it is written as the editor sends it (the game's own form).
  const bool stageTyped = !options.strStage.empty() && options.strStage.find('\\') == std::string::npos;
  const std::filesystem::path typedStage =
      stageTyped ? std::filesystem::absolute(options.strStage).lexically_normal() : std::filesystem::path();
  if (!options.strGameDir.empty() && !plat::SetCurrentDir(options.strGameDir, error)) {
    std::fprintf(stderr, "kestrix: cannot enter the game folder %s: %s\n", options.strGameDir.c_str(), error.c_str());
    return kExitUsage;
  }
  if (stageTyped) options.strStage = GamePathOfHostFile(typedStage);
  if (!options.strTrace.empty() && !OpenFrameTrace(options.strTrace, error)) {
    std::fprintf(stderr, "kestrix: cannot write the trace %s: %s\n", options.strTrace.c_str(), error.c_str());
    return kExitUsage;
  }
  plat::InstallTerminationHandlers();
  const int code = WinMain(options);
  CloseFrameTrace();
  return code;
}

namespace {
// Sanitizer builds end normally: their leak and race checks run at the exit.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kExitThroughTeardown = true;
#else
constexpr bool kExitThroughTeardown = false;
#endif
}  // namespace

int EndProcess(int code) {
  // The synthesiser may still be loading its soundfont or a song's instruments, which can take
  // seconds: the process ends without it rather than wait, as nothing is left to play. Otherwise
  // everything the run writes is written and closed by now; what the exit would add is the teardown
  // of some sixty shared libraries (their finalisers fault their pages in) and of memory the system
  // takes back anyway.
  if (MidiOutSynthLoading() || !kExitThroughTeardown) {
    std::fflush(nullptr);
    std::_Exit(code);
  }
  return code;
}
