// A stage background layer over the whole screen, from a 1 x 1 picture and from a screen-sized one,
// as the stage draws it (one batch a layer), beside the same layer drawn tile by tile, one blit a
// tile: BM_Ours_<Back end>Background<Size> and BM_Blit_<...>. A small picture should cost about what
// the screen-sized one does.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gfx/dd_batch.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_surface.h"
#include "gfx/dd_tile.h"
#include "gfx/gfx_state.h"
#include "gfx_bench_util.h"

namespace {
namespace background_bench {

using namespace gfxbench;

// An 8-bit picture of w x h with a grey ramp and index 0 (transparent) here and there.
std::string WritePicture(int w, int h) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("kx_bench_back_" + std::to_string(w) + "x" + std::to_string(h) + ".bmp");
  const std::size_t stride = (static_cast<std::size_t>(w) + 3) / 4 * 4;
  const std::uint32_t bits = 14 + 40 + 1024, size = bits + static_cast<std::uint32_t>(stride * h);
  std::vector<std::uint8_t> b;
  auto put = [&](std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  b = {'B', 'M'};
  put(size, 4), put(0, 4), put(bits, 4);
  put(40, 4), put(static_cast<std::uint32_t>(w), 4), put(static_cast<std::uint32_t>(h), 4), put(1, 2), put(8, 2);
  put(0, 4), put(0, 4), put(0, 4), put(0, 4), put(256, 4), put(0, 4);
  for (int i = 0; i < 256; ++i) put(static_cast<std::uint32_t>(i * 0x010101), 4);
  for (int y = 0; y < h; ++y)
    for (std::size_t x = 0; x < stride; ++x)
      b.push_back(static_cast<std::uint8_t>((x + y) % 7 == 0 ? 0 : 1 + (x + y) % 200));
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return path.string();
}

// One layer a frame: the picture keyed, its offset moving as a scroll moves it.
template <bool kLaidOut>
void Layer(benchmark::State& st, const Device& dev, int w, int h) {
  StartDevice(dev);
  const std::string file = WritePicture(w, h);
  DDSURFACEDATA picture, scratch;
  DDCreateSurfaceFromFile(&picture, file.c_str(), 1, nDDBpp, 0, 0, 0, 0, 0, 0, 0);
  int i = 0;
  for (auto _ : st) {
    const int sx = (i * 3) % w, sy = (i * 2) % h;
    DDBeginBatch(0);
    if (kLaidOut) DDBltTiled(&BackBuffer, 0, 0, 640, 480, &picture, sx, sy, 1, &scratch);
    else DDBltTiles(&BackBuffer, 0, 0, 640, 480, &picture, sx, sy, 1);
    DDEndBatch();
    ++i;
  }
  DDReleaseSurface(&scratch);
  DDReleaseSurface(&picture);
  StopDevice();
  std::filesystem::remove(file);
}

const int registered = [] {
  for (const Device& dev : {Device{"D3D", 1, 32}, Device{"DD", 0, 32}})
    for (auto [w, h, size] : {std::tuple{1, 1, "1x1"}, std::tuple{640, 480, "640x480"}})
      RegisterPair(
          PairName(dev, (std::string("Background") + size).c_str()),
          [dev, w, h](benchmark::State& st) { Layer<true>(st, dev, w, h); },
          [dev, w, h](benchmark::State& st) { Layer<false>(st, dev, w, h); }, "Blit");
  return 0;
}();

}  // namespace background_bench
}  // namespace
