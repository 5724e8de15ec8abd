// The largest OGG files the player takes, started as the window thread starts a scene's music: a stereo
// stream of noise just under the player's 512 MB limit, and a chain of 30,000 links (229 MB), each the
// first three pages of the demo's map music under a serial of its own. "start ms" is the time from the
// play request until the first block of it is mixed (the loader opens the song meanwhile); "longest
// stall ms" the longest the requesting thread could not go on with its messages: its own call, or a
// wait for the audio lock (taken every millisecond meanwhile, as the window's sound calls take it)
// until then; "longest block ms" the longest the mix took for one block of the second that follows (it
// decodes, and reads the file, as it plays). "peak MiB" is the process's peak resident memory,
// meaningful when one benchmark runs alone (--benchmark_filter). The references read the same files
// into memory in one piece.
#include <ogg/ogg.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "audio_bench.h"
#include "audio/ogg_player.h"
#include "audio/song_loader.h"
#include "demo_music.h"
#include "game_builder.h"

namespace {
namespace audio_ogg_load {

constexpr std::size_t kLargest = (std::size_t{512} << 20) - (std::size_t{1} << 20);

// Ten seconds of stereo noise at the encoder's highest quality, as packets: the three headers first.
std::vector<kxbuild::VORBISPACKET> EncodeNoise() {
  std::vector<float> noise(441000 * 2);
  std::uint32_t seed = 1;
  for (float& v : noise) {
    seed = seed * 214013 + 2531011;
    v = static_cast<float>((seed >> 16) & 0x7FFF) / 32768.0f - 0.5f;
  }
  return kxbuild::EncodeVorbisPackets(noise, 2, 44100, 1.0f);
}

// The noise's audio packets over and over until the file is nearly kLargest bytes, each page's
// granule position counted as a decoder counts samples (a quarter of each of two neighbouring blocks).
std::string WriteLargestOgg() {
  const auto file = std::filesystem::temp_directory_path() / "kx_bench_largest.ogg";
  const std::vector<kxbuild::VORBISPACKET> packets = EncodeNoise();
  std::FILE* out = std::fopen(file.c_str(), "wb");
  ogg_stream_state os;
  ogg_stream_init(&os, 0x4B58);
  std::size_t written = 0;
  auto drain = [&](bool flush) {
    ogg_page page;
    while ((flush ? ogg_stream_flush(&os, &page) : ogg_stream_pageout(&os, &page)) != 0) {
      std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), out);
      std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), out);
      written += static_cast<std::size_t>(page.header_len + page.body_len);
    }
  };
  ogg_int64_t granule = 0, number = 0;
  long previous = 0;
  auto put = [&](const kxbuild::VORBISPACKET& p, bool last) {
    if (p.blocksize > 0) {
      if (previous > 0) granule += (previous + p.blocksize) / 4;
      previous = p.blocksize;
    }
    ogg_packet op{};
    op.packet = const_cast<unsigned char*>(p.bytes.data());
    op.bytes = static_cast<long>(p.bytes.size());
    op.b_o_s = number == 0;
    op.e_o_s = last;
    op.granulepos = granule;
    op.packetno = number++;
    ogg_stream_packetin(&os, &op);
  };
  for (int i = 0; i < 3; ++i) put(packets[static_cast<std::size_t>(i)], false);
  drain(true);
  // A margin of a page or two below the limit for what the last lap adds.
  for (std::size_t i = 3; written + 2 * 65536 < kLargest; i = i + 1 < packets.size() ? i + 1 : 3) {
    put(packets[i], false);
    drain(false);
  }
  put(packets[3], true);
  drain(true);
  ogg_stream_clear(&os);
  std::fclose(out);
  return file.string();
}

// Starts the song at `path` again and again, the figures above as counters; the file is removed
// afterwards.
void SongStart(benchmark::State& state, const std::string& path) {
  BENCHSONG song(path);
  constexpr int kBlock = 1024;
  std::vector<float> out(kBlock * 2);
  double start = 0, stall = 0, block = 0;
  for (auto _ : state) {
    cLockProbe caller;
    const auto t0 = std::chrono::steady_clock::now();
    if (song.ogg.Play(0, song.track, 1, 100) != 1) state.SkipWithError("the song was refused");
    const double call = MsSince(t0);
    WaitForSongLoads();
    cMixer::Get().Render(out.data(), kBlock);
    start += MsSince(t0);
    stall = std::max({stall, call, caller.Stop()});
    // Blocks one after another, each timed alone: a probe beside them would only wait for the loop.
    for (int i = 0; i < kMixRate / kBlock; ++i) {
      const auto t1 = std::chrono::steady_clock::now();
      cMixer::Get().Render(out.data(), kBlock);
      block = std::max(block, MsSince(t1));
    }
    song.Stop(state);
  }
  state.counters["start ms"] = start / static_cast<double>(state.iterations());
  state.counters["longest stall ms"] = stall;
  state.counters["longest block ms"] = block;
  state.counters["peak MiB"] = PeakResidentMiB();
}

void BM_OggLargestSongStart(benchmark::State& state) { SongStart(state, WriteLargestOgg()); }
BENCHMARK(BM_OggLargestSongStart)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RawReadLargestOgg(benchmark::State& state) { ReadWholeFileReference(state, WriteLargestOgg()); }
BENCHMARK(BM_RawReadLargestOgg)->Unit(benchmark::kMillisecond)->Iterations(3);

// 30,000 links of the demo's map music, each its first three pages (the headers and the first page of
// sound) with the last marked as the end of its stream.
std::string WriteChainedOgg() {
  const auto file = std::filesystem::temp_directory_path() / "kx_bench_chained.ogg";
  const auto& songs = kxbuild::DemoSongs();
  const auto map =
      std::find_if(songs.begin(), songs.end(), [](const kxbuild::SONG& s) { return s.name == std::string("Map"); });
  if (map == songs.end() || !kxbuild::WriteOggChain(file, kxbuild::ComposeOgg(*map), 3, 30000, 1)) return {};
  return file.string();
}

void BM_OggChainedSongStart(benchmark::State& state) { SongStart(state, WriteChainedOgg()); }
BENCHMARK(BM_OggChainedSongStart)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RawReadChainedOgg(benchmark::State& state) { ReadWholeFileReference(state, WriteChainedOgg()); }
BENCHMARK(BM_RawReadChainedOgg)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace audio_ogg_load
}  // namespace
