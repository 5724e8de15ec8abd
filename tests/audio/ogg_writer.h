// Encodes float samples into an Ogg Vorbis file in memory, for test and benchmark fixtures.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game_builder.h"

// `samples` holds `channels` interleaved values per frame.
inline std::vector<std::uint8_t> EncodeOgg(const std::vector<float>& samples, int channels, int rate) {
  std::vector<std::uint8_t> out = kxbuild::EncodeOgg(samples, channels, rate, 0.6f, 1);
  if (out.empty()) std::abort();
  return out;
}
