/*
 * Gathers display and font facts for the system report and hands them over as a table of
 * callbacks. ReportProviders fills that table, so nothing is queried until the report calls an
 * entry. DescribeDisplay joins the graphics layer's globals with what the video system says about
 * the window last given to SetReportWindow; that pointer is the only state kept here.
 */
#include "shell/report_providers.h"

#include <atomic>

#include "gfx/dd_device.h"
#include "gfx/gfx_state.h"
#include "platform/font_face.h"
#include "platform/sdl_window.h"
#include "platform/text_codec.h"
#include "shell/app_init.h"
#include "shell/shell_state.h"
#include "ui/dlg_view.h"

namespace {

// Null until SetReportWindow is called, and not owned here; atomic, so setting and reading it from
// different threads is no data race.
std::atomic<const plat::SdlWindow*> gWindow{nullptr};

std::string OrNone(const std::string& s) { return s.empty() ? "none" : s; }

// The usages the software device renders to or fills directly; the others (depth buffers, patches,
// point sprites, mipmap generation, clipping) it does not have.
bool SupportsUsage(int usage) {
  // The enumerators count from 0 in the order of the report's usage columns, so indexes 4, 8, 9
  // and 10 are the supported ones; reordering them would shift the answers.
  enum { AU, DE, DM, DO, DY, NP, PO, RT, RE, SO, WR };
  return usage == DY || usage == RE || usage == SO || usage == WR;
}

}  // namespace

void SetReportWindow(const plat::SdlWindow* window) { gWindow = window; }

bool DescribeDisplay(DISPLAYREPORT& r) {
  if (!bDDReady) return false;
  // Cleared only after the ready check: a false return leaves the caller's report untouched, and a
  // reused one gathers no duplicate adapters or lines.
  r = DISPLAYREPORT{};
  r.bWindowed = MainWnd.bWindowed;
  r.nBpp = nDDBpp;
  r.bDirect3D = bDirect3D;
  const long long total = DDDeviceCaps.nVideoMemory;
  // Use at or above the total gives 0, never a negative figure: total 100 with 130 used reads 0.
  const long long free = total > nDDVideoMemoryUsed ? total - nDDVideoMemoryUsed : 0;
  const plat::VideoSystem video = plat::QueryVideoSystem(gWindow.load());
  if (!bDirect3D) {
    r.dVramTotal = static_cast<double>(total);
    r.dVramFree = static_cast<double>(free);
    r.nRefreshRate = static_cast<unsigned>(DDDeviceCaps.nDisplayRefresh);
  } else {
    r.strDirectXVersion = "Software device (Direct3D 9 style)";
    // Bytes to whole megabytes, the fraction dropped: 3670016 bytes (3.5 MB) gives 3.
    r.nTextureMem = static_cast<int>(free >> 20);
    ADAPTERREPORT a;
    a.strDescription = video.driver.empty()
                           ? "Software device, no display"
                           : "Software device, shown by SDL " + OrNone(video.renderer) + " on " + video.driver;
    // A Windows driver's build number has no counterpart: SDL's patch level stands in for it.
    a.strDriver = OrNone(video.driver);
    a.nDriverVersionLow = video.sdlPatch;
    a.nMaxTextureWidth = DDDeviceCaps.nMaxTextureWidth;
    a.nMaxTextureHeight = DDDeviceCaps.nMaxTextureHeight;
    a.nMaxTextureBlendStages = 1;
    a.nMaxSimultaneousTextures = 1;
    a.bTexturePow2 = DDDeviceCaps.bPow2 != 0;
    a.bTextureSquareOnly = DDDeviceCaps.bSquareOnly != 0;
    a.bDynamicTextures = true;
    for (int u = 0; u < nFormatUsageCount; ++u) {
      const FORMATSUPPORT s = SupportsUsage(u) ? FS_SUPPORTED : FS_NOTAVAILABLE;
      a.aFormat[static_cast<std::size_t>(u)] = {s, s};
    }
    r.vAdapter.push_back(a);
  }
  r.vExtraLine.push_back("Video driver : " + OrNone(video.driver));
  r.vExtraLine.push_back("Renderer : " + OrNone(video.renderer));
  r.vExtraLine.push_back("SDL : " + video.sdlVersion);
  r.vExtraLine.push_back("FreeType : " + plat::FreeTypeVersion());
  return true;
}

SYSTEMFONTINFO DescribeSystemFont() {
  SYSTEMFONTINFO info;
  plat::FontFace* face = DialogFace();
  // Without a dialog face the struct goes back with its default values.
  if (!face) return info;
  // The report is CP932 like every text of the program; a family name it cannot hold stays as it is.
  if (!plat::Utf8ToCp932(face->FamilyName(), info.strFace)) info.strFace = face->FamilyName();
  info.nHeight = face->CellHeight();
  return info;
}

SYSTEMREPORTPROVIDERS ReportProviders() {
  SYSTEMREPORTPROVIDERS p;
  p.pfnScreenSize = [](int& w, int& h) { plat::DesktopSize(w, h); };
  p.pfnSystemFont = DescribeSystemFont;
  p.pfnDisplayReport = DescribeDisplay;
  p.pfnVideoMemory = [](int& totalMB, int& freeMB) { DDGetVideoMemory(&totalMB, &freeMB); };
  return p;
}
