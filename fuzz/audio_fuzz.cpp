// libFuzzer target over the readers of untrusted sound files. The first byte chooses the reader:
// even: the WAV reader, then the conversion into a playable buffer, or with bit 2 set an OGG song
// through the OGG player, two seconds of it (looping with bit 1 set); odd: the MIDI file reader, then
// two seconds of the converted song through the stream player (without a synthesiser).
//
// KX_FUZZ_SEEDS=DIR: write a few well-formed files into DIR first (a seed corpus).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/report.h"
#include "audio/midi_stream.h"
#include "audio/ogg_player.h"
#include "audio/song_loader.h"
#include "audio/sound.h"
#include "audio/wave_file.h"
#include "fuzz_files.h"
#include "game_builder.h"

namespace {

// The OGG player, DS_CreateSound and the stream set take a path, so the input has to go through a
// file. Each branch reuses one fixed name, so an input replaces the one before it.
std::string WriteTemp(const char* name, const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzzfiles::RunDir() + "/" + name;
  fuzzfiles::WriteFile(path, data, size);
  return path;
}

// Appends the low n bytes of v: 0x0102 with n = 2 becomes 01 02 when bigEndian, otherwise 02 01.
// WAV fields need the little-endian order, MIDI chunk lengths the big-endian one.
void Put(std::vector<std::uint8_t>& b, std::uint32_t v, int n, bool bigEndian) {
  for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * (bigEndian ? n - 1 - i : i))));
}

// Each seed starts with the mode byte that LLVMFuzzerTestOneInput strips: 0 reaches the WAV
// branch, 3 MIDI with looping, 6 OGG with looping.
void WriteSeeds(const std::filesystem::path& dir) {
  auto save = [&](const char* name, std::uint8_t mode, std::vector<std::uint8_t> bytes) {
    bytes.insert(bytes.begin(), mode);
    fuzzfiles::WriteSeed(dir, name, bytes.data(), bytes.size());
  };
  for (int channels : {1, 2}) {
    const int bits = channels == 1 ? 8 : 16;
    const int align = channels * bits / 8;
    std::vector<std::uint8_t> w{'R', 'I', 'F', 'F'};
    // The RIFF size counts all that follows it: "WAVE" (4), the fmt chunk (8 + 16), the data
    // header (8) and 16 sample frames. That is 52 for 8-bit mono and 100 for 16-bit stereo.
    Put(w, 4 + 24 + 8 + 16 * align, 4, false);
    w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put(w, 16, 4, false);
    // Pairs of value and width in bytes; the widths must add up to the 16 announced as the fmt
    // chunk's size.
    for (auto [v, n] : {std::pair{1, 2}, {channels, 2}, {22050, 4}, {22050 * align, 4}, {align, 2}, {bits, 2}})
      Put(w, static_cast<std::uint32_t>(v), n, false);
    w.insert(w.end(), {'d', 'a', 't', 'a'});
    Put(w, static_cast<std::uint32_t>(16 * align), 4, false);
    for (int i = 0; i < 16 * align; ++i) w.push_back(static_cast<std::uint8_t>(i * 37));
    save(channels == 1 ? "wav8mono" : "wav16stereo", 0, w);
  }
  const std::vector<std::uint8_t> track{0x00, 0x90, 0x3C, 0x64, 0x60, 0x3C, 0x00, 0x00, 0xF0, 0x02, 0x01, 0xF7,
                                        0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00};
  for (int tracks : {1, 2}) {
    // The format field is tracks - 1, and the track count must match the MTrk chunks appended
    // below.
    std::vector<std::uint8_t> m{
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, static_cast<std::uint8_t>(tracks - 1), 0, static_cast<std::uint8_t>(tracks),
        0,   96};
    for (int t = 0; t < tracks; ++t) {
      m.insert(m.end(), {'M', 'T', 'r', 'k'});
      Put(m, static_cast<std::uint32_t>(track.size()), 4, true);
      m.insert(m.end(), track.begin(), track.end());
    }
    save(tracks == 1 ? "smf0" : "smf1", 3, m);
  }
  std::vector<float> tone(2000);
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = (i / 50 % 2 ? 0.4f : -0.4f);
  save("ogg", 6, kxbuild::EncodeOgg(tone, 1, 22050, 0.0f, 1));
}

// Allocated once and never deleted, so its destructor does not run at exit.
cOggPlayer& Ogg() {
  static cOggPlayer& ogg = *new cOggPlayer;
  return ogg;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* seeds = std::getenv("KX_FUZZ_SEEDS")) WriteSeeds(seeds);
  // The first call fixes the folder's name; WriteTemp's later calls without a prefix get this same
  // folder.
  fuzzfiles::RunDir("kx_audio_fuzz");
  cMixer::Get().UseManualOutput(true);
  DS_Init(1, 22050, 8, 1);
  MidiOutSetSynthFactory([] { return std::unique_ptr<plat::MidiSynth>(); });
  Ogg().LoadDll();
  Ogg().CreatePlayers(1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t* body = data + 1;
  const std::size_t n = size - 1;
  // Mask 5 tests bits 0 and 2 together: 4 and 6 go to OGG, 0 and 2 fall through to WAV, and 5 is
  // odd, so it goes to MIDI.
  if ((data[0] & 5) == 4) {
    OGGTRACK track{};
    std::snprintf(track.szPath, sizeof track.szPath, "%s", WriteTemp("fuzz.ogg", body, n).c_str());
    if (Ogg().Play(0, track, data[0] & 2, 100)) {
      std::vector<float> out(2 * 4410);
      for (int i = 0; i < 20; ++i) {
        // Waits before each block, so that rendering does not run ahead of a song load.
        WaitForSongLoads();
        cMixer::Get().Render(out.data(), 4410);
      }
    }
    // The player is shared by all inputs, so it is stopped even when Play failed.
    Ogg().Stop();
  } else if ((data[0] & 1) == 0) {
    // The bytes are parsed straight from memory first, then again from the file by DS_CreateSound.
    WAVEDATA wave;
    DS_ParseWave(body, n, "fuzz.wav", wave);
    SOUNDDATA sound;
    const std::string path = WriteTemp("fuzz.wav", body, n);
    if (DS_CreateSound(sound, path.c_str(), 2, -100)) {
      DS_Play(sound, 0);
      std::vector<float> out(2 * 4096);
      cMixer::Get().Render(out.data(), 4096);
    }
    DS_ReleaseSound(sound);
  } else {
    cMidiFile reader;
    reader.Init(body, n);
    const std::string path = WriteTemp("fuzz.mid", body, n);
    // Made anew for each input, unlike the OGG player.
    cMidiStreamSet set;
    set.Resize(1);
    if (set.Play(0, path.c_str(), data[0] & 2)) {
      std::vector<float> out(2 * 4410);
      for (int i = 0; i < 20; ++i) cMixer::Get().Render(out.data(), 4410);
    }
  }
  return 0;
}
