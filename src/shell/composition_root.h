// The one place that connects what the lower floors declare (hosts, providers, hooks, services) to the
// shell's parts. Start-up calls each function once, at the point of the start the part needs.
#pragma once

namespace plat {
class SdlWindow;
}

// Before the first box: the dialog host (the toolkit's with a display, the console's without, unless
// one was installed before the start), the graphics layer's boxes and the desktop size.
void InstallDialogServices(bool headless, bool sdl);
// With the main window up: dialogs show over the game screen. nullptr takes them away again.
void InstallDialogOverlay(plat::SdlWindow* window);
// Before the game thread starts: the scene factory, the placeholder present, the game thread's frame
// (unless set before the start), the input script's hook when a script runs, and stage play's services.
void InstallFrameServices(int (*frame)(), bool inputScript);
// Once the database has loaded: the references the records resolve through it.
void InstallDataRefs();
