// The mix while an OGG song loops, as the device's thread renders it (blocks of 1024 frames, one after
// another): "longest block ms" is the longest one block took (it holds the audio lock that long), "mean
// block ms" what a block costs on average (the mix's share of a processor is that over the block's
// 23.2 ms). Beside the demo's own options song: the same song with the largest comment header the player
// takes, the same followed by a link with such a header (read again on every pass), the same with false
// page captures between its pages, and songs of 16 and 256 samples, which go round again dozens of times
// a block.
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "audio_bench.h"
#include "../tests/audio/ogg_writer.h"
#include "../tests/support/raw_bytes.h"
#include "audio/ogg_player.h"
#include "audio/song_loader.h"
#include "demo_music.h"
#include "game_builder.h"
#include "platform/ogg_decoder.h"

namespace {
namespace audio_ogg_loop {

// 44 s of the mix: the demo's songs last under 20 s, so each goes round twice at least.
constexpr int kBlock = 1024;
constexpr int kBlocks = 44 * kMixRate / kBlock;

std::vector<std::uint8_t> DemoOptionsSong() {
  for (const kxbuild::SONG& s : kxbuild::DemoSongs())
    if (s.name == std::string("Options")) return kxbuild::ComposeOgg(s);
  return {};
}

std::filesystem::path SongPath(const char* name) { return std::filesystem::temp_directory_path() / name; }

// The processor time this thread has used, in ms: apart from the time others take of its processor
// on a busy machine.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Plays the song at `path` looping, then renders kBlocks blocks, each timed alone; the file is removed
// afterwards. "longest block cpu ms" is the longest block's own processor time; "gap ms" the longest
// run of silent frames after the first sound (the songs here have none of their own).
void LoopingSong(benchmark::State& state, const std::filesystem::path& path) {
  BENCHSONG song(path.string());
  std::vector<float> out(kBlock * 2);
  double longest = 0, longestCpu = 0, total = 0;
  std::int64_t blocks = 0, silent = 0, gap = 0;
  bool heard = false;
  for (auto _ : state) {
    if (song.ogg.Play(0, song.track, 1, 100) != 1) state.SkipWithError("the song was refused");
    WaitForSongLoads();
    for (int i = 0; i < kBlocks; ++i) {
      const double cpu0 = ThreadCpuMs();
      const auto t0 = std::chrono::steady_clock::now();
      cMixer::Get().Render(out.data(), kBlock);
      const double ms = MsSince(t0);
      longestCpu = std::max(longestCpu, ThreadCpuMs() - cpu0);
      longest = std::max(longest, ms);
      total += ms;
      ++blocks;
      for (int f = 0; f < kBlock; ++f) {
        const bool quiet = out[2 * static_cast<std::size_t>(f)] == 0.0f &&
                           out[2 * static_cast<std::size_t>(f) + 1] == 0.0f;
        heard = heard || !quiet;
        silent = quiet && heard ? silent + 1 : 0;
        gap = std::max(gap, silent);
      }
    }
    song.Stop(state);
  }
  state.counters["longest block ms"] = longest;
  state.counters["longest block cpu ms"] = longestCpu;
  state.counters["mean block ms"] = blocks > 0 ? total / static_cast<double>(blocks) : 0;
  state.counters["gap ms"] = static_cast<double>(gap) * 1000.0 / kMixRate;
  state.counters["peak MiB"] = PeakResidentMiB();
}

void BM_OggLoopDemoSong(benchmark::State& state) {
  const auto path = SongPath("kx_bench_loop_demo.ogg");
  RawBytes::WriteFile(path, DemoOptionsSong());
  LoopingSong(state, path);
}
BENCHMARK(BM_OggLoopDemoSong)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same song, its comment header as large as the player takes.
void BM_OggLoopLargeHeader(benchmark::State& state) {
  const auto path = SongPath("kx_bench_loop_header.ogg");
  kxbuild::OGGSHAPE shape;
  shape.commentBytes = plat::kOggMaxCommentBytes;
  if (!kxbuild::WriteOggShaped(path, DemoOptionsSong(), shape)) state.SkipWithError("the song cannot be written");
  LoopingSong(state, path);
}
BENCHMARK(BM_OggLoopLargeHeader)->Unit(benchmark::kMillisecond)->Iterations(3);

// The demo's song, then a second link (a tone of 5 s) whose comment header is as large as the player
// takes less 100 bytes: the second link's headers are read again on every pass.
void BM_OggLoopLargeLaterHeader(benchmark::State& state) {
  const auto path = SongPath("kx_bench_loop_later.ogg");
  const auto later = SongPath("kx_bench_loop_later_link.ogg");
  std::vector<float> tone(static_cast<std::size_t>(5 * kMixRate) * 2);
  for (std::size_t i = 0; i < tone.size(); ++i)
    tone[i] = 0.3f * static_cast<float>(std::sin(6.283185307179586 * 330.0 * static_cast<double>(i / 2) / kMixRate));
  kxbuild::OGGSHAPE shape;
  shape.commentBytes = plat::kOggMaxCommentBytes - 100;
  if (!kxbuild::WriteOggShaped(later, kxbuild::EncodeOgg(tone, 2, kMixRate, 0.6f, 7), shape))
    state.SkipWithError("the song cannot be written");
  std::vector<std::uint8_t> chain = DemoOptionsSong();
  const std::vector<std::uint8_t> second = RawBytes::ReadFile(later);
  chain.insert(chain.end(), second.begin(), second.end());
  std::filesystem::remove(later);
  RawBytes::WriteFile(path, chain);
  LoopingSong(state, path);
}
BENCHMARK(BM_OggLoopLargeLaterHeader)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same song with state.range(0) bytes between its pages that repeat a page's capture pattern
// ("OggS"): a false page starts at each fourth byte, claiming about 9 KB that libogg checks in vain.
void BM_OggLoopFalseCaptures(benchmark::State& state) {
  const auto path = SongPath("kx_bench_loop_captures.ogg");
  kxbuild::OGGSHAPE shape;
  shape.falseCaptures = static_cast<std::size_t>(state.range(0));
  if (!kxbuild::WriteOggShaped(path, DemoOptionsSong(), shape)) state.SkipWithError("the song cannot be written");
  LoopingSong(state, path);
}
BENCHMARK(BM_OggLoopFalseCaptures)->Arg(4096)->Arg(65536)->Unit(benchmark::kMillisecond)->Iterations(3);

// A stereo sine of state.range(0) samples at the mix rate.
void BM_OggLoopShortSong(benchmark::State& state) {
  const auto path = SongPath("kx_bench_loop_short.ogg");
  const int frames = static_cast<int>(state.range(0));
  std::vector<float> sine(static_cast<std::size_t>(frames) * 2);
  for (int i = 0; i < frames; ++i)
    sine[2 * static_cast<std::size_t>(i)] = sine[2 * static_cast<std::size_t>(i) + 1] =
        0.5f * static_cast<float>(std::sin(6.283185307179586 * i / frames));
  RawBytes::WriteFile(path, EncodeOgg(sine, 2, kMixRate));
  LoopingSong(state, path);
}
BENCHMARK(BM_OggLoopShortSong)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace audio_ogg_loop
}  // namespace
