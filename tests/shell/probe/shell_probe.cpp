// The program as the process tests run it: a scripted dialog host answers the boxes and dialogs, and
// switches set what a test needs before the entry runs.
//
//   shell_probe [--answers yes,no,...] [--name TEXT] [--press ID] [--file PATH] [--file-cancel] [--boxes FILE]
//               [--interfaces FILE] [--progress FILE] [--scene N] [--fail-frame] [--fail-song-read KIND]
//               [--fail-picture-read KIND] [--hold-save-sync FILE] [--fail-window-wait] [--manual-clock]
//               [--route FILE] [--window-dialogs FILE] [--hold-window-end FILE] [--hold-report-write FILE]
//               [--pad-press FRAME] -- <program options>
//
// --answers queues the answers of the next boxes, in order.
// --name answers the next dialog as the name entry: TEXT typed (code page 932 bytes), then OK.
// --press answers the next dialog by pressing its control ID (the start-up dialog's start is 1000).
// --file / --file-cancel answer the next file chooser with PATH (a game path) or with cancel; each may
// be given several times, answered in order.
// --fail-frame makes the game thread's first frame fail.
// --fail-song-read memory|error makes every whole read of a MIDI song (the song loader's) throw
// std::bad_alloc, as a song too large for the memory left does, or std::runtime_error, a failure of
// any other kind. --fail-picture-read does the same to every whole read of a picture (.bmp), the
// first of them under the start's graphics.
// --hold-save-sync FILE holds the data sync of the first save made off the window thread: the probe
// makes FILE and goes on once the test has removed it (or after a minute), so that a test can end the
// display while the save is in flight.
// --fail-window-wait makes the window thread's wait for work throw std::bad_alloc once that save is
// held: memory refused where no step of the run catches it, while a save is under way.
// --hold-report-write FILE holds the game thread's first write into the report, as a disk that does not
// answer would: the probe makes FILE and the write waits until the test has removed it (ten minutes at
// most), so that a test can end the run while a worker is stuck inside the report.
// --manual-clock runs the program on a clock that moves only by what it sleeps, so that with the
// program's --unpaced every run sees the same times; the local date and time (save slots) stay at
// 2024-01-05 09:30:07. Each sleep still gives up the processor for a moment, so that a loop waiting on
// another thread (the game thread ending at exit) lets it run.
//
// --window-dialogs FILE leaves what no switch answers (a box past the answers of --answers, a dialog
// past those of --name and --press, a file chooser past those of --file and --file-cancel) to the
// program's own dialogs, shown over its window as in a real run (they close on a termination signal;
// the window's close request goes nowhere while one is open); each adds a line to FILE as it opens
// (box, dialog or file), so that a test can end the program while it is open. --boxes lists only the boxes the switches
// answered.
//
// --hold-window-end FILE holds the window system's last step (SDL's stop, which closes the connection
// to the display), after the run's own close: the probe makes FILE there and goes on once the test has
// removed it (or after a minute), so that a test can end the display at that moment.
//
// --pad-press FRAME plugs a gamepad in as the window system starts (SDL's virtual joystick: two axes,
// eight buttons, a hat), before the program has looked for one, and holds its first button in the
// frames FRAME+1 to FRAME+10 (frames counted by the polls of the input). The poll of FRAME waits until
// the window thread shows the button held, and the last one until it shows it let go, so that the
// press reaches exactly those frames however the two threads run. Not with --route.
//
// --boxes writes one line per box shown: the type, the caption and the text (CP932, line feeds as \n).
//
// --interfaces writes, once the program has run, one line per entry of the composition root's
// interfaces: its name, a blank and 1 when it is installed, else 0.
//
// --progress writes, once the program has run, the live progress record's stage name and stage-select
// flag, one "name value" line each.
//
// --route FILE drives the input by what the program shows instead of by frame counts. Its lines:
//   @ SCENE STATE    wait until the current scene slot is SCENE in state STATE (* for any state);
//                    nothing is held while waiting, for one frame at least
//   shot FILE        write the frame shown last as a PNG
//   close            end the run as its last scripted frame does (no quit question)
//   close-window     the window's close box, as the window system delivers it
//   copy FROM TO     FROM copied in place of TO (paths as the probe sees them) before the next frame:
//                    another program changing the player's files while it runs
//   hold FILE        once the music asked for so far has loaded (the songs and the synthesiser's
//                    instruments), make FILE and wait until the test removes it (a minute at most)
//   anything else    input-script lines (see shell/input_script.h), played in order
// Text after '#' is a comment. A route that has not reached its end when the program ends makes the
// probe fail (exit code 98) and names the line it was waiting on.
//
// Every change of the environment the program makes (its calls of setenv, wrapped at the link) is
// checked: made while a second thread runs, which may be reading the environment that moment, it
// stops the probe (exit code 96) with the variable's name.
#include <SDL.h>
#include <dirent.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/app_state.h"
#include "audio/midi_stream.h"
#include "gamedata/game_records.h"
#include "gamedata/save_data.h"
#include "platform/clock.h"
#include "platform/file_io.h"
#include "platform/input_devices.h"
#include "platform/messages.h"
#include "platform/png_io.h"
#include "platform/presenter.h"
#include "platform/sdl_window.h"
#include "platform/standard_streams.h"
#include "platform/ui_window.h"
#include "scene/game_loop.h"
#include "scene/scene.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"
#include "shell/composition_root.h"
#include "shell/input_script.h"
#include "shell/shell_state.h"
#include "shell/win_main.h"
#include "ui/dialog_host.h"
#include "ui/dialog_name_entry.h"
#include "ui/dlg_toolkit_host.h"

// setenv as the program calls it, with the check above. Threads are counted by the kernel's list of
// this process's tasks, which holds every thread, the libraries' own included.
extern "C" int __real_setenv(const char* name, const char* value, int overwrite);
extern "C" int __wrap_setenv(const char* name, const char* value, int overwrite) {
  int threads = 0;
  if (DIR* tasks = ::opendir("/proc/self/task")) {
    while (const dirent* e = ::readdir(tasks))
      if (e->d_name[0] != '.') ++threads;
    ::closedir(tasks);
  }
  if (threads > 1) {
    std::fprintf(stderr, "shell_probe: %s set while %d threads run\n", name, threads);
    std::fflush(stderr);
    std::_Exit(96);
  }
  return __real_setenv(name, value, overwrite);
}

// The whole read of a file as the program's libraries call it (wrapped at the link, KX_READ_WHOLE_FILE
// being its linker name), with the failures --fail-song-read and --fail-picture-read ask for.
namespace {
enum class ReadFailure { kNone, kMemory, kError };
struct FAILEDREAD {
  const char* szSuffix;
  const char* szWhat;
  ReadFailure nKind = ReadFailure::kNone;
} gFailedReads[] = {{".mid", "song"}, {".bmp", "picture"}};

ReadFailure ReadFailureNamed(const std::string& kind) {
  return kind == "memory" ? ReadFailure::kMemory : ReadFailure::kError;
}
}  // namespace
plat::ReadStatus RealReadWholeFile(const std::string& hostPath, std::vector<std::uint8_t>& out,
                                   std::size_t maxBytes) __asm__("__real_" KX_READ_WHOLE_FILE);
plat::ReadStatus WrapReadWholeFile(const std::string& hostPath, std::vector<std::uint8_t>& out,
                                   std::size_t maxBytes) __asm__("__wrap_" KX_READ_WHOLE_FILE);
plat::ReadStatus WrapReadWholeFile(const std::string& hostPath, std::vector<std::uint8_t>& out, std::size_t maxBytes) {
  for (const FAILEDREAD& f : gFailedReads) {
    if (f.nKind == ReadFailure::kNone || !hostPath.ends_with(f.szSuffix)) continue;
    if (f.nKind == ReadFailure::kMemory) throw std::bad_alloc();
    throw std::runtime_error(std::string("the ") + f.szWhat + "'s read failed");
  }
  return RealReadWholeFile(hostPath, out, maxBytes);
}

namespace {
std::string gHoldWindowEnd;

// Makes the file (holding TEXT) and waits until the test has removed it, `most` at most.
void WaitWhileHeld(const std::string& file, const std::string& text = "held",
                   std::chrono::minutes most = std::chrono::minutes(1)) {
  std::ofstream(file) << text << "\n";
  const auto end = std::chrono::steady_clock::now() + most;
  while (std::filesystem::exists(file) && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
}  // namespace

// fsync as the program's libraries call it (wrapped at the link), with the hold of --hold-save-sync:
// the first sync of a save's temporary file made off the window thread makes the file named and waits
// until the test has removed it (or a minute has passed).
namespace {
std::string gHoldSaveSync;
std::atomic<bool> gSaveSyncHeld{false};
}  // namespace
extern "C" int __real_fsync(int fd);
extern "C" int __wrap_fsync(int fd) {
  if (!gHoldSaveSync.empty() && !plat::IsWindowThread() && !gSaveSyncHeld.load()) {
    std::error_code ec;
    const std::string name =
        std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec).filename().string();
    if (name.starts_with(".kxtmp-") && !gSaveSyncHeld.exchange(true)) WaitWhileHeld(gHoldSaveSync, name);
  }
  return __real_fsync(fd);
}

// write as the program's libraries call it (wrapped at the link), with the hold of --hold-report-write.
namespace {
std::string gHoldReportWrite;
std::atomic<bool> gReportWriteHeld{false};
}  // namespace
extern "C" ssize_t __real_write(int fd, const void* data, size_t size);
extern "C" ssize_t __wrap_write(int fd, const void* data, size_t size) {
  char thread[16] = "";
  if (!gHoldReportWrite.empty() && !gReportWriteHeld.load() &&
      pthread_getname_np(pthread_self(), thread, sizeof thread) == 0 && std::string(thread) == "thGame") {
    std::error_code ec;
    const std::string name =
        std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec).filename().string();
    if (name == "Report_Game.txt" && !gReportWriteHeld.exchange(true))
      WaitWhileHeld(gHoldReportWrite, name, std::chrono::minutes(10));
  }
  return __real_write(fd, data, size);
}

// The window thread's wait for work as the program calls it (wrapped at the link), with the failure of
// --fail-window-wait.
namespace {
bool gFailWindowWait = false;
}  // namespace
extern "C" void __real__ZN4plat14WaitWindowWorkEj(unsigned timeoutMs);
extern "C" void __wrap__ZN4plat14WaitWindowWorkEj(unsigned timeoutMs) {
  if (gFailWindowWait && gSaveSyncHeld.load()) throw std::bad_alloc();
  __real__ZN4plat14WaitWindowWorkEj(timeoutMs);
}

// plat::StopSdl as the program calls it (wrapped at the link), with the hold of --hold-window-end.
extern "C" void __real__ZN4plat7StopSdlEv();
extern "C" void __wrap__ZN4plat7StopSdlEv() {
  if (!gHoldWindowEnd.empty()) WaitWhileHeld(gHoldWindowEnd);
  __real__ZN4plat7StopSdlEv();
}

namespace {
long gPadPressFrame = -1;      // --pad-press
SDL_Joystick* gPad = nullptr;  // the virtual gamepad, open from SDL's start to its end
constexpr long kPadPressFrames = 10;
}  // namespace

// plat::StartSdl as the program calls it (wrapped at the link): with --pad-press the gamepad is there
// from the start, as one plugged in before the program starts.
extern "C" bool __real__ZN4plat8StartSdlEb(bool headless);
extern "C" bool __wrap__ZN4plat8StartSdlEb(bool headless) {
  const bool started = __real__ZN4plat8StartSdlEb(headless);
  if (started && gPadPressFrame >= 0 && !gPad) {
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 8, 1);
    gPad = device < 0 ? nullptr : SDL_JoystickOpen(device);
    if (!gPad) std::fprintf(stderr, "shell_probe: no virtual gamepad: %s\n", SDL_GetError());
  }
  return started;
}

namespace {

// The window thread's view of the gamepad's first button (any slot): whether it shows it held.
bool PadButtonShown(bool held) {
  for (unsigned slot = 0; slot < plat::JoystickSlots(); ++slot) {
    plat::JoystickPos pos;
    if (plat::GetJoystickPos(slot, pos) && ((pos.buttons & 1u) != 0) == held) return true;
  }
  return false;
}

// After every poll with --pad-press: the button goes down after the poll of the press frame and up
// after the last held one, each time once the window thread shows it (a minute at most).
void PadAfterPoll(CheckedVector<cInputState>&) {
  static long frame = 0;
  ++frame;
  if (!gPad || (frame != gPadPressFrame && frame != gPadPressFrame + kPadPressFrames)) return;
  const bool held = frame == gPadPressFrame;
  SDL_JoystickSetVirtualButton(gPad, 0, held ? SDL_PRESSED : SDL_RELEASED);
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!PadButtonShown(held) && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The manual clock, whose sleeps also yield real time: a wait bounded by a count of sleeps must see the
// thread it waits on make progress.
class cProbeClock : public plat::ManualClock {
 public:
  void SleepMs(unsigned ms) override {
    plat::ManualClock::SleepMs(ms);
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
};

struct ROUTESTEP {
  enum Kind { kWait, kInput, kShot, kClose, kCloseWindow, kCopy, kHold } nKind = kInput;
  int nLine = 0;
  int nScene = 0, nState = -1;     // kWait; state -1: any
  std::vector<SCRIPTFRAME> vRuns;  // kInput
  long nFrames = 0;                // kInput: the frames its runs take
  std::string strFile;             // kShot, kHold; kCopy: from
  std::string strTo;               // kCopy
};

std::vector<ROUTESTEP> gRoute;
std::size_t gStep = 0;
long gLeft = 0;         // frames left of the input step being played, 0 before it starts
bool gReleased = true;  // the last poll held nothing

bool LoadRoute(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::string pending;  // input-script lines not yet made into a step
  int pendingLine = 0, lineNo = 0;
  auto flush = [&]() {
    if (pending.empty()) return true;
    ROUTESTEP s;
    s.nLine = pendingLine;
    std::string why;
    if (!ParseInputScript(pending, s.vRuns, why)) {
      error = "input from line " + std::to_string(pendingLine) + ": " + why;
      return false;
    }
    for (const SCRIPTFRAME& f : s.vRuns) s.nFrames += f.nFrames;
    if (s.nFrames > 0) gRoute.push_back(std::move(s));
    pending.clear();
    return true;
  };
  for (std::string line; std::getline(in, line);) {
    ++lineNo;
    std::string code = line.substr(0, line.find('#'));
    std::istringstream words(code);
    std::string first;
    if (!(words >> first)) continue;
    if (first != "@" && first != "shot" && first != "close" && first != "close-window" && first != "copy" &&
        first != "hold") {
      if (pending.empty()) pendingLine = lineNo;
      pending += code + "\n";
      continue;
    }
    if (!flush()) return false;
    ROUTESTEP s;
    s.nLine = lineNo;
    if (first == "@") {
      s.nKind = ROUTESTEP::kWait;
      std::string state;
      if (!(words >> s.nScene >> state)) {
        error = "line " + std::to_string(lineNo) + ": @ needs a scene and a state";
        return false;
      }
      s.nState = state == "*" ? -1 : std::atoi(state.c_str());
    } else if (first == "shot" || first == "hold") {
      s.nKind = first == "shot" ? ROUTESTEP::kShot : ROUTESTEP::kHold;
      if (!(words >> s.strFile)) {
        error = "line " + std::to_string(lineNo) + ": " + first + " needs a file";
        return false;
      }
    } else if (first == "copy") {
      s.nKind = ROUTESTEP::kCopy;
      if (!(words >> s.strFile >> s.strTo)) {
        error = "line " + std::to_string(lineNo) + ": copy needs a file and its target";
        return false;
      }
    } else {
      s.nKind = first == "close" ? ROUTESTEP::kClose : ROUTESTEP::kCloseWindow;
    }
    gRoute.push_back(std::move(s));
  }
  return flush();
}

int CurrentSceneState() {
  const cScene* scene = SceneMgr.Scene(SceneMgr.nCurScene);
  return scene ? scene->m_nState : SCENESTATE_INIT;
}

void WriteShot(const std::string& path) {
  std::vector<std::uint32_t> pixels;
  int w = 0, h = 0;
  if (!plat::CopyLastFrame(pixels, w, h) || !plat::WritePng(path, pixels.data(), w, h, w))
    std::fprintf(stderr, "shell_probe: cannot write the frame %s\n", path.c_str());
}

// After every poll of the input: the route's steps that can run now, then this frame's input.
void RouteAfterPoll(CheckedVector<cInputState>& states) {
  while (gStep < gRoute.size()) {
    const ROUTESTEP& s = gRoute[gStep];
    if (s.nKind == ROUTESTEP::kWait) {
      // A wait always lets go for a frame first, so that the input after it is a new press.
      if (!gReleased) break;
      if (SceneMgr.nCurScene != s.nScene || (s.nState >= 0 && CurrentSceneState() != s.nState)) break;
      ++gStep;
    } else if (s.nKind == ROUTESTEP::kShot) {
      WriteShot(s.strFile);
      ++gStep;
    } else if (s.nKind == ROUTESTEP::kHold) {
      MidiWaitForSongs();
      WaitWhileHeld(s.strFile);
      ++gStep;
    } else if (s.nKind == ROUTESTEP::kClose) {
      bFrameLimitReached = 1;
      plat::PostMessage(hWndMain.load(), WM_CLOSE, 0, 0);
      ++gStep;
    } else if (s.nKind == ROUTESTEP::kCloseWindow) {
      plat::PushUiEvent({plat::UiEvent::Close, 0, {}, 0, 0});
      ++gStep;
    } else if (s.nKind == ROUTESTEP::kCopy) {
      // In place of the target, whatever its permissions (a saved replay is read-only).
      std::error_code ec;
      std::filesystem::remove(s.strTo, ec);
      std::filesystem::copy_file(s.strFile, s.strTo, ec);
      if (ec) std::fprintf(stderr, "shell_probe: cannot copy %s to %s\n", s.strFile.c_str(), s.strTo.c_str());
      ++gStep;
    } else {
      if (gLeft == 0) {
        UseInputScript(s.vRuns);
        gLeft = s.nFrames;
      }
      ApplyInputScript(states);
      gReleased = false;
      if (--gLeft == 0) ++gStep;
      return;
    }
  }
  // Waiting, or at the end: the finished script holds nothing.
  ApplyInputScript(states);
  gReleased = true;
}

// The host of --window-dialogs: the switches' answers first, then the program's own dialogs.
class cWindowDialogHost : public IDialogHost {
 public:
  cWindowDialogHost(cScriptedDialogHost& scripted, std::string marks)
      : m_Scripted(scripted), m_strMarks(std::move(marks)) {}
  int MessageBox(const std::string& text, const std::string& caption, unsigned type) override {
    if (Take(nAnswers)) return m_Scripted.MessageBox(text, caption, type);
    Mark("box");
    return ToolkitDialogHost().MessageBox(text, caption, type);
  }
  int RunDialog(IDialogModel& dialog) override {
    if (Take(nDialogs)) return m_Scripted.RunDialog(dialog);
    Mark("dialog");
    return ToolkitDialogHost().RunDialog(dialog);
  }
  int ChooseFile(FILEDIALOG& request) override {
    if (Take(nFiles)) return m_Scripted.ChooseFile(request);
    Mark("file");
    return ToolkitDialogHost().ChooseFile(request);
  }
  // The answers the switches queued, each kind in its order.
  int nAnswers = 0, nDialogs = 0, nFiles = 0;

 private:
  static bool Take(int& left) {
    if (left == 0) return false;
    --left;
    return true;
  }
  void Mark(const char* what) const {
    if (FILE* f = std::fopen(m_strMarks.c_str(), "ab")) {
      std::fprintf(f, "%s\n", what);
      std::fclose(f);
    }
  }
  cScriptedDialogHost& m_Scripted;
  std::string m_strMarks;
};

}  // namespace

int main(int argc, char** argv) {
  // As the program does first: the probe opens files of its own (the route) before the program runs.
  if (!plat::FillClosedStandardStreams()) return 99;
  cScriptedDialogHost host;
  static cProbeClock manualClock;
  std::string boxes, interfaces, progress, windowDialogs;
  int answers = 0, dialogs = 0, files = 0;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    const std::string arg = argv[i];
    if (arg == "--answers" && i + 1 < argc) {
      std::string list = argv[++i];
      for (std::size_t at = 0; at <= list.size();) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        const std::string a = list.substr(at, comma - at);
        host.QueueAnswer(a == "yes" ? IDYES : a == "no" ? IDNO : IDOK);
        ++answers;
        at = comma + 1;
      }
    } else if (arg == "--name" && i + 1 < argc) {
      host.QueueDialog({DLGACTION::Type(IDC_NAME_EDIT, argv[++i]), DLGACTION::Press(IDC_NAME_OK)});
      ++dialogs;
    } else if (arg == "--press" && i + 1 < argc) {
      host.QueueDialog({DLGACTION::Press(std::atoi(argv[++i]))});
      ++dialogs;
    } else if (arg == "--file" && i + 1 < argc) {
      host.QueueFile(std::string(argv[++i]));
      ++files;
    } else if (arg == "--file-cancel") {
      host.QueueFile(std::nullopt);
      ++files;
    } else if (arg == "--window-dialogs" && i + 1 < argc) {
      windowDialogs = argv[++i];
    } else if (arg == "--hold-window-end" && i + 1 < argc) {
      gHoldWindowEnd = argv[++i];
    } else if (arg == "--boxes" && i + 1 < argc) {
      boxes = argv[++i];
    } else if (arg == "--interfaces" && i + 1 < argc) {
      interfaces = argv[++i];
    } else if (arg == "--progress" && i + 1 < argc) {
      progress = argv[++i];
    } else if (arg == "--scene" && i + 1 < argc) {
      SceneMgr.nCurScene = std::atoi(argv[++i]);
    } else if (arg == "--fail-song-read" && i + 1 < argc) {
      gFailedReads[0].nKind = ReadFailureNamed(argv[++i]);
    } else if (arg == "--fail-picture-read" && i + 1 < argc) {
      gFailedReads[1].nKind = ReadFailureNamed(argv[++i]);
    } else if (arg == "--hold-save-sync" && i + 1 < argc) {
      gHoldSaveSync = argv[++i];
    } else if (arg == "--hold-report-write" && i + 1 < argc) {
      gHoldReportWrite = argv[++i];
    } else if (arg == "--fail-window-wait") {
      gFailWindowWait = true;
    } else if (arg == "--fail-frame") {
      SceneServices.pfnGameFrame = [] { return 0; };
    } else if (arg == "--manual-clock") {
      plat::SetClock(&manualClock);
      SetLocalTimeSource([] { return SYSTEMTIME{2024, 1, 5, 5, 9, 30, 7, 0}; });
    } else if (arg == "--pad-press" && i + 1 < argc) {
      gPadPressFrame = std::atol(argv[++i]);
      SceneServices.pfnAfterPoll = PadAfterPoll;
    } else if (arg == "--route" && i + 1 < argc) {
      std::string error;
      if (!LoadRoute(argv[++i], error)) {
        std::fprintf(stderr, "shell_probe: %s\n", error.c_str());
        return 99;
      }
      UseInputScript({});
      SceneServices.pfnAfterPoll = RouteAfterPoll;
    } else {
      std::fprintf(stderr, "shell_probe: unknown switch %s\n", arg.c_str());
      return 99;
    }
  }
  cWindowDialogHost windowHost(host, windowDialogs);
  windowHost.nAnswers = answers;
  windowHost.nDialogs = dialogs;
  windowHost.nFiles = files;
  if (windowDialogs.empty()) SetDialogHost(&host);
  else SetDialogHost(&windowHost);
  std::vector<const char*> args{argv[0]};
  for (++i; i < argc; ++i) args.push_back(argv[i]);
  int code = KestrixMain(static_cast<int>(args.size()), args.data());
  if (!interfaces.empty()) {
    if (FILE* f = std::fopen(interfaces.c_str(), "wb")) {
      for (const INTERFACEENTRY& e : InterfaceEntries()) std::fprintf(f, "%s %d\n", e.lpszName, e.bInstalled ? 1 : 0);
      std::fclose(f);
    }
  }
  if (!progress.empty()) {
    if (FILE* f = std::fopen(progress.c_str(), "wb")) {
      std::fprintf(f, "m_strStage %s\nm_bSpecialEntry %d\n", GameRecords().recSave.m_strStage.c_str(),
                   GameRecords().recSave.m_bSpecialEntry);
      std::fclose(f);
    }
  }
  SetDialogHost(nullptr);
  if (!boxes.empty()) {
    if (FILE* f = std::fopen(boxes.c_str(), "wb")) {
      for (const auto& call : host.Calls()) {
        std::string text = call.strText;
        for (std::size_t p; (p = text.find('\n')) != std::string::npos;) text.replace(p, 1, "\\n");
        std::fprintf(f, "%u|%s|%s\n", call.nType, call.strCaption.c_str(), text.c_str());
      }
      std::fclose(f);
    }
  }
  if (gStep < gRoute.size()) {
    std::fprintf(stderr, "shell_probe: the route stopped at its line %d\n", gRoute[gStep].nLine);
    if (code == 0) code = 98;
  }
  plat::SetClock(nullptr);
  SetLocalTimeSource({});
  return EndProcess(code);
}
