#include "audio/ogg_pages.h"

#include <array>
#include <cstring>

namespace {

constexpr std::size_t kPageHeader = 27;
constexpr std::uint8_t kEndOfStream = 0x04;
// A page is at most its header, 255 lacing values and 255 x 255 bytes of body.
constexpr std::size_t kMaxPage = kPageHeader + 255 + 255 * 255;

// The page checksum: CRC-32 with the polynomial 0x04C11DB7, not reflected, starting at 0.
std::uint32_t PageCrc(const std::uint8_t* p, std::size_t n) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t r = i << 24;
      for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  std::uint32_t crc = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // The checksum field itself counts as zero.
    const std::uint8_t b = (i >= 22 && i < 26) ? 0 : p[i];
    crc = (crc << 8) ^ table[((crc >> 24) ^ b) & 0xFF];
  }
  return crc;
}

}  // namespace

bool OggEndsCleanly(const std::uint8_t* data, std::size_t size) {
  // From the end back: the first page start whose page runs past the end means a cut page; the first
  // whole page with the right checksum is the last page, and says whether the stream ended.
  const std::size_t stop = size > kMaxPage + 4 ? size - kMaxPage - 4 : 0;
  for (std::size_t at = size >= 4 ? size - 4 : 0; at + 4 <= size && at >= stop; --at) {
    if (std::memcmp(data + at, "OggS", 4) == 0) {
      if (size - at < kPageHeader) return false;
      const std::uint8_t* page = data + at;
      const std::size_t segments = page[26];
      if (page[4] == 0) {
        if (size - at < kPageHeader + segments) return false;
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i) body += page[kPageHeader + i];
        const std::size_t length = kPageHeader + segments + body;
        if (size - at < length) return false;
        const std::uint32_t stored = page[22] | page[23] << 8 | page[24] << 16 |
                                     static_cast<std::uint32_t>(page[25]) << 24;
        if (PageCrc(page, length) == stored) return (page[5] & kEndOfStream) != 0;
      }
    }
    if (at == 0) break;
  }
  return false;
}
