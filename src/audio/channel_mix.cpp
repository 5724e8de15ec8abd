/*
 * Turns planar channels into interleaved stereo. Mono and stereo input is copied straight across;
 * from three channels up, each channel is added into the two sides by gains looked up by channel
 * count and position. Those gains are worked out at compile time from the speaker order and a
 * weight per speaker, so mixing itself only multiplies and adds.
 */
#include "audio/channel_mix.h"

#include <algorithm>
#include <array>

namespace {

// Where a channel of the Vorbis order plays.
enum SPEAKER { kFrontLeft, kFrontRight, kCentre, kLeftAround, kRightAround, kRearCentre, kLowFrequency };

constexpr int kMostChannels = 8;
// The row is the channel count, the column the channel's index. Places past a row's count are
// zero, which is kFrontLeft, so loops must stop at the count.
constexpr SPEAKER kOrder[kMostChannels + 1][kMostChannels] = {
    {},
    {},
    {kFrontLeft, kFrontRight},
    {kFrontLeft, kCentre, kFrontRight},
    {kFrontLeft, kFrontRight, kLeftAround, kRightAround},
    {kFrontLeft, kCentre, kFrontRight, kLeftAround, kRightAround},
    {kFrontLeft, kCentre, kFrontRight, kLeftAround, kRightAround, kLowFrequency},
    {kFrontLeft, kCentre, kFrontRight, kLeftAround, kRightAround, kRearCentre, kLowFrequency},
    {kFrontLeft, kCentre, kFrontRight, kLeftAround, kRightAround, kLeftAround, kRightAround, kLowFrequency},
};

struct SIDEGAINS {
  float left = 0, right = 0;
};

constexpr SIDEGAINS Weight(SPEAKER s) {
  constexpr float kHalfPower = 0.70710678f;  // -3 dB
  switch (s) {
    case kFrontLeft: return {1, 0};
    case kFrontRight: return {0, 1};
    case kCentre: return {kHalfPower, kHalfPower};
    case kLeftAround: return {kHalfPower, 0};
    case kRightAround: return {0, kHalfPower};
    case kRearCentre: return {0.5f, 0.5f};
    case kLowFrequency: return {0, 0};
  }
  return {};
}

// Each layout's gains, scaled so that those into each side add up to 1 (the layouts are symmetric:
// both sides take the same sum).
constexpr std::array<std::array<SIDEGAINS, kMostChannels>, kMostChannels + 1> MakeGains() {
  std::array<std::array<SIDEGAINS, kMostChannels>, kMostChannels + 1> gains{};
  for (int n = 2; n <= kMostChannels; ++n) {
    // With three channels the left sum is 1 + 0.7071 + 0 = 1.7071, so front left gets about 0.586
    // and the centre about 0.414 on each side.
    float sum = 0;
    for (int c = 0; c < n; ++c) sum += Weight(kOrder[n][c]).left;
    for (int c = 0; c < n; ++c) gains[n][c] = {Weight(kOrder[n][c]).left / sum, Weight(kOrder[n][c]).right / sum};
  }
  return gains;
}
constexpr auto kGains = MakeGains();

}  // namespace

void MixToStereo(const float* const* channel, int channels, int frames, float* stereo) {
  if (channels == 1) {
    for (int i = 0; i < frames; ++i) stereo[2 * i] = stereo[2 * i + 1] = channel[0][i];
    return;
  }
  if (channels == 2) {
    for (int i = 0; i < frames; ++i) {
      stereo[2 * i] = channel[0][i];
      stereo[2 * i + 1] = channel[1][i];
    }
    return;
  }
  const int n = std::min(channels, kMostChannels);
  const auto& gains = kGains[static_cast<std::size_t>(n)];
  // The channels are added in one after another, so the buffer must start at silence.
  std::fill(stereo, stereo + 2 * static_cast<long>(frames), 0.0f);
  for (int c = 0; c < n; ++c) {
    const SIDEGAINS g = gains[static_cast<std::size_t>(c)];
    // Only the low-frequency channel has no gain on either side.
    if (g.left == 0 && g.right == 0) continue;
    const float* in = channel[c];
    for (int i = 0; i < frames; ++i) {
      stereo[2 * i] += in[i] * g.left;
      stereo[2 * i + 1] += in[i] * g.right;
    }
  }
}
