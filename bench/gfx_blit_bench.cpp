// Our blits beside SDL's blitter on the same pixels: a colour-keyed 32 x 32 sprite at 32 bits and
// an alpha-blended 64 x 64 sprite. The ratio ours / SDL is read from one run.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>

#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_surface.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"

namespace {

// Times one sprite draw per iteration, ours against SDL's, for a colour-keyed and an alpha-blended
// sprite. Both sides of a pair take their pixels from the same function and step through the same
// positions, so their times can be compared. Our runs work on the global device and BackBuffer:
// each starts the device, fills its sprite, draws, and releases the sprite before DDEnd.
constexpr std::uint32_t kKey = 0x00FF00FF;

// The sprite's pixels: a keyed border around a body, or alpha rising across it.
std::uint32_t KeyedPixel(int x, int y) {
  bool body = x >= 4 && x < 28 && y >= 2 && y < 30 && !(x > 18 && y < 12);
  // The channels never carry into one another here: at (27, 29) they reach 130, 142 and 241. Green
  // is at least 46 in the body, so no body pixel can equal kKey, whose green is 0.
  return body ? static_cast<std::uint32_t>(0x102030 + x * 0x010305 + y * 0x030102) & 0xFFFFFF : kKey;
}
std::uint32_t AlphaPixel(int x, int y) {
  // Alpha wraps past 255: row 0 climbs from 0 to 252, while (63, 63) gives 441 - 256 = 185.
  std::uint32_t a = static_cast<std::uint32_t>((x * 4 + y * 3) % 256);
  return a << 24 | (static_cast<std::uint32_t>(0x204060 + x * 0x020101 + y * 0x010203) & 0xFFFFFF);
}

void StartDevice(int direct3D) {
  DDDeviceCaps = DDDEVICECAPS{};
  DDInit(direct3D, 0, 640, 480, 32, 1, 1, 1, 60, 1, SurfaceTable, SurfaceDefTable, 72, 0);
}

void BM_Ours_ColorKey32(benchmark::State& state) {
  StartDevice(0);
  // The same colour as kKey, which KeyedPixel writes outside the body.
  DDSetTransmit(255, 0, 255);
  DDSURFACEDATA sprite;
  DDCreateSurface(&sprite, 32, 32, 1, 1, 1, 0, 0);
  DDPIXELBUF* b = DDSurfaceBuf(&sprite);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) b->Put(x, y, KeyedPixel(x, y));
  int i = 0;
  for (auto _ : state) {
    // With x at most 599 and y at most 439, the sprite ends by 631 and 471, so nothing is clipped.
    DDBlt(&BackBuffer, (i * 37) % 600, (i * 23) % 440, 32, 32, &sprite, 0, 0, 1);
    ++i;
  }
  benchmark::DoNotOptimize(DDSurfaceBuf(&BackBuffer)->store.data());
  DDReleaseSurface(&sprite);
  DDEnd();
}
BENCHMARK(BM_Ours_ColorKey32);

void BM_SDL_ColorKey32(benchmark::State& state) {
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGB888);
  auto* p = static_cast<std::uint32_t*>(src->pixels);
  // The pitch is in bytes, so a quarter of it steps one row of 32-bit pixels.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) p[y * (src->pitch / 4) + x] = KeyedPixel(x, y);
  SDL_SetColorKey(src, SDL_TRUE, kKey);
  int i = 0;
  for (auto _ : state) {
    // SDL_BlitSurface writes the clipped rectangle back into r, so r is built anew for each draw.
    SDL_Rect r{(i * 37) % 600, (i * 23) % 440, 32, 32};
    SDL_BlitSurface(src, nullptr, dst, &r);
    ++i;
  }
  benchmark::DoNotOptimize(dst->pixels);
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
}
BENCHMARK(BM_SDL_ColorKey32);

void BM_Ours_AlphaBlend64(benchmark::State& state) {
  StartDevice(1);
  DDSURFACEDATA sprite;
  DDCreateSurface(&sprite, 64, 64, 0, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0);
  DDPIXELBUF* b = DDSurfaceBuf(&sprite);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) b->Put(x, y, AlphaPixel(x, y));
  int i = 0;
  for (auto _ : state) {
    DDBlt(&BackBuffer, (i * 37) % 570, (i * 23) % 410, 64, 64, &sprite, 0, 0, 1);
    ++i;
  }
  benchmark::DoNotOptimize(DDSurfaceBuf(&BackBuffer)->store.data());
  DDReleaseSurface(&sprite);
  DDEnd();
}
BENCHMARK(BM_Ours_AlphaBlend64);

void BM_SDL_AlphaBlend64(benchmark::State& state) {
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
  auto* p = static_cast<std::uint32_t*>(src->pixels);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) p[y * (src->pitch / 4) + x] = AlphaPixel(x, y);
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
  int i = 0;
  for (auto _ : state) {
    SDL_Rect r{(i * 37) % 570, (i * 23) % 410, 64, 64};
    SDL_BlitSurface(src, nullptr, dst, &r);
    ++i;
  }
  benchmark::DoNotOptimize(dst->pixels);
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
}
BENCHMARK(BM_SDL_AlphaBlend64);

}  // namespace
