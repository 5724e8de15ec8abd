// Screenshots of the real program against golden pictures, compared as decoded pixels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/font_golden.h"
#include "platform/png_io.h"

// "" when the picture at png matches the golden file; else why not. KX_UPDATE_GOLDENS=1 writes it instead.
inline std::string CheckScreenGolden(const std::string& golden, const std::filesystem::path& png) {
  std::vector<std::uint32_t> got, want;
  int w = 0, h = 0, gw = 0, gh = 0;
  if (!plat::ReadPng(png.string(), got, w, h)) return "no screenshot at " + png.string();
  if (UpdatingGoldens()) {
    std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
    return plat::WritePng(golden, got.data(), w, h, w) ? "" : "could not write " + golden;
  }
  if (!plat::ReadPng(golden, want, gw, gh)) return "missing golden " + golden;
  if (gw != w || gh != h) return "size differs from " + golden;
  int diffs = 0;
  for (std::size_t i = 0; i < got.size(); ++i) diffs += (got[i] | 0xFF000000u) != (want[i] | 0xFF000000u);
  if (!diffs) return "";
  // The screenshot's folder usually goes with the test's game folder: keep a copy for a look.
  const auto kept = std::filesystem::temp_directory_path() /
                    (std::filesystem::path(golden).stem().string() + ".actual.png");
  std::error_code ec;
  std::filesystem::copy_file(png, kept, std::filesystem::copy_options::overwrite_existing, ec);
  return std::to_string(diffs) + " pixels differ from " + golden + "; drawn: " + (ec ? png : kept).string();
}
