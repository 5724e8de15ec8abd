// The one place that connects what the lower floors declare to the parts that answer them. Lower
// floors reach higher ones only through these interfaces:
//
//   SceneServices (scene)          the game frame, scene factory, present, ShowFps text, the play
//                                  scene's fps, and the input script of scripted runs
//   SceneMgr.lpOption (scene)      the shell's option record, whose gamepad switch the input reads
//   SYSTEMREPORTPROVIDERS (app)    desktop size, system font, display section, video memory
//   GFXCALLBACKS (gfx)             the loading screen's present, the Direct3D-style present's pacing
//   cDataRefs (gamedata)           the database's and palettes' answers to loading records
//   IPlayServices (play)           sounds, music and the window thread's requests of stage play
//   IDialogHost and the dialog overlay (ui)  boxes, dialogs and file choosers
//
// Start-up calls each Install function once, at the point of the start the part needs;
// CheckInterfacesInstalled then stops a debug build that left one out.
#pragma once

#include <vector>

namespace plat {
class SdlWindow;
}

// Before the first box and the system report: the dialog host (the toolkit's with a display, the
// console's without one and in a scripted run, unless one was installed before the start), the
// system-report providers and the graphics layer's callbacks.
void InstallStartServices(bool headless, bool scripted);
// With the main window up: dialogs show over the game screen and the report names its renderer.
// nullptr takes them away again.
void InstallWindowServices(plat::SdlWindow* window);
// Before the game thread starts: the scene services (the game frame unless one was set before the
// start; the input script's hook when a script runs), the options the scene manager's input reads
// and stage play's services.
void InstallFrameServices(int (*frame)(), bool inputScript, void (*nestedFrame)() = nullptr);
// Once the database has loaded: the references the records resolve through it.
void InstallDataRefs();

// Every entry of the interfaces above, and whether it is installed now.
struct INTERFACEENTRY {
  const char* lpszName;
  bool bInstalled;
};
std::vector<INTERFACEENTRY> InterfaceEntries();
// Names each missing entry on stderr; in debug builds a missing one then stops the program.
void CheckInterfacesInstalled();
