// Random pixel buffers for the tests that hold the row loops of the software device to their
// pixel-by-pixel rules: a generator of our own (a failing case is the same on every run), layouts of
// every depth, buffers, copies and the first pixel that differs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "../support/damage_sample.h"

#include "gfx/dd_device.h"

namespace randpix {

// A small generator of our own, so that a failing case is the same on every run.
struct Lcg {
  std::uint32_t x;
  std::uint32_t Next() {
    x = x * 1664525u + 1013904223u;
    return x ^ (x >> 15);
  }
  int In(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<std::uint32_t>(hi - lo + 1)); }
  bool OneIn(int n) { return Next() % static_cast<std::uint32_t>(n) == 0; }
};

// The number of random cases a test runs: `full` in the normal build, a quarter under the sanitizers.
inline int Cases(int full) { return DamageSample::Sampled() ? full / 4 : full; }

struct Layout {
  int bpp;
  DDPIXELSHIFTS fmt;
  const char* name;
};
inline const Layout kLayouts[] = {{32, px::kARGB8888, "ARGB8888"}, {32, px::kXRGB8888, "XRGB8888"},
                                  {16, px::kARGB1555, "ARGB1555"}, {16, px::kRGB565, "RGB565"},
                                  {16, px::kXRGB1555, "XRGB1555"}, {8, px::kXRGB8888, "8-bit"}};

struct BufDeleter {
  void operator()(DDPIXELBUF* b) const { DDDeletePixelBuf(b); }
};
using Buf = std::unique_ptr<DDPIXELBUF, BufDeleter>;

// Random pixels; alpha, where the layout has it, mostly fully clear or fully opaque as in real pictures.
inline Buf RandomBuf(Lcg& r, const Layout& l, int w, int h) {
  Buf b(NewPixelBuf(w, h, l.bpp, l.fmt));
  const int style = r.In(0, 2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t v = r.Next();
      if (style == 0) v = (v & 0x00FFFFFFu) | (r.OneIn(2) ? 0xFF000000u : 0u);
      if (style == 1 && r.OneIn(3)) v &= 0x00FFFFFFu;
      b->Put(x, y, l.bpp == 8 ? v & 0xFF : l.bpp == 16 ? v & 0xFFFF : v);
    }
  return b;
}

inline Buf Copy(const DDPIXELBUF* b) {
  Buf c(NewPixelBuf(b->nWidth, b->nHeight, b->nBpp, b->fmt));
  c->store = b->store;
  return c;
}

// The first pixel that differs, for the failure message.
inline std::string Diff(DDPIXELBUF* fast, DDPIXELBUF* rule) {
  for (int y = 0; y < fast->nHeight; ++y)
    for (int x = 0; x < fast->nWidth; ++x)
      if (fast->Get(x, y) != rule->Get(x, y)) {
        char t[96];
        std::snprintf(t, sizeof t, "pixel (%d, %d): %08x, the rule gives %08x", x, y, fast->Get(x, y), rule->Get(x, y));
        return t;
      }
  return {};
}

inline int Size(Lcg& r, int limit) { return r.OneIn(4) ? r.In(1, 4) : r.In(1, limit); }

}  // namespace randpix
