// The real synthesiser: songs through the stream player sound, with their instruments loaded before
// they play.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "../support/soundfont_writer.h"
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
  const Bytes song = Smf(0, 96,
                         {Cat({{0x00, 0xC0, 0x00},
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
  const Bytes notes = Cat({{0x00, 0x90, 0x3C, 0x64},
                           {0x00, 0x99, 0x24, 0x64},
                           {0x00, 0x99, 0x2A, 0x50},
                           {0x60, 0x80, 0x3C, 0x00},
                           {0x00, 0xFF, 0x2F, 0x00}});
  const auto lazy = RenderOnNewSynth(font, notes);
  const auto chosen = RenderOnNewSynth(font, Cat({{0x00, 0xC0, 0x00}, {0x00, 0xC9, 0x00}, notes}));
  EXPECT_GT(Peak(lazy), 0.01f);
  EXPECT_EQ(lazy, chosen);
}

// A song's instruments are read from the soundfont before it plays, and kept while it plays and is
// played again (each start chooses them anew): once a song is prepared it sounds with its soundfont
// gone, so nothing is read in the mix. A program change, the drum channel's default kit and a
// melodic channel's default preset.
TEST(FluidSynth, APreparedSongReadsNothingFromTheSoundfontWhilePlayingOrPlayedAgain) {
  const std::string font = plat::FindSoundFont();
  if (font.empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
  struct Case {
    const char* name;
    Bytes events;
  };
  const Case cases[] = {
      {"strings", {0x00, 0xC0, 0x30, 0x00, 0x90, 0x3C, 0x64}},
      {"drums", {0x00, 0x99, 0x24, 0x64, 0x00, 0x99, 0x2A, 0x50}},
      {"piano", {0x00, 0x90, 0x40, 0x64}},
  };
  cTempDir dir;
  const std::filesystem::path link = dir.Path() / "font.sf2";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::create_symlink(std::filesystem::canonical(font), link);
    MidiOutSetSynthFactory([link] {
      std::string error;
      return plat::CreateFluidSynth(kMixRate, link.string(), error);
    });
    const std::string song =
        dir.Write(std::string(c.name) + ".mid", Smf(0, 96, {Cat({c.events, {0x81, 0x40, 0xFF, 0x2F, 0x00}})}));
    cMidiStreamSet set;
    set.Resize(1);
    ASSERT_EQ(set.Play(0, song.c_str(), 0), 1);
    MidiWaitForSongs();
    std::filesystem::remove(link);
    EXPECT_GT(Peak(Render(kMixRate / 4)), 0.01f);
    ASSERT_EQ(set.Play(0, song.c_str(), 0), 1);
    EXPECT_GT(Peak(Render(kMixRate / 4)), 0.01f) << "played again";
    set.Clear();
    MidiOutSetSynthFactory(nullptr);
  }
}

// The soundfont changed on disk while the synthesiser that loaded it lives (a package upgrade replaces
// or removes it; a file cut short or written over in place): the next song reads instruments the
// last one did not choose. Where the file loaded can still be read as it was it plays; where it
// cannot, the song is silent with a report line that names it, and nothing crashes.
TEST(FluidSynth, ASoundfontChangedAfterTheLoadPlaysWhereItCanStillBeReadAndRefusesTheSongWhereNot) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path& font)> change;
    bool plays;
    const char* why;
  };
  const auto write = [](const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  const Case cases[] = {
      {"removed", [](const std::filesystem::path& font) { std::filesystem::remove(font); }, true, ""},
      {"replaced",
       [&](const std::filesystem::path& font) {
         write(font.string() + ".new", Bytes(100, 0));
         std::filesystem::rename(font.string() + ".new", font);
       },
       true, ""},
      {"cut short", [](const std::filesystem::path& font) { std::filesystem::resize_file(font, 40000); }, false,
       "was cut short"},
      {"written over",
       [](const std::filesystem::path& font) {
         std::fstream(font, std::ios::in | std::ios::out | std::ios::binary).seekp(1000).write("changed", 7);
       },
       false, "was written over"},
  };
  // A song that only chooses its instrument (so that nothing sounds on into the next one), and one
  // that plays a note on another.
  const Bytes choose = Smf(0, 96, {{0x00, 0xC0, 0x00, 0x00, 0xFF, 0x2F, 0x00}});
  const Bytes note =
      Smf(0, 96, {{0x00, 0xC0, 0x28, 0x00, 0x90, 0x3C, 0x64, 0x81, 0x40, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cTempDir dir;
    const std::filesystem::path font = dir.Path() / "font.sf2";
    write(font, kxtest::SoundFontWriter::GeneralMidi());
    MidiOutSetSynthFactory([font] {
      std::string error;
      return plat::CreateFluidSynth(kMixRate, font.string(), error);
    });
    cMidiStreamSet set;
    set.Resize(1);
    ASSERT_EQ(set.Play(0, dir.Write("first.mid", choose).c_str(), 0), 1);
    Render(kMixRate / 4);
    c.change(font);
    const std::string second = dir.Write("second.mid", note);
    ASSERT_EQ(set.Play(0, second.c_str(), 0), 1);
    const float peak = Peak(Render(kMixRate / 4));
    const std::vector<std::string> lines = dir.ReportLines();
    if (c.plays) {
      EXPECT_GT(peak, 0.01f);
      EXPECT_TRUE(lines.empty()) << lines.front();
    } else {
      EXPECT_LT(peak, 1e-4f);
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0], "Midi " + second + ": not played, the soundfont " + font.string() + " " + c.why +
                              " since it was loaded");
    }
    set.Clear();
    MidiOutSetSynthFactory(nullptr);
  }
}

}  // namespace
