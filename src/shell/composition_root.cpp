#include "shell/composition_root.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "app/message_box.h"
#include "app/system_info.h"
#include "app/timing.h"
#include "gamedata/data_refs.h"
#include "gamedata/db_refs.h"
#include "gamedata/palette_lists.h"
#include "gamedata/system_data.h"
#include "gfx/dd_device.h"
#include "gfx/dd_present.h"
#include "gfx/gfx_state.h"
#include "platform/presenter.h"
#include "platform/sdl_window.h"
#include "platform/ui_canvas.h"
#include "play/stage/message_wnd.h"
#include "play/stage/play_trace.h"
#include "play/stage/stage_combat.h"
#include "play/stage/stage_scene.h"
#include "play/world/play_services.h"
#include "scene/menu_draw.h"
#include "scene/frame_trace.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"
#include "shell/fps_display.h"
#include "shell/global_data.h"
#include "shell/input_script.h"
#include "shell/live_stage.h"
#include "shell/report_providers.h"
#include "shell/scene_factory.h"
#include "shell/shell_records.h"
#include "shell/window_actions.h"
#include "shell/window_front_services.h"
#include "shell/window_play_services.h"
#include "ui/dialog_host.h"
#include "ui/dlg_toolkit_host.h"

// The trace's keys: stage play's, then what the music did (the window thread has done it by the time
// the game thread that asked for it ends its frame).
static void AppendTraceKeys(std::string& line) {
  AppendStagePlayKeys(CurrentStageScene(), line);
  const std::vector<std::string> music = TakeMusicEvents();
  if (music.empty()) return;
  line += ",\"music\":[";
  for (std::size_t i = 0; i < music.size(); ++i) line += (i ? ",\"" : "\"") + music[i] + "\"";
  line += "]";
}

// The front end's window-side services, one for the run.
static cWindowFrontServices& WindowFrontServices() {
  static cWindowFrontServices services;
  return services;
}

void InstallStartServices(bool headless, bool scripted) {
  WindowFrontServices().m_bHeadless = headless;
  SetSystemReportProviders(ReportProviders());
  GFXCALLBACKS gfx;
  // The loading picture is shown at once: it is no frame of the game and takes no frame slot.
  gfx.pfnLoadingPresent = [] { SceneMgr.Present(PresentLoadingFrame); };
  // The Direct3D-style present waits on the frame schedule, one sleep a frame, or with VSync for the
  // display's next refresh.
  gfx.pfnWaitFrameDue = [](int fps) { WaitFrameDue(static_cast<unsigned>(fps < 0 ? 0 : fps)); };
  gfx.pfnWaitForVerticalBlank = [](int hz) { WaitForVerticalBlank(static_cast<unsigned>(hz < 0 ? 0 : hz)); };
  DDSetCallbacks(gfx);
  // A box over the full-screen game brings the pointer, as a dialog does (the device's dialog mode).
  SetMessageBoxBracket([](bool open) { DDSetDialogMode(open ? 1 : 0); });
  // A host installed before the start (a test's) stays.
  if (IsDialogHostInstalled()) return;
  if (headless) {
    static cConsoleDialogHost console;
    SetDialogHost(&console);
    return;
  }
  // The script cannot answer a box or dialog in the window, and one left open would hold the run for
  // good: a scripted run gets the answers it gets without a window, and so ends as that run does.
  if (scripted) {
    static cConsoleDialogHost scriptedConsole("scripted run");
    SetDialogHost(&scriptedConsole);
    return;
  }
  SetDialogHost(&ToolkitDialogHost());
}

void InstallWindowServices(plat::SdlWindow* window) {
  SetReportWindow(window);
  if (!window) {
    SetDialogOverlay({}, {}, {});
    return;
  }
  // Dialogs show over the last frame; what they compose goes to the window, not into the frame mailbox.
  SetDialogOverlay(
      [](plat::Canvas& back) {
        std::vector<std::uint32_t> pixels;
        int w = 0, h = 0;
        if (!plat::CopyLastFrame(pixels, w, h)) return false;
        back.Resize(w, h);
        for (int y = 0; y < h; ++y)
          std::copy_n(pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w), w, back.Row(y));
        return true;
      },
      [window](const plat::Canvas& frame) { window->ShowFrame(frame.Pixels().data(), frame.Width(), frame.Height()); },
      // Clicks and wheel positions land on the frame as the window scales it, and a dialog's pointer
      // goes where the window shows the frame's pixel.
      [window](int& x, int& y) { window->WindowToFrame(x, y); },
      [window](int x, int y) { window->MovePointerToFrame(x, y); });
}

void InstallFrameServices(int (*frame)(), bool inputScript, void (*nestedFrame)()) {
  // A scripted run may have set its own frame before the start.
  if (!SceneServices.pfnGameFrame) SceneServices.pfnGameFrame = frame;
  SceneServices.pfnCreateScene = CreateScene;
  SceneServices.pfnPresent = PresentSceneFrame;
  SceneServices.pfnDrawFps = DrawFps;
  SceneServices.pfnSetStageFps = SetStageSceneFps;
  SceneServices.pfnNestedFrame = nestedFrame;
  SceneMgr.lpOption = &ShellRecords().recOption;
  // A driver of the input installed before the start (a test's) stays, and counts as a script.
  const bool scripted = inputScript || SceneServices.pfnAfterPoll;
  if (!SceneServices.pfnAfterPoll && inputScript) SceneServices.pfnAfterPoll = ApplyInputScript;
  static cWindowPlayServices windowServices;
  // A scripted run plays the same on every run, its random seed included.
  if (scripted) windowServices.FixSeedClock();
  static cTracedPlayServices playServices(windowServices);
  SetPlayServices(&playServices);
  FRAMETRACEPLAY trace;
  trace.pfnDigest = [](cStateDigest& digest) { FeedStagePlayDigest(CurrentStageScene(), digest); };
  trace.pfnAppendKeys = AppendTraceKeys;
  SetFrameTracePlay(trace);
  SetCombatStage(&StageCombat());
  SetFrontServices(&WindowFrontServices());
  SetMenuFonts(SystemFont);
}

namespace {
// The database's lists and the palettes, and whether flows marked for test play stay: in a run the
// editor started, or when the game's System switch keeps them.
class cGameDataRefs final : public cPaletteDataRefs {
 public:
  using cPaletteDataRefs::cPaletteDataRefs;
  bool KeepTestPlayFlows() const override {
    return SceneMgr.bTestPlay != 0 || ShellRecords().recSystem.m_bCmdLoadRule != 0;
  }
};
}  // namespace

void InstallDataRefs() {
  static cDatabaseRefs databaseRefs;
  static cGameDataRefs gameRefs(&databaseRefs);
  SetDataRefs(&gameRefs);
}

std::vector<INTERFACEENTRY> InterfaceEntries() {
  std::vector<INTERFACEENTRY> entries;
  // The input script's hook belongs to scripted runs only.
  const SCENESERVICES& scene = SceneServices;
  entries.push_back({"SceneServices.pfnGameFrame", scene.pfnGameFrame != nullptr});
  entries.push_back({"SceneServices.pfnCreateScene", scene.pfnCreateScene != nullptr});
  entries.push_back({"SceneServices.pfnPresent", scene.pfnPresent != nullptr});
  entries.push_back({"SceneServices.pfnDrawFps", scene.pfnDrawFps != nullptr});
  entries.push_back({"SceneServices.pfnSetStageFps", scene.pfnSetStageFps != nullptr});
  entries.push_back({"SceneMgr.lpOption", SceneMgr.lpOption != nullptr});
  const SYSTEMREPORTPROVIDERS report = SystemReportProviders();
  entries.push_back({"SystemReportProviders.pfnScreenSize", static_cast<bool>(report.pfnScreenSize)});
  entries.push_back({"SystemReportProviders.pfnSystemFont", static_cast<bool>(report.pfnSystemFont)});
  entries.push_back({"SystemReportProviders.pfnDisplayReport", static_cast<bool>(report.pfnDisplayReport)});
  entries.push_back({"SystemReportProviders.pfnVideoMemory", static_cast<bool>(report.pfnVideoMemory)});
  const GFXCALLBACKS& gfx = DDCallbacks();
  entries.push_back({"GfxCallbacks.pfnLoadingPresent", gfx.pfnLoadingPresent != nullptr});
  entries.push_back({"GfxCallbacks.pfnWaitFrameDue", gfx.pfnWaitFrameDue != nullptr});
  entries.push_back({"GfxCallbacks.pfnWaitForVerticalBlank", gfx.pfnWaitForVerticalBlank != nullptr});
  entries.push_back({"DataRefs", IsDataRefsInstalled()});
  entries.push_back({"PlayServices", IsPlayServicesInstalled()});
  entries.push_back({"CombatStage", CombatStage() != nullptr});
  entries.push_back({"MessageFont", lpMessageFont != nullptr});
  entries.push_back({"FrontServices", IsFrontServicesInstalled()});
  entries.push_back({"DialogHost", IsDialogHostInstalled()});
  entries.push_back({"MessageBoxBracket", IsMessageBoxBracketInstalled()});
  return entries;
}

void CheckInterfacesInstalled() {
  bool complete = true;
  for (const INTERFACEENTRY& e : InterfaceEntries()) {
    if (e.bInstalled) continue;
    std::fprintf(stderr, "kestrix: %s is not installed\n", e.lpszName);
    complete = false;
  }
  assert(complete && "every interface of the composition root is installed at start");
  (void)complete;
}
