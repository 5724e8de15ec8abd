// Every graphics-layer effect over a 640 x 480 picture, as the screen effects draw them, on the
// 32-bit Direct3D-style and the 16-bit DirectDraw-style back ends (and at 8 bits where the path
// differs), each beside a plain full-screen DDBlt of the same picture in the same run. Pairs are
// BM_Ours_<Op> and BM_Blit_<Op>; scripts/bench-ratios.sh prints the effect's time over the blit's.
// The goal is 4 ms a frame for every effect.
#include <cstring>
#include <functional>
#include <type_traits>

#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_effect_pixel.h"
#include "gfx/dd_effect_rotate.h"
#include "gfx/dd_effect_strip.h"
#include "gfx/dd_palette.h"
#include "gfx/dd_surface.h"
#include "gfx/gfx_state.h"
#include "gfx/vector_lanes.h"
#include "gfx_bench_util.h"

namespace {
namespace effect_bench {

using namespace gfxbench;

// The screen as a picture: keyed shapes over an opaque ground, in video memory (Direct3D: a
// render-target texture, what the screen effects copy the back buffer into) or system memory.
void MakePicture(DDSURFACEDATA& sd, bool system) {
  DDCreateSurface(&sd, 640, 480, 1, 1, system ? DTMEMORYTYPE_SYSTEM : DTMEMORYTYPE_VIDEO_RT, 0, 0);
  DDPIXELBUF* b = DDSurfaceBuf(&sd);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const bool clear = !KeyedBody(x, y) && (x / 32 + y / 32) % 3 == 0;
      std::uint32_t v;
      if (b->nBpp == 8) v = clear ? 0 : (BodyColor(x, y) & 0xFF) | 1;
      else if (clear) v = lpDTCon ? 0 : dwColorKey;
      else v = px::Encode(BodyColor(x, y), b->fmt);
      b->Put(x, y, v);
    }
}

using Draw = std::function<void(DDSURFACEDATA* pic)>;

std::function<void(benchmark::State&)> Bench(const Device& dev, bool system, Draw draw) {
  return [=](benchmark::State& st) {
    StartDevice(dev);
    for (int d = 0; d < 256; ++d)
      for (int s = 0; s < 256; ++s) BlendTable[d * 256 + s] = static_cast<BYTE>((d + s) / 2);
    DDSURFACEDATA pic;
    MakePicture(pic, system);
    for (auto _ : st) draw(&pic);
    benchmark::DoNotOptimize(DDSurfaceBuf(&BackBuffer)->store.data());
    DDReleaseSurface(&pic);
    StopDevice();
  };
}

void Pair(const Device& dev, const char* op, Draw draw, bool system = false) {
  RegisterPair(PairName(dev, op), Bench(dev, system, draw),
               Bench(dev, system, [](DDSURFACEDATA* pic) { DDBlt(&BackBuffer, 0, 0, 640, 480, pic, 0, 0, 0); }),
               "Blit");
}

DDSURFACEDATA* BB() { return &BackBuffer; }

// What one rule of an effect costs: the effect's call, or its pass written out here, without that
// rule, beside the effect in the same run (BM_Without_<Op>_<what is left out>; not a ratio pair).
void Without(const Device& dev, const char* op, const char* rule, Draw draw) {
  benchmark::RegisterBenchmark(("BM_Without_" + PairName(dev, op) + "_" + rule).c_str(), Bench(dev, false, draw));
}

// The 8-bit passes over the whole screen with arithmetic standing for the look-up in a table of 256
// or 65536 entries: f(destination bytes, source bytes) on whole vectors, the destination's in place
// (by reference: a 32-byte vector passed by value would warn of the AVX calling convention).
template <typename F>
void Pass8(DDSURFACEDATA* pic, F f) {
  DDPIXELBUF* d = DDSurfaceBuf(&BackBuffer);
  DDPIXELBUF* s = DDSurfaceBuf(pic);
  lanes::Run([&](auto lanes) KX_LANES_LAMBDA {
    using V = typename decltype(lanes)::u8;
    for (int y = 0; y < 480; ++y) {
      std::uint8_t* dr = d->Row8(y);
      const std::uint8_t* sr = s->Row8(y);
      for (int x = 0; x + static_cast<int>(sizeof(V)) <= 640; x += static_cast<int>(sizeof(V))) {
        V out = lanes::Load<V>(dr + x);
        const V src = lanes::Load<V>(sr + x);
        f(out, src);
        lanes::Store(dr + x, out);
      }
    }
  });
}

void RegisterEffects() {
  const Device d3d{"D3D", 1, 32}, dd16{"DD", 0, 16}, dd8{"DD", 0, 8};
  for (const Device& dev : {d3d, dd16}) {
    // Strip effects: plain blits, the same on every path.
    Pair(dev, "Wave", [](DDSURFACEDATA* p) { DDEffectWave(BB(), 0, 0, 640, 480, 4, 16.0, 30, 4, p, 0, 0, 0, 0); });
    Pair(dev, "Split", [](DDSURFACEDATA* p) { DDEffectSplit(BB(), 0, 0, 640, 480, 60, 100, p, 0, 0, 0, 0); });
    Pair(dev, "DepthTurn",
         [](DDSURFACEDATA* p) { DDEffectDepthRotate(BB(), 0, 0, 640, 480, p, 0, 0, p, 0, 0, 640, 480, 0, 100, 0); });
    Pair(dev, "Burst", [](DDSURFACEDATA* p) { DDEffectBurst(BB(), 0, 0, 640, 480, p, 0, 0, 50, 0); });
    Pair(dev, "Circle", [](DDSURFACEDATA* p) { DDEffectCircle(BB(), 320, 240, 320, 240, 300, 4, p, 320, 240, 0); });
    // Pixel effects.
    Pair(dev, "Blur", [](DDSURFACEDATA* p) { DDEffectBlur(BB(), 0, 0, 640, 480, 4, 4, p, 0, 0, 1, nullptr); });
    Pair(dev, "Mosaic", [](DDSURFACEDATA* p) { DDEffectMosaic(BB(), 0, 0, 640, 480, 8, p, 0, 0, 0, nullptr); });
    // The screen lens: radius sqrt(2) times the larger distance to the far edges.
    Pair(dev, "Lens", [](DDSURFACEDATA* p) { DDEffectLens(BB(), 320, 240, 566, 100, p, 320, 240, 0, 0, nullptr); });
    Pair(dev, "ColorChange", [](DDSURFACEDATA* p) {
      DDEffectColorChange(BB(), 0, 0, 640, 480, p, 0, 0, 1, palWork, BlendTable, 100, 2, nullptr);
    });
    Pair(dev, "Translucent",
         [](DDSURFACEDATA* p) { DDEffectTranslucentHalf(BB(), 0, 0, 640, 480, p, 0, 0, 1, BlendTable); });
    Pair(dev, "Rotate", [](DDSURFACEDATA* p) { DDEffectRotate(BB(), 320, 240, 640, 480, 320, 240, 30, p, 0, 0, 0); });
  }
  // The Direct3D software paths of the effects that have a quad, from a system-memory picture.
  Pair(
      d3d, "ColorChangeSoft",
      [](DDSURFACEDATA* p) {
        DDEffectColorChange(BB(), 0, 0, 640, 480, p, 0, 0, 1, palWork, BlendTable, 100, 2, nullptr);
      },
      true);
  Pair(
      d3d, "TranslucentSoft",
      [](DDSURFACEDATA* p) { DDEffectTranslucentHalf(BB(), 0, 0, 640, 480, p, 0, 0, 1, BlendTable); }, true);
  Pair(
      d3d, "RotateSoft", [](DDSURFACEDATA* p) { DDEffectRotate(BB(), 320, 240, 640, 480, 320, 240, 30, p, 0, 0, 0); },
      true);
  // 8 bits, where the path differs: corner mosaic, blend-table colour change and translucency.
  Pair(dd8, "Mosaic", [](DDSURFACEDATA* p) { DDEffectMosaic(BB(), 0, 0, 640, 480, 8, p, 0, 0, 0, nullptr); });
  Pair(dd8, "ColorChange", [](DDSURFACEDATA* p) {
    DDEffectColorChange(BB(), 0, 0, 640, 480, p, 0, 0, 1, palWork, BlendTable, 100, 2, nullptr);
  });
  Pair(dd8, "Translucent",
       [](DDSURFACEDATA* p) { DDEffectTranslucentHalf(BB(), 0, 0, 640, 480, p, 0, 0, 1, BlendTable); });

  for (const Device& dev : {d3d, dd16}) {
    // The blur without the key: every sample counts, so a box inside the picture divides by one
    // multiply and no sample or centre is tested.
    Without(dev, "Blur", "Key",
            [](DDSURFACEDATA* p) { DDEffectBlur(BB(), 0, 0, 640, 480, 4, 4, p, 0, 0, 0, nullptr); });
    // The same pixels, key skipped, read in order (a keyed blit): the lens without its offsets, and
    // the blur with a box of one sample.
    auto keyedBlit = [](DDSURFACEDATA* p) { DDBlt(&BackBuffer, 0, 0, 640, 480, p, 0, 0, 1); };
    Without(dev, "Lens", "Offsets", keyedBlit);
    Without(dev, "Blur", "Box", keyedBlit);
  }
  // The 16-bit mosaic with each block's corner pixel (the rule at 8 bits and on Direct3D) standing
  // for the average of its pixels.
  Without(dd16, "Mosaic", "Average", [](DDSURFACEDATA* p) {
    DDPIXELBUF* d = DDSurfaceBuf(&BackBuffer);
    DDPIXELBUF* s = DDSurfaceBuf(p);
    std::uint16_t band[640];
    for (int y = 0; y < 480; y += 8) {
      const std::uint16_t* corners = s->Row16(y);
      for (int x = 0; x < 640; ++x) band[x] = corners[x & ~7];
      for (int j = y; j < y + 8; ++j) std::memcpy(d->Row16(j), band, sizeof band);
    }
  });
  // The 8-bit translucency with the average the bench's table holds standing for the table (index 0
  // rules kept), and the colour change with one halving toward the index for its 256-entry table.
  Without(dd8, "Translucent", "Table", [](DDSURFACEDATA* p) {
    Pass8(p, [](auto& out, const auto& src) KX_LANES_LAMBDA {
      using V = std::remove_reference_t<decltype(out)>;
      const V half = (out >> 1) + (src >> 1) + (out & src & 1);
      const V mixed = lanes::Select(lanes::Mask<V>(out == 0), src, half);
      out = lanes::Select(lanes::Mask<V>(src == 0), out, mixed);
    });
  });
  Without(dd8, "ColorChange", "Table", [](DDSURFACEDATA* p) {
    Pass8(p, [](auto& out, const auto& src) KX_LANES_LAMBDA {
      using V = std::remove_reference_t<decltype(out)>;
      const V key = V{} + static_cast<std::uint8_t>(dwColorKey);
      const V changed = (src >> 1) + 50;
      out = lanes::Select(lanes::Mask<V>(src == key), out, changed);
    });
  });
}

const bool registered = (RegisterEffects(), true);

}  // namespace effect_bench
}  // namespace
