// The one test of the real synthesiser: a short song through the stream player sounds.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/midi_stream.h"
#include "audio_test_util.h"
#include "platform/synth.h"

namespace {

TEST(FluidSynth, AShortSongThroughTheStreamPlayerIsNotSilent) {
  const std::string font = plat::FindSoundFont();
  if (font.empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
  MidiOutSetSynthFactory([font] {
    std::string error;
    return plat::CreateFluidSynth(kMixRate, font, error);
  });
  cTempDir dir;
  // A C major chord for a quarter note at 120 bpm, then half a second of rest.
  const Bytes song = Smf(0, 96, {Cat({{0x00, 0xC0, 0x00},
                                      {0x00, 0x90, 0x3C, 0x64},
                                      {0x00, 0x90, 0x40, 0x64},
                                      {0x00, 0x90, 0x43, 0x64},
                                      {0x60, 0x80, 0x3C, 0x00},
                                      {0x00, 0x80, 0x40, 0x00},
                                      {0x00, 0x80, 0x43, 0x00},
                                      {0x81, 0x40, 0xFF, 0x2F, 0x00}})});
  cMidiStreamSet set;
  set.Resize(1);
  ASSERT_EQ(set.Play(0, dir.Write("chord.mid", song).c_str(), 0), 1);
  const auto out = Render(kMixRate);
  double energy = 0;
  for (std::size_t i = 0; i < 22050 * 2; ++i) energy += out[i] * out[i];
  const double rms = std::sqrt(energy / (22050 * 2));
  EXPECT_GT(rms, 0.01);
  // The chord starts at once: it sounds within the first 50 ms.
  EXPECT_GT(Peak(out, 0, 2 * 2205), 0.01f);
  set.Clear();
  MidiOutSetSynthFactory(nullptr);
}

// The song's first half second on a synthesiser made for it alone.
std::vector<float> RenderOnNewSynth(const std::string& font, const Bytes& track) {
  MidiOutSetSynthFactory([font] {
    std::string error;
    return plat::CreateFluidSynth(kMixRate, font, error);
  });
  cTempDir dir;
  cMidiStreamSet set;
  set.Resize(1);
  EXPECT_EQ(set.Play(0, dir.Write("song.mid", Smf(0, 96, {track})).c_str(), 0), 1);
  auto out = Render(kMixRate / 2);
  set.Clear();
  MidiOutSetSynthFactory(nullptr);
  return out;
}

// Channels get their preset only when a song first needs it; a song that never chooses one must play
// what the preset chosen at load would have played, on a melodic channel and on the drum channel.
TEST(FluidSynth, ChannelsLeftAtTheirDefaultPresetPlayAsIfItWereChosenAtTheStart) {
  const std::string font = plat::FindSoundFont();
  if (font.empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
  const Bytes notes = Cat({{0x00, 0x90, 0x3C, 0x64}, {0x00, 0x99, 0x24, 0x64}, {0x00, 0x99, 0x2A, 0x50},
                           {0x60, 0x80, 0x3C, 0x00}, {0x00, 0xFF, 0x2F, 0x00}});
  const auto lazy = RenderOnNewSynth(font, notes);
  const auto chosen = RenderOnNewSynth(font, Cat({{0x00, 0xC0, 0x00}, {0x00, 0xC9, 0x00}, notes}));
  EXPECT_GT(Peak(lazy), 0.01f);
  EXPECT_EQ(lazy, chosen);
}

}  // namespace
