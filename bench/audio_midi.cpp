// A MIDI song played by the built-in stream player through FluidSynth, rendered without a device.
// The counter "realtime" is audio seconds rendered per CPU second (the real-time factor); "peak MiB" is
// the process's peak resident memory, meaningful when this benchmark runs alone (--benchmark_filter).
// And songs starting one after the other: "longest block ms" is the longest mix block of their first
// half second. And a file that packs its whole song into one instant, beside the busy tune: "longest
// block ms" again, and "longest lock wait ms", the longest a sound or music call (another thread
// taking the audio lock every millisecond) waited for the mix.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "audio_bench.h"
#include "audio/midi_stream.h"
#include "platform/synth.h"

namespace {
namespace audio_midi {

// Eight bars of four-part chords with a moving bass, on piano, strings, bass and drums: a typical
// busy game tune, looped.
std::vector<std::uint8_t> Song(std::uint8_t piano = 0x00, std::uint8_t strings = 0x30, std::uint8_t bass = 0x21) {
  std::vector<std::uint8_t> t{0x00, 0xC0, piano, 0x00, 0xC1, strings, 0x00, 0xC2, bass};
  const int roots[4] = {48, 53, 55, 45};
  for (int bar = 0; bar < 8; ++bar) {
    const int r = roots[bar % 4];
    for (int beat = 0; beat < 4; ++beat) {
      const std::uint8_t notes[] = {static_cast<std::uint8_t>(r + 12), static_cast<std::uint8_t>(r + 16),
                                    static_cast<std::uint8_t>(r + 19), static_cast<std::uint8_t>(r + 24)};
      for (std::uint8_t n : notes) t.insert(t.end(), {0x00, 0x90, n, 0x50, 0x00, 0x91, n, 0x40});
      t.insert(t.end(), {0x00, 0x92, static_cast<std::uint8_t>(r - 12 + beat * 2), 0x60, 0x00, 0x99, 36, 0x64, 0x00,
                         0x99, 42, 0x50});
      t.insert(t.end(), {0x60, 0x80, notes[0], 0});
      for (int i = 1; i < 4; ++i) t.insert(t.end(), {0x00, 0x80, notes[i], 0});
      for (std::uint8_t n : notes) t.insert(t.end(), {0x00, 0x81, n, 0});
      t.insert(t.end(), {0x00, 0x82, static_cast<std::uint8_t>(r - 12 + beat * 2), 0});
    }
  }
  t.insert(t.end(), {0x00, 0xFF, 0x2F, 0x00});
  std::vector<std::uint8_t> f{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k'};
  for (int i = 3; i >= 0; --i) f.push_back(static_cast<std::uint8_t>(t.size() >> (8 * i)));
  f.insert(f.end(), t.begin(), t.end());
  return f;
}

// The mix without a device, through FluidSynth with the system's soundfont; false (the benchmark
// skipped) when there is none.
bool UseSystemSoundFont(benchmark::State& state) {
  const std::string font = plat::FindSoundFont();
  if (font.empty()) {
    state.SkipWithError("no General MIDI soundfont installed");
    return false;
  }
  cMixer::Get().UseManualOutput(true);
  MidiOutSetSynthFactory([font] {
    std::string error;
    return plat::CreateFluidSynth(kMixRate, font, error);
  });
  return true;
}

void BM_MidiThroughFluidSynth(benchmark::State& state) {
  if (!UseSystemSoundFont(state)) return;
  const auto path = std::filesystem::temp_directory_path() / "kx_bench_song.mid";
  const auto song = Song();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(song.data()), static_cast<std::streamsize>(song.size()));
  cMidiStreamSet set;
  set.Resize(1);
  set.Play(0, path.c_str(), 1);
  MidiWaitForSongs();
  RenderMixBlocks(state);
  state.counters["peak MiB"] = PeakResidentMiB();
  set.Clear();
  MidiOutSetSynthFactory(nullptr);
  std::filesystem::remove(path);
}
BENCHMARK(BM_MidiThroughFluidSynth)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// Two songs of different instruments started in turn, each after the one before, as a title and a
// stage take turns: what each start loads is loaded beside the mix (not timed), and the mix of its
// first half second is timed block by block.
void BM_MidiSongStartLongestBlock(benchmark::State& state) {
  if (!UseSystemSoundFont(state)) return;
  const auto dir = std::filesystem::temp_directory_path();
  const std::vector<std::uint8_t> songs[2] = {Song(), Song(0x49, 0x0B, 0x3D)};
  std::string paths[2];
  for (int i = 0; i < 2; ++i) {
    paths[i] = (dir / ("kx_bench_start" + std::to_string(i) + ".mid")).string();
    std::ofstream(paths[i], std::ios::binary)
        .write(reinterpret_cast<const char*>(songs[i].data()), static_cast<std::streamsize>(songs[i].size()));
  }
  cMidiStreamSet set;
  set.Resize(1);
  constexpr int kBlock = 1024;
  std::vector<float> out(kBlock * 2);
  double longest = 0;
  int turn = 0;
  for (auto _ : state) {
    state.PauseTiming();
    set.Play(0, paths[turn++ % 2].c_str(), 1);
    MidiWaitForSongs();
    state.ResumeTiming();
    for (int b = 0; b < kMixRate / 2 / kBlock; ++b) {
      const auto t0 = std::chrono::steady_clock::now();
      cMixer::Get().Render(out.data(), kBlock);
      longest = std::max(longest, MsSince(t0));
    }
  }
  state.counters["longest block ms"] = longest;
  set.Clear();
  MidiOutSetSynthFactory(nullptr);
  for (const std::string& p : paths) std::filesystem::remove(p);
}
BENCHMARK(BM_MidiSongStartLongestBlock)->Unit(benchmark::kMillisecond)->Iterations(8);

// `pairs` note-on and note-off pairs on every channel, all at tick 0: the song of a damaged or hostile
// file, looped.
std::vector<std::uint8_t> InstantSong(int pairs) {
  std::vector<std::uint8_t> t;
  for (int i = 0; i < pairs; ++i) {
    const auto ch = static_cast<std::uint8_t>(i % 16), note = static_cast<std::uint8_t>(24 + i % 80);
    t.insert(t.end(), {0x00, static_cast<std::uint8_t>(0x90 | ch), note, 0x64, 0x00,
                       static_cast<std::uint8_t>(0x80 | ch), note, 0x00});
  }
  t.insert(t.end(), {0x00, 0xFF, 0x2F, 0x00});
  std::vector<std::uint8_t> f{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k'};
  for (int i = 3; i >= 0; --i) f.push_back(static_cast<std::uint8_t>(t.size() >> (8 * i)));
  f.insert(f.end(), t.begin(), t.end());
  return f;
}

// Two seconds of the song in mix blocks of the device's size, with another thread taking the audio
// lock every millisecond as the game's sound calls do.
void BM_MidiLockWait(benchmark::State& state, bool instant) {
  if (!UseSystemSoundFont(state)) return;
  const auto path = std::filesystem::temp_directory_path() / "kx_bench_lock.mid";
  const auto song = instant ? InstantSong(100000) : Song();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(song.data()), static_cast<std::streamsize>(song.size()));
  cMidiStreamSet set;
  set.Resize(1);
  constexpr int kBlock = 1024;
  std::vector<float> out(kBlock * 2);
  double longestBlock = 0, longestWait = 0;
  for (auto _ : state) {
    state.PauseTiming();
    set.Play(0, path.c_str(), 1);
    MidiWaitForSongs();
    cLockProbe caller;
    state.ResumeTiming();
    for (int b = 0; b < 2 * kMixRate / kBlock; ++b) {
      const auto t0 = std::chrono::steady_clock::now();
      cMixer::Get().Render(out.data(), kBlock);
      longestBlock = std::max(longestBlock, MsSince(t0));
    }
    state.PauseTiming();
    longestWait = std::max(longestWait, caller.Stop());
    set.Stop(0);
    state.ResumeTiming();
  }
  state.counters["longest block ms"] = longestBlock;
  state.counters["longest lock wait ms"] = longestWait;
  set.Clear();
  MidiOutSetSynthFactory(nullptr);
  std::filesystem::remove(path);
}
BENCHMARK_CAPTURE(BM_MidiLockWait, BusyTune, false)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_MidiLockWait, WholeSongInOneInstant, true)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace audio_midi
}  // namespace
