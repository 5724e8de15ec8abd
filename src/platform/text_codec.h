// Code page 932 (the data's Shift-JIS) and UTF-8 (the host's file names and the fonts' input).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// Lead and trail bytes of a code page 932 double-byte character.
constexpr bool IsCp932Lead(std::uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
constexpr bool IsCp932Trail(std::uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// True when s[i] starts a double-byte character (a lead byte followed by a valid trail byte).
constexpr bool IsCp932PairAt(std::string_view s, std::size_t i) {
  return i + 1 < s.size() && IsCp932Lead(static_cast<std::uint8_t>(s[i])) &&
         IsCp932Trail(static_cast<std::uint8_t>(s[i + 1]));
}

// CP932 -> UTF-8. Returns false when the input holds bytes that are not CP932; out then still gets a
// readable text in which every such byte became U+FFFD, so it is safe to show but not to use as a name.
bool Cp932ToUtf8(std::string_view in, std::string& out);

// UTF-8 -> CP932. A character without a CP932 form (or invalid UTF-8) is refused: returns false and
// leaves out empty, never a text with substitutes.
bool Utf8ToCp932(std::string_view in, std::string& out);

bool IsValidUtf8(std::string_view s);
// The text with every byte that does not belong to a valid UTF-8 sequence replaced by U+FFFD: safe to
// show, whatever bytes a path or a word given by the user holds.
std::string ShowableUtf8(std::string_view s);

}  // namespace plat
