// A generated game folder with the system pictures, the six display configurations, and golden images.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/dd_surface.h"
#include "gfx/gfx_state.h"

struct GfxConfig {
  const char* name;
  int bDirect3D;
  int nBpp;
  int nWindowMode;
};

// The six configurations the back ends reach.
extern const GfxConfig kGfxConfigs[6];
inline const GfxConfig& kD3D32 = kGfxConfigs[2];
inline const GfxConfig& kDD8 = kGfxConfigs[3];
inline const GfxConfig& kDD32 = kGfxConfigs[5];

// An entry of the surface table.
inline DDSURFACEDATA* Surface(int i) { return &SurfaceTable[i]; }

// BMP writers (bottom-up rows, as the files the game ships with).
std::vector<std::uint8_t> MakeBmp8(int width, int height, const std::uint32_t* colors,
                                   const std::vector<std::uint8_t>& index);
std::vector<std::uint8_t> MakeBmpRGB(int width, int height, int bitCount, const std::vector<std::uint32_t>& rgb);
void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// The test palette: entry 0 is the transparent magenta, the rest a spread of colours.
const std::uint32_t* TestColors();

// A temporary game folder holding every system picture (8-bit, on the test palette). The process's
// current directory is the folder while the object lives.
class TempGameDir {
 public:
  TempGameDir();
  ~TempGameDir();
  const std::filesystem::path& Path() const { return m_path; }
  void Write(const std::string& rel, const std::vector<std::uint8_t>& bytes) const;

 private:
  std::filesystem::path m_path;
  std::filesystem::path m_prev;
};

// Starts the graphics layer in a configuration as start-up does: DDInit, palette, transparent colour,
// every system surface. Returns false when any step fails.
bool StartGraphics(const GfxConfig& cfg);
void StopGraphics();

// The back buffer as presented (0xAARRGGBB).
std::vector<std::uint32_t> CaptureFrame();

// Compares with tests/gfx/data/<name>.png; with KX_UPDATE_GOLDENS=1 in the environment the file is
// written instead. Returns an empty string on a match, else what differed.
std::string CheckGolden(const std::string& name, const std::vector<std::uint32_t>& pixels, int width, int height);
