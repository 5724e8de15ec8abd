#include "audio/ogg_pages.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr std::size_t kPageHeader = 27;
constexpr std::uint8_t kEndOfStream = 0x04;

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

enum class Page { Cut, Bad, Whole };

// The page whose capture pattern is at `p`, `avail` bytes there: cut short by the end, damaged (its
// checksum wrong) or whole, with its length.
Page LookAtPage(const std::uint8_t* p, std::size_t avail, std::size_t& length) {
  if (avail < kPageHeader) return Page::Cut;
  const std::size_t segments = p[26];
  if (avail < kPageHeader + segments) return Page::Cut;
  std::size_t body = 0;
  for (std::size_t i = 0; i < segments; ++i) body += p[kPageHeader + i];
  length = kPageHeader + segments + body;
  if (avail < length) return Page::Cut;
  const std::uint32_t stored = p[22] | p[23] << 8 | p[24] << 16 | static_cast<std::uint32_t>(p[25]) << 24;
  return PageCrc(p, length) == stored ? Page::Whole : Page::Bad;
}

bool IsCapture(const std::uint8_t* p) { return std::memcmp(p, "OggS", 4) == 0; }

}  // namespace

bool OggEndsCleanly(const std::uint8_t* data, std::size_t size) {
  // From the end back: the first page start whose page runs past the end means a cut page; the first
  // whole page with the right checksum is the last page, and says whether the stream ended.
  const std::size_t stop = size > kOggEndBytes ? size - kOggEndBytes : 0;
  for (std::size_t at = size >= 4 ? size - 4 : 0; at + 4 <= size && at >= stop; --at) {
    if (IsCapture(data + at)) {
      if (size - at < kPageHeader) return false;
      std::size_t length = 0;
      if (data[at + 4] == 0) {
        const Page page = LookAtPage(data + at, size - at, length);
        if (page == Page::Cut) return false;
        if (page == Page::Whole) return (data[at + 5] & kEndOfStream) != 0;
      }
    }
    if (at == 0) break;
  }
  return false;
}

std::size_t OggLastPageEnd(const std::uint8_t* data, std::size_t size, std::size_t starts) {
  // Only where a capture pattern could start and fit: each 'O' from the end back.
  for (std::size_t end = std::min(starts, size >= 4 ? size - 3 : 0); end > 0;) {
    const void* o = memrchr(data, 'O', end);
    if (o == nullptr) break;
    const std::size_t at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(o) - data);
    std::size_t length = 0;
    if (IsCapture(data + at) && LookAtPage(data + at, size - at, length) == Page::Whole) return at + length;
    end = at;
  }
  return 0;
}
