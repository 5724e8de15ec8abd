// Where the finished frame shows in the main window, and which frame pixel a point of the window is on.
// The window shows whole multiples of the frame, centred between black bands (full screen too); a
// window smaller than one frame shows it shrunk to fit; a window with a sizing frame is covered whole.
#pragma once

#include "platform/ui_canvas.h"  // plat::Rect

namespace plat {

// The frame's rectangle in an output of outW x outH pixels.
Rect FrameRect(int outW, int outH, int frameW, int frameH, bool stretch);

// A point of a window of winW x winH (in the units of its mouse events; the output may have more pixels
// than that on a high-density display) as a pixel of the frame shown in it. A point in a band lies
// outside 0..frameW-1 or 0..frameH-1.
void WindowPointToFrame(int winW, int winH, int outW, int outH, int frameW, int frameH, bool stretch, int& x, int& y);

// The other way: a point of the window on frame pixel (x, y), in the middle of the points that
// WindowPointToFrame takes to that pixel. Where the window shows the frame shrunk, a pixel may have no
// point of its own; it then gets the point on its left or top edge.
void FramePointToWindow(int winW, int winH, int outW, int outH, int frameW, int frameH, bool stretch, int& x, int& y);

}  // namespace plat
