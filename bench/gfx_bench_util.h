// What the drawing benchmarks share: a device of either back end at a depth, sprites filled with a
// pattern, and SDL surfaces holding the same pixels for the reference run beside ours.
#pragma once

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>

#include "gfx/dd_types.h"
#include "gfx/gfx_state.h"

namespace gfxbench {

// One back end at one depth (window mode; 16-bit Direct3D is then 1-5-5-5 throughout).
struct Device {
  const char* name;  // the part of a benchmark's name that says where it runs: "D3D", "DD"
  int bDirect3D;
  int nBpp;
};

// Names a pair: the back end, the operation, and the depth when it is not 32 ("D3DKey16").
std::string PairName(const Device& dev, const char* op);

void StartDevice(const Device& dev);
void StopDevice();

// Colours of the sprites (0xAARRGGBB): a keyed shape, an alpha ramp, an opaque picture.
bool KeyedBody(int x, int y);
std::uint32_t BodyColor(int x, int y);
std::uint32_t AlphaColor(int x, int y);

// A surface of the running back end filled by `color` (0xAARRGGBB), keyed where `keyed` says. On the
// Direct3D side it is a render-target texture, as the game's pictures are.
void MakeSprite(DDSURFACEDATA& sd, int w, int h, bool colorKey, const std::function<std::uint32_t(int, int)>& color,
                const std::function<bool(int, int)>& transparent = {});

// The SDL formats that stand for a back buffer and its sprites at a depth.
std::uint32_t SdlTargetFormat(const Device& dev);
std::uint32_t SdlSpriteFormat(const Device& dev, bool alpha);
SDL_Surface* SdlSprite(const Device& dev, int w, int h, bool alpha, const std::function<std::uint32_t(int, int)>& color,
                       const std::function<bool(int, int)>& transparent = {});

// The place of the i-th draw of a w x h rectangle: spread over the 640 x 480 target, never clipped.
inline int PosX(int i, int w) { return (i * 37) % (640 - w + 1); }
inline int PosY(int i, int h) { return (i * 23) % (480 - h + 1); }

// Registers ours and then the reference, so that the pair runs back to back.
void RegisterPair(const std::string& name, const std::function<void(benchmark::State&)>& ours,
                  const std::function<void(benchmark::State&)>& reference, const char* referenceKind = "SDL");

}  // namespace gfxbench
