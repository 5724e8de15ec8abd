#include "shell/win_main.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <utility>

#include "app/app_state.h"
#include "app/held_report.h"
#include "app/path_utils.h"
#include "app/message_box.h"
#include "app/report.h"
#include "app/sjis_literal.h"
#include "app/system_ini.h"
#include "app/system_info.h"
#include "app/thread.h"
#include "platform/current_dir.h"
#include "platform/file_io.h"
#include "platform/font_face.h"
#include "platform/host_path.h"
#include "platform/instance_lock.h"
#include "platform/messages.h"
#include "platform/notify_socket.h"
#include "platform/png_io.h"
#include "platform/presenter.h"
#include "platform/private_folder.h"
#include "platform/sdl_events.h"
#include "platform/sdl_window.h"
#include "platform/signals.h"
#include "platform/standard_streams.h"
#include "platform/text_codec.h"
#include "app/timing.h"
#include "gfx/dd_device.h"
#include "gamedata/game_records.h"
#include "records/data_path.h"
#include "gfx/gfx_state.h"
#include "audio/midi_out.h"
#include "scene/frame_trace.h"
#include "scene/game_loop.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"
#include "shell/app_init.h"
#include "shell/composition_root.h"
#include "shell/display_loss_close.h"
#include "shell/exit_status.h"
#include "shell/global_data.h"
#include "shell/input_script.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"

namespace {

// The game folder's lock file (TakeFolderLock).
constexpr char kFolderLockFile[] = ".kestrix.lock";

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

bool FrameLimitReached() { return gFrameLimit >= 0 && gFramesRun >= gFrameLimit; }

void FrameDone() {
  // A frame that ends after the limit closed the run is none of the run's: the game frame that a hold
  // closed by the limit had started (the hold's frames were counted) ends only once the hold has, and
  // the frame that closed the program stays the trace's last.
  if (FrameLimitReached()) return;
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
  if (FrameLimitReached()) {
    plat::Sleep(1);
    return 1;
  }
  const int result = SceneMgr.Frame();
  FrameDone();
  return result;
}

// A frame of a hold loop counts as one of the run's frames.
void ShellNestedFrame() { FrameDone(); }

// What became of the single-instance lock: taken (this start goes on), declined (No, a termination
// signal: this start stops), unasked (no one could see the question: this start stops, and the running
// player is left alone), kept (Yes, but the player holding it could not be found or ended: this start
// stops, as a failure), or unusable (the lock file cannot be used, or has no place: this start stops,
// as a failure, with no player asked about).
enum class LockOutcome { Taken, Declined, Unasked, Kept, Unusable };

// The restart question and, on Yes, the end of the other instance. A scripted run asks no one, as a
// run without a display cannot.
LockOutcome TakeInstanceLock(plat::InstanceLock& lock, bool scripted) {
  const plat::PRIVATEFOLDER& folder = plat::UserPrivateFolder();
  if (!folder.strRuntimePassedOver.empty() && !folder.strPath.empty())
    SayHostTextOnStderr("XDG_RUNTIME_DIR " + folder.strRuntimePassedOver +
                        " cannot be used; the player's lock is kept in " + folder.strPath);
  std::string why;
  switch (lock.TryAcquire(&why)) {
    case plat::InstanceLock::Result::Taken: return LockOutcome::Taken;
    case plat::InstanceLock::Result::Busy: break;
    case plat::InstanceLock::Result::Failed: {
      // No player is known to run: say what failed, and never ask to end one.
      const std::string text = folder.strPath.empty()
                                   ? "no folder of the user's own can keep the player's lock: " + folder.strWhy
                                   : "cannot use the player's lock " + lock.Path() + ": " + why;
      std::string shown;
      if (!plat::Utf8ToCp932(text, shown)) shown = text;
      ErrorBox(shown.c_str());
      SayHostTextOnStderr(text + "; this start ends");
      return LockOutcome::Unusable;
    }
  }
  // The boxes' buttons are the window system's words, English with the English setting; start-up has
  // not read the settings yet, so these boxes take what System.ini says, and leave the setting as it was.
  struct EARLYENGLISH {
    int nKept = SystemIni.nEnglish;
    EARLYENGLISH() { SystemIni.nEnglish = ReadEarlyEnglishSetting("System.ini"); }
    ~EARLYENGLISH() { SystemIni.nEnglish = nKept; }
  } english;
  static const char* const kCaption = "二重起動"_sjis;
  // Ending a player is the user's choice: a box no one sees must not take it (its default is Yes).
  const int answer = ShowMessageBox(
      "既に起動しています。\n実行中のプログラムを閉じて再起動しますか？\n\nWould you like to restart the game?"_sjis,
      kCaption, MB_YESNO | MB_USERANSWER);
  if (plat::TerminationRequested()) return LockOutcome::Declined;
  if (answer == 0) {
    const int pid = lock.HolderPid();
    SayHostTextOnStderr("another player is running" + (pid > 0 ? " (process " + std::to_string(pid) + ")" : "") +
                        (scripted ? "; a scripted run does not ask whether to end it, and it is left running"
                                  : "; with no display to ask whether to end it, it is left running"));
    return LockOutcome::Unasked;
  }
  if (answer != IDYES) return LockOutcome::Declined;
  const int pid = lock.HolderPid();
  switch (plat::EndOtherInstance(pid, lock)) {
    case plat::EndResult::Ended: return LockOutcome::Taken;
    case plat::EndResult::Interrupted: return LockOutcome::Declined;
    case plat::EndResult::NotFound: why = "the player that holds " + lock.Path() + " could not be found"; break;
    case plat::EndResult::Failed:
      why = "the running player (process " + std::to_string(pid) + ") could not be ended";
      break;
  }
  // Two players must never run at once: this start goes no further.
  ShowMessageBox("プログラムの終了に失敗しました。"_sjis, kCaption, MB_OK);
  SayHostTextOnStderr(why + "; this start ends");
  return LockOutcome::Kept;
}

// The lock on the game folder for the run, taken before the report is started: a second player on the
// folder (another user, or this one with another runtime folder) ends at once and leaves the running
// player's report and files alone.
bool TakeFolderLock(plat::FolderLock& lock) {
  std::string why;
  const plat::FolderLock::Result result = lock.TryAcquire(&why);
  if (result == plat::FolderLock::Result::Taken) return true;
  const std::string text = result == plat::FolderLock::Result::Busy
                               ? std::string("the game folder is in use by another player")
                               : "cannot lock the game folder (" + std::string(kFolderLockFile) + "): " + why;
  ErrorBox(text.c_str());
  SayOnStderr(text);
  return false;
}

bool WriteScreenshot(const std::string& path) {
  std::vector<std::uint32_t> pixels;
  int w = 0, h = 0;
  if (gLimitShot.bTaken) {
    pixels.swap(gLimitShot.vPixels);
    w = gLimitShot.nWidth;
    h = gLimitShot.nHeight;
  } else if (!plat::CopyLastFrame(pixels, w, h)) {
    SayHostTextOnStderr("no frame was presented; no screenshot written");
    return false;
  }
  if (!plat::WritePng(path, pixels.data(), w, h, w)) {
    SayHostTextOnStderr("cannot write the screenshot " + path);
    return false;
  }
  return true;
}

// Whether the screenshot can be written where the command line asks, as far as can be told before the
// run: into a folder that exists, not over a folder. What else stands in the way shows at the end.
bool ScreenshotPlaceUsable(const std::string& path, std::string& why) {
  std::error_code ec;
  const std::filesystem::path shot(path);
  if (std::filesystem::is_directory(shot, ec)) why = "it is a folder";
  else if (!std::filesystem::is_directory(shot.parent_path(), ec)) why = "its folder does not exist";
  return why.empty();
}

// Reads and takes the script of --input; false, said on stderr, when it cannot be used.
bool TakeInputScript(const std::string& path) {
  std::vector<SCRIPTFRAME> frames;
  std::string error;
  if (!LoadInputScript(path, frames, error)) {
    SayHostTextOnStderr(error);
    return false;
  }
  UseInputScript(std::move(frames));
  return true;
}

// How the last line waits for the report: as any line does, or not for a thread left running, which
// may hold it for ever.
enum class REPORTWAIT { Whole, Bounded };

// A start or a run that stopped on an error: its cause (the one given, else the fatal error's text,
// else the box it showed last, else only where to look) in the report and on stderr.
void SayWhyItStopped(const char* reportWhat, const char* stderrWhat, std::string cause = {},
                     REPORTWAIT wait = REPORTWAIT::Whole) {
  if (cause.empty()) cause = FatalStopCause();
  if (cause.empty()) cause = LastMessageBoxText();
  const std::string line = std::string(reportWhat) + " stopped" + (cause.empty() ? "" : ": " + cause);
  if (wait == REPORTWAIT::Bounded) ReportWriteWithin(line, kEndReportWaitMs);
  else ReportWrite(line.c_str());
  SayOnStderr(std::string(stderrWhat) + " stopped" + (cause.empty() ? "; see Report_Game.txt" : ": " + cause));
}

int FailedStart() {
  SayWhyItStopped("Start-up", "the start-up");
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
  for (const std::filesystem::path& part : absolute.relative_path())
    path += "\\" + plat::HostNameToCp932(part.string());
  MakeRelativePath(path, 1);
  return path;
}

// A file named on the command line as an absolute path, taken from the folder the program was started
// in; false, said on stderr, when that folder can no longer be found (it was removed after the start).
bool ResolveCommandLinePath(std::string& path, const char* option) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  if (ec) {
    SayHostTextOnStderr("cannot use the " + std::string(option) + " file " + path +
                        ": the current folder cannot be found (" + ec.message() + ")");
    return false;
  }
  path = absolute.string();
  return true;
}

// The game folder as the command line asked for it: where it is now, or, when that cannot be found
// (a current folder that was removed), the words of --game, or the current folder named as such.
std::string FolderAsked(const std::string& gameDir) {
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  if (!ec) return here.string();
  if (!gameDir.empty()) return gameDir;
  return "the current folder, which cannot be found (" + ec.message() + "),";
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
  // The locks outlive the window system, and the close of a lost display outlives it too: a loss met
  // while the window system ends (a termination signal's close at a logout) is still this run's to
  // report, and the report still this run's to write.
  plat::InstanceLock lock;
  plat::FolderLock folder(kFolderLockFile);
  const cDisplayLossClose displayLoss(lock, folder);
  // The window system starts first: the restart question and the report's display line need it.
  // (A headless run's dummy devices were set before any thread started.)
  WindowSystem ws;
  if (!options.bHeadless) {
    ws.sdl = plat::StartSdl(false);
    // SDL that found no display falls back on a driver that shows nothing: the run would play unseen and
    // its questions (the restart question among them) wait for good. Such a start stops before it asks a
    // running player anything or writes anything in the game folder.
    if (const std::string unseen = plat::UnseenVideoDriver(); !unseen.empty()) {
      SayHostTextOnStderr("no display was found (SDL could only start its " + unseen +
                          " video driver, which shows nothing); start with --headless to run without a window");
      return kExitFailed;
    }
  }
  // Boxes and dialogs are drawn by the toolkit, unless a host was installed before the start; a
  // scripted run's are answered as without a window.
  const bool scripted = !options.strInput.empty();
  InstallStartServices(options.bHeadless, scripted);

  // Both locks come before the report: a start that stops here must not start the running player's
  // report afresh.
  switch (TakeInstanceLock(lock, scripted && !options.bHeadless)) {
    case LockOutcome::Taken: break;
    case LockOutcome::Declined: return 0;
    case LockOutcome::Unasked:
    case LockOutcome::Kept:
    case LockOutcome::Unusable: return kExitFailed;
  }
  if (!TakeFolderLock(folder)) return kExitFailed;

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

  SceneMgr.bTestPlay = options.bTestPlay ? 1 : 0;
  MainWnd.strCmdLineStage = options.bTestPlay ? options.strStage : std::string();

  if (!options.bHeadless) {
    if (ws.sdl) ws.window = plat::SdlWindow::Create(640, 480);
    if (!ws.window) {
      ErrorBox("ウインドウが生成出来ません！"_sjis);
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
  }
  // Nothing can deactivate a run without a window, nor a scripted one.
  MainWnd.bScripted = scripted;
  if (!ws.window || scripted) bAppActive = 1;
  if (SceneMgr.bTestPlay) MainWnd.NotifyEditorStart();

  gFrameLimit = options.nFrames;
  gLimitShot.bWanted = !options.strScreenshot.empty();
  gFramesRun = 0;
  // (The script of --input was read before anything was started.)
  InstallFrameServices(ShellFrame, !options.strInput.empty(), ShellNestedFrame);

  ForgetLastMessageBoxText();
  MidiOutHoldSynth(true);
  // Whatever escapes the start (memory refused above all) stops it in order, as a step that fails does.
  bool started = false;
  try {
    started = AppInit();
  } catch (...) {
    FatalCaughtError("AppInit");
  }
  if (!started) {
    AppExit();
    if (SceneMgr.bTestPlay) MainWnd.NotifyEditor(0);
    plat::DestroyMainWindow(MainWnd.m_hWnd);
    hWndMain = 0;
    // Ended on request (a termination signal, the start-up dialog cancelled): no failure.
    if (plat::TerminationRequested() || StartCancelled()) return 0;
    return FailedStart();
  }

  CheckInterfacesInstalled();
  // From here a box names what stopped the run, not the start.
  ForgetLastMessageBoxText();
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
    // What escapes the window procedure (memory refused) closes the run as a worker's failure does; one
    // that escapes the close too ends the loop.
    bool pumped = true;
    try {
      pumped = plat::PumpOnce();
    } catch (...) {
      if (bQuit.load()) pumped = false;
      FatalCaughtError("Window");
    }
    if (!pumped) break;
    // The lines the sound's thread could not write itself.
    WriteHeldReports();
    // Wait for the next message, send (the workers' requests among them), window event or frame; the
    // bound lets a termination signal through, and the sound's lines out.
    plat::WaitWindowWork(50);
  }
  plat::Msg quit;
  const int code = plat::PeekMessage(quit, false) && quit.message == WM_QUIT ? static_cast<int>(quit.wParam) : 0;
  // A fatal error closes with bQuit set; so does a termination signal, which is no error of the run.
  const bool stoppedOnError = bQuit.load() && !plat::TerminationRequested();

  // However the loop ended, no worker may still read a scene (or anything else) that AppExit frees.
  EndAllThreads();
  if (bThreadLeftRunning.load()) {
    // A worker could not be stopped and may be anywhere in its work, a write of the report included:
    // write no more files, end at once, leaving no temporary of a save it had under way. The last line
    // waits for the report a moment only, then goes to stderr alone.
    bQuit = 1;
    plat::EndWritesRemovingTemporaries();
    if (stoppedOnError) SayWhyItStopped("Run", "the run", {}, REPORTWAIT::Bounded);
    std::fflush(nullptr);
    std::_Exit(ProcessExitStatus(RunExitStatus(code, stoppedOnError)));
  }
  AppExit();
  if (stoppedOnError) SayWhyItStopped("Run", "the run");
  const bool shot = options.strScreenshot.empty() || WriteScreenshot(options.strScreenshot);
  return RunExitStatus(code == 0 && !shot ? kExitFailed : code, stoppedOnError);
}

namespace {

int StartAndRun(int argc, const char* const* argv) {
  // Before anything opens a file: a standard stream the program was started without must not be the
  // number the next file takes, and with it every line meant for stderr. Should it not be filled, any
  // line would land in whatever file came next: the start ends here, with nothing said or written.
  if (!plat::FillClosedStandardStreams()) return kExitFailed;
  // From the first line written: a reader of stdout or stderr that goes away costs lines, not the run;
  // a write past the file-size limit fails as a full disk fails it.
  plat::IgnoreFailedWriteSignals();
  STARTOPTIONS options;
  std::string error;
  if (!ParseStartOptions(argc, argv, options, error)) {
    SayHostTextOnStderr(error);
    std::fputs(kStartUsage, stderr);
    return kExitUsage;
  }
  if (options.bHelp || options.bVersion) {
    if (options.bHelp) std::printf("%s%s", kStartUsage, kStartHelp);
    else std::printf("%s", kStartVersion);
    return std::fflush(stdout) == 0 ? 0 : kExitFailed;
  }
  // Before the first thread: the font lookup's below, then the sound libraries', read the environment.
  if (options.bHeadless) plat::UseDummyDevices();
  // The report and the fonts look faces up soon: fontconfig loads meanwhile.
  plat::PrepareFontLookup();
  // Files named on the command line are relative to where the program was started, not to the game.
  // One that cannot be resolved (the folder it was started in has been removed) cannot be used.
  const std::pair<std::string*, const char*> named[] = {{&options.strInput, "--input"},
                                                        {&options.strScreenshot, "--screenshot"},
                                                        {&options.strTrace, "--trace"}};
  for (const auto& [path, option] : named)
    if (!path->empty() && !ResolveCommandLinePath(*path, option)) return kExitUsage;
  // Every file the command line names is checked before anything else is touched: a start refused for
  // one must not have ended a running player (the restart question) or started its report afresh.
  if (!options.strInput.empty() && !TakeInputScript(options.strInput)) return kExitUsage;
  if (!options.strScreenshot.empty() && !ScreenshotPlaceUsable(options.strScreenshot, error)) {
    SayHostTextOnStderr("cannot write the screenshot " + options.strScreenshot + ": " + error);
    return kExitUsage;
  }
  // So is the test-play stage, unless it is written as the editor sends it (the game's own form).
  const bool stageTyped = !options.strStage.empty() && options.strStage.find('\\') == std::string::npos;
  std::string typedStage = stageTyped ? options.strStage : std::string();
  if (stageTyped && !ResolveCommandLinePath(typedStage, "--test-play")) return kExitUsage;
  if (!options.strGameDir.empty() && !plat::SetCurrentDir(options.strGameDir, error)) {
    SayHostTextOnStderr("cannot enter the game folder " + options.strGameDir + ": " + error);
    return kExitUsage;
  }
  // A folder that holds no game is refused before anything is written in it (the report, the lock,
  // user_data), and before a running player is asked to end.
  if (!HoldsGame()) {
    SayHostTextOnStderr(FolderAsked(options.strGameDir) +
                        " holds no game (no data or default folder); start the player in a game's folder, or name "
                        "one with --game DIR");
    return kExitFailed;
  }
  if (stageTyped) options.strStage = GamePathOfHostFile(std::filesystem::path(typedStage).lexically_normal());
  if (!options.strTrace.empty() && !OpenFrameTrace(options.strTrace, error)) {
    SayHostTextOnStderr("cannot write the trace " + options.strTrace + ": " + error);
    return kExitUsage;
  }
  plat::InstallTerminationHandlers();
  // The game's records live as long as the process: a thread left running at the end may still
  // read them.
  static cGameRecordsOwner records;
  int code = WinMain(options);
  // An output the command line asked for that is not whole fails the run, as a screenshot does.
  if (!CloseFrameTrace()) {
    SayHostTextOnStderr("cannot write the whole trace " + options.strTrace);
    if (code == 0 || code == kExitSaveFailed) code = kExitFailed;
  }
  return ProcessExitStatus(code);
}

}  // namespace

int KestrixMain(int argc, const char* const* argv) {
  try {
    return StartAndRun(argc, argv);
  } catch (const std::bad_alloc&) {
    // Memory refused where no step of the start or the run caught it: the run still ends with its line
    // and its locks let go (the unwinding releases them), never with an abort. The game thread may still
    // be running, a save of its own under way: no temporary of it is left behind.
    plat::EndWritesRemovingTemporaries();
    SayWhyItStopped("Run", "the run", kNotEnoughMemory);
    return ProcessExitStatus(kExitFailed);
  }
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
  // The loader has finished: its thread is joined (at once) rather than left to the teardown.
  MidiOutWaitForSynth();
  return code;
}
