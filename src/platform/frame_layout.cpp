#include "platform/frame_layout.h"

#include <algorithm>

namespace plat {
namespace {

// a * b / c rounded down, also for negative a (a point left of or above the frame).
int ScaleDown(long long a, long long b, long long c) {
  if (c <= 0) return 0;
  const long long p = a * b;
  return static_cast<int>(p >= 0 ? p / c : -((-p + c - 1) / c));
}

}  // namespace

Rect FrameRect(int outW, int outH, int frameW, int frameH, bool stretch) {
  Rect dst{0, 0, frameW, frameH};
  if (frameW <= 0 || frameH <= 0) return dst;
  const int scale = std::min(outW / frameW, outH / frameH);
  if (stretch) {
    dst.w = outW;
    dst.h = outH;
  } else if (scale >= 1) {
    dst.w = frameW * scale;
    dst.h = frameH * scale;
  } else if (static_cast<long long>(outW) * frameH < static_cast<long long>(outH) * frameW) {
    dst.w = outW;
    dst.h = static_cast<int>(static_cast<long long>(outW) * frameH / frameW);
  } else {
    dst.h = outH;
    dst.w = static_cast<int>(static_cast<long long>(outH) * frameW / frameH);
  }
  dst.x = (outW - dst.w) / 2;
  dst.y = (outH - dst.h) / 2;
  return dst;
}

void WindowPointToFrame(int winW, int winH, int outW, int outH, int frameW, int frameH, bool stretch, int& x, int& y) {
  if (winW <= 0 || winH <= 0 || outW <= 0 || outH <= 0) return;
  const Rect dst = FrameRect(outW, outH, frameW, frameH, stretch);
  if (dst.w <= 0 || dst.h <= 0) return;
  // Window units to output pixels (the pixel the point lies in), then output pixels to frame pixels.
  const int px = ScaleDown(x, outW, winW), py = ScaleDown(y, outH, winH);
  x = ScaleDown(px - dst.x, frameW, dst.w);
  y = ScaleDown(py - dst.y, frameH, dst.h);
}

}  // namespace plat
