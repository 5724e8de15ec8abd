// Generated pictures, sound and music: small, deterministic, and in the plain forms the game reads.
#include <cmath>
#include <cstdint>
#include <vector>

#include "game_builder.h"

namespace kxbuild {
namespace {
// Builds BMP, WAV and MIDI files as byte vectors in memory, appending each field in file order
// through the small Put helpers. BMP and WAV numbers go in low byte first, MIDI chunk lengths high
// byte first. Sizes that precede their data are computed beforehand, or, for MIDI, taken from a
// track that is built first.
void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v & 255));
  b.push_back(static_cast<std::uint8_t>((v >> 8) & 255));
}
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
void PutBE32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
}
void PutText(std::vector<std::uint8_t>& b, const char* s) {
  while (*s) b.push_back(static_cast<std::uint8_t>(*s++));
}
}  // namespace

std::vector<std::uint8_t> MakeBmp8(int width, int height, const std::uint32_t* colors,
                                   const std::vector<std::uint8_t>& index) {
  // BMP rows are padded to a multiple of 4 bytes: a width of 5 gives a stride of 8, so 3 zero
  // bytes end each row.
  const std::size_t stride = (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
  const std::uint32_t offset = 14 + 40 + 4 * 256;
  const std::size_t pixelBytes = stride * static_cast<std::size_t>(height);
  std::vector<std::uint8_t> b;
  PutText(b, "BM");
  Put32(b, static_cast<std::uint32_t>(offset + pixelBytes));
  Put32(b, 0);
  Put32(b, offset);
  Put32(b, 40);
  Put32(b, static_cast<std::uint32_t>(width));
  Put32(b, static_cast<std::uint32_t>(height));
  Put16(b, 1);
  Put16(b, 8);
  Put32(b, 0);
  Put32(b, static_cast<std::uint32_t>(pixelBytes));
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, 256);
  Put32(b, 0);
  // Reads 256 colours whatever the picture uses, so the caller's table must be that long.
  for (int i = 0; i < 256; ++i) Put32(b, colors[i]);
  // A positive height means bottom row first, while index holds the top row first.
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) b.push_back(index[static_cast<std::size_t>(y) * width + x]);
    for (std::size_t p = width; p < stride; ++p) b.push_back(0);
  }
  return b;
}

std::vector<std::uint8_t> MakeWav8(int rate, int samples, int period) {
  std::vector<std::uint8_t> b;
  PutText(b, "RIFF");
  // Counts what follows this field: 4 for WAVE, 24 for the format chunk, 8 for the data chunk's
  // header, then the samples.
  Put32(b, static_cast<std::uint32_t>(36 + samples));
  PutText(b, "WAVEfmt ");
  Put32(b, 16);
  Put16(b, 1);  // PCM
  Put16(b, 1);  // mono
  Put32(b, static_cast<std::uint32_t>(rate));
  Put32(b, static_cast<std::uint32_t>(rate));
  Put16(b, 1);
  Put16(b, 8);
  PutText(b, "data");
  Put32(b, static_cast<std::uint32_t>(samples));
  // A square wave that fades out: audible, and the same bytes on every machine.
  for (int i = 0; i < samples; ++i) {
    const int amp = 48 * (samples - i) / samples;
    // Silence is 128 in 8-bit sound. With period 100, samples 0 to 49 lie below it and 50 to 99
    // above, starting at 80. The period must be at least 2, as its half is a divisor.
    b.push_back(static_cast<std::uint8_t>(128 + ((i / (period / 2)) % 2 ? amp : -amp)));
  }
  return b;
}

std::vector<std::uint8_t> MakeMidi() { return MakeMidiTune({60, 64, 67, 72, 67, 64, 60, 55}, 0); }

std::vector<std::uint8_t> MakeMidiTune(const std::vector<std::uint8_t>& notes, int program) {
  // One track: a program change and the notes, 480 ticks (a quarter note) each.
  std::vector<std::uint8_t> track = {0x00, 0xC0, static_cast<std::uint8_t>(program & 0x7F)};
  for (std::uint8_t n : notes) {
    // 0x83 0x60 is a variable-length delta of 3 * 128 + 96 = 480 ticks between note on and note
    // off.
    const std::uint8_t on[] = {0x00, 0x90, n, 0x60, 0x83, 0x60, 0x80, n, 0x00};
    track.insert(track.end(), std::begin(on), std::end(on));
  }
  const std::uint8_t end[] = {0x00, 0xFF, 0x2F, 0x00};
  track.insert(track.end(), std::begin(end), std::end(end));
  std::vector<std::uint8_t> b;
  PutText(b, "MThd");
  PutBE32(b, 6);
  // Format 0, one track, and 0x01E0 = 480 ticks a quarter note, which the delta above must match
  // to last one beat.
  b.insert(b.end(), {0x00, 0x00, 0x00, 0x01, 0x01, 0xE0});
  PutText(b, "MTrk");
  PutBE32(b, static_cast<std::uint32_t>(track.size()));
  b.insert(b.end(), track.begin(), track.end());
  return b;
}

}  // namespace kxbuild
