// Shift-JIS (code page 932) text helpers: formatting and character counting.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// printf-style formatting; the result is cut at 5119 bytes, as the fixed buffer it replaces was.
inline constexpr std::size_t kFormatBufferSize = 5120;
void FormatString(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// True when p points at a lead byte followed by a valid trail byte.
bool IsDBCSPair(const char* p);
bool IsDBCSPair(std::string_view s, std::size_t i);

// The number of characters: a double-byte pair counts 1, a line feed 0.
int CountChars(std::string_view text);

// atoi as the C library of the original gave it: leading white space, a sign, digits; an overflow
// gives INT_MAX or INT_MIN; nothing readable gives 0.
int IniAtoi(std::string_view s);
