// The per-frame state digest: FNV-1a (64 bits) over the fields of the game state, fed in a fixed order.
// Two runs that feed the same values in the same order have the same digest, so a trace or a replay
// check compares one number per frame instead of the whole state. Values are fed by their bytes in
// little-endian order and doubles by their bit pattern, so the digest is the same on every build.
#pragma once

#include <bit>
#include <cstdint>
#include <string_view>

class cStateDigest {
 public:
  void Feed(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) Byte(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void Feed(std::int64_t v) { Feed(static_cast<std::uint64_t>(v)); }
  void Feed(std::uint32_t v) { Feed(static_cast<std::uint64_t>(v)); }
  void Feed(std::int32_t v) { Feed(static_cast<std::int64_t>(v)); }
  void Feed(double v) { Feed(std::bit_cast<std::uint64_t>(v)); }
  // A text: its length first, so that ("ab", "c") and ("a", "bc") differ.
  void Feed(std::string_view s) {
    Feed(static_cast<std::uint64_t>(s.size()));
    for (char c : s) Byte(static_cast<std::uint8_t>(c));
  }

  std::uint64_t Value() const { return m_nHash; }

 private:
  void Byte(std::uint8_t b) {
    m_nHash ^= b;
    m_nHash *= 0x100000001B3ull;
  }
  std::uint64_t m_nHash = 0xCBF29CE484222325ull;
};
