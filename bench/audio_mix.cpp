// The mix of 16 sound-effect voices over OGG music, rendered without a device. The counter
// "realtime" is audio seconds rendered per CPU second (the real-time factor).
#include <cmath>
#include <filesystem>
#include <fstream>

#include "audio_bench.h"
#include "../tests/audio/ogg_writer.h"
#include "audio/ogg_player.h"
#include "audio/song_loader.h"
#include "audio/sound.h"

namespace {
namespace audio_mix {

constexpr int kVoices = 16;

std::vector<std::uint8_t> NoiseWav(int rate, int frames, std::uint32_t seed) {
  std::vector<std::uint8_t> b{'R', 'I', 'F', 'F', 0,  0, 0, 0, 'W', 'A', 'V', 'E',
                              'f', 'm', 't', ' ', 16, 0, 0, 0, 1,   0,   1,   0};
  auto put = [&](std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  put(static_cast<std::uint32_t>(rate), 4);
  put(static_cast<std::uint32_t>(rate * 2), 4);
  put(2, 2);
  put(16, 2);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  put(static_cast<std::uint32_t>(frames * 2), 4);
  for (int i = 0; i < frames; ++i) {
    seed = seed * 214013 + 2531011;
    put((seed >> 16) & 0x1FFF, 2);
  }
  const std::uint32_t riff = static_cast<std::uint32_t>(b.size() - 8);
  for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<std::uint8_t>(riff >> (8 * i));
  return b;
}

std::string WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

void BM_MixEffectsAndOggMusic(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "kx_bench_audio";
  std::filesystem::create_directories(dir);
  cMixer::Get().UseManualOutput(true);
  DS_Init(1, 22050, 8, 1);
  std::vector<SOUNDDATA> table(kVoices);
  std::vector<SESOURCE> source;
  for (int i = 0; i < kVoices; ++i) {
    // Half at 22050 Hz (converted to the mix rate while they play), half at the mix rate.
    const int rate = i % 2 ? 22050 : 44100;
    source.push_back(
        {WriteFile(dir / ("se" + std::to_string(i) + ".wav"), NoiseWav(rate, rate * 2, static_cast<std::uint32_t>(i))),
         1, -600, 1});
  }
  DS_LoadSounds(table, source, 0);
  for (SOUNDDATA& s : table) DS_Play(s, DSBPLAY_LOOPING);

  std::vector<float> music(44100 * 10 * 2);
  for (std::size_t i = 0; i < music.size() / 2; ++i) {
    music[2 * i] = 0.3f * static_cast<float>(std::sin(i * 0.031));
    music[2 * i + 1] = 0.3f * static_cast<float>(std::sin(i * 0.047));
  }
  cOggPlayer ogg;
  ogg.LoadDll();
  ogg.CreatePlayers(1);
  OGGTRACK track{};
  const std::string oggPath = WriteFile(dir / "music.ogg", EncodeOgg(music, 2, 44100));
  std::snprintf(track.szPath, sizeof track.szPath, "%s", oggPath.c_str());
  ogg.Play(0, track, 1, 80);
  // Every timed block mixes the music: its open on the loader is done first.
  WaitForSongLoads();
  if (!ogg.GetPlayer(0)->IsPlaying()) state.SkipWithError("the song did not start");

  RenderMixBlocks(state);
  ogg.Release();
  DS_Release();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MixEffectsAndOggMusic)->Unit(benchmark::kMicrosecond);

}  // namespace audio_mix
}  // namespace
