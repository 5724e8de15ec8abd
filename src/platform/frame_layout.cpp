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

// a / b rounded up (b > 0), also for negative a.
long long CeilDiv(long long a, long long b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }

// The points [first, last] that ScaleDown(point, num, den) takes into [lo, hi]; last < first when none
// does (den points spread over more than num).
void Preimage(long long lo, long long hi, long long num, long long den, long long& first, long long& last) {
  first = CeilDiv(lo * den, num);
  last = CeilDiv((hi + 1) * den, num) - 1;
}

// One coordinate of FramePointToWindow: frame pixel f of a frame shown at [dstPos, dstPos + dstLen) of
// an output of out pixels, in a window of win units.
int FrameToWindow(int f, int frameLen, int dstPos, int dstLen, int out, int win) {
  long long first = 0, last = 0;
  Preimage(f, f, frameLen, dstLen, first, last);  // the output pixels on the frame pixel
  if (last < first) last = first;
  Preimage(dstPos + first, dstPos + last, out, win, first, last);  // the window units on those
  if (last < first) last = first;
  return static_cast<int>(first + (last - first) / 2);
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

void FramePointToWindow(int winW, int winH, int outW, int outH, int frameW, int frameH, bool stretch, int& x, int& y) {
  if (winW <= 0 || winH <= 0 || outW <= 0 || outH <= 0) return;
  const Rect dst = FrameRect(outW, outH, frameW, frameH, stretch);
  if (dst.w <= 0 || dst.h <= 0) return;
  x = FrameToWindow(x, frameW, dst.x, dst.w, outW, winW);
  y = FrameToWindow(y, frameH, dst.y, dst.h, outH, winH);
}

}  // namespace plat
