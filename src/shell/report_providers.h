// What the system report asks of the floors above app: the desktop's size, the face of the program's
// own UI text, the display section of the graphics device in use and its video memory.
#pragma once

#include "app/system_info.h"

namespace plat {
class SdlWindow;
}

// The providers of this program; window is the main window once it exists (for its renderer's name).
SYSTEMREPORTPROVIDERS ReportProviders();
void SetReportWindow(const plat::SdlWindow* window);

// The display section of the software device: the mode and depth in use, then the DirectDraw-style
// lines (video memory, refresh rate) or the Direct3D-style ones (the device, one adapter with its
// limits and format grid), then what shows the frames on this system (video driver, renderer, SDL and
// FreeType versions). Without a display (headless) the device is described the same, with "none" for
// the video driver and the renderer. False before the graphics layer has started.
bool DescribeDisplay(DISPLAYREPORT& out);
// The dialogs' face: the family the font file names itself (CP932), 0 wide, its cell height, 0.
SYSTEMFONTINFO DescribeSystemFont();
