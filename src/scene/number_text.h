// Numbers and times as the status bar, the result panel and the ranking tables write them.
#pragma once

#include <string>

// Decimal digits of |a|, the sign not counted: 1 to 10.
int CountDigits(int a);
// a in at least `width` digits (at least its own digits; width 0 or below: its own). With zeroPad the
// digits are padded with zeros, else leading zeros become blanks (the last digit stays a digit). A
// negative value gets "-" in front of the whole text, blanks included; with plus a value of 0 or more
// gets "+". Widths above kMaxNumberWidth count as that.
void FormatNumber(std::string& out, int a, int width, int zeroPad, int plus);
inline constexpr int kMaxNumberWidth = 255;
// A time in 1/100 s as minutes:seconds.hundredths, each at least two digits ("02:03.45"); a
// negative part gets its own "-".
void FormatTime(std::string& out, int hundredths);
