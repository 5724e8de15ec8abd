/*
 * Draws the frame rate and average frame time on the back buffer, plain or in a box.
 */
#include "shell/fps_display.h"

#include <cstdio>

#include "gfx/dd_device.h"
#include "gfx/dd_text.h"
#include "shell/global_data.h"

void DrawFps(int showFps, int fps, int frameTimeAvg) {
  char text[32];
  // 60 and 5 give "FPS60( 5)".
  std::snprintf(text, sizeof text, "FPS%2d(%2d)", fps, frameTimeAvg);
  if (showFps == 2) {
    SystemFont[0].Printf(&BackBuffer, 549, 469, "%s", text);
    return;
  }
  int w = 0, h = 0;
  SystemFont[1].GetExtent(text, w, h);
  SystemFont[1].PrintfBox(&BackBuffer, 495, 463, w, h, "%s", text);
}
