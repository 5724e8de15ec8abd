// Small value types that copied records and objects carry: rectangles of doubles and hit boxes.
// Record classes copy by value: a copy owns everything it holds and never points into its source
// (the record base registers every copy for itself before its first use).
#pragma once

#include <cstdint>

#include "app/saturate.h"

struct RECTD {
  double left;
  double top;
  double right;
  double bottom;

  void Zero() { left = top = right = bottom = 0.0; }
  void Assign(const RECTD& other) { *this = other; }
  // Touching edges overlap.
  bool Overlaps(const RECTD& other) const {
    return left <= other.right && right >= other.left && top <= other.bottom && bottom >= other.top;
  }
};

struct HITRECT {
  RECTD rc;  // stage coordinates
  // Offsets and size relative to the object: the base set, then the current set.
  std::int32_t nBaseX, nBaseY, nBaseW, nBaseH;
  std::int32_t nX, nY, nW, nH;

  void Zero() { *this = HITRECT{}; }
  // The current set: the base set times factor (the base sizes come from the stage file and may be
  // any int; a product beyond the int range stands at its nearest end).
  void Scale(int factor) {
    nX = SaturateToInt(std::int64_t{nBaseX} * factor);
    nY = SaturateToInt(std::int64_t{nBaseY} * factor);
    nW = SaturateToInt(std::int64_t{nBaseW} * factor);
    nH = SaturateToInt(std::int64_t{nBaseH} * factor);
  }
  // The stage rectangle across or down, for an object whose corner stands at x or y.
  void PlaceX(int x) {
    rc.left = static_cast<double>(x) + nX;
    rc.right = rc.left + nW - 1;
  }
  void PlaceY(int y) {
    rc.top = static_cast<double>(y) + nY;
    rc.bottom = rc.top + nH - 1;
  }
};
