// Integer helpers the effects share: the coordinate range they draw in, and exact divisions that
// round down or up whatever the signs.
#pragma once

#include <cstdint>

namespace fx {

// Positions, sizes and offsets an effect accepts. No surface comes near it, and sums and products of
// two such values stay far inside 64 bits (and sums of two inside an int), so the blits never
// overflow. A value beyond it draws nothing.
inline constexpr long long kCoordLimit = 1ll << 24;

constexpr bool FitsCoord(long long v) { return v >= -kCoordLimit && v <= kCoordLimit; }

template <typename... T>
constexpr bool FitCoords(T... v) {
  return (FitsCoord(static_cast<long long>(v)) && ...);
}

constexpr long long FloorDiv(long long a, long long b) {
  long long q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
constexpr long long CeilDiv(long long a, long long b) {
  long long q = a / b;
  return (a % b != 0 && ((a < 0) == (b < 0))) ? q + 1 : q;
}

constexpr long long Min(long long a, long long b) { return a < b ? a : b; }
constexpr long long Max(long long a, long long b) { return a > b ? a : b; }

}  // namespace fx
