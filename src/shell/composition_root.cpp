#include "shell/composition_root.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/system_info.h"
#include "app/timing.h"
#include "gamedata/data_refs.h"
#include "gamedata/db_refs.h"
#include "gamedata/palette_lists.h"
#include "gfx/dd_device.h"
#include "gfx/dd_present.h"
#include "platform/presenter.h"
#include "platform/sdl_window.h"
#include "platform/ui_canvas.h"
#include "play/menu_draw.h"
#include "play/stage/stage_scene.h"
#include "play/world/play_services.h"
#include "scene/game_loop.h"
#include "scene/scene_manager.h"
#include "shell/global_data.h"
#include "shell/input_script.h"
#include "shell/scene_factory.h"
#include "ui/dialog_host.h"
#include "ui/dlg_toolkit_host.h"

void InstallDialogServices(bool headless, bool sdl) {
  if (sdl) SetScreenSizeProvider([](int& w, int& h) { plat::DesktopSize(w, h); });
  // A host installed before the start (a scripted run's) stays.
  if (IsDialogHostInstalled()) return;
  if (headless) {
    static cConsoleDialogHost console;
    SetDialogHost(&console);
    return;
  }
  SetDialogHost(&ToolkitDialogHost());
  DDSetMessageBoxHook([](const char* text, const char* caption, unsigned type) {
    return RunMessageBox(text ? text : "", caption ? caption : "", type);
  });
}

void InstallDialogOverlay(plat::SdlWindow* window) {
  if (!window) {
    SetDialogOverlay({}, {});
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
      [window](const plat::Canvas& frame) { window->ShowFrame(frame.Pixels().data(), frame.Width(), frame.Height()); });
}

void InstallFrameServices(int (*frame)(), bool inputScript) {
  // The Direct3D-style present waits on the frame schedule (IsFrameDue), one sleep a frame.
  DDSetFramePacing([](int fps) { WaitFrameDue(static_cast<unsigned>(fps < 0 ? 0 : fps)); });
  SceneServices.pfnCreateScene = CreateScene;
  SceneServices.pfnPresent = PresentSceneFrame;
  SceneServices.pfnSetStageFps = SetStageSceneFps;
  if (inputScript) SceneServices.pfnAfterPoll = ApplyInputScript;
  // A scripted run may have set its own frame before the start.
  if (!pfnSceneFrame) pfnSceneFrame = frame;
  static cWindowPlayServices playServices;
  SetPlayServices(&playServices);
  SetMenuFonts(SystemFont);
}

void InstallDataRefs() {
  static cDatabaseRefs databaseRefs;
  static cPaletteDataRefs paletteRefs(&databaseRefs);
  SetDataRefs(&paletteRefs);
}
