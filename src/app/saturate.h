// Numbers turned into int where a value from a data file can be beyond the int range: positions,
// sizes and speeds of drawing, collision, scrolling and objects. A plain conversion of such a double,
// or an int sum that passes an end of the range, is undefined; these saturate instead.
#pragma once

#include <climits>
#include <type_traits>
#include <utility>

// Toward zero, as a plain conversion does; beyond the int range its nearest end; a NaN 0. An
// integer (a sum taken in a wider type) is kept when it fits, else the nearest end.
template <class T>
constexpr int SaturateToInt(T v) {
  if constexpr (std::is_floating_point_v<T>) {
    if (v != v) return 0;
    if (v <= -2147483648.0) return INT_MIN;
    if (v >= 2147483648.0) return INT_MAX;
    return static_cast<int>(v);
  } else {
    static_assert(std::is_integral_v<T>, "saturates numbers only");
    if (std::in_range<int>(v)) return static_cast<int>(v);
    return std::cmp_less(v, 0) ? INT_MIN : INT_MAX;
  }
}
