/*
 * Settles window or full screen first, since vertical sync and colour depth both depend on it,
 * then checks the result. A refused mode returns early with its box text set and bSizingFrame
 * still false.
 */
#include "shell/display_mode.h"

#include "app/sjis_literal.h"

const char* const kDisplayModeWindowText =
    "画面モードが不正です！\nウインドウモードではSystem.iniの設定と画面の色の設定を合わせて下さい！"_sjis;
const char* const kDisplayModeOtherText = "画面モードが不正です！\nSystem.iniと画面の設定を見直して下さい！"_sjis;

DISPLAYMODE DecideDisplayMode(const DISPLAYMODEIN& in) {
  DISPLAYMODE out;
  const bool d3d = in.nDirect3D != 0;
  out.nVSync = in.nVSync;
  if (d3d) {
    out.bWindowed = in.nWindowMode != 0;
    if (out.nVSync >= 2) out.nVSync = 1;
  } else if (in.nWindowMode != 0) {
    out.bWindowed = 1;
    out.nVSync = 0;
  } else {
    out.bWindowed = 0;
    // Every system this runs on counts as the newer one, where vertical-blank waits stay off by default.
    if (out.nVSync >= 2) out.nVSync = 0;
  }
  // A Bpp other than 0 wins. Otherwise a window takes the desktop's depth, so only a set Bpp can
  // fail the comparison with the desktop below.
  if (in.nBpp != 0) out.nBpp = in.nBpp;
  else if (out.bWindowed) out.nBpp = in.nDesktopBpp;
  else if (d3d) out.nBpp = in.nFullDepth2 == 1 ? 16 : 32;
  else if (in.nFullDepth3 == 1) out.nBpp = 16;
  else if (in.nFullDepth3 == 2) out.nBpp = in.bFullColour ? 32 : 8;
  else out.nBpp = 32;

  bool ok;
  // 8 bits pass only in full screen without Direct3D and with bFullColour false, the case where
  // nFullDepth3 2 gives 8.
  if (d3d || in.bFullColour) ok = out.nBpp == 16 || out.nBpp == 32;
  else ok = out.nBpp == 16 || out.nBpp == 32 || (out.nBpp == 8 && !out.bWindowed);
  if (in.nWindowMode != 0 && out.bWindowed && out.nBpp != in.nDesktopBpp) ok = false;
  if (!ok) {
    out.lpszError = in.nWindowMode != 0 && (out.nBpp == 16 || out.nBpp == 32) ? kDisplayModeWindowText
                                                                              : kDisplayModeOtherText;
    return out;
  }
  out.bSizingFrame = d3d && in.nWindowMode == 2 && out.bWindowed;
  return out;
}
