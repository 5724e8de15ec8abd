// Every drawing operation the game uses, on both back ends and at each depth, each beside the
// nearest operation of SDL's surface blitter on the same pixels. Pairs are named BM_Ours_<Op> and
// BM_SDL_<Op>, where <Op> says back end, operation and depth ("D3DKey16"); scripts/bench-ratios.sh
// prints ours / reference from one run.
//
// SDL has no mirrored blit; the mirror pair's reference is the plain keyed blit of the same size.
#include <SDL_ttf.h>

#include <vector>

#include "gfx/dd_batch.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_present.h"
#include "gfx/dd_surface.h"
#include "gfx/dd_text.h"
#include "gfx/digit_sheet.h"
#include "gfx/gfx_state.h"
#include "gfx_bench_util.h"

namespace {
namespace gfx_ops_bench {

using namespace gfxbench;

// Builds benchmark bodies and registers them in pairs, ours and then the reference, for five
// combinations of back end and depth. The Ours and Sdl functions draw nothing themselves: each
// returns a closure that holds its settings by value and, when run, sets up its device or target,
// draws in the timed loop and cleans up. Our closures share the global BackBuffer, so one device
// is live at a time and sprites, sheets and fonts are released before it stops.
constexpr const char* kText = "SCORE 0012345 TIME 99";  // one 21-character line
constexpr int kDigitCell = 16;

// The SDL target of the reference: a 640 x 480 surface at the device's depth.
struct SdlTarget {
  explicit SdlTarget(const Device& dev) {
    s = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, dev.nBpp, SdlTargetFormat(dev));
    if (dev.nBpp == 8) {
      SDL_Color c[256];
      // The casts keep the low byte, so entry 5 is (9, 229, 155). The three factors are odd, so
      // each channel takes all 256 values and no two entries are alike.
      for (int i = 0; i < 256; ++i)
        c[i] = {static_cast<Uint8>(i * 53), static_cast<Uint8>(i * 97), static_cast<Uint8>(i * 31), 255};
      SDL_SetPaletteColors(s->format->palette, c, 0, 256);
    }
  }
  ~SdlTarget() { SDL_FreeSurface(s); }
  SDL_Surface* s;
};

// Our device for the length of one benchmark.
struct OurDevice {
  explicit OurDevice(const Device& dev) { StartDevice(dev); }
  ~OurDevice() {
    // Runs after the benchmark body has released its own surfaces, and reads the back buffer's
    // store while the device is still up.
    benchmark::DoNotOptimize(DDSurfaceBuf(&BackBuffer)->store.data());
    StopDevice();
  }
};

using Run = std::function<void(benchmark::State&)>;

// ---- ours

Run OursFill(const Device& dev, int w, int h) {
  return [=](benchmark::State& st) {
    OurDevice d(dev);
    int i = 0;
    for (auto _ : st) {
      // A width of 640 stands for the whole target and h is then ignored. The colour alternates
      // between 16 and 17, so successive fills write different values.
      if (w == 640) DDClearSurface(&BackBuffer, 16 + (i & 1));
      else DDFillRect(&BackBuffer, PosX(i, w), PosY(i, h), w, h, 16 + (i & 1));
      ++i;
    }
  };
}

// A sprite of w x h drawn (w2 x h2 on the target) i times per iteration with the given draw.
enum class Kind { Opaque, Keyed, Alpha };

std::uint32_t ColorOf(Kind k, int x, int y) { return k == Kind::Alpha ? AlphaColor(x, y) : BodyColor(x, y); }

// The closure owns the sprite, while draw decides the size on the target. drawW and drawH only
// choose the positions, so they must match what draw really covers, as 128 x 128 does for the
// stretch, or the picture could run off the target. The time reported is for perIteration draws
// together, not for one.
Run OursBlit(const Device& dev, Kind kind, int w, int h, std::function<void(DDSURFACEDATA* sprite, int x, int y)> draw,
             int drawW, int drawH, int perIteration = 1, bool batch = false) {
  return [=](benchmark::State& st) {
    OurDevice d(dev);
    DDSURFACEDATA sprite;
    MakeSprite(
        sprite, w, h, kind == Kind::Keyed, [kind](int x, int y) { return ColorOf(kind, x, y); },
        kind == Kind::Keyed ? std::function<bool(int, int)>([](int x, int y) { return !KeyedBody(x, y); })
                            : std::function<bool(int, int)>());
    int i = 0;
    for (auto _ : st) {
      // Both batch calls sit inside the timed loop, so whatever work they do is counted with the
      // draws.
      if (batch) DDBeginBatch(0);
      // i runs on across iterations, so a batch continues from the place where the last one
      // stopped.
      for (int k = 0; k < perIteration; ++k, ++i) draw(&sprite, PosX(i, drawW), PosY(i, drawH));
      if (batch) DDEndBatch();
    }
    DDReleaseSurface(&sprite);
  };
}

Run OursVirtualCopy(const Device& dev) {
  return [=](benchmark::State& st) {
    OurDevice d(dev);
    // Switched on before the first copy and off again before d stops the device at the end of the
    // body.
    DDSetVirtualBackBuffer(1);
    for (auto _ : st) DDCopyVirtualBackBuffer(&BackBuffer, &VirBackBuffer);
    DDSetVirtualBackBuffer(0);
  };
}

// The literal is split because a hex escape takes every hex digit that follows: unsplit, the b
// would be read as part of \x83.
const char* const kGothic =
    "\x82l\x82r \x83S\x83V\x83"
    "b\x83N";  // ＭＳ ゴシック

Run OursText(const Device& dev) {
  return [=](benchmark::State& st) {
    OurDevice d(dev);
    cFont font;
    font.Create(kGothic, 0, 16, 16, 16, 241, nullptr, 0, 0, nullptr, 1);
    int i = 0;
    for (auto _ : st) {
      // 336 is 21 characters of 16 pixels, so x stays within 0 to 304 and the line fits the
      // target.
      font.Draw(&BackBuffer, PosX(i, 336), PosY(i, 16), kText);
      ++i;
    }
    font.Release();
  };
}

Run OursDigits(const Device& dev) {
  return [=](benchmark::State& st) {
    OurDevice d(dev);
    // A copy, so the changes below leave FontDefTable as it was for later runs.
    DDFONTDEF def = FontDefTable[1];
    std::snprintf(def.szFace, sizeof def.szFace, "%s", kGothic);
    def.nCacheMode = 0;
    def.nSymbolSD = def.nWindowSD = -1;
    cFont font;
    DDCreateFonts(&font, &def, 1);
    DDSURFACEDATA sheet;
    DDSURFACEDEF sheetDef{};
    DDCreateDigitSheets(&sheet, &sheetDef, 1, &font, &def);
    int i = 0;
    for (auto _ : st) {
      // The number runs from 123456 to 123462 and so always has six digits, 96 pixels in cells of
      // 16.
      DDDrawNumber(&BackBuffer, PosX(i, 6 * kDigitCell), PosY(i, kDigitCell), kDigitCell, kDigitCell, &sheet, 0, 0, 1,
                   123456 + i % 7, 6, 0);
      ++i;
    }
    DDReleaseSurface(&sheet);
    font.Release();
  };
}

// ---- SDL

Run SdlFill(const Device& dev, int w, int h) {
  return [=](benchmark::State& st) {
    SdlTarget t(dev);
    int i = 0;
    for (auto _ : st) {
      SDL_Rect r{PosX(i, w), PosY(i, h), w, h};
      // SDL_FillRect takes a raw pixel value in the target's format. 16 becomes 0x101010, and an
      // 8-bit target keeps the low byte, which is the same index 16 that OursFill writes.
      SDL_FillRect(t.s, w == 640 ? nullptr : &r, static_cast<Uint32>(16 + (i & 1)) * 0x010101u);
      ++i;
    }
    benchmark::DoNotOptimize(t.s->pixels);
  };
}

enum class SdlMode { Copy, Key, Blend, Modulate, Add };

Run SdlBlit(const Device& dev, SdlMode mode, int w, int h, int drawW, int drawH, int perIteration = 1) {
  return [=](benchmark::State& st) {
    SdlTarget t(dev);
    bool alpha = mode == SdlMode::Blend || mode == SdlMode::Modulate || mode == SdlMode::Add;
    // Only Key gives SdlSprite a hole test. The blending modes get an empty function and depend on
    // the alpha of their pixels instead.
    auto transparent = mode == SdlMode::Key
                           ? std::function<bool(int, int)>([](int x, int y) { return !KeyedBody(x, y); })
                           : std::function<bool(int, int)>();
    SDL_Surface* src = SdlSprite(
        dev, w, h, alpha,
        [mode](int x, int y) {
          if (mode == SdlMode::Blend) return AlphaColor(x, y);
          // Modulate blends and has no colour key, so its holes are pixels of alpha 0. The literal
          // is 0u because all returns of the lambda must have the same type.
          if (mode == SdlMode::Modulate && !KeyedBody(x, y)) return 0u;
          return BodyColor(x, y);
        },
        transparent);
    SDL_SetSurfaceBlendMode(src, mode == SdlMode::Add ? SDL_BLENDMODE_ADD
                                 : alpha              ? SDL_BLENDMODE_BLEND
                                                      : SDL_BLENDMODE_NONE);
    // 128 is the 0x80 alpha of the colour that our Modulate draw passes.
    if (mode == SdlMode::Modulate) SDL_SetSurfaceAlphaMod(src, 128);
    const bool scaled = drawW != w || drawH != h;
    SDL_Rect probe{0, 0, drawW, drawH};
    // One trial draw before the loop finds out whether SDL can do this blit at all. On failure src
    // is freed by hand, and t frees the target.
    if ((scaled ? SDL_BlitScaled(src, nullptr, t.s, &probe) : SDL_BlitSurface(src, nullptr, t.s, &probe)) != 0) {
      // SDL stretches no 8-bit surface: such a pair has no reference.
      st.SkipWithError(SDL_GetError());
      SDL_FreeSurface(src);
      return;
    }
    int i = 0;
    for (auto _ : st)
      for (int k = 0; k < perIteration; ++k, ++i) {
        // SDL stores the clipped rectangle back into r, so it cannot be kept from one draw to the
        // next.
        SDL_Rect r{PosX(i, drawW), PosY(i, drawH), drawW, drawH};
        if (scaled) SDL_BlitScaled(src, nullptr, t.s, &r);
        else SDL_BlitSurface(src, nullptr, t.s, &r);
      }
    benchmark::DoNotOptimize(t.s->pixels);
    SDL_FreeSurface(src);
  };
}

Run SdlText(const Device& dev) {
  return [=](benchmark::State& st) {
    // The same face as ours: start our device only to learn which file the font resolves to.
    std::string file;
    {
      OurDevice d(dev);
      cFont font;
      font.Create(kGothic, 0, 16, 16, 16, 241, nullptr, 0, 0, nullptr, 0);
      // The path is copied into file, which outlives the font and the device. It stays empty when
      // no face was found, and the benchmark is then skipped.
      if (font.m_lpFace) file = font.m_lpFace->File();
      font.Release();
    }
    // SDL_ttf is started by the first run that needs it and left running, so later runs skip
    // TTF_Init.
    if (file.empty() || (TTF_WasInit() == 0 && TTF_Init() != 0)) {
      st.SkipWithError("no font for SDL_ttf");
      return;
    }
    TTF_Font* f = TTF_OpenFont(file.c_str(), 16);
    if (!f) {
      st.SkipWithError("SDL_ttf cannot open the font");
      return;
    }
    SdlTarget t(dev);
    int i = 0;
    for (auto _ : st) {
      // Each call renders the line into a new surface that the caller must free, so the reference
      // pays for rendering, blending and freeing on every iteration.
      SDL_Surface* line = TTF_RenderUTF8_Blended(f, kText, SDL_Color{255, 240, 200, 255});
      // The zero size does no harm: SDL_BlitSurface takes only the position from this rectangle.
      SDL_Rect r{PosX(i, 336), PosY(i, 16), 0, 0};
      SDL_BlitSurface(line, nullptr, t.s, &r);
      SDL_FreeSurface(line);
      ++i;
    }
    benchmark::DoNotOptimize(t.s->pixels);
    TTF_CloseFont(f);
  };
}

Run SdlDigits(const Device& dev) {
  return [=](benchmark::State& st) {
    SdlTarget t(dev);
    SDL_Surface* sheet = SdlSprite(dev, 10 * kDigitCell, kDigitCell, false, BodyColor,
                                   [](int x, int y) { return !KeyedBody(x * 2, y * 2); });
    int i = 0;
    for (auto _ : st) {
      int n = 123456 + i % 7;
      int x = PosX(i, 6 * kDigitCell), y = PosY(i, kDigitCell);
      char digits[8];
      std::snprintf(digits, sizeof digits, "%06d", n);
      for (int k = 0; k < 6; ++k) {
        // The digit picks its cell in the sheet: '3' is read from x = 48 and, as the third digit
        // of 123456, lands at x + 32.
        SDL_Rect s{(digits[k] - '0') * kDigitCell, 0, kDigitCell, kDigitCell};
        SDL_Rect d{x + k * kDigitCell, y, kDigitCell, kDigitCell};
        SDL_BlitSurface(sheet, &s, t.s, &d);
      }
      ++i;
    }
    benchmark::DoNotOptimize(t.s->pixels);
    SDL_FreeSurface(sheet);
  };
}

// ---- the table

void RegisterDevice(const Device& dev) {
  const bool d3d = dev.bDirect3D != 0;
  // Takes both closures ready made. They hold copies of dev, so they stay valid after the device
  // list in kRegistered is gone.
  auto pair = [&](const char* op, Run ours, Run ref) { RegisterPair(PairName(dev, op), ours, ref); };
  auto blt = [](int flags) {
    return [flags](DDSURFACEDATA* s, int x, int y) { DDBlt(&BackBuffer, x, y, s->nWidth, s->nHeight, s, 0, 0, flags); };
  };
  pair("Clear", OursFill(dev, 640, 480), SdlFill(dev, 640, 480));
  pair("Fill", OursFill(dev, 64, 64), SdlFill(dev, 64, 64));
  pair("Copy", OursBlit(dev, Kind::Opaque, 640, 480, blt(0), 640, 480),
       SdlBlit(dev, SdlMode::Copy, 640, 480, 640, 480));
  pair("Key", OursBlit(dev, Kind::Keyed, 32, 32, blt(1), 32, 32), SdlBlit(dev, SdlMode::Key, 32, 32, 32, 32));
  auto stretch = [](DDSURFACEDATA* s, int x, int y) { DDBltStretch(&BackBuffer, x, y, 128, 128, s, 0, 0, 64, 64, 1); };
  pair("Stretch", OursBlit(dev, Kind::Keyed, 64, 64, stretch, 128, 128), SdlBlit(dev, SdlMode::Key, 64, 64, 128, 128));
  // An 8-bit device ends here with five pairs; text, digits and the batch below are left out along
  // with the blends.
  if (dev.nBpp == 8) return;
  if (d3d) {
    pair("Alpha", OursBlit(dev, Kind::Alpha, 64, 64, blt(1), 64, 64), SdlBlit(dev, SdlMode::Blend, 64, 64, 64, 64));
    auto blend = [](DWORD color, int op) {
      return [color, op](DDSURFACEDATA* s, int x, int y) {
        DDBltBlend(&BackBuffer, x, y, s->nWidth, s->nHeight, s, 0, 0, 1, DDBLENDPARAM{color, op});
      };
    };
    pair("Modulate", OursBlit(dev, Kind::Keyed, 64, 64, blend(0x80FFFFFF, 4), 64, 64),
         SdlBlit(dev, SdlMode::Modulate, 64, 64, 64, 64));
    pair("Add", OursBlit(dev, Kind::Keyed, 64, 64, blend(0xFF404040, 7), 64, 64),
         SdlBlit(dev, SdlMode::Add, 64, 64, 64, 64));
    // The source starts at its right edge, x = 64, with a width of -64, so its columns are taken
    // from right to left.
    auto mirror = [](DDSURFACEDATA* s, int x, int y) { DDBltStretch(&BackBuffer, x, y, 64, 64, s, 64, 0, -64, 64, 1); };
    pair("Mirror", OursBlit(dev, Kind::Keyed, 64, 64, mirror, 64, 64), SdlBlit(dev, SdlMode::Key, 64, 64, 64, 64));
    pair("VirtualCopy", OursVirtualCopy(dev), SdlBlit(dev, SdlMode::Copy, 640, 480, 640, 480));
  }
  pair("Text", OursText(dev), SdlText(dev));
  pair("Digits", OursDigits(dev), SdlDigits(dev));
  // Both sides make 200 draws per iteration, but only Direct3D wraps them in a batch. DirectDraw
  // makes 200 separate calls.
  pair("Batch", OursBlit(dev, Kind::Keyed, 32, 32, blt(1), 32, 32, 200, d3d),
       SdlBlit(dev, SdlMode::Key, 32, 32, 32, 32, 200));
}

// The initializer runs during static initialization, before main, so the pairs exist by the time
// the benchmarks are run. The value itself means nothing.
const int kRegistered = [] {
  for (const Device& dev :
       {Device{"D3D", 1, 32}, Device{"D3D", 1, 16}, Device{"DD", 0, 32}, Device{"DD", 0, 16}, Device{"DD", 0, 8}})
    RegisterDevice(dev);
  return 0;
}();

}  // namespace gfx_ops_bench
}  // namespace
