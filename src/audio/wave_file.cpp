#include "audio/wave_file.h"

#include <algorithm>
#include <cstring>

#include "app/report.h"
#include "audio/audio_text.h"
#include "audio/byte_order.h"
#include "platform/file_io.h"
#include "platform/host_path.h"

namespace {

struct Chunk {
  std::size_t data = 0;    // offset of the chunk's data
  std::uint64_t size = 0;  // size the chunk header declares
  std::size_t next = 0;    // offset after the chunk and its pad byte (may lie beyond `end`)
};

// Finds the chunk `id` among the chunks from `pos` to `end`, as a descent into a parent does: chunks
// are walked in order, each padded to an even size, and a header that does not fit ends the search.
bool FindChunk(const std::uint8_t* p, std::size_t pos, std::size_t end, const char* id, Chunk& out) {
  while (pos <= end && end - pos >= 8) {
    const std::uint64_t size = Le32(p + pos + 4);
    const std::uint64_t next = pos + 8 + size + (size & 1);
    if (std::memcmp(p + pos, id, 4) == 0) {
      out.data = pos + 8;
      out.size = size;
      out.next = static_cast<std::size_t>(std::min<std::uint64_t>(next, end));
      return true;
    }
    if (next > end) return false;
    pos = static_cast<std::size_t>(next);
  }
  return false;
}

// Reads the format into out.wfx and finds the sample data: [dataAt, dataAt + dataSize) of `p`.
bool ParseWave(const std::uint8_t* p, std::size_t n, const char* path, WAVEDATA& out, std::size_t& dataAt,
               std::size_t& dataSize) {
  DS_FreeWave(out);
  // The RIFF chunk of form "WAVE", among the file's top-level chunks.
  std::size_t pos = 0;
  Chunk riff;
  bool found = false;
  while (FindChunk(p, pos, n, "RIFF", riff)) {
    if (riff.size >= 4 && n - riff.data >= 4 && std::memcmp(p + riff.data, "WAVE", 4) == 0) {
      found = true;
      break;
    }
    if (riff.next >= n) break;
    pos = riff.next;
  }
  if (!found) {
    ReportDebugf(kTextWaveNotRiff, path);
    return false;
  }
  const std::size_t riffEnd = static_cast<std::size_t>(std::min<std::uint64_t>(n, riff.data + riff.size));

  Chunk fmt;
  if (!FindChunk(p, riff.data + 4, riffEnd, "fmt ", fmt)) return false;
  const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(fmt.size, 18));
  const std::size_t have = riffEnd - std::min(riffEnd, fmt.data);
  std::uint8_t raw[18] = {};
  bool ok = fmt.size >= 14 && have >= want;
  if (ok) {
    std::memcpy(raw, p + fmt.data, want);
    out.wfx.wFormatTag = Le16(raw);
    out.wfx.nChannels = Le16(raw + 2);
    out.wfx.nSamplesPerSec = Le32(raw + 4);
    out.wfx.nAvgBytesPerSec = Le32(raw + 8);
    out.wfx.nBlockAlign = Le16(raw + 12);
    out.wfx.wBitsPerSample = Le16(raw + 14);
    out.wfx.cbSize = Le16(raw + 16);
    ok = out.wfx.wFormatTag == WAVE_FORMAT_PCM && out.wfx.cbSize == 0;
  }
  if (!ok) {
    ReportDebugf(kTextWaveBadFormat, path);
    return false;
  }

  Chunk data;
  if (!FindChunk(p, fmt.next, riffEnd, "data", data) || data.size == 0) return false;
  // A data chunk cut short by the end of the file gives only the bytes that are there.
  const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(data.size, riffEnd - data.data));
  if (size == 0) return false;
  dataAt = data.data;
  dataSize = size;
  return true;
}

}  // namespace

bool DS_ParseWave(const std::uint8_t* p, std::size_t n, const char* path, WAVEDATA& out) {
  std::size_t at = 0, size = 0;
  if (!ParseWave(p, n, path, out, at, size)) return false;
  out.lpData.assign(p + at, p + at + size);
  out.dwSize = static_cast<std::uint32_t>(size);
  return true;
}

bool DS_ReadWave(const char* path, WAVEDATA& out) {
  std::vector<std::uint8_t> bytes;
  const plat::ReadStatus read = plat::ReadWholeFile(plat::HostPath(path), bytes, kMaxWaveFileBytes);
  if (read == plat::ReadStatus::TooLarge)
    ReportDebugf("%s: the sound file is larger than %zu MB", path, kMaxWaveFileBytes >> 20);
  if (read != plat::ReadStatus::Ok) return false;
  std::size_t at = 0, size = 0;
  if (!ParseWave(bytes.data(), bytes.size(), path, out, at, size)) return false;
  // The samples take the file's own memory: a large sound is never held twice.
  bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  bytes.resize(size);
  out.lpData = std::move(bytes);
  out.dwSize = static_cast<std::uint32_t>(size);
  return true;
}

void DS_FreeWave(WAVEDATA& wave) {
  wave.lpData.clear();
  wave.lpData.shrink_to_fit();
  wave.dwSize = 0;
}
