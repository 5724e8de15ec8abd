// Golden images of drawn text: PNG files under the test folder's data/, compared as decoded pixels.
// KX_UPDATE_GOLDENS=1 rewrites them.
//
// Glyph shapes come from the installed IPA fonts through FreeType, so the images hold only for the
// font files and the FreeType version pinned below; a different one fails loudly, never drifts.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/font_face.h"
#include "platform/png_io.h"
#include "platform/ui_canvas.h"

inline bool UpdatingGoldens() {
  const char* update = std::getenv("KX_UPDATE_GOLDENS");
  return update && std::strcmp(update, "1") == 0;
}

// FNV-1a over the file's bytes; 0 when it cannot be read.
inline std::uint64_t FileHash(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return 0;
  std::uint64_t h = 1469598103934665603ull;
  char buf[65536];
  while (in) {
    in.read(buf, sizeof buf);
    for (std::streamsize i = 0; i < in.gcount(); ++i) h = (h ^ static_cast<std::uint8_t>(buf[i])) * 1099511628211ull;
  }
  return h;
}

// The font files the goldens were made with (fonts-ipafont 00303) and the FreeType they were drawn by.
struct PINNEDFONT {
  const char* family;
  std::uint64_t hash;
};
inline constexpr PINNEDFONT kPinnedFonts[] = {
    {"IPAGothic", 0x8ba18be5855e4c12ull},
    {"IPAPGothic", 0x20b3fbeb940317faull},
};
inline constexpr const char* kPinnedFreeType = "2.12.1";

// Empty when the fonts and FreeType are the pinned ones, else what differs.
inline std::string FontPinMismatch() {
  std::string why;
  for (const PINNEDFONT& f : kPinnedFonts) {
    std::string file = plat::FindFontFile(f.family);
    std::uint64_t h = FileHash(file);
    if (h != f.hash) {
      char buf[256];
      std::snprintf(buf, sizeof buf, "%s is %s with hash 0x%016llx, goldens were made with 0x%016llx; ", f.family,
                    file.c_str(), static_cast<unsigned long long>(h), static_cast<unsigned long long>(f.hash));
      why += buf;
    }
  }
  if (plat::FreeTypeVersion() != kPinnedFreeType)
    why += "FreeType " + plat::FreeTypeVersion() + ", goldens were made with " + kPinnedFreeType;
  return why;
}

// Compares the canvas with data/<name>.png; an empty result means equal.
inline std::string CheckGolden(const std::string& name, const plat::Canvas& canvas) {
  std::string path = std::string(KX_TEST_DATA_DIR) + "/" + name + ".png";
  if (UpdatingGoldens()) {
    std::filesystem::create_directories(KX_TEST_DATA_DIR);
    return plat::WritePng(path, canvas.Pixels().data(), canvas.Width(), canvas.Height(), canvas.Width())
               ? ""
               : "could not write " + path;
  }
  std::vector<std::uint32_t> expected;
  int w = 0, h = 0;
  if (!plat::ReadPng(path, expected, w, h)) return "missing golden " + path + " (run with KX_UPDATE_GOLDENS=1)";
  if (w != canvas.Width() || h != canvas.Height()) return "size differs from " + path;
  int diffs = 0, first = -1;
  for (std::size_t i = 0; i < expected.size(); ++i)
    if ((canvas.Pixels()[i] | 0xFF000000u) != (expected[i] | 0xFF000000u)) {
      if (first < 0) first = static_cast<int>(i);
      ++diffs;
    }
  if (!diffs) return "";
  // Leave the picture that was drawn beside the test's temporary files for a look.
  std::string got = (std::filesystem::temp_directory_path() / (name + ".actual.png")).string();
  plat::WritePng(got, canvas.Pixels().data(), canvas.Width(), canvas.Height(), canvas.Width());
  char buf[512];
  std::snprintf(buf, sizeof buf, "%d pixels differ from %s; first at (%d,%d); drawn: %s", diffs, path.c_str(),
                first % w, first / w, got.c_str());
  return buf;
}

// Golden tests start with this: fonts other than the pinned ones fail the test with the reason.
#define KX_REQUIRE_PINNED_FONTS() \
  do { \
    if (!UpdatingGoldens()) { \
      std::string why = FontPinMismatch(); \
      ASSERT_TRUE(why.empty()) << why \
                               << " (install fonts-ipafont-gothic 00303 or rewrite the " \
                                  "goldens with KX_UPDATE_GOLDENS=1 and update the pins)"; \
    } \
  } while (0)
