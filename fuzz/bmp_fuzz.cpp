// libFuzzer target over the BMP reader: the bytes are decoded as a picture; a picture that decodes
// must hold exactly the pixels its size promises, which the loop over every pixel checks.
//
// KX_FUZZ_SEEDS=DIR: write a few well-formed pictures into DIR first (a seed corpus).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "gfx/bmp_loader.h"

namespace {

void Put(std::vector<std::uint8_t>& b, std::uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A bottom-up (or top-down with a negative height) picture of the given depth with a small pattern.
std::vector<std::uint8_t> Picture(int w, int h, int bits, bool topDown) {
  const int stride = ((w * bits + 31) / 32) * 4;
  const int colours = bits == 8 ? 256 : 0;
  const std::uint32_t offset = 14 + 40 + 4 * colours;
  std::vector<std::uint8_t> b{'B', 'M'};
  Put(b, offset + static_cast<std::uint32_t>(stride * h), 4);
  Put(b, 0, 4);
  Put(b, offset, 4);
  Put(b, 40, 4);
  Put(b, static_cast<std::uint32_t>(w), 4);
  Put(b, static_cast<std::uint32_t>(topDown ? -h : h), 4);
  Put(b, 1, 2);
  Put(b, static_cast<std::uint32_t>(bits), 2);
  for (std::uint32_t v :
       {0u, static_cast<std::uint32_t>(stride * h), 2835u, 2835u, static_cast<std::uint32_t>(colours), 0u})
    Put(b, v, 4);
  for (int i = 0; i < colours; ++i) Put(b, static_cast<std::uint32_t>(i * 0x010203), 4);
  for (int i = 0; i < stride * h; ++i) b.push_back(static_cast<std::uint8_t>(i * 29));
  return b;
}

void WriteSeeds(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  const struct {
    const char* name;
    int w, h, bits;
    bool topDown;
  } seeds[] = {{"bmp8", 5, 3, 8, false},
               {"bmp24", 3, 2, 24, false},
               {"bmp32", 2, 2, 32, true},
               {"bmp8top", 7, 1, 8, true}};
  for (const auto& s : seeds) {
    const std::vector<std::uint8_t> bytes = Picture(s.w, s.h, s.bits, s.topDown);
    std::ofstream(dir / s.name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* seeds = std::getenv("KX_FUZZ_SEEDS")) WriteSeeds(seeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  cBmpImage image;
  if (DecodeBmp(data, size, image) != BmpError::None) return 0;
  if (image.nWidth <= 0 || image.nHeight <= 0) std::abort();
  const std::size_t pixels = static_cast<std::size_t>(image.nWidth) * static_cast<std::size_t>(image.nHeight);
  if (image.vRGB.size() != pixels) std::abort();
  if (image.nBitCount == 8 && image.vIndex.size() != pixels) std::abort();
  std::uint32_t sum = 0;
  for (int y = 0; y < image.nHeight; ++y)
    for (int x = 0; x < image.nWidth; ++x) sum += image.RGBAt(x, y);
  for (std::uint8_t ix : image.vIndex) sum += image.vColors[ix];
  return sum == 0x12345678u ? 0 : 0;
}
