// A MIDI song played by the built-in stream player through FluidSynth, rendered without a device.
// The counter "realtime" is audio seconds rendered per CPU second (the real-time factor); "peak MiB" is
// the process's peak resident memory, meaningful when this benchmark runs alone (--benchmark_filter).
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "audio_bench.h"
#include "audio/midi_stream.h"
#include "platform/synth.h"

namespace {
namespace audio_midi {

double PeakResidentMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

// Eight bars of four-part chords with a moving bass, on piano, strings, bass and drums: a typical
// busy game tune, looped.
std::vector<std::uint8_t> Song() {
  std::vector<std::uint8_t> t{0x00, 0xC0, 0x00, 0x00, 0xC1, 0x30, 0x00, 0xC2, 0x21};
  const int roots[4] = {48, 53, 55, 45};
  for (int bar = 0; bar < 8; ++bar) {
    const int r = roots[bar % 4];
    for (int beat = 0; beat < 4; ++beat) {
      const std::uint8_t notes[] = {static_cast<std::uint8_t>(r + 12), static_cast<std::uint8_t>(r + 16),
                                    static_cast<std::uint8_t>(r + 19), static_cast<std::uint8_t>(r + 24)};
      for (std::uint8_t n : notes) t.insert(t.end(), {0x00, 0x90, n, 0x50, 0x00, 0x91, n, 0x40});
      t.insert(t.end(), {0x00, 0x92, static_cast<std::uint8_t>(r - 12 + beat * 2), 0x60, 0x00, 0x99, 36, 0x64, 0x00, 0x99, 42, 0x50});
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

void BM_MidiThroughFluidSynth(benchmark::State& state) {
  const std::string font = plat::FindSoundFont();
  if (font.empty()) {
    state.SkipWithError("no General MIDI soundfont installed");
    return;
  }
  cMixer::Get().UseManualOutput(true);
  MidiOutSetSynthFactory([font] {
    std::string error;
    return plat::CreateFluidSynth(kMixRate, font, error);
  });
  const auto path = std::filesystem::temp_directory_path() / "kx_bench_song.mid";
  const auto song = Song();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(song.data()),
                                              static_cast<std::streamsize>(song.size()));
  cMidiStreamSet set;
  set.Resize(1);
  set.Play(0, path.c_str(), 1);
  MidiOutWaitForSynth();
  RenderMixBlocks(state);
  state.counters["peak MiB"] = PeakResidentMiB();
  set.Clear();
  MidiOutSetSynthFactory(nullptr);
  std::filesystem::remove(path);
}
BENCHMARK(BM_MidiThroughFluidSynth)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace audio_midi
}  // namespace
