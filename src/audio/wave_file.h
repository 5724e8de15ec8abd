// The WAV reader of the sound effects: uncompressed PCM in a RIFF "WAVE" file, read from memory with
// every chunk bounded by its parent and by the end of the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct WAVEFORMATEX {
  std::uint16_t wFormatTag = 0;
  std::uint16_t nChannels = 0;
  std::uint32_t nSamplesPerSec = 0;
  std::uint32_t nAvgBytesPerSec = 0;
  std::uint16_t nBlockAlign = 0;
  std::uint16_t wBitsPerSample = 0;
  std::uint16_t cbSize = 0;
};

inline constexpr std::uint16_t WAVE_FORMAT_PCM = 1;

struct WAVEDATA {
  std::vector<std::uint8_t> lpData;
  std::uint32_t dwSize = 0;
  WAVEFORMATEX wfx;
};

// The largest WAV file read, and so the most memory one sound holds: a sound is kept as its file
// stores it, and the static sound buffers it was once played from held no more than this either.
inline constexpr std::size_t kMaxWaveFileBytes = std::size_t{256} << 20;

// Reads the WAV file at the game path `path`. Failures write their report lines themselves, except
// those that the sound layer leaves silent (no file, no "fmt " or "data" chunk, no data). A file over
// kMaxWaveFileBytes gets a line that says so. The data is moved out of the file's bytes, not copied.
bool DS_ReadWave(const char* path, WAVEDATA& out);
// The same on bytes already in memory; `path` only names the file in report lines.
bool DS_ParseWave(const std::uint8_t* bytes, std::size_t size, const char* path, WAVEDATA& out);
void DS_FreeWave(WAVEDATA& wave);
