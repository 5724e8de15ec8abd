/*
 * Formats text and counts or parses code page 932 bytes without keeping state between calls; the
 * byte-pair tests are left to the platform codec.
 */
#include "app/text_utils.h"

#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "platform/text_codec.h"

void FormatString(std::string& out, const char* format, ...) {
  char buf[kFormatBufferSize];
  va_list ap;
  va_start(ap, format);
  int n = std::vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  // A failed format leaves the buffer unreliable, so the result becomes empty.
  if (n < 0) buf[0] = '\0';
  out = buf;
}

bool IsDBCSPair(const char* p) {
  // p[1] is read only once p[0] passes as a lead byte.
  return plat::IsCp932Lead(static_cast<std::uint8_t>(p[0])) && plat::IsCp932Trail(static_cast<std::uint8_t>(p[1]));
}

bool IsDBCSPair(std::string_view s, std::size_t i) { return plat::IsCp932PairAt(s, i); }

int CountChars(std::string_view text) {
  int n = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (plat::IsCp932PairAt(text, i)) {
      // Skips the trail byte, so the pair counts once.
      ++i;
    } else if (text[i] == '\n') {
      continue;
    }
    ++n;
  }
  return n;
}

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
}  // namespace

int IniAtoi(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && IsSpace(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long long v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    v = v * 10 + (s[i] - '0');
    // Stopping past 2147483648 keeps long digit runs from overflowing v, yet lets "-2147483648"
    // through exactly; without the sign it clamps to INT_MAX.
    if (v > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) v = -v;
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}
