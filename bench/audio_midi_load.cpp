// The largest MIDI file the reader takes, started as the window thread starts the title's music: a
// format-0 song of 21 million events, all at tick 0 (63 MB, under the reader's 64 MB limit). The first
// request reads and converts it on the song loader; asked again (each return to the title, another
// scene's music between), the song is restarted from memory. "start ms" is the time from the play
// request until the song plays; "longest stall ms" the longest the requesting thread could not go on
// with its messages: its own call, or a wait for the audio lock (taken every millisecond meanwhile, as
// the window's sound calls take it). "peak MiB" is the process's peak resident memory, meaningful when
// one benchmark runs alone (--benchmark_filter). The reference reads the same file into memory in one
// piece, as the reader does before it converts.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "audio_bench.h"
#include "audio/midi_stream.h"
#include "platform/synth.h"

namespace {
namespace audio_midi_load {

constexpr int kEvents = 21000000;

// A note turned on and off again, 21 million times at tick 0 in running status: three bytes an event.
std::string WriteLargestSong() {
  const auto file = std::filesystem::temp_directory_path() / "kx_bench_largest.mid";
  std::string track{'\x00', '\x90', '\x3C', '\x40'};
  track.reserve(3 * kEvents + 8);
  for (int i = 1; i < kEvents; ++i) track.append({'\x00', '\x3C', i % 2 ? '\x00' : '\x40'});
  track.append({'\x00', '\xFF', '\x2F', '\x00'});
  std::string head{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k'};
  for (int i = 3; i >= 0; --i) head.push_back(static_cast<char>(track.size() >> (8 * i)));
  std::ofstream(file, std::ios::binary) << head << track;
  return file.string();
}

// The cost is the file's: the synthesiser makes no sound.
class cSilentSynth final : public plat::MidiSynth {
 public:
  void ShortMessage(std::uint8_t, std::uint8_t, std::uint8_t) override {}
  void SysEx(const std::uint8_t*, int) override {}
  void AllSoundOff() override {}
  void MixInto(float*, int) override {}
};

// Plays the song on `set` as the title does; adds to the start time and the longest stall.
void TimedPlay(benchmark::State& state, cMidiStreamSet& set, const std::string& path, double& start, double& stall) {
  cLockProbe caller;
  const auto t0 = std::chrono::steady_clock::now();
  if (set.Play(0, path.c_str(), 1) != 1) state.SkipWithError("the song was refused");
  const double call = MsSince(t0);
  MidiWaitForSongs();
  start += MsSince(t0);
  stall = std::max({stall, call, caller.Stop()});
  if (set.GetStream(0) == nullptr || set.GetStream(0)->GetState() != 1) state.SkipWithError("the song did not start");
}

// The first request of the song: each time on a new set, which holds nothing of it yet.
void BM_MidiLargestSongStart(benchmark::State& state) {
  cMixer::Get().UseManualOutput(true);
  MidiOutSetSynthFactory([] { return std::make_unique<cSilentSynth>(); });
  const std::string path = WriteLargestSong();
  double start = 0, stall = 0;
  for (auto _ : state) {
    cMidiStreamSet set;
    set.Resize(1);
    TimedPlay(state, set, path, start, stall);
    state.PauseTiming();
    set.Clear();
    state.ResumeTiming();
  }
  state.counters["start ms"] = start / static_cast<double>(state.iterations());
  state.counters["longest stall ms"] = stall;
  state.counters["peak MiB"] = PeakResidentMiB();
  MidiOutSetSynthFactory(nullptr);
  std::filesystem::remove(path);
}
BENCHMARK(BM_MidiLargestSongStart)->Unit(benchmark::kMillisecond)->Iterations(3);

// The song asked for again after another scene's music stopped it.
void BM_MidiLargestSongAgain(benchmark::State& state) {
  cMixer::Get().UseManualOutput(true);
  MidiOutSetSynthFactory([] { return std::make_unique<cSilentSynth>(); });
  const std::string path = WriteLargestSong();
  cMidiStreamSet set;
  set.Resize(1);
  set.Play(0, path.c_str(), 1);
  MidiWaitForSongs();
  double start = 0, stall = 0;
  for (auto _ : state) {
    state.PauseTiming();
    set.Stop(0);
    state.ResumeTiming();
    TimedPlay(state, set, path, start, stall);
  }
  state.counters["start ms"] = start / static_cast<double>(state.iterations());
  state.counters["longest stall ms"] = stall;
  state.counters["peak MiB"] = PeakResidentMiB();
  set.Clear();
  MidiOutSetSynthFactory(nullptr);
  std::filesystem::remove(path);
}
BENCHMARK(BM_MidiLargestSongAgain)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RawReadLargestSong(benchmark::State& state) { ReadWholeFileReference(state, WriteLargestSong()); }
BENCHMARK(BM_RawReadLargestSong)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace audio_midi_load
}  // namespace
