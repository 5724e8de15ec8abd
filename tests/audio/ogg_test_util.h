// What the OGG tests share: sounds to encode, the reference library's decoding of a file and what the
// mix makes of it, and a player on one channel with a folder for its files and its report.
#pragma once

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "audio/mixer.h"
#include "audio/ogg_player.h"
#include "audio_test_util.h"
#include "game_builder.h"

inline constexpr double kPi = 3.14159265358979323846;

// A sine of whole periods, so that the end of the file joins its start without a step.
inline std::vector<float> Sine(int frames, int channels, int rate, double hz, float amp) {
  std::vector<float> s(static_cast<std::size_t>(frames) * channels);
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      s[static_cast<std::size_t>(i * channels + c)] = amp * static_cast<float>(std::sin(2 * kPi * hz * i / rate));
  return s;
}

// Noise of `values` samples from the game's random generator, seeded with `seed`, between -amp / 2 and
// amp / 2.
inline std::vector<float> Noise(std::size_t values, std::uint32_t seed, float amp) {
  std::vector<float> noise(values);
  for (float& v : noise) {
    seed = seed * 214013 + 2531011;
    v = amp * (static_cast<float>((seed >> 16) & 0x7FFF) / 32768.0f - 0.5f);
  }
  return noise;
}

// Where each of the stream's pages starts, walking them from the first.
inline std::vector<std::size_t> PageStarts(const Bytes& ogg) {
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at + 27 <= ogg.size();) {
    starts.push_back(at);
    std::size_t length = 27 + ogg[at + 26];
    for (std::size_t i = 0; i < ogg[at + 26]; ++i) length += ogg[at + 27 + i];
    at += length;
  }
  return starts;
}

// One link of a stream as the reference library decodes it: its rate, channels and samples
// (interleaved).
struct REFLINK {
  int rate = 0;
  int channels = 0;
  std::vector<float> samples;
};

// Every link of the file as the reference library decodes it, read from start to end; none when it
// does not open.
inline std::vector<REFLINK> ReferenceLinks(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return {};
  ov_callbacks read{};
  read.read_func = [](void* ptr, size_t size, size_t n, void* from) {
    return std::fread(ptr, size, n, static_cast<std::FILE*>(from));
  };
  read.close_func = [](void* from) { return std::fclose(static_cast<std::FILE*>(from)); };
  OggVorbis_File vf;
  if (ov_open_callbacks(file, &vf, nullptr, 0, read) != 0) {
    std::fclose(file);
    return {};
  }
  std::vector<REFLINK> links;
  float** pcm = nullptr;
  int section = 0, last = -1;
  for (long got; (got = ov_read_float(&vf, &pcm, 4096, &section)) != 0;) {
    if (got < 0) continue;
    const vorbis_info* info = ov_info(&vf, -1);
    if (section != last) links.push_back({static_cast<int>(info->rate), info->channels, {}});
    last = section;
    for (long i = 0; i < got; ++i)
      for (int c = 0; c < info->channels; ++c) links.back().samples.push_back(pcm[c][i]);
  }
  ov_clear(&vf);
  return links;
}

// A channel's gains into the left and right of the mix, by the Vorbis channel order: the front to its
// side, the centre to both and what is around the listener to its side at -3 dB, a rear centre at
// -3 dB more to both, the low-frequency channel to none, scaled so that each side takes a sum of 1.
inline std::pair<double, double> SideGains(int channels, int channel) {
  const double h = std::sqrt(0.5);
  // clang-format off
  static const std::vector<std::vector<double>> kLeft = {
      {}, {1}, {1, 0}, {1, h, 0}, {1, 0, h, 0}, {1, h, 0, h, 0}, {1, h, 0, h, 0, 0}, {1, h, 0, h, 0, 0.5, 0},
      {1, h, 0, h, 0, h, 0, 0}};
  static const std::vector<std::vector<double>> kRight = {
      {}, {1}, {0, 1}, {0, h, 1}, {0, 1, 0, h}, {0, h, 1, 0, h}, {0, h, 1, 0, h, 0}, {0, h, 1, 0, h, 0.5, 0},
      {0, h, 1, 0, h, 0, h, 0}};
  // clang-format on
  if (channels == 1) return {1, 1};
  if (channel >= 8) return {0, 0};
  const int n = std::min(channels, 8);
  double sum = 0;
  for (double g : kLeft[static_cast<std::size_t>(n)]) sum += g;
  return {kLeft[static_cast<std::size_t>(n)][static_cast<std::size_t>(channel)] / sum,
          kRight[static_cast<std::size_t>(n)][static_cast<std::size_t>(channel)] / sum};
}

// What the mix at full volume makes of the links, worked out here apart from the player: each frame
// mixed down to stereo (SideGains), then converted to the mix rate, each output frame at its time
// taken between the source frame it falls on and the next (the next link's first after a link's last,
// held after the last), a frame lasting 1 / its link's rate.
inline std::vector<float> ExpectedMix(const std::vector<REFLINK>& links) {
  std::vector<double> stereo;
  std::vector<std::int64_t> length;  // of each frame, in ticks
  std::int64_t lcm = kMixRate;
  for (const REFLINK& l : links) lcm = std::lcm(lcm, static_cast<std::int64_t>(l.rate));
  const std::int64_t perOut = lcm;  // ticks of a mix frame: a tick is 1 / (kMixRate * lcm) s
  for (const REFLINK& l : links) {
    const std::size_t frames = l.samples.size() / static_cast<std::size_t>(l.channels);
    for (std::size_t i = 0; i < frames; ++i) {
      double left = 0, right = 0;
      for (int c = 0; c < l.channels; ++c) {
        const auto [gl, gr] = SideGains(l.channels, c);
        left += gl * l.samples[i * static_cast<std::size_t>(l.channels) + static_cast<std::size_t>(c)];
        right += gr * l.samples[i * static_cast<std::size_t>(l.channels) + static_cast<std::size_t>(c)];
      }
      stereo.push_back(left);
      stereo.push_back(right);
      length.push_back(kMixRate * lcm / l.rate);
    }
  }
  std::vector<float> out;
  std::size_t frame = 0;
  std::int64_t frameAt = 0;  // where `frame` starts
  for (std::int64_t t = 0; frame < length.size(); t += perOut) {
    while (frame < length.size() && frameAt + length[frame] <= t) frameAt += length[frame++];
    if (frame >= length.size()) break;
    const double f = static_cast<double>(t - frameAt) / static_cast<double>(length[frame]);
    for (int side = 0; side < 2; ++side) {
      const double a = stereo[2 * frame + static_cast<std::size_t>(side)];
      const double b = frame + 1 < length.size() ? stereo[2 * frame + 2 + static_cast<std::size_t>(side)] : a;
      out.push_back(static_cast<float>(f == 0 ? a : a + (b - a) * f));
    }
  }
  return out;
}

// The whole stream as the reference library decodes it, as the mix plays it at full volume (a stream
// at the mix rate in one or two channels exactly: its frames, a mono one's on both sides).
inline std::vector<float> ReferenceDecode(const std::string& path) { return ExpectedMix(ReferenceLinks(path)); }

inline Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A stream written by the test writer in the given shape.
inline std::string WriteShaped(const cTempDir& dir, const char* name, const Bytes& song,
                               const kxbuild::OGGSHAPE& shape) {
  const std::string path = (dir.Path() / name).string();
  if (!kxbuild::WriteOggShaped(path, song, shape)) ADD_FAILURE() << "cannot write " << name;
  return path;
}

inline OGGTRACK TrackOf(const std::string& path, int volume = 100) {
  OGGTRACK t{};
  std::strncpy(t.szPath, path.c_str(), sizeof t.szPath - 1);
  t.nVolume = volume;
  return t;
}

class OggTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(m_Ogg.LoadDll(), 1);
    ASSERT_EQ(m_Ogg.CreatePlayers(1), 1);
  }
  void TearDown() override { m_Ogg.Release(); }

  // Index of the first frame (from `from`) after which the mix stays silent.
  static std::size_t SoundEnd(const std::vector<float>& out) {
    std::size_t end = 0;
    for (std::size_t i = 0; i < out.size() / 2; ++i)
      if (out[2 * i] != 0.0f || out[2 * i + 1] != 0.0f) end = i + 1;
    return end;
  }

  cTempDir m_Dir;
  cOggPlayer m_Ogg;
};
