/*
 * Builds a throwaway game folder of generated BMP pictures, starts the graphics layer on it in a
 * chosen configuration, and compares captured pixels with stored PNG images. Picture bytes go from
 * the test palette and the sheet generator through the BMP writers to disk, where StartGraphics
 * loads them by relative path. A folder object therefore has to exist before StartGraphics runs.
 * StopGraphics has to come before the next start, because the palettes, the surface table and the
 * device are global state.
 */
#include "gfx_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>

#include "gfx/dd_device.h"
#include "gfx/dd_palette.h"
#include "gfx/dd_present.h"
#include "gfx/dd_surface.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"
#include "gfx/system_colors.h"
#include "platform/png_io.h"

// The order matters: kD3D32, kDD8 and kDD32 are references to entries 2, 3 and 5, and tests pick
// others by number.
const GfxConfig kGfxConfigs[6] = {
    {"d3d16_window", 1, 16, 1}, {"d3d16_full", 1, 16, 0}, {"d3d32", 1, 32, 1},
    {"dd8", 0, 8, 1},           {"dd16", 0, 16, 1},       {"dd32", 0, 32, 1},
};

namespace {
void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
  b.push_back(v & 255);
  b.push_back((v >> 8) & 255);
}
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
// The fields come out in file order, so each lands at a fixed offset that tests overwrite to
// damage a file: pixel start at 10, width at 18, height at 22, depth at 28, compression at 30,
// colour count at 46. With 256 colours the pixels start at 14 + 40 + 1024 = 1078, without a table
// at 54.
std::vector<std::uint8_t> Header(int width, int height, int bitCount, int colors, std::size_t pixelBytes) {
  std::vector<std::uint8_t> b;
  std::uint32_t offset = 14 + 40 + 4 * colors;
  b.push_back('B');
  b.push_back('M');
  Put32(b, static_cast<std::uint32_t>(offset + pixelBytes));
  Put32(b, 0);
  Put32(b, offset);
  Put32(b, 40);
  Put32(b, static_cast<std::uint32_t>(width));
  Put32(b, static_cast<std::uint32_t>(height));
  Put16(b, 1);
  Put16(b, static_cast<std::uint32_t>(bitCount));
  Put32(b, 0);
  Put32(b, static_cast<std::uint32_t>(pixelBytes));
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, static_cast<std::uint32_t>(colors));
  Put32(b, 0);
  return b;
}

std::uint32_t gColors[256];
bool gColorsMade = false;

// A sheet of w x h on the test palette: cells of 32 with a shape in each, key colour around.
std::vector<std::uint8_t> Sheet(int w, int h, int seed) {
  std::vector<std::uint8_t> ix(static_cast<std::size_t>(w) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The cell number plus seed shifts the colours, so adjacent cells differ. Body indices stay
      // within 16 to 205: cell 1 on row 5 gives 16 + (23 + 5) % 190 = 44.
      int cx = x % 32, cy = y % 32, cell = (x / 32) + (y / 32) * 7 + seed;
      bool body = cx >= 4 && cx < 28 && cy >= 2 && cy < 30 && !(cx > 18 && cy < 12);
      bool eye = cx >= 6 && cx < 10 && cy >= 6 && cy < 10;
      if (eye) ix[static_cast<std::size_t>(y) * w + x] = 255;
      else if (body) ix[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(16 + (cell * 23 + cy) % 190);
    }
  return ix;
}
}  // namespace

const std::uint32_t* TestColors() {
  if (!gColorsMade) {
    gColors[0] = 0xFF00FF;
    for (int i = 1; i < 256; ++i) {
      // The multipliers are odd, so each channel takes a different value for each i and no two
      // generated entries share a colour. Entry 100 becomes 180, 12, 118, which is 0xB40C76.
      int r = (i * 53) % 256, g = (i * 97 + 40) % 256, b = (i * 31 + 90) % 256;
      gColors[i] = static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
                   static_cast<std::uint32_t>(b);
    }
    // These replace generated values, so they have to follow the loop. The fade tests count on 240
    // being white, and the sheets draw their eye with 255.
    gColors[16] = 0x203040;
    gColors[240] = 0xFFFFFF;
    gColors[241] = 0xF0E0A0;
    gColors[255] = 0x000000;
    gColorsMade = true;
  }
  return gColors;
}

std::vector<std::uint8_t> MakeBmp8(int width, int height, const std::uint32_t* colors,
                                   const std::vector<std::uint8_t>& index) {
  // BMP rows are padded to a multiple of four bytes: a width of 5 gives a stride of 8.
  std::size_t stride = (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
  std::vector<std::uint8_t> b = Header(width, height, 8, 256, stride * height);
  for (int i = 0; i < 256; ++i) Put32(b, colors[i]);
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) b.push_back(index[static_cast<std::size_t>(y) * width + x]);
    for (std::size_t p = width; p < stride; ++p) b.push_back(0);
  }
  return b;
}

// Works for 24 and 32 bits only, since three colour bytes go out for each pixel whatever bitCount
// says.
std::vector<std::uint8_t> MakeBmpRGB(int width, int height, int bitCount, const std::vector<std::uint32_t>& rgb) {
  std::size_t stride = (static_cast<std::size_t>(width) * (bitCount / 8) + 3) & ~std::size_t{3};
  std::vector<std::uint8_t> b = Header(width, height, bitCount, 0, stride * height);
  for (int y = height - 1; y >= 0; --y) {
    // Padding is counted from the start of the row, because the 54 header bytes are not a multiple
    // of four.
    std::size_t start = b.size();
    for (int x = 0; x < width; ++x) {
      std::uint32_t c = rgb[static_cast<std::size_t>(y) * width + x];
      b.push_back(c & 255);
      b.push_back((c >> 8) & 255);
      b.push_back((c >> 16) & 255);
      if (bitCount == 32) b.push_back(0);
    }
    while (b.size() - start < stride) b.push_back(0);
  }
  return b;
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TempGameDir::TempGameDir() {
  std::random_device rd;
  m_path = std::filesystem::temp_directory_path() / ("kx_gfx_" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(m_path);
  m_prev = std::filesystem::current_path();
  const std::uint32_t* c = TestColors();
  // The palette picture: key colour on rows 0..7, the 256 colour cells from row 8.
  std::vector<std::uint8_t> pal(16 * 24, 0);
  // Colour i sits at column i % 16 of row 8 + i / 16, so 100 is at column 4 of row 14.
  for (int i = 0; i < 256; ++i) pal[static_cast<std::size_t>(8 + i / 16) * 16 + i % 16] = static_cast<std::uint8_t>(i);
  Write("bmp/plt/Palette.bmp", MakeBmp8(16, 24, c, pal));
  struct Pic {
    const char* name;
    int w, h;
  };
  const Pic pics[] = {{"Debug", 64, 32},  {"Block", 224, 64},        {"Character1", 128, 64}, {"Shot", 64, 32},
                      {"Item", 96, 32},   {"Item_Mini", 32, 32},     {"Mark", 64, 64},        {"Loading", 640, 480},
                      {"Window", 96, 64}, {"StatusWindow", 64, 32},  {"Accessory", 96, 64},   {"Symbol", 160, 16},
                      {"Word", 160, 32},  {"WorldMapChip", 160, 32}, {"WorldEvent", 64, 32}};
  int seed = 0;
  for (const Pic& p : pics)
    Write(std::string("bmp/") + p.name + ".bmp", MakeBmp8(p.w, p.h, c, Sheet(p.w, p.h, seed++)));
  // The title picture is opaque: a gradient over every palette entry but the key.
  std::vector<std::uint8_t> title(640 * 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      title[static_cast<std::size_t>(y) * 640 + x] = static_cast<std::uint8_t>(1 + (x / 20 + y / 15) % 254);
  Write("bmp/Title.bmp", MakeBmp8(640, 480, c, title));
  std::filesystem::current_path(m_path);
}

// Leaves the folder before deleting it, as some systems refuse to remove a current directory. The
// error_code overload keeps a failed removal from throwing out of the destructor.
TempGameDir::~TempGameDir() {
  std::filesystem::current_path(m_prev);
  std::error_code ec;
  std::filesystem::remove_all(m_path, ec);
}

void TempGameDir::Write(const std::string& rel, const std::vector<std::uint8_t>& bytes) const {
  WriteFile(m_path / rel, bytes);
}

bool StartGraphics(const GfxConfig& cfg) {
  DDCONFIG c;
  c.bDirect3D = cfg.bDirect3D;
  c.nBpp = cfg.nBpp;
  c.nVSync = 1;
  c.nWindowMode = cfg.nWindowMode;
  if (!DDInitWithFallback(c, 0)) return false;
  if (lpDTCon) lpDTCon->strTextureError = "texture";
  if (!DDLoadPaletteFromFile(palMain, SurfaceDefTable[0].szFileName)) return false;
  std::memcpy(palWork, palMain, sizeof palWork);
  if (nDDBpp == 8) DDSetPaletteEntries(0, 256, palWork);
  // The key has to be set before the pictures load, since loading a texture turns key-coloured
  // pixels into zero.
  if (!DDSetColorKeyFromFile(SurfaceDefTable[0].szFileName)) return false;
  std::vector<int> all;
  for (int i = 0; i < kSurfaceTableCount; ++i) all.push_back(i);
  return DDLoadSurfaces(SurfaceTable, all.data(), static_cast<int>(all.size())) != 0;
}

void StopGraphics() {
  // The table is global and outlives the device, so a lost mark left here would carry over to the
  // next start.
  for (DDSURFACEDATA& sd : SurfaceTable) sd.bLost = 0;
  DDEnd();
}

std::vector<std::uint32_t> CaptureFrame() {
  std::vector<std::uint32_t> out;
  int w = 0, h = 0;
  DDConvertBackBuffer(out, w, h);
  return out;
}

// Alpha is forced to opaque on both sides, so only colour counts. pixels must hold width * height
// entries; the size check on the file then lets one index serve both pictures. The first mismatch
// is a row-major index: 645 at width 640 is printed as (5,1).
std::string CheckGolden(const std::string& name, const std::vector<std::uint32_t>& pixels, int width, int height) {
  std::string path = std::string(KX_TEST_DATA_DIR) + "/" + name + ".png";
  const char* update = std::getenv("KX_UPDATE_GOLDENS");
  if (update && std::strcmp(update, "1") == 0) {
    std::filesystem::create_directories(KX_TEST_DATA_DIR);
    return plat::WritePng(path, pixels.data(), width, height, width) ? "" : "could not write " + path;
  }
  std::vector<std::uint32_t> expected;
  int w = 0, h = 0;
  if (!plat::ReadPng(path, expected, w, h)) return "missing golden " + path + " (run with KX_UPDATE_GOLDENS=1)";
  if (w != width || h != height) return "size differs from " + path;
  int diffs = 0, first = -1;
  for (std::size_t i = 0; i < pixels.size(); ++i)
    if ((pixels[i] | 0xFF000000u) != (expected[i] | 0xFF000000u)) {
      if (first < 0) first = static_cast<int>(i);
      ++diffs;
    }
  if (!diffs) return "";
  char buf[160];
  std::snprintf(buf, sizeof buf, "%d pixels differ from %s; first at (%d,%d): got %08X want %08X", diffs, path.c_str(),
                first % width, first / width, pixels[first], expected[first]);
  return buf;
}
