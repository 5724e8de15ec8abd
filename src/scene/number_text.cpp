/*
 * Turns integers into decimal text, and times into three such numbers joined by separators. The
 * digits come from the unsigned magnitude and the sign is put in front last, so width counts
 * digits only.
 */
#include "scene/number_text.h"

#include <algorithm>
#include <cstdint>

namespace {
// |a| without overflow for INT_MIN.
std::uint32_t Magnitude(int a) {
  return a < 0 ? static_cast<std::uint32_t>(-static_cast<std::int64_t>(a)) : static_cast<std::uint32_t>(a);
}
}  // namespace

int CountDigits(int a) {
  std::uint32_t m = Magnitude(a);
  int digits = 1;
  while (m >= 10) {
    m /= 10;
    ++digits;
  }
  return digits;
}

void FormatNumber(std::string& out, int a, int width, int zeroPad, int plus) {
  const int digits = CountDigits(a);
  if (width < digits) width = digits;
  width = std::min(width, std::max(kMaxNumberWidth, digits));
  out.assign(static_cast<std::size_t>(width), '0');
  std::uint32_t m = Magnitude(a);
  // Digits go in from the right; the loop ends when m runs out, and the untouched zeros to the
  // left are the padding.
  for (int i = width - 1; i >= 0 && m; --i, m /= 10) out[static_cast<std::size_t>(i)] = static_cast<char>('0' + m % 10);
  // Stopping before the last character keeps a digit for 0: width 3 gives two blanks and "0".
  if (!zeroPad)
    for (std::size_t i = 0; i + 1 < out.size() && out[i] == '0'; ++i) out[i] = ' ';
  if (a < 0) out.insert(out.begin(), '-');
  else if (plus) out.insert(out.begin(), '+');
}

void FormatTime(std::string& out, int hundredths) {
  std::string minutes, seconds, rest;
  // 12345 splits into 12345 / 6000 = 2, 123 % 60 = 3 and 12345 % 100 = 45.
  FormatNumber(minutes, hundredths / 6000, 2, 1, 0);
  FormatNumber(seconds, (hundredths / 100) % 60, 2, 1, 0);
  FormatNumber(rest, hundredths % 100, 2, 1, 0);
  out = minutes + ":" + seconds + "." + rest;
}
