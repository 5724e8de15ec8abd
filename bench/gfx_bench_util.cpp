/*
 * Sets up both sides of a drawing comparison: the graphics layer's device and sprites, and SDL
 * surfaces with matching pixels. The same colour and transparency functions feed MakeSprite and
 * SdlSprite, which each encode them for the depth in use, so a pair of benchmarks draws the same
 * picture. StartDevice has to run before MakeSprite, which depends on the device's format and
 * colour key.
 */
#include "gfx_bench_util.h"

#include "gfx/dd_device.h"
#include "gfx/dd_surface.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"

namespace gfxbench {

// The depth is added only when it is not 32: "Blur" on DD at 16 bits becomes DDBlur16, on D3D at
// 32 bits D3DBlur.
std::string PairName(const Device& dev, const char* op) {
  std::string n = std::string(dev.name) + op;
  if (dev.nBpp != 32) n += std::to_string(dev.nBpp);
  return n;
}

void StartDevice(const Device& dev) {
  DDDeviceCaps = DDDEVICECAPS{};
  DDInit(dev.bDirect3D, 0, 640, 480, dev.nBpp, 1, 1, 1, 60, 1, SurfaceTable, SurfaceDefTable, 72, 0);
  if (dev.nBpp == 8) {
    // Palette index 0 is the transparent one; the others a spread of colours.
    for (int i = 0; i < 256; ++i)
      palMain[i] = {static_cast<BYTE>(i * 53), static_cast<BYTE>(i * 97), static_cast<BYTE>(i * 31), 0};
    dwColorKey = 0;
  } else {
    DDSetColorKey(255, 0, 255);
  }
}

void StopDevice() { DDEnd(); }

// True where the sprite is opaque, in a pattern repeating every 32 pixels: a 24 x 28 body less a 9
// x 10 notch at its upper right, leaving 582 of 1024 pixels, so keyed rows have both runs and
// gaps.
bool KeyedBody(int x, int y) {
  int cx = x % 32, cy = y % 32;
  return cx >= 4 && cx < 28 && cy >= 2 && cy < 30 && !(cx > 18 && cy < 12);
}
// An opaque ARGB gradient; the mask stops the sum from carrying into the alpha byte. Pixel (1, 0)
// gives 0xFF112335.
std::uint32_t BodyColor(int x, int y) {
  return 0xFF000000u | (static_cast<std::uint32_t>(0x102030 + x * 0x010305 + y * 0x030102) & 0xFFFFFF);
}
std::uint32_t AlphaColor(int x, int y) {
  // Alpha sweeps through 0 to 255 and wraps: (10, 5) gives 55, (64, 0) is back at 0.
  std::uint32_t a = static_cast<std::uint32_t>((x * 4 + y * 3) % 256);
  return a << 24 | (static_cast<std::uint32_t>(0x204060 + x * 0x020101 + y * 0x010203) & 0xFFFFFF);
}

// An empty `transparent` makes each pixel opaque. The caller releases the surface.
void MakeSprite(DDSURFACEDATA& sd, int w, int h, bool colorKey, const std::function<std::uint32_t(int, int)>& color,
                const std::function<bool(int, int)>& transparent) {
  DDCreateSurface(&sd, w, h, colorKey ? 1 : 0, 1, DTMEMORYTYPE_VIDEO_RT, 0, 0);
  DDPIXELBUF* b = DDSurfaceBuf(&sd);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool clear = transparent && transparent(x, y);
      std::uint32_t v;
      // Index 0 means transparent at 8 bits, so the low bit is forced on for opaque pixels: a low
      // byte of 0x30 is stored as 0x31.
      if (b->nBpp == 8) v = clear ? 0 : (color(x, y) & 0xFF) | 1;
      else if (clear) v = lpDTCon ? 0 : dwColorKey;
      else v = px::Encode(color(x, y), b->fmt);
      b->Put(x, y, v);
    }
}

std::uint32_t SdlTargetFormat(const Device& dev) {
  switch (dev.nBpp) {
    case 8: return SDL_PIXELFORMAT_INDEX8;
    case 16: return dev.bDirect3D ? SDL_PIXELFORMAT_ARGB1555 : SDL_PIXELFORMAT_RGB565;
    default: return SDL_PIXELFORMAT_RGB888;
  }
}

// `alpha` matters only at 32 bits; the lower depths ignore it.
std::uint32_t SdlSpriteFormat(const Device& dev, bool alpha) {
  switch (dev.nBpp) {
    case 8: return SDL_PIXELFORMAT_INDEX8;
    case 16: return dev.bDirect3D ? SDL_PIXELFORMAT_ARGB1555 : SDL_PIXELFORMAT_RGB565;
    default: return alpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888;
  }
}

namespace {
// Made on first use and kept for the whole run, shared by the 8-bit surfaces. The formula must
// stay the same as the one filling palMain in StartDevice, or equal indices would show different
// colours.
SDL_Palette* SharedPalette() {
  static SDL_Palette* pal = [] {
    SDL_Palette* p = SDL_AllocPalette(256);
    SDL_Color c[256];
    for (int i = 0; i < 256; ++i)
      c[i] = {static_cast<Uint8>(i * 53), static_cast<Uint8>(i * 97), static_cast<Uint8>(i * 31), 255};
    SDL_SetPaletteColors(p, c, 0, 256);
    return p;
  }();
  return pal;
}
}  // namespace

SDL_Surface* SdlSprite(const Device& dev, int w, int h, bool alpha, const std::function<std::uint32_t(int, int)>& color,
                       const std::function<bool(int, int)>& transparent) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, dev.nBpp, SdlSpriteFormat(dev, alpha));
  if (dev.nBpp == 8) SDL_SetSurfacePalette(s, SharedPalette());
  const Uint32 key = dev.nBpp == 8 ? 0 : SDL_MapRGBA(s->format, 255, 0, 255, 255);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool clear = transparent && transparent(x, y);
      std::uint32_t c = color(x, y);
      Uint32 v = clear           ? key
                 : dev.nBpp == 8 ? ((c & 0xFF) | 1)
                                 : SDL_MapRGBA(s->format, (c >> 16) & 255, (c >> 8) & 255, c & 255, c >> 24);
      // The pitch counts bytes, so the row is found through a byte pointer before the cast to the
      // pixel's width.
      auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
      switch (dev.nBpp) {
        case 8: row[x] = static_cast<Uint8>(v); break;
        case 16: reinterpret_cast<Uint16*>(row)[x] = static_cast<Uint16>(v); break;
        default: reinterpret_cast<Uint32*>(row)[x] = v; break;
      }
    }
  // Without a transparency function no key is set, and the reference blit is then a plain copy
  // without a key test. The caller frees the surface.
  if (transparent) SDL_SetColorKey(s, SDL_TRUE, key);
  return s;
}

// The two names differ only in the part after BM_, as in BM_Ours_DDBlur16 and BM_Blit_DDBlur16,
// which is what lets the results be matched up.
void RegisterPair(const std::string& name, const std::function<void(benchmark::State&)>& ours,
                  const std::function<void(benchmark::State&)>& reference, const char* referenceKind) {
  benchmark::RegisterBenchmark(("BM_Ours_" + name).c_str(), ours);
  benchmark::RegisterBenchmark(("BM_" + std::string(referenceKind) + "_" + name).c_str(), reference);
}

}  // namespace gfxbench
