// Shift-JIS texts written readably: "エラー"_sjis is the code page 932 form of the UTF-8 literal, made
// while compiling, so the program holds the very bytes the data and the original's texts use while the
// source shows the text itself. The conversion reads a table of just the characters the sources use
// (app/sjis_table.h); a character missing there stops the build, and scripts/sjis-table.sh writes
// the table again from the sources.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/sjis_table.h"

// The literal operator reads the literal's bytes as UTF-8, which the compilers' default execution
// character set gives.
static_assert(sizeof("\u3042") == 4 && static_cast<unsigned char>("\u3042"[0]) == 0xE3,
              "the execution character set must be UTF-8");

namespace sjis_detail {

// Not constexpr: reaching it while compiling names the fault in the error.
inline void CharacterMissingFromSjisTable_RunScriptsSjisTableSh() {}
inline void InvalidUtf8InSjisLiteral() {}

// The code point at text[i], advancing i past it.
constexpr std::uint32_t NextCodePoint(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
  const std::uint8_t lead = byte(i);
  int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0 || i + extra >= text.size()) InvalidUtf8InSjisLiteral();
  std::uint32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) InvalidUtf8InSjisLiteral();
    cp = cp << 6 | (byte(i + k) & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

// The code page 932 code of a non-ASCII code point, by binary search over the sorted table.
constexpr std::uint16_t SjisCode(std::uint32_t cp) {
  std::size_t lo = 0, hi = std::size(kSjisTable);
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (kSjisTable[mid].nCodePoint < cp) lo = mid + 1;
    else hi = mid;
  }
  if (lo == std::size(kSjisTable) || kSjisTable[lo].nCodePoint != cp) {
    CharacterMissingFromSjisTable_RunScriptsSjisTableSh();
    return 0;
  }
  return kSjisTable[lo].nSjis;
}

// Writes the code page 932 form of utf8 through put(byte); returns the byte count.
template <class Put>
constexpr std::size_t Convert(std::string_view utf8, Put put) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::uint32_t cp = NextCodePoint(utf8, i);
    if (cp < 0x80) {
      put(static_cast<char>(cp));
      ++n;
      continue;
    }
    const std::uint16_t code = SjisCode(cp);
    if (code > 0xFF) {
      put(static_cast<char>(code >> 8));
      ++n;
    }
    put(static_cast<char>(code & 0xFF));
    ++n;
  }
  return n;
}

template <std::size_t N>
struct cUtf8Literal {
  char m_sz[N] = {};
  consteval cUtf8Literal(const char (&text)[N]) {
    for (std::size_t i = 0; i < N; ++i) m_sz[i] = text[i];
  }
  constexpr std::string_view View() const { return {m_sz, N - 1}; }
};

template <std::size_t N>
struct cSjisBytes {
  char m_sz[N] = {};
};

template <cUtf8Literal Text>
consteval auto MakeSjis() {
  constexpr std::size_t size = Convert(Text.View(), [](char) {});
  cSjisBytes<size + 1> out;
  std::size_t k = 0;
  Convert(Text.View(), [&](char c) { out.m_sz[k++] = c; });
  return out;
}

template <cUtf8Literal Text>
inline constexpr auto kSjisText = MakeSjis<Text>();

}  // namespace sjis_detail

// The code page 932 bytes of a UTF-8 literal, as a null-terminated array that lives as long as the
// program.
template <sjis_detail::cUtf8Literal Text>
constexpr const auto& operator""_sjis() {
  return sjis_detail::kSjisText<Text>.m_sz;
}
