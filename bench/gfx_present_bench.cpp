// The present: our finished back buffer into the 32-bit pixels that the window hands to SDL, beside
// SDL_ConvertPixels of the same frame (an 8-bit frame: SDL's blit through the palette) and beside a
// memcpy of one 640 x 480 32-bit frame. Everything SDL does after it has the pixels is the same for
// both and left out.
#include <cstring>
#include <vector>

#include "gfx/dd_device.h"
#include "gfx/dd_present.h"
#include "gfx/dd_surface.h"
#include "gfx_bench_util.h"
#include "gfx/gfx_state.h"
#include "platform/presenter.h"

namespace {
namespace gfx_present_bench {

using namespace gfxbench;

class NullSink final : public plat::FrameSink {
 public:
  void ShowFrame(const std::uint32_t* pixels, int, int) override { benchmark::DoNotOptimize(pixels[0]); }
  void WakeWindowThread() override {}
};

void FillPattern(DDPIXELBUF* b) {
  for (int y = 0; y < b->nHeight; ++y)
    for (int x = 0; x < b->nWidth; ++x)
      b->Put(x, y, b->nBpp == 8 ? (x ^ y) & 255 : px::Encode(BodyColor(x, y), b->fmt));
}

// fade: the 8-bit palette changes before every frame, as in a fade (the present makes its table of
// palette pairs again each time).
void OursPresent(benchmark::State& st, const Device& dev, bool fade = false) {
  StartDevice(dev);
  FillPattern(DDSurfaceBuf(&BackBuffer));
  NullSink sink;
  plat::SetFrameSink(&sink);
  int frame = 0;
  for (auto _ : st) {
    if (fade)
      for (PALETTEENTRY& e : DDHardwarePalette) e.peRed = static_cast<BYTE>(e.peRed + 1 + frame % 2);
    ++frame;
    DDShowBackBuffer();
    plat::ShowPendingFrame();
  }
  plat::SetFrameSink(nullptr);
  StopDevice();
}

void SdlPresent(benchmark::State& st, const Device& dev) {
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, dev.nBpp, SdlTargetFormat(dev));
  std::memset(src->pixels, 0x5A, static_cast<std::size_t>(src->pitch) * 480);
  std::vector<std::uint32_t> out(640 * 480);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormatFrom(out.data(), 640, 480, 32, 640 * 4, SDL_PIXELFORMAT_ARGB8888);
  for (auto _ : st) {
    if (dev.nBpp == 8) SDL_BlitSurface(src, nullptr, dst, nullptr);
    else
      SDL_ConvertPixels(640, 480, src->format->format, src->pixels, src->pitch, SDL_PIXELFORMAT_ARGB8888, out.data(),
                        640 * 4);
    benchmark::DoNotOptimize(out.data());
  }
  SDL_FreeSurface(dst);
  SDL_FreeSurface(src);
}

void MemcpyFrame(benchmark::State& st) {
  std::vector<std::uint32_t> a(640 * 480, 0x12345678u), b(640 * 480);
  for (auto _ : st) {
    std::memcpy(b.data(), a.data(), a.size() * 4);
    benchmark::DoNotOptimize(b.data());
  }
}

const int kRegistered = [] {
  for (const Device& dev : {Device{"D3D", 1, 32}, Device{"D3D", 1, 16}, Device{"DD", 0, 16}, Device{"DD", 0, 8}}) {
    const std::string name = PairName(dev, "Present");
    RegisterPair(
        name, [dev](benchmark::State& st) { OursPresent(st, dev); },
        [dev](benchmark::State& st) { SdlPresent(st, dev); });
    benchmark::RegisterBenchmark(("BM_Memcpy_" + name).c_str(), MemcpyFrame);
  }
  const Device dd8{"DD", 0, 8};
  benchmark::RegisterBenchmark("BM_Ours_DDPresent8Fade", [dd8](benchmark::State& st) { OursPresent(st, dd8, true); });
  benchmark::RegisterBenchmark("BM_Memcpy_DDPresent8Fade", MemcpyFrame);
  return 0;
}();

}  // namespace gfx_present_bench
}  // namespace
